#pragma once
// A picture stretched by its slice grid: the corners keep their size, the
// edges stretch one way and the middle both ways.
#include <array>
#include <string>

#include "display/FlxSprite.hpp"

namespace flx {

// The framework UI picture by asset key; a plain framed box stands in when
// the content pack lacks it, so the widgets work without the pack (tests).
Ref<BitmapData> uiImage(const std::string& key);
// Slices "x1,y1,x2,y2" (the middle rectangle's corners in the source).
std::array<int, 4> parseSlices(const std::string& text);
// The source stretched to w x h by the slice grid.
Ref<BitmapData> paintSlice9(const BitmapData& src, int w, int h, const std::array<int, 4>& slices);

class FlxUI9SliceSprite : public FlxSprite {
public:
    FlxUI9SliceSprite(double x, double y, const std::string& graphic, double w, double h,
                      std::array<int, 4> slices);

    std::string graphicKey;
    std::array<int, 4> slices;

    void resize(double w, double h);
};

}  // namespace flx
