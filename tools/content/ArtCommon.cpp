/*
 * Supplies the artwork shared by the lanes: a colour and rotation for each lane, a vector arrow
 * drawn through a canvas transform, and text built in two passes. Text first becomes a white
 * canvas whose alpha holds the glyph coverage; a second pass reads just that alpha to paint an
 * outline and a vertical gradient on a larger canvas. Fonts load on first use into a mutex-guarded
 * table.
 */
#include "ArtCommon.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include <stb_truetype.h>

#include "Pack.hpp"

namespace content {

const std::array<const char*, 4> kLaneColourNames = {"purple", "blue", "green", "red"};
const std::array<const char*, 4> kLaneDirNames = {"LEFT", "DOWN", "UP", "RIGHT"};

// Masking with 3 keeps the index in range for any int: lane 5 gives blue, lane -1 gives red.
Rgba laneColour(int lane) {
    static const char* hex[4] = {"#c04cd8", "#1fb4ff", "#22d462", "#ff4757"};
    return parseColor(hex[lane & 3]);
}

double laneRotation(int lane) {
    static const double r[4] = {-kPi / 2, kPi, 0, kPi / 2};
    return r[lane & 3];
}

Contour arrowShape(double s) {
    Contour c = {{0, -64},  {64, -2},   {40, 4},  {24, -10}, {24, 58},
                 {-24, 58}, {-24, -10}, {-40, 4}, {-64, -2}};
    for (Pt& p : c) p.x *= s, p.y *= s;
    return c;
}

void drawArrow(Canvas& c, double cx, double cy, double size, double rot, Rgba body, Rgba outline, double ow,
               double highlight) {
    Xform saved = c.xf;
    double s = size / 128.0;
    // Points turn about the arrow's own centre, then move to (cx, cy), then pass through the
    // caller's transform; translating before rotating would swing the arrow around the origin.
    c.xf = Xform::rotate(rot).then(Xform::translate(cx, cy)).then(saved);
    Contour shape = arrowShape(s);
    // The outline goes down first at twice ow, because the fill then covers the half that lies
    // inside the shape.
    c.stroke(shape, ow * 2, outline, true);
    c.fill(shape, linear({0, -64 * s}, shade(body, 1.25), {0, 58 * s}, shade(body, 0.7)));
    if (highlight > 0) {
        Contour inner = arrowShape(s * 0.55);
        for (Pt& p : inner) p.y -= 14 * s;
        Rgba hi = shade(body, 1.6);
        hi.a = highlight;
        c.fill(inner, solid(hi));
    }
    c.xf = saved;
}

namespace {

// The font info points into data, so the bytes must stay put for as long as info is used.
struct Face {
    std::vector<std::uint8_t> data;
    stbtt_fontinfo info{};
};

const Face& face(bool bold, bool mono) {
    static std::mutex m;
    static Face faces[4];
    static bool loaded[4] = {false, false, false, false};
    int i = (bold ? 1 : 0) + (mono ? 2 : 0);
    std::lock_guard<std::mutex> lock(m);
    // The flag is set last, so a load that throws is tried again on the next call. A loaded entry
    // is not written again, which lets callers read it after the lock is released.
    if (!loaded[i]) {
        static const char* files[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                       "DejaVuSansMono-Bold.ttf"};
        faces[i].data = readFileBytes(std::string("/usr/share/fonts/truetype/dejavu/") + files[i]);
        if (!stbtt_InitFont(&faces[i].info, faces[i].data.data(), 0))
            throw std::runtime_error("bad font file");
        loaded[i] = true;
    }
    return faces[i];
}

}  // namespace

// Each byte is taken as one code point, so a two-byte UTF-8 character comes out as two glyphs.
Canvas renderText(const std::string& text, double px, bool bold, bool mono) {
    const Face& f = face(bold, mono);
    float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    int base = static_cast<int>(std::ceil(ascent * scale));
    int height = base + static_cast<int>(std::ceil(-descent * scale)) + 2;
    double width = 2;
    for (size_t i = 0; i < text.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&f.info, static_cast<unsigned char>(text[i]), &adv, &lsb);
        width += adv * scale;
    }
    Canvas out(static_cast<int>(std::ceil(width)) + 2, height);
    double x = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        int cp = static_cast<unsigned char>(text[i]);
        int adv, lsb, x0, y0, x1, y1;
        stbtt_GetCodepointHMetrics(&f.info, cp, &adv, &lsb);
        stbtt_GetCodepointBitmapBox(&f.info, cp, scale, scale, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> bm(static_cast<size_t>(gw) * gh);
            stbtt_MakeCodepointBitmap(&f.info, bm.data(), gw, gh, gw, scale, scale, cp);
            // Only the drawing position is rounded while x keeps its fraction: advances of 7.4
            // place glyphs at 1, 8 and 16, without the error adding up.
            int ox = static_cast<int>(std::lround(x)) + x0, oy = base + y0;
            for (int yy = 0; yy < gh; ++yy)
                for (int xx = 0; xx < gw; ++xx) {
                    unsigned char a = bm[static_cast<size_t>(yy) * gw + xx];
                    if (a) out.blendPixel(ox + xx, oy + yy, {1, 1, 1, 1}, a / 255.0);
                }
        }
        x += adv * scale;
    }
    return out;
}

Canvas styleText(const Canvas& g, Rgba top, Rgba bottom, Rgba outline, int ow) {
    // A margin of ow + 1 pixels surrounds the glyphs: with ow = 2 a 10x10 input gives 16x16, and
    // its pixel (0, 0) lands on (3, 3).
    Canvas out(g.width() + ow * 2 + 2, g.height() + ow * 2 + 2);
    const auto& p = g.pixels();
    // Outline: the glyph coverage spread over a disc of radius ow.
    if (ow > 0) {
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                double best = 0;
                for (int dy = -ow; dy <= ow && best < 1; ++dy)
                    for (int dx = -ow; dx <= ow; ++dx) {
                        if (dx * dx + dy * dy > ow * ow) continue;
                        int sx = x - ow - 1 + dx, sy = y - ow - 1 + dy;
                        if (sx < 0 || sy < 0 || sx >= g.width() || sy >= g.height()) continue;
                        best = std::max(best, p[(static_cast<size_t>(sy) * g.width() + sx) * 4 + 3] / 255.0);
                    }
                if (best > 0) out.blendPixel(x, y, outline, best);
            }
    }
    for (int y = 0; y < g.height(); ++y) {
        // A one-row canvas takes the top colour, which avoids dividing by zero.
        Rgba c = mix(top, bottom, g.height() > 1 ? double(y) / (g.height() - 1) : 0);
        for (int x = 0; x < g.width(); ++x) {
            double a = p[(static_cast<size_t>(y) * g.width() + x) * 4 + 3] / 255.0;
            if (a > 0) out.blendPixel(x + ow + 1, y + ow + 1, c, a);
        }
    }
    return out;
}

}  // namespace content
