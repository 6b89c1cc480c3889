/*
 * Plays the two halves of one sheet animation in turn, with danceDir remembering which half
 * dance() ran last. The constructor starts danceLeft while danceDir is false, so the first dance()
 * plays danceRight.
 */
#include "objects/BackgroundDancer.hpp"

#include "core/ClientPrefs.hpp"
#include "core/CoolUtil.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"

BackgroundDancer::BackgroundDancer(double x_, double y_) : flx::FlxSprite(x_, y_) {
    frames = Paths::getSparrowAtlas("vorrel/vorrelDancer");
    animation.addByIndices("danceLeft", "bg dancer sketch PINK", CoolUtil::numberArray(15), "", 24, false);
    animation.addByIndices("danceRight", "bg dancer sketch PINK", CoolUtil::numberArray(30, 15), "", 24,
                           false);
    animation.play("danceLeft");
    antialiasing = ClientPrefs::globalAntialiasing;
}

void BackgroundDancer::dance() {
    danceDir = !danceDir;
    // Forced, so each call starts its half from the first frame even if an animation is still
    // running.
    animation.play(danceDir ? "danceRight" : "danceLeft", true);
}

FLX_CLASS(BackgroundDancer, flx::FlxSprite) {
    field("danceDir", &BackgroundDancer::danceDir);
    method("dance", &BackgroundDancer::dance);
    constructor<double, double>({flx::Dynamic(0), flx::Dynamic(0)});
}
