#pragma once
// A checkerboard sprite (the chart grid's cells).
#include "display/FlxSprite.hpp"

namespace flx {

struct FlxGridOverlay {
    // width or height -1: the game's size. alternate: each row starts with the
    // other colour.
    static Ref<FlxSprite> create(int cellWidth, int cellHeight, int width = -1, int height = -1,
                                 bool alternate = true, FlxColor color1 = 0xFFE7E6E6,
                                 FlxColor color2 = 0xFFD9D5D5);
};

}  // namespace flx
