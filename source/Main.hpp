#pragma once
// The document object: fits the game to the window, creates the game object
// with the first state, and carries the frame-rate counter.
#include "core/FlxBasic.hpp"

class Main {
public:
    // The frame-rate counter; null until the game is set up.
    static flx::Ref<flx::FlxBasic> fpsVar;
};
