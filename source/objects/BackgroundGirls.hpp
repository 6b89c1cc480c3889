#pragma once
// The background girls: two dance halves from one of two sets (happy or
// dissuaded), swapped by swapDanceType().
#include "display/FlxSprite.hpp"

class BackgroundGirls : public flx::FlxSprite {
public:
    bool isPissed = true;  // false once built: the first swap turns it
    bool danceDir = false;

    BackgroundGirls(double x, double y);

    void swapDanceType();
    void dance();
};
