// Characters: a figure drawn in code from a recipe (colours, build, hair,
// accessory) in every pose the play state asks for, packed into one atlas per
// figure, with its character file and its two-face health icon.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "ArtCommon.hpp"
#include "Atlas.hpp"
#include "Figure.hpp"
#include "Jobs.hpp"
#include "Json.hpp"
#include "Recipe.hpp"

namespace content {

namespace {

// What stays the same about a figure from pose to pose. lookOf fills it from a recipe, and callers
// that need a plain standing figure clear spectator, because that flag changes the foot line and
// leg length in drawFigure.
struct Look {
    Rgba skin, body, pants, hair, eye, accent, shoes;
    std::string hairstyle, accessory;
    double height = 1, girth = 1, headSize = 1;
    bool spectator = false, pixel = false;
    double facing = 1;  // +1 looks right, -1 looks left
};

constexpr int kW = kFigureW, kH = kFigureH;

// Moves the colour toward the pose's tint by tintAmount: 0.45 takes each channel 45% of the way.
// The parts of the figure pass through here one by one, so a pose can recolour or fade the figure
// without a second pass over the pixels.
Rgba applyTint(Rgba c, const Pose& p) {
    Rgba t = mix(c, Rgba{c.r * p.tint.r, c.g * p.tint.g, c.b * p.tint.b, c.a}, 1.0);
    Rgba m = mix(c, p.tint, p.tintAmount);
    (void)t;
    // mix blended the alpha toward the tint's as well; this puts back the colour's own alpha,
    // scaled by the pose's.
    m.a = c.a * p.alpha;
    return m;
}

// Paints back to front: hair that hangs behind, the face, the hair on top, eyes, mouth and
// accessory, each covering what came before it. Positions are multiples of r, so the features
// scale with the head, while the outline widths of hair and face are fixed. A hairstyle that
// matches no branch leaves the head bare.
void drawHead(Canvas& c, const Look& lk, const Pose& p, Pt centre, double r) {
    Rgba ol = applyTint(parseColor("#16101e"), p);
    Rgba skin = applyTint(lk.skin, p), hair = applyTint(lk.hair, p), eye = applyTint(lk.eye, p);
    const double w = p.hairWind;
    // Hair behind the head.
    if (lk.hairstyle == "long") {
        // The two root points carry no wind term, so the hair stays attached while the tips swing.
        // With r = 48 and hairWind 1, the left tip moves 67.2 to the left and 38.4 up.
        Contour h = {{centre.x - r * 1.05, centre.y - r * 0.2},
                     {centre.x - r * 1.15 - w * r * 1.4, centre.y + r * 1.6 - w * r * 0.8},
                     {centre.x - r * 0.2 - w * r * 1.2, centre.y + r * 1.9 - w * r},
                     {centre.x + r * 0.6 - w * r * 1.0, centre.y + r * 1.7 - w * r * 0.6},
                     {centre.x + r * 1.15 - w * r * 0.6, centre.y + r * 1.5 - w * r * 0.5},
                     {centre.x + r * 1.05, centre.y - r * 0.2}};
        c.outlined(h, solid(hair), ol, 4);
    }
    if (lk.hairstyle == "bun")
        c.outlinedEllipse({centre.x + r * 0.1, centre.y - r * 1.05}, r * 0.45, r * 0.4, solid(hair), ol, 4);
    // Face.
    c.outlinedEllipse(
        centre, r, r * 1.02,
        radial({centre.x - r * 0.3, centre.y - r * 0.4}, r * 1.6, shade(skin, 1.12), shade(skin, 0.85)), ol,
        5);
    // Hair on top.
    if (lk.hairstyle == "spiky") {
        // Seven points over the upper half circle: even ones sit close to the skull and odd ones
        // stick out as three spikes. The i % 2 factor lets the wind push the spikes only. The two
        // points after the loop close the shape along the forehead.
        Contour h;
        for (int i = 0; i <= 6; ++i) {
            double a = kPi + kPi * i / 6;
            double rr = (i % 2 == 0) ? r * 1.05 : r * 1.45;
            h.push_back({centre.x + std::cos(a) * rr - w * r * 0.5 * (i % 2),
                         centre.y + std::sin(a) * rr * 0.9 - r * 0.05});
        }
        h.push_back({centre.x + r * 0.9, centre.y - r * 0.25});
        h.push_back({centre.x - r * 0.9, centre.y - r * 0.25});
        c.outlined(h, solid(hair), ol, 4);
    } else if (lk.hairstyle == "long" || lk.hairstyle == "bun" || lk.hairstyle == "bob") {
        Contour h;
        for (int i = 0; i <= 12; ++i) {
            double a = kPi * 0.95 + kPi * 1.1 * i / 12;
            h.push_back({centre.x + std::cos(a) * r * 1.08, centre.y + std::sin(a) * r * 1.08});
        }
        h.push_back({centre.x + r * 0.5, centre.y - r * 0.45});
        h.push_back({centre.x - r * 0.2, centre.y - r * 0.3});
        h.push_back({centre.x - r * 0.7, centre.y - r * 0.1});
        c.outlined(h, solid(hair), ol, 4);
    } else if (lk.hairstyle == "cap") {
        c.outlined({{centre.x - r * 1.0, centre.y - r * 0.25},
                    {centre.x - r * 0.9, centre.y - r * 0.9},
                    {centre.x, centre.y - r * 1.15},
                    {centre.x + r * 0.9, centre.y - r * 0.9},
                    {centre.x + r * 1.0, centre.y - r * 0.25}},
                   solid(hair), ol, 4);
        double bx = lk.facing > 0 ? 1 : -1;
        c.outlined({{centre.x + bx * r * 0.2, centre.y - r * 0.35},
                    {centre.x + bx * r * 1.55, centre.y - r * 0.25},
                    {centre.x + bx * r * 1.5, centre.y - r * 0.12},
                    {centre.x + bx * r * 0.2, centre.y - r * 0.18}},
                   solid(shade(hair, 0.8)), ol, 3);
    } else if (lk.hairstyle == "mohawk") {
        c.outlined({{centre.x - r * 0.25, centre.y - r * 0.8},
                    {centre.x - r * 0.1 - w * r, centre.y - r * 1.75},
                    {centre.x + r * 0.35 - w * r, centre.y - r * 1.5},
                    {centre.x + r * 0.3, centre.y - r * 0.8}},
                   solid(hair), ol, 4);
    } else if (lk.hairstyle == "horns") {
        for (double s : {-1.0, 1.0})
            c.outlined({{centre.x + s * r * 0.45, centre.y - r * 0.75},
                        {centre.x + s * r * 1.05, centre.y - r * 1.6},
                        {centre.x + s * r * 0.8, centre.y - r * 0.6}},
                       solid(hair), ol, 3);
    }
    // Eyes.
    double ex = r * 0.38, ey = centre.y - r * 0.05 + p.lookY * r * 0.08;
    // Sideways shift shared by eyes, glasses and, at 0.8 of it, the mouth, so the face turns as
    // one. With r = 48, lookX = 1.4 and facing = 1 it is 8.06 + 3.84, about 11.9.
    double lx = p.lookX * r * 0.12 + lk.facing * r * 0.08;
    for (double s : {-1.0, 1.0}) {
        Pt e{centre.x + s * ex + lx, ey};
        // Codes set by the poses: 1 closed and arched, 2 wide open, 3 crossed out, 4 with brows
        // whose inner ends are higher, anything else the normal open eye with a highlight. s
        // mirrors the brow between the two eyes.
        switch (p.eyes) {
            case 1:
                c.stroke({{e.x - r * 0.16, e.y + r * 0.04},
                          {e.x, e.y - r * 0.08},
                          {e.x + r * 0.16, e.y + r * 0.04}},
                         r * 0.09, eye);
                break;
            case 2:
                c.ellipse(e, r * 0.2, r * 0.24, applyTint(parseColor("#ffffff"), p));
                c.ellipse({e.x, e.y}, r * 0.08, r * 0.08, eye);
                break;
            case 3:
                c.stroke({{e.x - r * 0.12, e.y - r * 0.12}, {e.x + r * 0.12, e.y + r * 0.12}}, r * 0.08, eye);
                c.stroke({{e.x + r * 0.12, e.y - r * 0.12}, {e.x - r * 0.12, e.y + r * 0.12}}, r * 0.08, eye);
                break;
            case 4:
                c.ellipse(e, r * 0.1, r * 0.14, eye);
                c.stroke({{e.x - s * r * 0.18, e.y - r * 0.32}, {e.x + s * r * 0.12, e.y - r * 0.22}},
                         r * 0.07, eye);
                break;
            default:
                c.ellipse(e, r * 0.11, r * 0.16, eye);
                c.ellipse({e.x + r * 0.04, e.y - r * 0.06}, r * 0.04, r * 0.04,
                          applyTint(parseColor("#ffffff"), p));
        }
    }
    // Mouth.
    Pt m{centre.x + lx * 0.8, centre.y + r * 0.45};
    Rgba dark = applyTint(parseColor("#3a0c18"), p);
    // Codes: 1 small and open, 2 wide open with a tongue, 3 narrow and round, 4 a frown, 5 a
    // straight line, anything else a smile. y grows downwards, so the frown's middle point has the
    // smaller y.
    switch (p.mouth) {
        case 1:
            c.outlinedEllipse(m, r * 0.22, r * 0.16, solid(dark), ol, 2);
            break;
        case 2:
            c.outlinedEllipse({m.x, m.y + r * 0.04}, r * 0.3, r * 0.26, solid(dark), ol, 2);
            c.ellipse({m.x, m.y + r * 0.16}, r * 0.16, r * 0.08, applyTint(parseColor("#ff6a80"), p));
            break;
        case 3:
            c.outlinedEllipse(m, r * 0.13, r * 0.17, solid(dark), ol, 2);
            break;
        case 4:
            c.stroke(
                {{m.x - r * 0.22, m.y + r * 0.08}, {m.x, m.y - r * 0.04}, {m.x + r * 0.22, m.y + r * 0.08}},
                r * 0.08, ol);
            break;
        case 5:
            c.stroke({{m.x - r * 0.2, m.y}, {m.x + r * 0.2, m.y}}, r * 0.08, ol);
            break;
        default:
            c.stroke(
                {{m.x - r * 0.25, m.y - r * 0.04}, {m.x, m.y + r * 0.1}, {m.x + r * 0.25, m.y - r * 0.04}},
                r * 0.08, ol);
    }
    if (lk.accessory == "glasses") {
        for (double s : {-1.0, 1.0})
            c.stroke(ellipsePoints({centre.x + s * ex + lx, ey}, r * 0.24, r * 0.2), r * 0.07, ol, true);
        c.stroke({{centre.x - ex + lx + r * 0.24, ey}, {centre.x + ex + lx - r * 0.24, ey}}, r * 0.06, ol);
    }
    if (lk.accessory == "crown")
        c.outlined({{centre.x - r * 0.6, centre.y - r * 0.85},
                    {centre.x - r * 0.65, centre.y - r * 1.4},
                    {centre.x - r * 0.3, centre.y - r * 1.1},
                    {centre.x, centre.y - r * 1.5},
                    {centre.x + r * 0.3, centre.y - r * 1.1},
                    {centre.x + r * 0.65, centre.y - r * 1.4},
                    {centre.x + r * 0.6, centre.y - r * 0.85}},
                   solid(applyTint(parseColor("#ffd23a"), p)), ol, 3);
}

// outer places the kW x kH figure on a canvas of another size (a close-up).
Canvas drawFigure(const Look& lk, const Pose& p, int canvasW = kW, int canvasH = kH,
                  const Xform& outer = {}) {
    Canvas c(canvasW, canvasH);
    c.xf = outer;
    // On a canvas of another size outer may scale or move the figure, so gradients are evaluated
    // in figure coordinates to stay with it. At the normal size they are evaluated in canvas
    // pixels.
    c.localPaint = canvasW != kW || canvasH != kH;
    Rgba ol = applyTint(parseColor("#16101e"), p);
    const double footY = lk.spectator ? 300 : 405;
    if (lk.spectator) {
        // The spectator stands on a speaker.
        Rgba box = applyTint(parseColor("#2c2c3a"), p);
        c.outlined(roundRectPoints(30, 300, 260, 110, 10), linear({0, 300}, shade(box, 1.3), {0, 410}, box),
                   ol, 4);
        for (double x : {95.0, 225.0}) {
            c.outlinedEllipse({x, 355}, 38, 38, solid(applyTint(parseColor("#14141c"), p)),
                              applyTint(parseColor("#5a5a70"), p), 4);
            c.ellipse({x, 355}, 13, 13, applyTint(parseColor("#3a3a4c"), p));
        }
    }
    // Drawn while xf is still outer, so the glow does not lean or squash with the figure, and
    // before the body, so it stays behind. Its outer colour is the tint with alpha 0, which fades
    // it without shifting the hue.
    if (p.glow > 0) {
        Rgba g = p.tint;
        g.a = 0.5 * p.glow;
        Rgba clear = g;
        clear.a = 0;
        c.ellipse({kW / 2.0, 200}, 150, 190, radial({kW / 2.0, 200}, 170, g, clear));
    }
    const double h = lk.height, gw = lk.girth;
    // The figure is placed around its feet so that squash and lean pivot there.
    Xform base = Xform::translate(-kW / 2.0, -footY)
                     .then(Xform::scale(1, p.squash))
                     .then(Xform::rotate(p.lean * 0.5))
                     .then(Xform::translate(kW / 2.0 + p.dx, footY + p.dy))
                     .then(outer);
    // The lean in base is half of the pose's value. The torso adds the full value on top, so the
    // upper body tilts by about 1.5 times the lean and the legs by 0.5.
    c.xf = base;
    const double cx = kW / 2.0;
    const double legLen = 105 * h * (lk.spectator ? 0.75 : 1);
    // With height 1 and no speaker the hip is at 405 - 105 = 300 and the shoulder at 190. iconFace
    // and figureHead repeat this sum to find the head, so change all three together.
    const double hipY = footY - legLen, torsoH = 110 * h, shoulderY = hipY - torsoH;
    const double headR = 48 * lk.headSize;
    Rgba body = applyTint(lk.body, p), pants = applyTint(lk.pants, p), skin = applyTint(lk.skin, p),
         shoes = applyTint(lk.shoes, p);
    // Legs.
    for (double s : {-1.0, 1.0}) {
        Pt hip{cx + s * 18 * gw, hipY};
        Pt foot{cx + s * (18 * gw + p.legSpread * 100), footY - 12};
        c.stroke({hip, foot}, 30 * gw + 8, ol);
        c.fill(capsule(hip, foot, 30 * gw, 26 * gw), solid(pants));
        c.outlinedEllipse({foot.x + s * 8, footY - 10}, 24, 12, solid(shoes), ol, 4);
    }
    // Torso, leaning from the hips.
    Xform torsoX = Xform::translate(-cx, -hipY).then(Xform::rotate(p.lean)).then(Xform::translate(cx, hipY));
    // Innermost transform first: the torso leans about the hip, then the result goes through the
    // squash, lean and offset of the whole figure. Arms and head build on this, so they follow the
    // body.
    c.xf = torsoX.then(base);
    Contour torso = {{cx - 34 * gw, hipY + 6},  {cx - 46 * gw, shoulderY + 14}, {cx - 30 * gw, shoulderY},
                     {cx + 30 * gw, shoulderY}, {cx + 46 * gw, shoulderY + 14}, {cx + 34 * gw, hipY + 6}};
    c.outlined(torso, linear({cx, shoulderY}, shade(body, 1.15), {cx, hipY}, shade(body, 0.8)), ol, 5);
    if (lk.accessory == "scarf")
        c.outlined(roundRectPoints(cx - 40 * gw, shoulderY - 8, 80 * gw, 22, 10),
                   solid(applyTint(lk.accent, p)), ol, 3);
    // Arms: angles measured outward from hanging straight down.
    auto arm = [&](double side, double a, double fore, bool holdsMic) {
        Pt sh{cx + side * 40 * gw, shoulderY + 14};
        // Angle 0 hangs straight down and pi / 2 points straight out; side mirrors the arm. The
        // forearm angle is added to the upper one: a = 0.9 with fore = -1.2 gives b = -0.3, which
        // brings the hand back toward the body.
        Pt el{sh.x + side * std::sin(a) * 66 * h, sh.y + std::cos(a) * 66 * h};
        double b = a + fore;
        Pt hand{el.x + side * std::sin(b) * 60 * h, el.y + std::cos(b) * 60 * h};
        // One outline stroke through shoulder, elbow and hand keeps a dark line from crossing the
        // elbow; the sleeve and the bare forearm go on top.
        c.stroke({sh, el, hand}, 26 * gw + 8, ol);
        c.stroke({sh, el}, 26 * gw, body);
        c.stroke({el, hand}, 22 * gw, skin);
        c.outlinedEllipse(hand, 13, 13, solid(skin), ol, 3);
        if (holdsMic) {
            Pt tip{hand.x + side * std::sin(b + 2.6) * 26, hand.y + std::cos(b + 2.6) * 26};
            c.stroke({hand, tip}, 12, applyTint(parseColor("#303040"), p));
            c.outlinedEllipse(tip, 11, 11, solid(applyTint(parseColor("#b8bcc8"), p)), ol, 3);
        }
        if (p.flash > 0 && side > 0) {
            Rgba f = applyTint(parseColor("#fff2a0"), p);
            f.a = p.flash;
            c.polygon(starPoints({hand.x + 36, hand.y}, 34, 12, 7), f);
        }
    };
    arm(-1, p.armL, p.foreL, false);
    arm(1, p.armR, p.foreR, lk.accessory == "mic");
    // Head.
    Xform headX = Xform::translate(-cx, -(shoulderY - headR * 0.8))
                      .then(Xform::rotate(p.headTilt))
                      .then(Xform::translate(cx, shoulderY - headR * 0.8));
    // The head tilts about a point 0.8 headR above the shoulder line, close to its centre at 0.85
    // headR, so it turns almost in place before the torso and body transforms carry it along.
    c.xf = headX.then(torsoX).then(base);
    drawHead(c, lk, p, {cx, shoulderY - headR * 0.85}, headR);
    c.xf = Xform{};
    return c;
}

// Poses per animation; frames interpolate or wobble from a key pose.
Pose singPose(int dir, double t) {
    // dir follows the order of dirs in buildSheet: 0 left, 1 down, 2 up, 3 right, with down as the
    // default case. t runs from 0 to 1 over the frames; for left, dx goes -12, -10.5, -9 at t = 0,
    // 0.5 and 1.
    Pose p;
    double k = 1 - 0.25 * t;  // the first frame hits hardest, then settles
    p.mouth = 2;
    switch (dir) {
        case 0:
            p.lean = -0.16 * k, p.dx = -12 * k, p.armL = 1.65, p.foreL = 0.05, p.armR = 0.45, p.lookX = -1.4,
            p.headTilt = -0.1 * k;
            break;
        case 3:
            p.lean = 0.16 * k, p.dx = 12 * k, p.armR = 1.65, p.foreR = 0.05, p.armL = 0.45, p.lookX = 1.4,
            p.headTilt = 0.1 * k;
            break;
        case 2:
            p.armL = 2.55, p.armR = 2.55, p.foreL = 0.25, p.foreR = 0.25, p.dy = -14 * k,
            p.squash = 1.0 + 0.05 * k, p.lookY = -1.2;
            break;
        default:
            p.armL = 0.9, p.armR = 0.9, p.foreL = -1.2, p.foreR = -1.2, p.dy = 6 * k,
            p.squash = 0.88 + 0.04 * t, p.lookY = 1.0, p.mouth = 3, p.legSpread = 0.3;
            break;
    }
    return p;
}

// One animation as the character file lists it. Entries may share a prefix and then name the same
// frames. buildSheet stores the prefix with the id already in front, and characterJson writes it
// out unchanged.
struct AnimDef {
    std::string anim;    // the game's name
    std::string prefix;  // frame prefix (without the character id)
    int fps = 24;
    bool loop = false;
};

struct Sheet {
    std::vector<AnimDef> anims;
    Atlas atlas;
};

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

Look lookOf(const Recipe& r) {
    Look lk;
    lk.skin = r.colour("skin", "#ffd8b8");
    lk.body = r.colour("body", "#3a7aff");
    lk.pants = r.colour("pants", "#22284a");
    lk.hair = r.colour("hair", "#3a2a20");
    lk.eye = r.colour("eye", "#101018");
    lk.accent = r.colour("accent", "#ff4a6a");
    lk.shoes = r.colour("shoes", "#e8e8f0");
    lk.hairstyle = r.str("hairstyle", "bob");
    lk.accessory = r.str("accessory", "none");
    lk.height = r.num("height", 1);
    lk.girth = r.num("girth", 1);
    lk.headSize = r.num("head", 1);
    lk.spectator = r.str("role") == "spectator";
    lk.pixel = r.str("style") == "pixel";
    // The player's figure is drawn looking left, and characterJson sets flip_x for the same role,
    // so the two belong together.
    lk.facing = r.str("role") == "player" ? -1 : 1;
    return lk;
}

// For pixel style the frame is averaged down to a sixth of its size and its alpha forced to 0 or
// 255, so outlines get hard edges and glows turn solid or vanish. Alpha 100 becomes 0 and 101
// becomes 255. characterJson's default scale of 6 matches this division; change the two together.
Canvas finish(const Look& lk, Canvas c) {
    if (!lk.pixel) return c;
    Canvas s = c.scaledSmooth(kW / 6, kH / 6);
    for (size_t i = 3; i < s.pixels().size(); i += 4) s.pixels()[i] = s.pixels()[i] > 100 ? 255 : 0;
    return s;
}

// Each block below builds a list of poses, and add turns it into atlas frames and an entry in the
// animation list, both under the same id and prefix. The recipe decides which blocks run through
// its dance style, hair-blow, extras and death keys.
Sheet buildSheet(const std::string& id, const Recipe& r) {
    Sheet sh;
    Look lk = lookOf(r);
    auto add = [&](const std::string& anim, const std::string& prefix, const std::vector<Pose>& poses,
                   int fps, bool loop) {
        std::vector<Canvas> frames;
        for (const Pose& p : poses) frames.push_back(finish(lk, drawFigure(lk, p)));
        sh.atlas.addAnim(id + " " + prefix, frames);
        sh.anims.push_back({anim, id + " " + prefix, fps, loop});
    };
    // Gives frames already drawn a second animation name, so the prefix has to match one passed to
    // add.
    auto alias = [&](const std::string& anim, const std::string& prefix, int fps, bool loop) {
        sh.anims.push_back({anim, id + " " + prefix, fps, loop});
    };
    const Rgba accent = lk.accent;
    // Dancing.
    if (lk.spectator || r.str("dance") == "sway") {
        for (int side = 0; side < 2; ++side) {
            std::vector<Pose> f;
            for (int i = 0; i < 8; ++i) {
                Pose p;
                // u rises from 0 to 1 at frame 4 and is back to 0.38 at frame 7, so a following
                // dance, which starts at 0, continues the movement. s turns it to the left or
                // right.
                double s = side ? 1 : -1, u = std::sin(kPi * i / 8);
                p.lean = s * 0.08 * u, p.dx = s * 8 * u, p.dy = 6 * u;
                p.armL = side ? 0.5 + 0.4 * u : 0.3, p.armR = side ? 0.3 : 0.5 + 0.4 * u;
                p.foreL = p.foreR = 0.5;
                p.headTilt = s * 0.08 * u;
                p.hairWind = s * -0.15 * u;
                p.eyes = i >= 3 && i <= 5 ? 1 : 0;
                f.push_back(p);
            }
            add(side ? "danceRight" : "danceLeft", side ? "dance right" : "dance left", f, 24, false);
        }
    } else {
        std::vector<Pose> f;
        // Fourteen frames: the player's miss recovery restarts the idle at frame 10.
        for (int i = 0; i < 14; ++i) {
            Pose p;
            // The bob takes frames 0 to 6 and is deepest at frame 3; min holds the remaining
            // frames in the rest position.
            double u = std::sin(kPi * std::min(i, 6) / 6.0);
            p.dy = 5 * u, p.squash = 1 - 0.02 * u, p.armL = p.armR = 0.28 + 0.05 * u;
            f.push_back(p);
        }
        // Has to be rendered before the loop below changes f in place, or the plain idle would be
        // tinted too.
        add("idle", "idle dance", f, 24, false);
        // The alternate idle the "Alt Idle Animation" event switches to.
        for (Pose& p : f) p.tint = accent, p.tintAmount = 0.2, p.eyes = 1, p.glow = 0.4;
        add("idle-alt", "idle alt", f, 24, false);
    }
    // Singing, missing and the alternate set.
    static const char* dirs[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
    // The three sets of a direction grow from the same singPose, so singing and missing share
    // their body positions frame by frame and differ only in colour and face.
    for (int d = 0; d < 4; ++d) {
        std::string dn = lower(dirs[d]);
        std::vector<Pose> sing, miss, alt;
        for (int i = 0; i < 3; ++i) {
            Pose p = singPose(d, i / 2.0);
            sing.push_back(p);
            Pose m = p;
            m.tint = parseColor("#5a50c8"), m.tintAmount = 0.45, m.eyes = 4, m.mouth = 4;
            miss.push_back(m);
            Pose a = p;
            a.tint = accent, a.tintAmount = 0.18, a.eyes = 1, a.mouth = 1, a.glow = 0.6;
            // For left and right the arms trade places and the one on the singing side goes to
            // 1.9. Left starts with armL 1.65 and armR 0.45; the swap makes them 0.45 and 1.65,
            // and then armL becomes 1.9, so both arms end up raised.
            if (d == 0 || d == 3)
                std::swap(a.armL, a.armR), std::swap(a.foreL, a.foreR), a.armL = d == 0 ? 1.9 : a.armL,
                                                                        a.armR = d == 3 ? 1.9 : a.armR;
            alt.push_back(a);
        }
        add(std::string("sing") + dirs[d], "sing " + dn, sing, 24, false);
        // The word that tells the sets apart comes first in the prefix: "sing left miss" would
        // begin with "sing left" and fail the check at the end.
        add(std::string("sing") + dirs[d] + "miss", "miss " + dn, miss, 24, false);
        add(std::string("sing") + dirs[d] + "-alt", "alt " + dn, alt, 24, false);
        alias(std::string("miss") + dirs[d], "miss " + dn, 24, false);
    }
    // Special poses.
    {
        std::vector<Pose> hey;
        for (int i = 0; i < 4; ++i) {
            Pose p;
            p.armL = p.armR = 2.4 + 0.1 * std::sin(i), p.foreL = p.foreR = 0.3, p.mouth = 2, p.eyes = 1,
            p.dy = -6 * (i % 2);
            hey.push_back(p);
        }
        add("hey", "hey", hey, 24, false);
        std::vector<Pose> cheer;
        for (int i = 0; i < 6; ++i) {
            Pose p;
            // Half a sine over six frames: dy goes 0, -17.6, -28.5, -28.5, -17.6, 0, a jump that
            // lands where it began.
            double u = std::sin(kPi * i / 5);
            p.dy = -30 * u, p.armL = p.armR = 2.7, p.foreL = p.foreR = 0.1, p.mouth = 2, p.eyes = 1,
            p.legSpread = 0.08 + 0.15 * u;
            cheer.push_back(p);
        }
        add("cheer", "cheer", cheer, 24, false);
        std::vector<Pose> scared;
        for (int i = 0; i < 4; ++i) {
            Pose p;
            // Shakes 5 to either side. The forearm ends at 0.5 - 1.9 = -1.4, almost level and
            // pointing inward, so the hands are held in front of the body.
            p.dx = (i % 2 ? 5 : -5), p.armL = p.armR = 0.5, p.foreL = p.foreR = -1.9, p.eyes = 2, p.mouth = 3,
            p.squash = 0.95;
            scared.push_back(p);
        }
        add("scared", "scared", scared, 24, false);
        std::vector<Pose> sad;
        for (int i = 0; i < 3; ++i) {
            Pose p;
            p.headTilt = 0.15, p.lookY = 1, p.eyes = 4, p.mouth = 4, p.armL = p.armR = 0.12, p.dy = 4 + i;
            sad.push_back(p);
        }
        add("sad", "sad", sad, 24, false);
    }
    if (lk.spectator || r.has("hair-blow")) {
        std::vector<Pose> blow, fall;
        for (int i = 0; i < 4; ++i) {
            Pose p;
            p.hairWind = 0.9 + 0.1 * (i % 2), p.lean = -0.06, p.armL = 0.9, p.foreL = -1.6, p.eyes = 1,
            p.mouth = 5;
            blow.push_back(p);
        }
        for (int i = 0; i < 6; ++i) {
            Pose p;
            // The wind starts at 1, the strongest value in the blow frames, and reaches 0 at the
            // last frame, so the hair is at rest when this one-shot animation ends.
            p.hairWind = 1 - i / 5.0, p.lean = -0.06 * (1 - i / 5.0), p.armL = 0.9 - 0.6 * i / 5.0,
            p.foreL = -1.6 * (1 - i / 5.0) + 0.15;
            fall.push_back(p);
        }
        add("hairBlow", "hair blow", blow, 24, true);
        add("hairFall", "hair fall", fall, 24, false);
    }
    for (const std::string& extra : r.list("extras")) {
        std::vector<Pose> f;
        for (int i = 0; i < 4; ++i) {
            Pose p;
            // u is 0, 0.87, 0.87, 0 over the four frames, so movements built on it start and end
            // without displacement. Poses that use i % 2 jump between two positions instead.
            double u = std::sin(kPi * i / 3);
            if (extra == "dodge")
                p.dx = -45 * u, p.squash = 1 - 0.15 * u, p.lean = -0.35 * u, p.eyes = 2, p.mouth = 3;
            else if (extra == "ouch" || extra == "hurt")
                p.lean = 0.22, p.dx = 10, p.eyes = 3, p.mouth = 4, p.tint = parseColor("#ff3040"),
                p.tintAmount = 0.4 * (1 - i / 4.0), p.armL = p.armR = 0.9;
            else if (extra == "shake")
                p.dx = i % 2 ? 7 : -7, p.armL = p.armR = 1.3 + 0.2 * (i % 2), p.eyes = 2, p.mouth = 5;
            else if (extra == "balance")
                p.lean = (i % 2 ? 0.15 : -0.15), p.armL = p.armR = 1.55, p.foreL = p.foreR = 0, p.mouth = 3,
                p.eyes = 2;
            else if (extra == "shoot")
                p.armR = 1.6, p.foreR = 0, p.lean = -0.05, p.flash = i < 2 ? 1.0 : 0.0, p.mouth = 5,
                p.lookX = 1.5;
            else if (extra == "attack")
                p.dx = 35 * u, p.lean = 0.3 * u, p.armR = 2.0, p.foreR = -0.3, p.armL = 0.8, p.mouth = 2,
                p.eyes = 2;
            else
                throw std::runtime_error(r.source() + ": unknown extra \"" + extra + "\"");
            f.push_back(p);
        }
        add(extra, extra, f, 24, false);
    }
    if (r.has("death")) {
        std::vector<Pose> dies, loop, confirm;
        Rgba ghost = parseColor("#6a8cff");
        for (int i = 0; i < 16; ++i) {
            Pose p;
            // The lean is complete at u = 0.5 and the squash at about 0.67. The last frame has
            // tint 0.8, squash 0.65, lean -0.3 and arms at 0.4, the values the loop poses hold, so
            // the body does not jump between the two; keep them equal.
            double u = i / 15.0;
            p.tint = ghost, p.tintAmount = 0.2 + 0.6 * u, p.eyes = 3, p.mouth = 3;
            p.squash = 1 - 0.35 * std::min(1.0, u * 1.5), p.lean = -0.3 * std::min(1.0, u * 2),
            p.armL = p.armR = 1.2 - 0.8 * u;
            dies.push_back(p);
        }
        for (int i = 0; i < 4; ++i) {
            Pose p;
            p.tint = ghost, p.tintAmount = 0.8, p.eyes = 3, p.mouth = 3, p.squash = 0.65, p.lean = -0.3,
            p.armL = p.armR = 0.4;
            // dy runs 0, 3, 0, -3, a full sine wave, so frame 0 follows frame 3 smoothly when the
            // animation repeats.
            p.dy = 3 * std::sin(kPi * i / 2), p.alpha = 0.85, p.glow = 0.3;
            loop.push_back(p);
        }
        for (int i = 0; i < 6; ++i) {
            Pose p;
            p.tint = parseColor("#d8e4ff"), p.tintAmount = 0.5 + 0.08 * i, p.eyes = 1, p.mouth = 0,
            p.squash = 0.7 + 0.05 * i, p.glow = 1.0;
            p.armL = p.armR = 2.4;
            confirm.push_back(p);
        }
        add("firstDeath", "dies", dies, 24, false);
        add("deathLoop", "dead loop", loop, 24, true);
        add("deathConfirm", "dead confirm", confirm, 24, false);
    }
    // No prefix may begin another one, or an animation would pick up foreign frames.
    for (const auto& a : sh.anims)
        for (const auto& b : sh.anims)
            if (a.prefix != b.prefix && b.prefix.compare(0, a.prefix.size(), a.prefix) == 0)
                throw std::runtime_error(id + ": prefix \"" + a.prefix + "\" begins \"" + b.prefix + "\"");
    // The check above compares each pair both ways round and lets equal prefixes pass, which
    // aliases need.
    return sh;
}

// Draws the resting figure, cuts out the square round its head and fits it into 150 x 150.
// spectator is cleared because the speaker raises the foot line and shortens the legs, and the
// head would not be where the sum below puts it.
Canvas iconFace(const Look& lkIn, bool losing) {
    Look lk = lkIn;
    lk.spectator = false;
    Canvas big(kW, kH);
    Pose p;
    if (losing) p.eyes = 4, p.mouth = 4, p.tint = parseColor("#5a50c8"), p.tintAmount = 0.3;
    Canvas fig = drawFigure(lk, p);
    // Crop around the head: it sits at the top of the figure.
    double headR = 48 * lk.headSize;
    // With height 1 and head 1 the shoulder is at 190, the head centre at 149.2 and the square 148
    // wide.
    double shoulderY = 405 - 105 * lk.height - 110 * lk.height;
    double cy = shoulderY - headR * 0.85;
    int size = static_cast<int>(headR * 3.1);
    Canvas crop(size, size);
    // Negative offsets slide the figure so that the square's corner lands at 0, 0, and what falls
    // outside is dropped. The 0.15 headR moves the square up, which leaves more room for hair
    // above the head.
    crop.draw(fig, -static_cast<int>(kW / 2.0 - size / 2.0),
              -static_cast<int>(cy - size / 2.0 - headR * 0.15));
    Canvas icon = crop.scaledSmooth(140, 140);
    if (lk.pixel) {
        // Down to 35, hard alpha, then up by 4 gives 140 again, so both styles take the same space
        // in the icon, with a margin of 5.
        Canvas s = icon.scaledSmooth(35, 35);
        for (size_t i = 3; i < s.pixels().size(); i += 4) s.pixels()[i] = s.pixels()[i] > 100 ? 255 : 0;
        icon = s.scaledNearest(4);
    }
    Canvas out(150, 150);
    out.draw(icon, (150 - icon.width()) / 2, (150 - icon.height()) / 2);
    return out;
}

void writeIcon(JobContext& ctx, const std::string& iconId, const Look& lk) {
    Canvas sheet(300, 150);
    sheet.draw(iconFace(lk, false), 0, 0);
    sheet.draw(iconFace(lk, true), 150, 0);
    ctx.writePng("default", "images/icons/icon-" + iconId + ".png", sheet);
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The story menu's figure: a gentle idle bob and a cheer when its week is chosen.
// "menu-image" and "menu-idle" rename its atlas and idle prefix; "menu-confirm"
// the same as "menu-idle" gives a figure that only idles (an opponent never cheers).
void writeMenuCharacter(JobContext& ctx, const std::string& id, const Look& lkIn, const Recipe& r) {
    Look lk = lkIn;
    lk.spectator = false;
    Atlas a;
    std::vector<Canvas> idle, confirm;
    for (int i = 0; i < 8; ++i) {
        Pose p;
        double u = std::sin(kPi * i / 8);
        // Nearly cancels the facing shift in drawHead: with r = 48 and facing 1 the sum is -4.6 +
        // 3.8, so the figure looks almost straight ahead.
        p.dy = 6 * u, p.armL = p.armR = 0.3 + 0.08 * u, p.lookX = -lk.facing * 0.8;
        idle.push_back(finish(lk, drawFigure(lk, p)));
    }
    for (int i = 0; i < 6; ++i) {
        Pose p;
        double u = std::sin(kPi * i / 5);
        p.dy = -24 * u, p.armL = p.armR = 2.6, p.foreL = p.foreR = 0.2, p.mouth = 2, p.eyes = 1;
        confirm.push_back(finish(lk, drawFigure(lk, p)));
    }
    const std::string image = r.has("menu-image") ? joined(r.list("menu-image")) : id;
    const std::string idlePrefix = r.has("menu-idle") ? joined(r.list("menu-idle")) : id + " menu idle";
    const std::string confirmPrefix = r.has("menu-confirm") ? joined(r.list("menu-confirm")) : id + " menu confirm";
    a.addAnim(idlePrefix, idle);
    // Equal prefixes mean one animation for both roles; adding the cheer as well would put two
    // sets of frames behind one name.
    if (confirmPrefix != idlePrefix) a.addAnim(confirmPrefix, confirm);
    a.write(ctx, "default", "images/menucharacters/" + image);
    JsonObject o;
    o.str("image", image)
        .num("scale", lk.pixel ? 6 * 0.8 : 0.8)
        // The pixel sheet scales up from its corner: moved to stand where the others stand.
        .set("position", lk.pixel ? "[-135, -175]" : "[0, 0]")
        .str("idle_anim", idlePrefix)
        .str("confirm_anim", confirmPrefix);
    ctx.writeText("default", "images/menucharacters/" + id + ".json", o.dump(0) + "\n");
}

std::string colourArray(const Rgba& c) {
    return jsonArray(
        {jsonNum(std::round(c.r * 255)), jsonNum(std::round(c.g * 255)), jsonNum(std::round(c.b * 255))});
}

// r is the figure's own recipe, while anims, image and lk come from the figure whose sheet it
// uses. A variant therefore has its own position, camera, icon, health bar colour and sing
// duration over shared frames.
std::string characterJson(const Recipe& r, const std::vector<AnimDef>& anims, const std::string& image,
                          const Look& lk) {
    std::vector<std::string> list;
    for (const AnimDef& a : anims) {
        JsonObject o;
        o.str("anim", a.anim)
            .str("name", a.prefix)
            .num("fps", a.fps)
            .boolean("loop", a.loop)
            .set("indices", "[]")
            .set("offsets", "[0, 0]");
        list.push_back(o.dump(2));
    }
    auto pos = r.nums("position", {0, 0});
    auto cam = r.nums("camera", {0, 0});
    JsonObject o;
    o.set("animations", jsonArray(list, 1, true))
        .boolean("no_antialiasing", lk.pixel)
        .str("image", image)
        .set("position", jsonArray({jsonNum(pos.at(0)), jsonNum(pos.at(1))}))
        .str("healthicon", r.str("icon"))
        .boolean("flip_x", r.str("role") == "player")
        .set("healthbar_colors", colourArray(r.colour("healthbar", r.str("body", "#3a7aff"))))
        .set("camera_position", jsonArray({jsonNum(cam.at(0)), jsonNum(cam.at(1))}))
        .num("sing_duration", r.num("sing_duration", 4))
        .num("scale", r.num("scale", lk.pixel ? 6 : 1));
    return o.dump(0) + "\n";
}

}  // namespace

// Skips finish, so the picture keeps full resolution even for a pixel recipe, and without
// spectator the figure stands on the foot line that figureHead assumes.
Canvas drawRecipeFigure(const Recipe& r, const Pose& p, int canvasW, int canvasH, const Xform& outer) {
    Look lk = lookOf(r);
    lk.spectator = false;
    lk.pixel = false;
    return drawFigure(lk, p, canvasW, canvasH, outer);
}

// Head centre and radius of the resting figure in figure coordinates: lean, squash, offsets and
// the outer transform are not included. radius may be null when only the centre is wanted.
Pt figureHead(const Recipe& r, double* radius) {
    Look lk = lookOf(r);
    double headR = 48 * lk.headSize;
    double shoulderY = 405 - 105 * lk.height - 110 * lk.height;
    if (radius) *radius = headR;
    return {kW / 2.0, shoulderY - headR * 0.85};
}

void addCharacterJobs(std::vector<Job>& jobs, const std::string& contentDir) {
    // The recipes are all read before the first job is made, because a variant can name a base
    // whose file comes after its own. The map also orders the character jobs by id.
    std::map<std::string, Recipe> recipes;
    for (const std::string& file : listFiles(contentDir + "/characters", ".txt")) {
        std::string id = file.substr(0, file.size() - 4);
        auto bytes = readFileBytes(contentDir + "/characters/" + file);
        recipes.emplace(id, Recipe::parse(std::string(bytes.begin(), bytes.end()), "characters/" + file));
    }
    for (const auto& [id, recipe] : recipes) {
        // A variant ("uses vesk") shares another figure's sheet and poses.
        std::string baseId = recipe.str("uses", id);
        // Only one step is followed: a "uses" inside the base recipe is not looked at.
        auto base = recipes.find(baseId);
        if (base == recipes.end())
            throw std::runtime_error("characters/" + id + ".txt uses unknown \"" + baseId + "\"");
        std::vector<std::string> sources = {"characters/" + id + ".txt"};
        if (baseId != id) sources.push_back("characters/" + baseId + ".txt");
        // recipes is local to this function, so the job captures copies that outlive it.
        Recipe r = recipe, b = base->second;
        std::string cid = id;
        jobs.push_back({"character-" + id, sources,
                        [r, b, cid, baseId](JobContext& ctx) {
                            // A variant builds the sheet too, because the animation list comes
                            // from it, but leaves writing the atlas to the base's own job;
                            // otherwise two jobs would write the same files.
                            Sheet sh = buildSheet(baseId, b);
                            std::string image = "characters/" + baseId;
                            if (baseId == cid) sh.atlas.write(ctx, "default", "images/" + image);
                            Look lk = lookOf(b);
                            ctx.writeText("default", "characters/" + cid + ".json",
                                          characterJson(r, sh.anims, image, lk));
                            // The icon follows the variant's own colours when it has them.
                            Look iconLook = lk;
                            if (r.has("body")) iconLook.body = r.colour("body");
                            if (r.has("hair")) iconLook.hair = r.colour("hair");
                            // A variant writes an icon only when its recipe names its own id;
                            // otherwise its character file just carries the icon name it was
                            // given.
                            if (r.str("icon") == cid || baseId == cid)
                                writeIcon(ctx, r.str("icon", cid), iconLook);
                            if (r.has("menu")) writeMenuCharacter(ctx, cid, lk, r);
                        },
                        6});
    }
    // The stand-by face for ids without an icon of their own, and the old look of the player.
    jobs.push_back({"icon-face", {}, [](JobContext& ctx) {
                        // lk is reused for the second icon, so pants, eye, accent and shoes carry
                        // over. "bald" matches no branch in drawHead, so the first face has no
                        // hair.
                        Look lk;
                        lk.skin = parseColor("#e8e0d0"), lk.body = parseColor("#888898"),
                        lk.pants = parseColor("#444450");
                        lk.hair = parseColor("#e8e0d0"), lk.eye = parseColor("#202028"), lk.accent = lk.body,
                        lk.shoes = lk.body;
                        lk.hairstyle = "bald";
                        writeIcon(ctx, "face", lk);
                        lk.skin = parseColor("#ffd8b8"), lk.hair = parseColor("#6a9aff"),
                        lk.hairstyle = "spiky", lk.body = parseColor("#ffffff");
                        writeIcon(ctx, "bf-old", lk);
                    }});
}

}  // namespace content
