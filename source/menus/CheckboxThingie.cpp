/*
 * Shows one tick box sprite whose value and animation change together in set_daValue, for the
 * constructor and for scripts alike.
 */
#include "menus/CheckboxThingie.hpp"

#include <cmath>

#include "core/ClientPrefs.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"

CheckboxThingie::CheckboxThingie(double x_, double y_, bool checked) : flx::FlxSprite(x_, y_) {
    frames = Paths::getSparrowAtlas("checkboxThingie");
    animation.addByPrefix("static", "Check Box unselected", 24, false);
    animation.addByPrefix("checked", "Check Box selecting animation", 24, false);
    antialiasing = ClientPrefs::globalAntialiasing;
    // The hitbox is measured again after scaling to 0.6 of the width; otherwise it would keep the
    // unscaled size.
    setGraphicSize(std::floor(0.6 * width));
    updateHitbox();
    set_daValue(checked);
}

bool CheckboxThingie::set_daValue(bool value) {
    if (value) {
        // Setting true again leaves a running or finished tick alone, so the animation doesn't
        // start over.
        if (animation.name() != "checked") animation.play("checked", true);
    } else {
        animation.play("static");
    }
    daValue_ = value;
    return value;
}

void CheckboxThingie::update(double elapsed) {
    if (sprTracker) setPosition(sprTracker->x - 130, sprTracker->y + 30);
    flx::FlxSprite::update(elapsed);
}

void CheckboxThingie::destroy() {
    sprTracker = nullptr;
    flx::FlxSprite::destroy();
}

FLX_CLASS(CheckboxThingie, flx::FlxSprite) {
    field("sprTracker", &CheckboxThingie::sprTracker);
    // Writes go through the setter, so a script's change also switches the animation.
    field("daValue", &CheckboxThingie::daValue, &CheckboxThingie::set_daValue);
    method("set_daValue", &CheckboxThingie::set_daValue);
    constructor<double, double, bool>({flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic(false)});
}
