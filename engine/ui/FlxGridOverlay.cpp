/*
 * Builds a checkerboard bitmap, wraps it in a sprite and registers the builder as a static method.
 */
#include "ui/FlxGridOverlay.hpp"

#include <algorithm>

#include "core/FlxG.hpp"

namespace flx {

Ref<FlxSprite> FlxGridOverlay::create(int cw, int ch, int w, int h, bool alternate, FlxColor c1,
                                      FlxColor c2) {
    if (w < 0) w = FlxG::width;
    if (h < 0) h = FlxG::height;
    // A size of 0 becomes 1, and cells are at least 1 pixel, without which the loops below would
    // never advance.
    w = std::max(1, w);
    h = std::max(1, h);
    cw = std::max(1, cw);
    ch = std::max(1, ch);
    Ref<BitmapData> bmp = BitmapData::create(w, h, c1);
    for (int row = 0; row * ch < h; ++row)
        for (int col = 0; col * cw < w; ++col) {
            // Only second-colour cells are painted, as the bitmap starts filled with the first. At
            // row 1, column 0 the sum is 1, so the cell takes c2; without alternate the row drops
            // out and the result is vertical stripes.
            const bool first = ((alternate ? row : 0) + col) % 2 == 0;
            if (!first) bmp->fillRect(FlxRect(col * cw, row * ch, cw, ch), c2);
        }
    auto s = make<FlxSprite>();
    s->loadGraphic(bmp, false, 0, 0, true);
    return s;
}

}  // namespace flx

#include "core/Registry.hpp"

namespace flx {

FLX_STATICS(FlxGridOverlay) {
    alias("flixel.addons.display.FlxGridOverlay");
    staticMethod("create",
                 [](int cw, int ch, int w, int h, bool alternate, FlxColor c1, FlxColor c2) {
                     return Ref<Object>(FlxGridOverlay::create(cw, ch, w, h, alternate, c1, c2).get());
                 },
                 {Dynamic(-1), Dynamic(-1), Dynamic(true), Dynamic(static_cast<std::int32_t>(0xFFE7E6E6)),
                  Dynamic(static_cast<std::int32_t>(0xFFD9D5D5))});
}

}  // namespace flx
