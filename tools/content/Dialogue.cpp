// Dialogue pictures: the portraits of the dialogue box (a close-up of a
// character's figure per expression, with its portrait file), the speech
// bubble, and the pixel week's text boxes, portraits, hand and faces.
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

Rgba ink() {
    return parseColor("#16101e");
}

// Snaps alpha to on or off, the pixel look.
Canvas snapped(Canvas c) {
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. An alpha of
    // 101 becomes 255 and 100 becomes 0; the colour bytes stay as they were.
    for (size_t i = 3; i < c.pixels().size(); i += 4) c.pixels()[i] = c.pixels()[i] > 100 ? 255 : 0;
    return c;
}

// ---- Portraits -------------------------------------------------------------

struct Mood {
    int eyes = 0, idleMouth = 0;
    // The length of this list is also the number of frames in the talking animation.
    std::vector<int> talk;  // mouth per talking frame
    double tilt = 0;
    Rgba tint{1, 1, 1, 1};
    double tintAmount = 0;
};

// Turns an expression name from a portrait file into pose settings. An unknown name throws with
// the file's name in the message, so a typing error stops the job instead of giving a neutral
// face.
Mood moodNamed(const std::string& name, const std::string& source) {
    Mood m;
    if (name == "talk") {
        m.talk = {1, 2, 1, 0};
    } else if (name == "happy") {
        m.eyes = 1, m.talk = {2, 1, 2, 0};
    } else if (name == "angry") {
        m.eyes = 2, m.idleMouth = 4, m.talk = {2, 4, 2, 4}, m.tint = parseColor("#ff3040"),
        m.tintAmount = 0.2;
    } else if (name == "sad") {
        m.eyes = 4, m.idleMouth = 4, m.talk = {1, 4, 1, 4}, m.tilt = 0.12;
    } else if (name == "confused") {
        m.eyes = 2, m.idleMouth = 3, m.talk = {3, 1, 3, 5}, m.tilt = -0.16;
    } else {
        throw std::runtime_error(source + ": unknown expression \"" + name + "\"");
    }
    return m;
}

constexpr int kPortraitW = 480, kPortraitH = 520;

// Head and shoulders of the figure, filling a portrait frame.
Canvas closeUp(const Recipe& figure, const Pose& p) {
    // The head is measured from the recipe alone, without the pose, so the frame holds still while
    // a pose tilts or hops inside it.
    double r = 0;
    Pt head = figureHead(figure, &r);
    // The frame is five head radii wide. With r = 60 the scale is 480 / 300 = 1.6, and the shift
    // below puts the head at 2.5 and 2 radii, which is (240, 192) in the picture.
    double s = kPortraitW / (r * 5.0);
    Xform outer = Xform::translate(-(head.x - 2.5 * r), -(head.y - 2.0 * r)).then(Xform::scale(s, s));
    return drawRecipeFigure(figure, p, kPortraitW, kPortraitH, outer);
}

// Draws a talking and an idle animation for each expression, packs them into one atlas, then
// writes the JSON that refers to them. The side is checked first, so a bad value fails before
// anything is drawn.
void portrait(JobContext& ctx, const std::string& id, const Recipe& r, const Recipe& figure) {
    std::string side = r.str("side", "left");
    if (side != "left" && side != "center" && side != "right")
        throw std::runtime_error(r.source() + ": side is left, center or right");
    Atlas atlas;
    std::vector<std::string> anims;
    for (const std::string& name : r.list("expressions")) {
        Mood m = moodNamed(name, r.source());
        std::vector<Canvas> talk, idle;
        for (size_t i = 0; i < m.talk.size(); ++i) {
            Pose p;
            // The sine gives each talking frame its own slight lean, at most 0.03 either way
            // around the mood's tilt, and the odd frames shift by -3 so that the figure bobs.
            p.eyes = m.eyes, p.mouth = m.talk[i], p.headTilt = m.tilt + 0.03 * std::sin(i * 1.7);
            p.dy = -3.0 * (i % 2), p.tint = m.tint, p.tintAmount = m.tintAmount;
            talk.push_back(closeUp(figure, p));
        }
        for (int i = 0; i < 2; ++i) {
            Pose p;
            // The second idle frame swaps the eyes for number 1. Happy already uses 1, so its two
            // idle frames come out the same.
            p.eyes = i ? 1 : m.eyes, p.mouth = m.idleMouth, p.headTilt = m.tilt;
            p.tint = m.tint, p.tintAmount = m.tintAmount;
            idle.push_back(closeUp(figure, p));
        }
        // The same two strings go into the atlas and the JSON, and they must match for the
        // animation to be found. Portrait bf with happy gives "bf happy talk" and "bf happy idle".
        std::string loopName = id + " " + name + " talk", idleName = id + " " + name + " idle";
        atlas.addAnim(loopName, talk);
        atlas.addAnim(idleName, idle);
        JsonObject a;
        a.str("anim", name)
            .str("loop_name", loopName)
            .str("idle_name", idleName)
            .set("loop_offsets", "[0, 0]")
            .set("idle_offsets", "[0, 0]");
        anims.push_back(a.dump(2));
    }
    // An empty expression list is caught before the atlas is written, so no output is left behind
    // for it.
    if (anims.empty()) throw std::runtime_error(r.source() + ": no expressions");
    atlas.write(ctx, "default", "images/dialogue/" + id);
    auto offset = r.nums("offset", {0, 0});
    JsonObject o;
    o.set("animations", jsonArray(anims, 1, true))
        .str("image", id)
        .set("position", jsonArray({jsonNum(offset.at(0)), jsonNum(offset.at(1))}))
        .num("scale", r.num("scale", 1))
        .str("dialogue_pos", side);
    ctx.writeText("default", "images/dialogue/" + id + ".json", o.dump(0) + "\n");
}

// ---- The speech bubble -----------------------------------------------------

constexpr int kBubbleW = 1260, kBubbleH = 340;

// The bubble's outline: a rounded body with a tail pointing up at the speaker
// (right of centre, or in the middle), or a spiky shout of the same size.
Contour bubbleShape(bool centre, bool loud, double jitter) {
    // The body starts at y = 44 to leave room above it for the tail, whose tip is at 8 on the
    // rounded bubble and from 6 down to 15 on the loud one.
    const double x0 = 24, y0 = 44, x1 = kBubbleW - 24, y1 = kBubbleH - 14;
    const double tailX = centre ? kBubbleW / 2.0 : kBubbleW * 0.8;
    if (loud) {
        // Spikes around an ellipse; the tail goes in where the rim passes above it.
        const int spikes = 26;
        Pt c{(x0 + x1) / 2, (y0 + y1) / 2};
        double rx = (x1 - x0) / 2 - 22, ry = (y1 - y0) / 2 - 18;
        Contour body;
        for (int i = 0; i < spikes * 2; ++i) {
            double t = kPi * i / spikes;
            // Even points stick out to 1.08 of the ellipse and odd ones fall back to 0.9, which
            // makes the spikes. The jitter term is zero at jitter 0, so the opening frames share
            // one steady shape.
            double k = (i % 2 ? 0.9 : 1.08) + jitter * 0.03 * std::sin(i * 2.3 + jitter * 5);
            body.push_back({c.x + std::cos(t) * rx * k, c.y + std::sin(t) * ry * k});
        }
        // With y growing downward, the top of the rim has angles between pi and 2 pi, hence the
        // subtraction. For the off-centre tail, (1008 - 630) / 584 is about 0.647, t is about
        // 5.42, and point 45 is chosen; the centred tail gets point 39. The clamp keeps acos
        // within its domain.
        double t = 2 * kPi - std::acos(std::clamp((tailX - c.x) / rx, -1.0, 1.0));
        auto at = static_cast<long>(std::lround(t / (kPi / spikes)));
        // The rim point under the speaker becomes one long spike: the tail.
        body[static_cast<size_t>(at) % body.size()] = Pt{tailX + 30, 6 + jitter * 3};
        return body;
    }
    // The rounded body ends on its top edge, running left to right: the tail closes it.
    Contour out = roundRectPoints(x0, y0, x1 - x0, y1 - y0, 90);
    // Both base points sit 4 pixels below the top edge, so the tail is rooted inside the body. The
    // tip lies to the right of the base, which makes the tail lean that way.
    out.push_back({tailX - 30, y0 + 4});
    out.push_back({tailX + 60, 8});
    out.push_back({tailX + 40, y0 + 4});
    return out;
}

Canvas bubbleFrame(bool centre, bool loud, double grow, double jitter) {
    Canvas c(kBubbleW, kBubbleH);
    Pt pivot{centre ? kBubbleW / 2.0 : kBubbleW * 0.8, 20};
    // Scaling about a pivot near the tail's tip makes the bubble swell out from the speaker. It
    // starts at 15% of full size when grow is 0, is 57.5% at 0.5, and is full at 1.
    double s = 0.15 + 0.85 * grow;
    c.xf = Xform::translate(-pivot.x, -pivot.y)
               .then(Xform::scale(s, s))
               .then(Xform::translate(pivot.x, pivot.y));
    Contour shape = bubbleShape(centre, loud, jitter);
    c.outlined(shape, solid(loud ? parseColor("#fff6f0") : parseColor("#ffffff")), ink(), 9);
    return c;
}

// Builds the four bubbles, normal or loud and off-centre or centred, into one atlas, each with an
// opening and a loop.
void speechBubble(JobContext& ctx) {
    Atlas a;
    for (bool centre : {false, true}) {
        for (bool loud : {false, true}) {
            std::vector<Canvas> open, loop;
            // Growth runs 0, 0.25, 0.5, 0.75, 1, and the sixth frame is clamped to 1 as well, so
            // the full bubble holds for a frame.
            for (int i = 0; i < 6; ++i) open.push_back(bubbleFrame(centre, loud, std::min(1.0, i / 4.0), 0));
            for (int i = 0; i < (loud ? 4 : 2); ++i)
                loop.push_back(bubbleFrame(centre, loud, 1, loud ? i : 0));
            std::string openName, loopName;
            if (!centre && !loud) openName = "Speech Bubble Normal Open", loopName = "speech bubble normal";
            if (!centre && loud) openName = "speech bubble loud open", loopName = "AHH speech bubble";
            if (centre && !loud) openName = "Speech Bubble Middle Open", loopName = "speech bubble middle";
            if (centre && loud)
                openName = "speech bubble Middle loud open", loopName = "AHH Speech Bubble middle";
            a.addAnim(openName, open);
            a.addAnim(loopName, loop);
        }
    }
    a.write(ctx, "default", "images/speech_bubble");
}

// ---- The pixel week's dialogue -------------------------------------------

constexpr int kBoxW = 236, kBoxH = 130;

struct BoxLook {
    Rgba fill, border, shadow;
    // Being last and defaulted, this can be left out of the braces, as two of the three boxes do.
    bool jagged = false;
};

// The text box, drawn at its pixel size: open in [0, 1] grows it from the bottom.
Canvas pixelBox(const BoxLook& lk, double open, int shake) {
    Canvas c(kBoxW, kBoxH);
    // The bottom edge stays at 124 and only the top moves: open 0.5 gives a height of 23 and a top
    // at 101, open 1 gives 46 and 78. Very small values still draw 4 pixels.
    double h = std::max(4.0, 46 * open);
    double x0 = 12 + shake, x1 = kBoxW - 12 + shake, y1 = 124, y0 = y1 - h;
    c.rect(x0 - 3, y0 - 3, x1 - x0 + 6, h + 6, lk.border);
    c.rect(x0, y0, x1 - x0, h, lk.fill);
    c.rect(x0, y1 - 3, x1 - x0, 3, lk.shadow);
    if (lk.jagged && open >= 1)
        for (int i = 0; i < 9; ++i) {
            // Nine spikes 24 apart end at x = 226 in an unshaken box, just inside the border's
            // right edge at 227. Their heights cycle through 8, 10 and 12 pixels.
            double x = x0 + 10 + i * 24;
            c.polygon({{x, y0 - 3}, {x + 6, y0 - 11 - (i % 3) * 2}, {x + 12, y0 - 3}}, lk.border);
        }
    // A name tab on the left, once the box stands open.
    if (open >= 1) {
        c.rect(x0 + 6, y0 - 12, 44, 12, lk.border);
        // The tab's fill reaches down to the top of the box and covers the border there, so the
        // two join into one shape. It has to be drawn after the box for that.
        c.rect(x0 + 8, y0 - 10, 40, 10, lk.fill);
    }
    return snapped(c);
}

// A pixel close-up of a figure on a box-wide frame, at the left or right end.
Canvas pixelBust(const Recipe& figure, bool right, double rise, Rgba glowTint = {1, 1, 1, 1},
                 double glow = 0) {
    constexpr int kUp = 4;  // drawn at four times the pixel size, then reduced
    const int w = kBoxW * kUp, h = 100 * kUp;
    double r = 0;
    Pt head = figureHead(figure, &r);
    // The scale works out to 100 / r, which puts the head 55 pixels from the bust's left edge and
    // 40 from the top once reduced. The bust covers x from 6 to 116, or from 120 to 230 on the
    // right.
    double s = (110.0 * kUp) / (r * 4.4);  // head and shoulders, 110 pixels across
    double left = right ? w - 116 * kUp : 6 * kUp;
    Pose p;
    p.tint = glowTint, p.tintAmount = glow, p.eyes = glow > 0 ? 2 : 0, p.mouth = glow > 0 ? 2 : 0;
    Xform outer = Xform::translate(-(head.x - 2.2 * r), -(head.y - 1.6 * r))
                      .then(Xform::scale(s, s))
                      .then(Xform::translate(left, rise * kUp));
    Canvas big = drawRecipeFigure(figure, p, w, h, outer);
    // Reducing blends the edges into partial alpha, so the snap must come after it to leave hard
    // pixel edges.
    return snapped(big.scaledSmooth(kBoxW, 100));
}

Recipe figureRecipe(JobContext& ctx, const std::string& id) {
    return Recipe::parse(ctx.readSource("characters/" + id + ".txt"), "characters/" + id + ".txt");
}

// Draws the pixel week's pictures one after another; each block keeps its own atlas and frames,
// and only the two character recipes are shared between blocks.
void pixelDialogue(JobContext& ctx) {
    const std::string ui = "images/zembo/pixelUI/";
    {
        BoxLook lk{parseColor("#f8f0d8"), parseColor("#5a3a2a"), parseColor("#d8c8a8")};
        Atlas a;
        std::vector<Canvas> f;
        // Heights step through a fifth of the box at a time; the fifth frame is exactly 1, which
        // brings out the name tab, and the sixth repeats it.
        for (int i = 0; i < 6; ++i) f.push_back(pixelBox(lk, std::min(1.0, (i + 1) / 5.0), 0));
        a.addAnim("Text Box Appear instance 1", f);
        a.write(ctx, "shared", ui + "dialogueBox-pixel");
    }
    {
        BoxLook lk{parseColor("#ffe0d8"), parseColor("#a01828"), parseColor("#e0a8a0"), true};
        Atlas a;
        std::vector<Canvas> f;
        static const int shake[6] = {0, 3, -3, 2, 0, 0};
        // This box starts half open and is full from the third frame, so the spikes show while it
        // still shakes. The shake ends at 0, leaving the box at rest in its usual place.
        for (int i = 0; i < 6; ++i) f.push_back(pixelBox(lk, std::min(1.0, (i + 2) / 4.0), shake[i]));
        a.addAnim("PLENKO ANGRY IMPACT SPEECH instance 1", f);
        a.write(ctx, "shared", ui + "dialogueBox-plenkoMad");
    }
    {
        BoxLook lk{parseColor("#1a0c24"), parseColor("#c0203a"), parseColor("#0c0614")};
        Atlas a;
        std::vector<Canvas> f;
        for (int i = 0; i < 13; ++i)
            f.push_back(pixelBox(lk, std::min(1.0, (i + 1) / 12.0), i < 11 ? (i % 2) : 0));
        a.addAnim("Vandle Textbox spawn instance 1", f);
        a.write(ctx, "shared", ui + "dialogueBox-evil");
    }
    {
        // The hand that says "press on", pointing right.
        Canvas hand(14, 10);
        Rgba border = parseColor("#3f2021"), skin = parseColor("#ffffff");
        hand.rect(0, 2, 9, 7, border);
        hand.rect(1, 3, 7, 5, skin);
        hand.rect(8, 3, 6, 3, border);
        // The finger's light strip starts at x = 8, over the palm's right border, and so opens the
        // hand into the finger.
        hand.rect(8, 4, 5, 1, skin);
        ctx.writePng("shared", ui + "hand_textbox.png", snapped(hand));
    }
    Recipe plenko = figureRecipe(ctx, "plenko"), bf = figureRecipe(ctx, "bf");
    for (int who = 0; who < 2; ++who) {
        Atlas a;
        std::vector<Canvas> f;
        // The rise shrinks from 14 pixels to 0 in smaller and smaller steps, so the bust slides up
        // and settles. Plenko enters at the left end, bf at the right.
        for (double rise : {14.0, 7.0, 2.0, 0.0}) f.push_back(pixelBust(who ? bf : plenko, who == 1, rise));
        a.addAnim(who ? "Boyfriend portrait enter" : "Plenko Portrait Enter", f);
        a.write(ctx, "shared", who ? "images/zembo/bfPortrait" : "images/zembo/plenkoPortrait");
    }
    {
        // The ghost of the last song stares out of the dark.
        Canvas face(100, 70);
        face.ellipse({50, 38}, 40, 30, parseColor("#d8d0e8"));
        face.ellipse({34, 32}, 9, 11, parseColor("#0c0614"));
        face.ellipse({66, 32}, 9, 11, parseColor("#0c0614"));
        face.ellipse({34, 33}, 2, 2, parseColor("#ff2040"));
        face.ellipse({66, 33}, 2, 2, parseColor("#ff2040"));
        face.rect(36, 52, 28, 4, parseColor("#0c0614"));
        ctx.writePng("shared", "images/zembo/vandleFaceForward.png", snapped(face));
    }
    {
        // Plenko boils over: shaking and reddening before he bursts.
        Atlas a;
        std::vector<Canvas> f;
        for (int i = 0; i < 12; ++i) {
            Pose p;
            double u = i / 11.0;
            // All effects grow with u, from 0 on the first frame to 1 on the twelfth: the
            // side-to-side shake reaches 6, the red tint 0.7 and the squash 1.06.
            p.dx = (i % 2 ? 6 : -6) * u, p.tint = parseColor("#ff2a2a"), p.tintAmount = 0.7 * u, p.eyes = 2,
            p.mouth = 2, p.squash = 1 + 0.06 * u, p.glow = u;
            Canvas big = drawRecipeFigure(plenko, p);
            f.push_back(snapped(big.scaledSmooth(kFigureW / 6, kFigureH / 6)));
        }
        a.addAnim("Plenko Pre Explosion", f);
        a.write(ctx, "shared", "images/zembo/plenkoCrazy");
    }
}

}  // namespace

// Portrait files are parsed here and not inside their jobs, because the figure they name decides
// which character file the job lists as input. The character recipe itself is read when the job
// runs.
void addDialogueJobs(std::vector<Job>& jobs, const std::string& contentDir) {
    for (const std::string& file : listFiles(contentDir + "/portraits", ".txt")) {
        std::string id = file.substr(0, file.size() - 4);
        auto bytes = readFileBytes(contentDir + "/portraits/" + file);
        Recipe r = Recipe::parse(std::string(bytes.begin(), bytes.end()), "portraits/" + file);
        // Without a figure entry the portrait uses the character of the same name, so
        // portraits/dad.txt draws characters/dad.txt.
        std::string figure = r.str("figure", id);
        jobs.push_back({"portrait-" + id,
                        {"portraits/" + file, "characters/" + figure + ".txt"},
                        [id, r, figure](JobContext& ctx) { portrait(ctx, id, r, figureRecipe(ctx, figure)); },
                        4});
    }
    jobs.push_back({"speech-bubble", {}, speechBubble, 2});
    // The inputs name the same two recipes that pixelDialogue loads; keep them in step if it draws
    // another figure.
    jobs.push_back({"pixel-dialogue", {"characters/plenko.txt", "characters/bf.txt"}, pixelDialogue, 2});
}

}  // namespace content
