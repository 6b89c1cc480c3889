/*
 * Keeps the volume overlay at the top edge for SHOW_SECONDS after show(), then update() slides it
 * out and switches it off, while draw() paints it wherever y stands.
 */
#include "sound/FlxSoundTray.hpp"

#include <cmath>

#include "core/FlxG.hpp"
#include "core/FlxPoint.hpp"
#include "render/FlxRenderer.hpp"

namespace flx {

void FlxSoundTray::show(bool up, double volume, bool muted) {
    up_ = up;
    // Rounded to the nearest bar: volume 0.68 lights 7 of 10.
    litBars = muted ? 0 : int(std::lround(volume * BARS));
    timer_ = SHOW_SECONDS;
    y = 0;
    visible = true;
    active = true;
}

void FlxSoundTray::update(double elapsed) {
    if (!active) return;
    if (timer_ > 0) {
        timer_ -= elapsed;
        return;
    }
    y -= elapsed * HEIGHT * 4;  // a quarter of a second to slide away
    if (y <= -HEIGHT) {
        y = -HEIGHT;
        visible = false;
        active = false;
    }
}

void FlxSoundTray::draw() const {
    if (!visible || !FlxG::renderer) return;
    const double x = (FlxG::width - WIDTH) / 2;
    FlxG::renderer->fillRect(FlxRect(x, y, WIDTH, HEIGHT), 0x7F000000);
    const double barW = 8, gap = 4;
    // Centres the row: 10 bars and 9 gaps take 116 of 160 pixels, leaving 22 on each side. Heights
    // grow from 4 to 40.
    const double left = x + (WIDTH - (BARS * barW + (BARS - 1) * gap)) / 2;
    const double bottom = y + HEIGHT - 10;
    for (int i = 0; i < BARS; ++i) {
        double h = 4 + i * 4;
        FlxColor c = i < litBars ? FlxColors::WHITE : FlxColor(0x7FFFFFFF);
        FlxG::renderer->fillRect(FlxRect(left + i * (barW + gap), bottom - h, barW, h), c);
    }
}

}  // namespace flx
