/*
 * Keeps two animation halves under fixed names and rebuilds them from the other prefix on a swap,
 * so dance needs no knowledge of the set in use.
 */
#include "objects/BackgroundGirls.hpp"

#include "core/CoolUtil.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"

BackgroundGirls::BackgroundGirls(double x_, double y_) : flx::FlxSprite(x_, y_) {
    frames = Paths::getSparrowAtlas("zembo/bgFreaks");
    // isPissed starts true, so this first swap flips it to false and loads the "BG girls group"
    // frames.
    swapDanceType();
    animation.play("danceLeft");
}

void BackgroundGirls::swapDanceType() {
    isPissed = !isPissed;
    const char* prefix = isPissed ? "BG fangirls dissuaded" : "BG girls group";
    animation.addByIndices("danceLeft", prefix, CoolUtil::numberArray(14), "", 24, false);
    animation.addByIndices("danceRight", prefix, CoolUtil::numberArray(30, 15), "", 24, false);
    // The names now stand for new frames; playing one shows them at once.
    dance();
}

void BackgroundGirls::dance() {
    danceDir = !danceDir;
    animation.play(danceDir ? "danceRight" : "danceLeft", true);
}

FLX_CLASS(BackgroundGirls, flx::FlxSprite) {
    field("isPissed", &BackgroundGirls::isPissed);
    field("danceDir", &BackgroundGirls::danceDir);
    method("swapDanceType", &BackgroundGirls::swapDanceType);
    method("dance", &BackgroundGirls::dance);
    constructor<double, double>({flx::Dynamic(0), flx::Dynamic(0)});
}
