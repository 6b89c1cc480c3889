#include "scripting/ModchartSprite.hpp"

#include "core/Registry.hpp"

// Out of line so that this file (and its by-name table) is always linked in.
ModchartSprite::ModchartSprite(double x, double y, const flx::FlxGraphicAsset& graphic)
    : flx::FlxSprite(x, y, graphic) {}

FLX_CLASS(ModchartSprite, flx::FlxSprite) {
    field("wasAdded", &ModchartSprite::wasAdded);
    field("isInFront", &ModchartSprite::isInFront);
    constructor<double, double>({0, 0});
}
