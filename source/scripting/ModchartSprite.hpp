#pragma once
// A sprite a script made under a tag (see the script functions of JambleLua):
// whether it has been put into one of the play state's two sprite groups, and
// which one.
#include "display/FlxSprite.hpp"

class ModchartSprite : public flx::FlxSprite {
public:
    explicit ModchartSprite(double x = 0, double y = 0, const flx::FlxGraphicAsset& graphic = {});
    bool wasAdded = false;
    bool isInFront = false;  // true: the front group
};
