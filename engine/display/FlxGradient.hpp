#pragma once
// Gradient pictures: colours spread evenly along one direction.
#include <vector>

#include "display/FlxSprite.hpp"

namespace flx {

struct FlxGradient {
    // rotation in degrees: 90 runs top to bottom (the default), 270 bottom to
    // top, 0 left to right, 180 right to left. chunkSize > 1 paints bands of
    // that many pixels; interpolate false steps from colour to colour.
    static Ref<BitmapData> createGradientBitmapData(int width, int height,
                                                    const std::vector<FlxColor>& colors, int chunkSize = 1,
                                                    int rotation = 90, bool interpolate = true);
    static Ref<FlxSprite> createGradientFlxSprite(int width, int height, const std::vector<FlxColor>& colors,
                                                  int chunkSize = 1, int rotation = 90,
                                                  bool interpolate = true);
};

}  // namespace flx
