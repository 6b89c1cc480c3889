/*
 * Builds a sprite from a still image or an animated sheet, the presence of animArray deciding
 * which. The first listed animation becomes idleAnim, which dance replays; a still prop has none,
 * so dance does nothing there.
 */
#include "objects/BGSprite.hpp"

#include "core/Paths.hpp"
#include "core/Registry.hpp"

BGSprite::BGSprite(const std::optional<std::string>& image, double x_, double y_, double scrollX,
                   double scrollY, const std::optional<std::vector<std::string>>& animArray, bool loop)
    : flx::FlxSprite(x_, y_) {
    // An empty list still loads the sheet but leaves idleAnim unset.
    if (animArray) {
        frames = Paths::getSparrowAtlas(image.value_or(""));
        for (const std::string& anim : *animArray) {
            animation.addByPrefix(anim, anim, 24, loop);
            if (!idleAnim) {
                idleAnim = anim;
                animation.play(anim);
            }
        }
    } else {
        if (image) loadGraphic(Paths::image(*image));
        active = false;
    }
    scrollFactor.set(scrollX, scrollY);
}

void BGSprite::dance(bool forceplay) {
    // Without forceplay, an idle that is still running carries on instead of restarting.
    if (idleAnim) animation.play(*idleAnim, forceplay);
}

FLX_CLASS(BGSprite, flx::FlxSprite) {
    field("idleAnim", &BGSprite::idleAnim);
    method("dance", &BGSprite::dance, {flx::Dynamic(false)});
    constructor<std::optional<std::string>, double, double, double, double,
                std::optional<std::vector<std::string>>, bool>(
        {flx::Dynamic(), flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic(1), flx::Dynamic(1), flx::Dynamic(),
         flx::Dynamic(false)});
}
