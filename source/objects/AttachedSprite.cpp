/*
 * Keeps a sprite placed against another one by copying the tracker's state in update, after the
 * base class has run. Until a tracker is set, the sprite keeps its own position and a scroll
 * factor of 0, which holds it still on screen.
 */
#include "objects/AttachedSprite.hpp"

#include "core/ClientPrefs.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"

AttachedSprite::AttachedSprite(const std::optional<std::string>& file, const std::optional<std::string>& anim,
                               const std::optional<std::string>& library, bool loop)
    : flx::FlxSprite(0, 0) {
    if (anim) {
        frames = Paths::getSparrowAtlas(file.value_or(""), library);
        animation.addByPrefix("idle", *anim, 24, loop);
        animation.play("idle");
    } else if (file) {
        loadGraphic(Paths::image(*file, library));
    }
    antialiasing = ClientPrefs::globalAntialiasing;
    scrollFactor.set(0, 0);
}

void AttachedSprite::update(double elapsed) {
    flx::FlxSprite::update(elapsed);
    if (!sprTracker) return;
    // The values are read as they stand now, so a tracker that updates later in the frame is
    // followed one frame behind.
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    scrollFactor.set(sprTracker->scrollFactor.x, sprTracker->scrollFactor.y);
    if (copyAngle) angle = sprTracker->angle + angleAdd;
    // With a tracker alpha of 1, an alphaAdd of -0.4 gives 0.6.
    if (copyAlpha) alpha = sprTracker->alpha + alphaAdd;
    if (copyVisible) visible = sprTracker->visible;
}

FLX_CLASS(AttachedSprite, flx::FlxSprite) {
    field("sprTracker", &AttachedSprite::sprTracker);
    field("xAdd", &AttachedSprite::xAdd);
    field("yAdd", &AttachedSprite::yAdd);
    field("angleAdd", &AttachedSprite::angleAdd);
    field("alphaAdd", &AttachedSprite::alphaAdd);
    field("copyAngle", &AttachedSprite::copyAngle);
    field("copyAlpha", &AttachedSprite::copyAlpha);
    field("copyVisible", &AttachedSprite::copyVisible);
    constructor<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>, bool>(
        {flx::Dynamic(), flx::Dynamic(), flx::Dynamic(), flx::Dynamic(false)});
}
