/*
 * Copies the tracked sprite's position, angle and alpha onto the text once its own update has run,
 * and registers the class with its tracker and offsets under their names.
 */
#include "editors/AttachedFlxText.hpp"

#include "core/Registry.hpp"

using namespace flx;

AttachedFlxText::AttachedFlxText(double x_, double y_, double fieldWidth, const std::string& text, int size,
                                 bool embeddedFont)
    : FlxText(x_, y_, fieldWidth, text, size, embeddedFont) {}

void AttachedFlxText::update(double elapsed) {
    FlxText::update(elapsed);
    // Without a tracker the text keeps the position, angle and alpha it had.
    if (!sprTracker) return;
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    angle = sprTracker->angle;
    alpha = sprTracker->alpha;
}

FLX_CLASS(AttachedFlxText, flx::FlxText) {
    alias("editors.AttachedFlxText");
    constructor<double, double, double, std::string, int>(
        {Dynamic(0.0), Dynamic(0.0), Dynamic(0.0), Dynamic(std::string()), Dynamic(8)});
    field("sprTracker", &AttachedFlxText::sprTracker);
    field("xAdd", &AttachedFlxText::xAdd);
    field("yAdd", &AttachedFlxText::yAdd);
}
