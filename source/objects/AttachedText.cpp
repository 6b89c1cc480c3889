/*
 * Bitmap text that follows a tracker: update moves the group first, then lets Alphabet update the
 * glyphs at the new place.
 */
#include "objects/AttachedText.hpp"

#include "core/Registry.hpp"

AttachedText::AttachedText(const std::string& text_, double offsetX_, double offsetY_, bool bold)
    : Alphabet(0, 0, text_, bold, false) {
    // The menu glide in Alphabet::update would otherwise pull the text off its tracker.
    isMenuItem = false;
    offsetX = offsetX_;
    offsetY = offsetY_;
}

void AttachedText::update(double elapsed) {
    if (sprTracker) setPosition(sprTracker->x + offsetX, sprTracker->y + offsetY);
    Alphabet::update(elapsed);
}

FLX_CLASS(AttachedText, Alphabet) {
    field("offsetX", &AttachedText::offsetX);
    field("offsetY", &AttachedText::offsetY);
    field("sprTracker", &AttachedText::sprTracker);
    field("isAlt", &AttachedText::isAlt);
    constructor<std::string, double, double, bool>(
        {flx::Dynamic(""), flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic(false)});
}
