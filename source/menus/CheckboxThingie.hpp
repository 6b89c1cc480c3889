#pragma once
// The animated check box of the preferences page: follows its label, ticks
// with a short animation and unticks at once.
#include "display/FlxSprite.hpp"

class CheckboxThingie : public flx::FlxSprite {
public:
    // The sprite it follows (130 to its left, 30 lower), or null.
    flx::Ref<flx::FlxSprite> sprTracker;

    explicit CheckboxThingie(double x = 0, double y = 0, bool checked = false);

    bool daValue() const { return daValue_; }
    // true plays "checked" from its first frame (unless already showing it),
    // false "static"; returns the value.
    bool set_daValue(bool value);

    void update(double elapsed) override;
    void destroy() override;

private:
    bool daValue_ = false;
};
