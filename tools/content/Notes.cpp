// Note skins: arrows, hold trails, receptors, hit splashes, and the pixel grids.
#include <cmath>
#include <functional>

#include "ArtCommon.hpp"
#include "Atlas.hpp"
#include "Jobs.hpp"

namespace content {

namespace {

// How a skin colours a lane, and what it stamps on its note heads.
struct Skin {
    // Goes in front of the NOTE_assets file names and into the job name, where the empty prefix
    // becomes "base".
    std::string prefix;  // "" for the plain skin, "HURT", "GOLD", ...
    std::function<Rgba(int lane)> body;
    // Also the colour of the mark, so the mark matches the rim of the arrow.
    Rgba outline;
    int mark;  // 0 none, 1 cross, 2 star, 3 ring, 4 dot, 5 bolt, 6 diamond
};

// The order matters: addNoteJobs pairs each entry with a splash key by index, so a skin added,
// removed or moved here needs the same change in splashKeys.
std::vector<Skin> skins() {
    auto lanes = [](int l) { return laneColour(l); };
    return {
        {"", lanes, parseColor("#1b1030"), 0},
        {"HURT", [](int) { return parseColor("#3a2a44"); }, parseColor("#ff2a4a"), 1},
        {"GOLD", [](int) { return parseColor("#ffc933"); }, parseColor("#6b3d00"), 2},
        {"VESK", [](int l) { return mix(laneColour(l), parseColor("#ff8a2a"), 0.45); }, parseColor("#3b1600"),
         3},
        {"BRUMEL", [](int l) { return mix(laneColour(l), parseColor("#6a9a3a"), 0.5); },
         parseColor("#1d2a0c"), 4},
        {"HALVEK", [](int l) { return mix(laneColour(l), parseColor("#b0b8c8"), 0.55); },
         parseColor("#101622"), 5},
        {"OMBRI", [](int l) { return mix(laneColour(l), parseColor("#2a1a4a"), 0.5); }, parseColor("#e0d0ff"),
         6},
    };
}

// Offsets are pixels from the centre at s = 1, and s scales stroke widths along with shapes. Marks
// 0 and unknown numbers draw nothing.
void drawMark(Canvas& c, double cx, double cy, double s, int mark, Rgba col) {
    switch (mark) {
        case 1:
            c.stroke({{cx - 18 * s, cy - 18 * s}, {cx + 18 * s, cy + 18 * s}}, 10 * s, col);
            c.stroke({{cx + 18 * s, cy - 18 * s}, {cx - 18 * s, cy + 18 * s}}, 10 * s, col);
            break;
        case 2:
            c.polygon(starPoints({cx, cy}, 24 * s, 10 * s, 5), col);
            break;
        case 3:
            c.stroke(ellipsePoints({cx, cy}, 16 * s, 16 * s), 7 * s, col, true);
            break;
        case 4:
            c.ellipse({cx, cy}, 12 * s, 12 * s, col);
            break;
        case 5:
            c.polygon({{cx + 4 * s, cy - 24 * s},
                       {cx - 12 * s, cy + 4 * s},
                       {cx, cy + 4 * s},
                       {cx - 4 * s, cy + 24 * s},
                       {cx + 12 * s, cy - 4 * s},
                       {cx, cy - 4 * s}},
                      col);
            break;
        case 6:
            c.polygon({{cx, cy - 20 * s}, {cx + 14 * s, cy}, {cx, cy + 20 * s}, {cx - 14 * s, cy}}, col);
            break;
        default:
            break;
    }
}

constexpr int kCell = 160;  // untrimmed frame of a note head (0.7 scale makes the 112 lane)

Canvas noteHead(const Skin& sk, int lane) {
    Canvas c(kCell, kCell);
    drawArrow(c, kCell / 2.0, kCell / 2.0, 140, laneRotation(lane), sk.body(lane), sk.outline, 7);
    // Drawn after the arrow so it lies on top, centred 4 pixels below the middle of the cell, at
    // (80, 84).
    if (sk.mark) drawMark(c, kCell / 2.0, kCell / 2.0 + 4, 1.0, sk.mark, sk.outline);
    return c;
}

// The trail is 44 wide inside a 52-wide canvas, leaving 4 clear pixels on each side. The end and
// the repeating piece share that width and position so that they join without a step.
Canvas holdPiece(const Skin& sk, int lane, bool end) {
    Canvas c(52, end ? 64 : 44);
    Rgba body = sk.body(lane);
    if (end) {
        // The shape starts 30 pixels above the canvas, so its rounded top is cut off and the end
        // meets the piece above it with a straight edge. Only the bottom, at y = 60, shows the
        // rounding.
        c.fill(roundRectPoints(4, -30, 44, 90, 22), linear({0, 0}, body, {0, 60}, shade(body, 0.75)));
        c.stroke({{14, 0}, {14, 40}}, 6, shade(body, 1.5));
    } else {
        c.rect(4, 0, 44, 44, linear({4, 0}, shade(body, 1.2), {48, 0}, shade(body, 0.8)));
        c.rect(12, 0, 6, 44, shade(body, 1.5));
    }
    return c;
}

// Draws one frame of a lane's receptor; the static kind is grey and takes nothing from the skin.
Canvas receptor(int lane, int kind, int frame, int frames, const Skin& sk) {
    // kind 0 static, 1 pressed, 2 confirm
    int size = kind == 2 ? 230 : kCell;
    Canvas c(size, size);
    double cx = size / 2.0, cy = size / 2.0;
    // Runs from 0 on the first frame to 1 on the last; a single frame gets 0, which avoids
    // dividing by zero.
    double t = frames > 1 ? double(frame) / (frames - 1) : 0;
    Rgba grey = parseColor("#8c9bb0");
    if (kind == 0) {
        drawArrow(c, cx, cy, 140, laneRotation(lane), grey, parseColor("#232a36"), 7, 0.2);
    } else if (kind == 1) {
        Rgba col = mix(sk.body(lane), grey, 0.45);
        // The pressed arrow shrinks from 126 to about 120 over the frames, below the 140 of the
        // static one.
        drawArrow(c, cx, cy, 140 * (0.9 - 0.04 * t), laneRotation(lane), shade(col, 0.85),
                  parseColor("#232a36"), 7, 0.1);
    } else {
        Rgba glow = shade(sk.body(lane), 1.5);
        glow.a = 0.55 * (1 - 0.5 * t);
        // The same colour with no alpha, so the glow fades out at its rim without shifting in hue.
        Rgba clear = glow;
        clear.a = 0;
        c.ellipse({cx, cy}, 105, 105, radial({cx, cy}, 105, glow, clear));
        // Starts slightly enlarged at 145.6 and settles to 140, the static size.
        drawArrow(c, cx, cy, 140 * (1.04 - 0.04 * t), laneRotation(lane), shade(sk.body(lane), 1.15),
                  parseColor("#ffffff"), 6, 0.5);
    }
    return c;
}

// One frame of a burst: a growing ring, rays that move outward and a shrinking core. Variant 1 has
// a round ring and 8 rays, any other a flattened ring and 6.
Canvas splashFrame(Rgba col, int variant, int frame, int frames) {
    Canvas c(342, 354);
    const double cx = 171, cy = 177;
    // Counts from frame + 1, so five frames give 0.2, 0.4, 0.6, 0.8 and 1, and the first frame
    // already shows some growth. The ring radius thus goes from 56 to 120, within the canvas.
    double t = double(frame + 1) / frames;
    Rgba ring = shade(col, 1.3);
    ring.a = 1 - t * 0.85;
    double r = 40 + 80 * t;
    c.stroke(ellipsePoints({cx, cy}, r, r * (variant == 1 ? 1.0 : 0.85)), 14 * (1 - t) + 3, ring, true);
    int rays = variant == 1 ? 8 : 6;
    for (int i = 0; i < rays; ++i) {
        double a = 2 * kPi * i / rays + (variant == 1 ? 0.2 : 0.6) + t * 0.3;
        // The inner end moves faster than the outer one, so a ray shortens from 50 to 10 pixels as
        // it travels.
        double r0 = 30 + 70 * t, r1 = r0 + 50 * (1 - t) + 10;
        Rgba rc = shade(col, 1.6);
        // Reaches 0 on the last frame, where only the faint ring is left.
        rc.a = 1 - t;
        c.stroke(
            {{cx + r0 * std::cos(a), cy + r0 * std::sin(a)}, {cx + r1 * std::cos(a), cy + r1 * std::sin(a)}},
            10 * (1 - t) + 2, rc);
    }
    Rgba core = shade(col, 1.8);
    // Clamped because 0.8 - t turns negative on the last frame; the core is gone from the fourth
    // of five frames on.
    core.a = std::max(0.0, 0.8 - t);
    c.ellipse({cx, cy}, 34 * (1 - t) + 4, 34 * (1 - t) + 4, core);
    return c;
}

// Puts all of a skin's full-size pictures into one atlas, under frame names built from the lane's
// colour or direction.
void writeNoteSkin(JobContext& ctx, const Skin& sk) {
    Atlas a;
    // A note head first: receptors and notes size themselves from the first frame.
    for (int lane : {2, 3, 1, 0})
        a.add(frameName(std::string(kLaneColourNames[lane]) + "0", 0), noteHead(sk, lane));
    // Indexed by lane and used as frame names exactly as spelt, so editing a string renames the
    // frame in the atlas.
    static const char* ends[4] = {"pruple end hold", "blue hold end", "green hold end", "red hold end"};
    for (int lane = 0; lane < 4; ++lane) {
        a.add(frameName(ends[lane], 0), holdPiece(sk, lane, true));
        a.add(frameName(std::string(kLaneColourNames[lane]) + " hold piece", 0), holdPiece(sk, lane, false));
    }
    static const char* low[4] = {"left", "down", "up", "right"};
    for (int lane = 0; lane < 4; ++lane) {
        a.add(frameName(std::string("arrow") + kLaneDirNames[lane], 0), receptor(lane, 0, 0, 1, sk));
        std::vector<Canvas> press, confirm;
        // Frames 0 to 3 of 4 give receptor a progress of 0, 1/3, 2/3 and 1.
        for (int f = 0; f < 4; ++f) press.push_back(receptor(lane, 1, f, 4, sk));
        for (int f = 0; f < 4; ++f) confirm.push_back(receptor(lane, 2, f, 4, sk));
        a.addAnim(std::string(low[lane]) + " press", press);
        a.addAnim(std::string(low[lane]) + " confirm", confirm);
    }
    a.write(ctx, "default", "images/" + sk.prefix + "NOTE_assets");
}

// Holds 2 variants of 4 lanes with 5 frames each, 40 pictures; the variant number ends the
// animation name.
void writeSplashes(JobContext& ctx, const Skin& sk, const std::string& key) {
    Atlas a;
    for (int variant = 1; variant <= 2; ++variant)
        for (int lane = 0; lane < 4; ++lane) {
            std::vector<Canvas> frames;
            for (int f = 0; f < 5; ++f) frames.push_back(splashFrame(sk.body(lane), variant, f, 5));
            a.addAnim("note splash " + std::string(kLaneColourNames[lane]) + " " + std::to_string(variant),
                      frames);
        }
    a.write(ctx, "default", "images/" + key);
}

// Pixel grids: 4 columns by 5 rows of 17 x 17 cells (receptors, heads, pressed,
// two confirm rows) and the hold sheet of 4 by 2 cells of 7 x 6.
void writePixelSkin(JobContext& ctx, const Skin& sk) {
    const int cell = 17;
    Canvas sheet(cell * 4, cell * 5);
    // Draws at eight times the size and shrinks, so a size of 15 is drawn at 120 on a 136-pixel
    // canvas and the outline of 8 ends up about one pixel wide. The column is also the lane that
    // sets the rotation.
    auto arrowCell = [&](int col, int row, Rgba body, Rgba outline, double size) {
        Canvas big(cell * 8, cell * 8);
        drawArrow(big, cell * 4.0, cell * 4.0, size * 8, laneRotation(col), body, outline, 8, 0.3);
        // Smooth scaling leaves half-clear edge pixels. The loop below touches every fourth byte
        // from index 3, the alpha: 110 becomes 0 and 111 becomes 255.
        Canvas small = big.scaledSmooth(cell, cell);
        // Hard pixel edges: snap alpha to on/off.
        for (size_t i = 3; i < small.pixels().size(); i += 4)
            small.pixels()[i] = small.pixels()[i] > 110 ? 255 : 0;
        sheet.draw(small, col * cell, row * cell);
    };
    Rgba grey = parseColor("#a0a8b8"), dark = parseColor("#20202c");
    for (int l = 0; l < 4; ++l) {
        arrowCell(l, 0, grey, dark, 15);
        arrowCell(l, 1, sk.body(l), sk.outline, 15);
        arrowCell(l, 2, mix(sk.body(l), grey, 0.5), dark, 13);
        // The first confirm row is drawn larger and brighter than the second, so the arrow pops
        // and then settles.
        arrowCell(l, 3, shade(sk.body(l), 1.3), parseColor("#ffffff"), 16);
        arrowCell(l, 4, shade(sk.body(l), 1.15), parseColor("#ffffff"), 15);
    }
    ctx.writePng("default", "images/zembo/pixelUI/" + sk.prefix + "NOTE_assets.png", sheet);
    Canvas ends(7 * 4, 6 * 2);
    for (int l = 0; l < 4; ++l) {
        Rgba b = sk.body(l);
        for (int y = 0; y < 6; ++y)
            for (int x = 1; x < 6; ++x) {
                // Columns 0 and 6 of each cell stay clear, and column 2 is the light stripe.
                ends.blendPixel(l * 7 + x, y, x == 2 ? shade(b, 1.4) : b, 1);
                // The lower row of cells holds the trail's end: its last two pixel rows lose
                // columns 1 and 5, which narrows the tip from 5 pixels to 3.
                if (y < 4 || (x > 1 && x < 5))
                    ends.blendPixel(l * 7 + x, 6 + y, x == 2 ? shade(b, 1.4) : b, 1);
            }
    }
    ctx.writePng("default", "images/zembo/pixelUI/" + sk.prefix + "NOTE_assetsENDS.png", ends);
}

}  // namespace

// Queues two jobs per skin, one for the note sheets and one for the splashes, so the two can run
// in parallel.
void addNoteJobs(std::vector<Job>& jobs) {
    // Must stay in the order of skins() and hold a key for each of its entries.
    static const char* splashKeys[7] = {"noteSplashes",  "HURTnoteSplashes", "GOLDnoteSplashes",
                                        "vesk_splashes", "brumel_splashes",  "halvek_splashes",
                                        "ombri_splashes"};
    auto all = skins();
    for (size_t i = 0; i < all.size(); ++i) {
        // Copied, and captured by value below, because the jobs run after this function and its
        // list are gone.
        Skin sk = all[i];
        std::string key = splashKeys[i];
        jobs.push_back({"notes-" + (sk.prefix.empty() ? std::string("base") : sk.prefix),
                        {},
                        [sk](JobContext& ctx) {
                            writeNoteSkin(ctx, sk);
                            writePixelSkin(ctx, sk);
                        },
                        3});
        jobs.push_back(
            {"splashes-" + key, {}, [sk, key](JobContext& ctx) { writeSplashes(ctx, sk, key); }, 2});
    }
}

}  // namespace content
