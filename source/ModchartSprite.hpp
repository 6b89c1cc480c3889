#pragma once
// Stand-in for the script sprite until scripting lands: a sprite with the two
// flags the play state sets on the black overlay it makes for the scripts.
#include "display/FlxSprite.hpp"

class ModchartSprite : public flx::FlxSprite {
public:
    explicit ModchartSprite(double x = 0, double y = 0) : flx::FlxSprite(x, y) {}
    bool wasAdded = false;
    bool isInFront = false;
};
