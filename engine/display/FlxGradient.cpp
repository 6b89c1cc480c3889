/*
 * Paints a gradient as a row of filled bands, each in a single colour that colorAt() picks for the
 * band's start. The sprite version loads the same bitmap.
 */
#include "display/FlxGradient.hpp"

#include <algorithm>
#include <cmath>

namespace flx {

namespace {
FlxColor colorAt(const std::vector<FlxColor>& colors, double t, bool interpolate) {
    if (colors.empty()) return FlxColors::TRANSPARENT;
    if (colors.size() == 1) return colors[0];
    // Position along the colour list. With three colours, t = 0.75 gives pos 1.5, so i = 1 and f =
    // 0.5: halfway from the second to the third.
    const double pos = std::clamp(t, 0.0, 1.0) * static_cast<double>(colors.size() - 1);
    // Capped so that colors[i + 1] exists at t = 1, where f is then 1.
    std::size_t i = std::min(static_cast<std::size_t>(pos), colors.size() - 2);
    if (!interpolate) return colors[std::min(static_cast<std::size_t>(std::lround(pos)), colors.size() - 1)];
    const double f = pos - static_cast<double>(i);
    FlxColor a = colors[i], b = colors[i + 1], out = 0;
    // Blends each 8-bit channel by itself, alpha included, so no channel carries into the next.
    for (int shift = 0; shift < 32; shift += 8) {
        double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<FlxColor>(std::lround(ca + (cb - ca) * f)) << shift;
    }
    return out;
}
}  // namespace

Ref<BitmapData> FlxGradient::createGradientBitmapData(int width, int height,
                                                      const std::vector<FlxColor>& colors, int chunkSize,
                                                      int rotation, bool interpolate) {
    auto bmp = BitmapData::create(std::max(width, 1), std::max(height, 1));
    // Brings negative angles into 0 to 359: -90 becomes 270. Angles other than 90, 180 and 270
    // paint left to right.
    int rot = ((rotation % 360) + 360) % 360;
    bool vertical = rot == 90 || rot == 270;
    bool reverse = rot == 180 || rot == 270;
    int length = vertical ? bmp->height : bmp->width;
    chunkSize = std::max(chunkSize, 1);
    for (int p = 0; p < length; p += chunkSize) {
        // Taken at the band's first pixel, so wide bands stop short of the last colour: length 100
        // with chunks of 10 ends at t = 90 / 99.
        double t = length > 1 ? double(p) / double(length - 1) : 0;
        FlxColor c = colorAt(colors, reverse ? 1 - t : t, interpolate);
        // The last band is cut to the pixels left.
        int band = std::min(chunkSize, length - p);
        if (vertical)
            bmp->fillRect({0, double(p), double(bmp->width), double(band)}, c);
        else
            bmp->fillRect({double(p), 0, double(band), double(bmp->height)}, c);
    }
    return bmp;
}

Ref<FlxSprite> FlxGradient::createGradientFlxSprite(int width, int height,
                                                    const std::vector<FlxColor>& colors, int chunkSize,
                                                    int rotation, bool interpolate) {
    auto s = make<FlxSprite>();
    s->loadGraphic(createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate), false,
                   0, 0, false);
    return s;
}

}  // namespace flx
