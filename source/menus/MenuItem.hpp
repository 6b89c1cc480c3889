#pragma once
// One week title of the story menu: glides to its row and, once its week is
// chosen, flashes white and cyan ten times a second at any update rate.
#include <string>

#include "display/FlxSprite.hpp"

class MenuItem : public flx::FlxSprite {
public:
    double targetY = 0;
    int flashingInt = 0;
    bool isFlashing = false;
    // Frames per flash cycle, fixed from the frame time at construction; at least 1.
    int fakeFramerate = 1;

    MenuItem(double x, double y, const std::string& weekName = "");

    void startFlashing();
    void update(double elapsed) override;

    // Frames per cycle for a frame time (seconds): 1 / t / 10 rounded, at least 1.
    static int framesPerFlash(double frameTime);
};
