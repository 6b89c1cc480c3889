/*
 * Registers both flags and a constructor that defaults to position 0, 0.
 */
#include "ModchartSprite.hpp"

#include "core/Registry.hpp"

FLX_CLASS(ModchartSprite, flx::FlxSprite) {
    field("wasAdded", &ModchartSprite::wasAdded);
    field("isInFront", &ModchartSprite::isInFront);
    constructor<double, double>({0, 0});
}
