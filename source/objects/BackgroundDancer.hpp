#pragma once
// A fixed dancing prop with two halves, played alternately on each dance().
#include "display/FlxSprite.hpp"

class BackgroundDancer : public flx::FlxSprite {
public:
    bool danceDir = false;  // true after "danceRight"

    BackgroundDancer(double x, double y);

    void dance();
};
