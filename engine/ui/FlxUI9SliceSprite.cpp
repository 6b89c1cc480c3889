/*
 * Loads UI pictures and stretches them by a slice grid, for the sprite class here and for the
 * button skins. Each resize paints a new bitmap from the source picture.
 */
#include "ui/FlxUI9SliceSprite.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "assets/Assets.hpp"
#include "core/Registry.hpp"

namespace flx {

Ref<BitmapData> uiImage(const std::string& key) {
    if (Assets::exists(key, AssetType::IMAGE))
        if (Ref<BitmapData> b = Assets::getBitmap(key)) return b;
    Ref<BitmapData> b = BitmapData::create(16, 16, 0xFF1E1E28);
    b->fillRect(FlxRect(1, 1, 14, 14), 0xFFF4F4F8);
    return b;
}

std::array<int, 4> parseSlices(const std::string& text) {
    std::array<int, 4> out{0, 0, 0, 0};
    std::stringstream in(text);
    std::string part;
    // Missing or non-numeric parts give 0 and extra parts are ignored: "6,6,11" gives {6, 6, 11,
    // 0}.
    for (int i = 0; i < 4 && std::getline(in, part, ','); ++i) out[i] = std::atoi(part.c_str());
    return out;
}

namespace {
// Source coordinate for a target coordinate along one axis.
int mapAxis(int t, int target, int src, int a, int b) {
    a = std::clamp(a, 0, src);
    b = std::clamp(b, a, src);
    const int tail = src - b;
    // When the target has no room for a middle, the source is copied from its start and its far
    // end is cut off.
    if (t < a || target <= a + tail) return std::min(t, src - 1);
    if (t >= target - tail) return src - (target - t);
    const int mid = std::max(1, b - a), span = target - a - tail;
    return a + std::min(mid - 1, (t - a) * mid / std::max(1, span));
}
}  // namespace

Ref<BitmapData> paintSlice9(const BitmapData& src, int w, int h, const std::array<int, 4>& s) {
    Ref<BitmapData> out = BitmapData::create(std::max(1, w), std::max(1, h));
    if (src.width < 1 || src.height < 1) return out;
    for (int y = 0; y < out->height; ++y) {
        const int sy = mapAxis(y, out->height, src.height, s[1], s[3]);
        for (int x = 0; x < out->width; ++x)
            out->setPixel32(x, y, src.getPixel32(mapAxis(x, out->width, src.width, s[0], s[2]), sy));
    }
    return out;
}

FlxUI9SliceSprite::FlxUI9SliceSprite(double x_, double y_, const std::string& graphic, double w, double h,
                                     std::array<int, 4> slices_)
    : FlxSprite(x_, y_), graphicKey(graphic), slices(slices_) {
    resize(w, h);
}

void FlxUI9SliceSprite::resize(double w, double h) {
    // Starting from the source picture rather than the current graphic keeps repeated resizes from
    // adding up distortion.
    Ref<BitmapData> src = uiImage(graphicKey);
    loadGraphic(paintSlice9(*src, static_cast<int>(w), static_cast<int>(h), slices), false, 0, 0, true);
}

FLX_CLASS(FlxUI9SliceSprite, FlxSprite) {
    alias("flixel.addons.ui.FlxUI9SliceSprite");
    method("resize", &FlxUI9SliceSprite::resize);
}

}  // namespace flx
