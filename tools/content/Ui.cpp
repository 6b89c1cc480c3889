// Heads-up and menu pictures: bars, countdown, ratings, digits, the bitmap font,
// pop-up windows and the alternative pause screen.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ArtCommon.hpp"
#include "Atlas.hpp"
#include "Jobs.hpp"

namespace content {

namespace {

Rgba white() {
    return {1, 1, 1, 1};
}
Rgba black() {
    return {0, 0, 0, 1};
}

// The fill is inset by 2 pixels and its radius is 2 smaller, so both ends stay concentric
// half-circles. A 601 x 19 bar gets an outer radius of 9.5 and a 597 x 15 inside with radius 7.5.
Canvas bar(int w, int h) {
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, h / 2.0, solid(parseColor("#101018")));
    c.roundRect(2, 2, w - 4, h - 4, h / 2.0 - 2,
                linear({0, 2}, parseColor("#3a3a4c"), {0, double(h - 2)}, parseColor("#1c1c28")));
    return c;
}

Canvas bigWord(const std::string& text, Rgba top, Rgba bottom, double px = 150) {
    Canvas g = renderText(text, px, true);
    Canvas s = styleText(g, top, bottom, parseColor("#1a0f2e"), 9);
    // A soft drop shadow under the word gives it some weight.
    Canvas out(s.width() + 12, s.height() + 12);
    Canvas shadow = s;
    shadow.tint({0, 0, 0, 0.45});
    // The shadow goes down first so that the word covers it. Its offset of 10 fits in the 12 extra
    // pixels added to the width and height; a larger offset needs a larger canvas.
    out.draw(shadow, 10, 10);
    out.draw(s, 0, 0);
    return out;
}

// Pixel-art text: drawn small, alpha snapped so every pixel is on or off.
Canvas pixelWord(const std::string& text, Rgba fill, Rgba outline, double px = 13) {
    Canvas g = renderText(text, px, true);
    // Byte 3 of each four-byte pixel is its alpha. Above 100 it becomes 255, otherwise 0. This
    // runs before styling so that the outline is built around a hard-edged shape.
    for (size_t i = 3; i < g.pixels().size(); i += 4) g.pixels()[i] = g.pixels()[i] > 100 ? 255 : 0;
    Canvas s = styleText(g, fill, shade(fill, 0.7), outline, 1);
    // Styling can bring back partly transparent edges, so the same threshold is applied to the
    // finished picture.
    for (size_t i = 3; i < s.pixels().size(); i += 4) s.pixels()[i] = s.pixels()[i] > 100 ? 255 : 0;
    return s;
}

// Writes each word twice, as a large smooth picture and as a small pixel one, then the digits in
// the same two styles, and last the two bars. The folder and file names are fixed here, so a
// change of key changes the output path.
void countdownAndRatings(JobContext& ctx) {
    struct Word {
        const char* key;
        const char* text;
        const char* top;
        const char* bottom;
    };
    static const Word words[] = {
        {"ready", "READY?", "#fff3a0", "#ff9a3c"}, {"set", "SET...", "#a0f0ff", "#3c8cff"},
        {"go", "GO!!", "#b8ff9a", "#2ccf5a"},      {"sick", "SICK!!", "#ffe9ff", "#ff5ad8"},
        {"good", "GOOD!", "#d8fff0", "#30d0a0"},   {"bad", "BAD", "#ffe0c0", "#d07030"},
        {"shit", "SHIT", "#e0d0c0", "#7a5a40"},    {"combo", "COMBO", "#ffffff", "#a0a0ff"},
    };
    for (const Word& w : words) {
        // The keys are C strings, so they are compared by content. Countdown words come out larger
        // than ratings: 170 against 110 for the smooth picture, 22 against 13 for the pixel one.
        bool countdown =
            !std::strcmp(w.key, "ready") || !std::strcmp(w.key, "set") || !std::strcmp(w.key, "go");
        Canvas big = bigWord(w.text, parseColor(w.top), parseColor(w.bottom), countdown ? 170 : 110);
        ctx.writePng("shared", std::string("images/") + w.key + ".png", big);
        // Only the pixel picture of "go" gets another name, date-pixel.png. The large one stays
        // go.png.
        std::string pixelKey = std::strcmp(w.key, "go") == 0 ? "date" : w.key;
        ctx.writePng("shared", "images/zembo/pixelUI/" + pixelKey + "-pixel.png",
                     pixelWord(w.text, parseColor(w.top), parseColor("#20102a"), countdown ? 22 : 13));
    }
    for (int d = 0; d <= 9; ++d) {
        std::string t = std::to_string(d);
        // The large digits go through styleText directly, not bigWord, so they have no drop shadow
        // and no extra 12 pixels of margin.
        Canvas g = renderText(t, 120, true);
        ctx.writePng("shared", "images/num" + t + ".png",
                     styleText(g, parseColor("#ffffff"), parseColor("#b0c0ff"), parseColor("#141028"), 7));
        ctx.writePng("shared", "images/zembo/pixelUI/num" + t + "-pixel.png",
                     pixelWord(t, parseColor("#ffffff"), parseColor("#20102a"), 11));
    }
    // The character editor shows the health bar too, before any song has set a library.
    ctx.writePng("default", "images/healthBar.png", bar(601, 19));
    // Both bars are 19 high and differ in width and library: this one goes to "shared", the health
    // bar to "default".
    ctx.writePng("shared", "images/timeBar.png", bar(400, 19));
}

// Glyphs of the bitmap font. Bold glyphs are white with a thick outline
// (menus); plain ones are dark (typed dialogue).
Canvas glyph(const std::string& ch, bool bold, int frame) {
    if (bold) {
        // Sized so that the longest menu line the game writes fits the screen.
        Canvas g = renderText(ch, 54, true);
        // The two frames differ only in the top colour, so the animated letter shimmers while its
        // shape and size stay the same.
        Rgba top = frame == 0 ? parseColor("#ffffff") : parseColor("#f4f0ff");
        return styleText(g, top, parseColor("#c8d4ff"), black(), 4);
    }
    Canvas g = renderText(ch, 58, false);
    // Plain glyphs use one ink for top and bottom, with a transparent outline of width 0. Again
    // only the colour changes between the frames.
    Rgba ink = frame == 0 ? parseColor("#141018") : parseColor("#241a30");
    return styleText(g, ink, ink, {0, 0, 0, 0}, 0);
}

// The font draws a glyph at its place on the line; the letter code then moves
// some glyphs by a fixed amount (bold '-' down 20, bold and plain '\'' up 20,
// plain '-' up 16), so those are drawn moved the other way to land on the line.
int glyphLift(char c, bool bold) {
    // A positive result raises the glyph, because lifted() draws it at y = -lift. Bold '-' is
    // drawn 20 higher and then moved down 20, which adds up to 0; plain '-' is drawn 16 lower and
    // moved up 16.
    if (c == '-') return bold ? 20 : -16;
    if (c == '\'') return -20;
    return 0;
}

// Moves the ink inside a canvas of unchanged size, so the line height stays the same. The glyph
// needs enough blank space on the side it moves towards.
Canvas lifted(const Canvas& g, int lift) {
    if (lift == 0) return g;
    Canvas out(g.width(), g.height());
    out.draw(g, 0, -lift);
    return out;
}

// A line is laid out glyph after glyph by frame width, so a glyph's frame is
// its ink and a small gap: the font's side bearings would space the letters
// out. Both frames of a glyph keep one width; the height (the line) stays.
std::vector<Canvas> tightened(const std::vector<Canvas>& frames, int gap) {
    // The list must hold at least one frame, since the first is read here. The range starts empty,
    // x0 at the full width and x1 at 0, and grows to the columns that have ink in any of the
    // frames; x1 is one past the last such column.
    int x0 = frames[0].width(), x1 = 0;
    for (const Canvas& f : frames)
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                if (f.pixels()[(static_cast<std::size_t>(y) * f.width() + x) * 4 + 3] != 0)
                    x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
    // No ink was found, so the range is still empty. Going on would compute a width from x1 - x0
    // below zero; the frames are returned as they came.
    if (x1 <= x0) return frames;
    std::vector<Canvas> out;
    for (const Canvas& f : frames) {
        // With ink in columns 10 to 39, x0 is 10 and x1 is 40. A gap of 2 makes the frame 30 + 4 =
        // 34 wide, and drawing at 2 - 10 = -8 puts the first inked column at x 2.
        Canvas c(x1 - x0 + 2 * gap, f.height());
        c.draw(f, gap - x0, 0);
        out.push_back(std::move(c));
    }
    return out;
}

// Builds one atlas with a two-frame animation for each character and style. The animation name is
// what tells the styles apart, so the naming patterns below must stay distinct.
void alphabet(JobContext& ctx) {
    Atlas a;
    // Both frames are passed to tightened() together so that they share one ink range; trimmed one
    // by one they could end up with different widths. Only the first character of ch decides the
    // lift.
    auto add = [&](const std::string& prefix, const std::string& ch, bool bold) {
        const int lift = glyphLift(ch[0], bold);
        a.addAnim(prefix, tightened({lifted(glyph(ch, bold, 0), lift), lifted(glyph(ch, bold, 1), lift)},
                                    bold ? 2 : 3));
    };
    // Bold letters exist as capitals only. Plain letters have both cases, told apart by the
    // "lowercase" and "capital" endings.
    for (char c = 'A'; c <= 'Z'; ++c) add(std::string(1, c) + " bold", std::string(1, c), true);
    for (char c = 'a'; c <= 'z'; ++c) add(std::string(1, c) + " lowercase", std::string(1, c), false);
    for (char c = 'A'; c <= 'Z'; ++c) add(std::string(1, c) + " capital", std::string(1, c), false);
    for (char c = '0'; c <= '9'; ++c) {
        // Bold digits have no space in the name: 7 gives "bold7" and plain "7", while the default
        // for symbols gives "bold +" with a space.
        add("bold" + std::string(1, c), std::string(1, c), true);
        add(std::string(1, c), std::string(1, c), false);
    }
    const std::string symbols = "|~#$%()*+-:;<=>@[]^_.,'!?";
    for (char c : symbols) {
        std::string s(1, c);
        std::string boldName, plainName;
        // Some signs are named in words, the rest by the character itself: '+' falls to the
        // default and becomes "bold +" and "+". '#' and ',' mix the two, with the character in the
        // bold name and a word in the plain one.
        switch (c) {
            case '!':
                boldName = "EXCLAMATION POINT bold", plainName = "exclamation point";
                break;
            case '\'':
                boldName = "APOSTRAPHIE bold", plainName = "apostraphie";
                break;
            case '.':
                boldName = "PERIOD bold", plainName = "period";
                break;
            case '?':
                boldName = "QUESTION MARK bold", plainName = "question mark";
                break;
            case '#':
                boldName = "bold #", plainName = "hashtag";
                break;
            case ',':
                boldName = "bold ,", plainName = "comma";
                break;
            default:
                boldName = "bold " + s, plainName = s;
        }
        add(boldName, s, true);
        add(plainName, s, false);
    }
    a.write(ctx, "default", "images/alphabet");
}

// Draws a numbered set of windows whose size, colour and text follow from the index alone, so each
// run gives the same pictures. The loop limit and the modulus 18 below must change together with
// the length of the title list.
void popupWindows(JobContext& ctx) {
    static const char* titles[18] = {
        "hello?",      "LOOK UP",      "keep going", "404",        "don't blink", "beep",
        "new message", "are you sure", "almost",     "update?",    "error 7",     "hmm",
        "try again",   "nice!",        "focus",      "loading...", "one more",    "ok"};
    for (int i = 0; i < 18; ++i) {
        // The remainders scatter the sizes between 260 and 379 wide and 150 and 239 high. Window 4
        // gets 260 + 148 % 120 = 288 by 150 + 212 % 90 = 182.
        int w = 260 + (i * 37) % 120, h = 150 + (i * 53) % 90;
        Canvas c(w, h);
        // The mix runs from 0 to 1 in six steps and starts again at window 6.
        Rgba frame = mix(parseColor("#5a6aa8"), parseColor("#a85a8a"), (i % 6) / 5.0);
        c.rect(0, 0, w, h, solid(parseColor("#181828")));
        // The light area is inset by 2, which leaves the dark rectangle beneath visible as a
        // border.
        c.rect(2, 2, w - 4, h - 4, solid(parseColor("#e8e8f0")));
        c.rect(2, 2, w - 4, 26, linear({0, 0}, frame, {double(w), 0}, shade(frame, 1.4)));
        // The red box ends 8 pixels from the right edge and spans y 6 to 24, inside the title bar,
        // which spans 2 to 28.
        c.rect(w - 26, 6, 18, 18, solid(parseColor("#e04050")));
        Canvas t = styleText(renderText(titles[i], 18, true), white(), white(), {0, 0, 0, 0}, 0);
        c.draw(t, 8, 3);
        // The body borrows the title five places further on, so a window does not repeat its own
        // title. The index wraps: window 13, "nice!", says "hello?".
        Canvas body = styleText(renderText(titles[(i + 5) % 18], 24, false), parseColor("#202030"),
                                parseColor("#202030"), {0, 0, 0, 0}, 0);
        c.draw(body, 16, 50 + (i % 3) * 10);
        ctx.writePng("shared", "images/windows/window" + std::to_string(i) + ".png", c);
    }
}

void pauseAlt(JobContext& ctx) {
    Canvas bg(1280, 720);
    bg.rect(0, 0, 1280, 720, linear({0, 0}, parseColor("#1c1440"), {0, 720}, parseColor("#4a1c5a")));
    // Faint discs step 90 to the right each time while the remainder scatters their centres
    // between y 120 and 599. The first, centred at x 40 with radius 60, runs off the left edge.
    for (int i = 0; i < 14; ++i) {
        Rgba s = parseColor("#ffffff");
        s.a = 0.08;
        bg.ellipse({90.0 * i + 40, 120.0 + (i * 97) % 480}, 60, 60, s);
    }
    ctx.writePng("shared", "images/pauseAlt/pauseBG.png", bg);
    Atlas ch;
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; ++f) {
        Canvas c(300, 300);
        // The four frames give offsets of 0, 8, 0 and -8, a full wave that loops without a jump.
        // Body, eyes and mouth all add the same offset, so the figure moves as one piece.
        double bob = std::sin(f * kPi / 2) * 8;
        c.outlinedEllipse({150, 170 + bob}, 90, 100, solid(parseColor("#5ab0ff")), black(), 6);
        c.ellipse({120, 150 + bob}, 12, 16, black());
        c.ellipse({180, 150 + bob}, 12, 16, black());
        c.stroke({{115, 205 + bob}, {150, 222 + bob}, {185, 205 + bob}}, 8, black());
        frames.push_back(c);
    }
    ch.addAnim("funnyThing", frames);
    ch.write(ctx, "shared", "images/pauseAlt/bfLol");
    Atlas ui;
    auto button = [&](const char* text, const char* col) {
        Canvas c(360, 120);
        // The shape keeps 8 pixels clear on all sides of the 360 x 120 canvas, which leaves room
        // for its outline of 5.
        c.outlined(roundRectPoints(8, 8, 344, 104, 30),
                   linear({0, 8}, shade(parseColor(col), 1.3), {0, 112}, parseColor(col)), black(), 5);
        Canvas t = styleText(renderText(text, 56, true), white(), white(), black(), 3);
        c.draw(t, (360 - t.width()) / 2, (120 - t.height()) / 2);
        return c;
    };
    // These are single frames, added under full names that include the 0000 number, unlike
    // addAnim, which is given a prefix. The order of word and colour varies between the names, so
    // copy them exactly.
    ui.add("bluereplay0000", button("REPLAY", "#3a7aff"));
    ui.add("yellowreplay0000", button("REPLAY", "#ffc030"));
    ui.add("bluecancel0000", button("CANCEL", "#3a7aff"));
    ui.add("cancelyellow0000", button("CANCEL", "#ffc030"));
    ui.write(ctx, "shared", "images/pauseAlt/pauseUI");
}

// Both variants use the same star positions and differ only in colour, so one can replace the
// other without the pattern shifting.
Canvas menuBackground(bool desaturated) {
    Canvas c(1280, 720);
    Rgba top = desaturated ? parseColor("#d8d8d8") : parseColor("#ffd86a");
    Rgba bottom = desaturated ? parseColor("#8a8a8a") : parseColor("#ff7a9a");
    c.rect(0, 0, 1280, 720, linear({0, 0}, top, {0, 720}, bottom));
    for (int i = 0; i < 9; ++i) {
        Rgba s = desaturated ? parseColor("#ffffff") : parseColor("#fff4d0");
        s.a = 0.18;
        // The sine keeps the star centres between y 140 and 580. The last star is centred at x
        // 1280, so the right edge cuts it in half.
        double x = 80 + i * 150, y = 360 + 220 * std::sin(i * 1.7);
        c.polygon(starPoints({x, y}, 70, 30, 5, i * 0.4), s);
    }
    return c;
}

// A word in the menus' look: white fill and a thick dark outline, like the bold font.
Canvas menuWord(const std::string& text, double px, Rgba top, Rgba bottom) {
    // The outline grows with the text but is at least 3: size 200 gives 14, size 64 gives 4, and
    // sizes below 56 get 3.
    return styleText(renderText(text, px, true), top, bottom, parseColor("#140c22"),
                     std::max(3, static_cast<int>(px / 14)));
}

void menus(JobContext& ctx) {
    // Title screen: the dancing title art, the ENTER prompt, the logo and the flashing-lights warning.
    Atlas title;
    std::vector<Canvas> dance;
    // The title screen draws this at x -255 scaled by 0.75 about its centre: a
    // 1790 x 720 frame then spans the 1280 x 720 screen, its art above the prompt.
    const int tw = 1790, th = 720;
    for (int i = 0; i < 14; ++i) {
        Canvas c(tw, th);
        // Half a sine wave over 14 frames: 0 at frame 0, 1 at frame 7, and about 0.22 at frame 13,
        // so the step back to frame 0 is as small as the others near it.
        double u = std::sin(kPi * i / 14);
        for (int k = 0; k < 4; ++k) {
            // Odd lanes rise and even lanes sink, by 20 pixels at most. At frame 7 lane 1 is at y
            // 410 and lane 0 at 450.
            double y = 430 - 40 * u * (k % 2 ? 1 : -1) * 0.5;
            // Subtracting 1.5 spreads the four arrows evenly about the middle of the frame, at x
            // 460, 750, 1040 and 1330.
            drawArrow(c, tw / 2 + (k - 1.5) * 290, y, 200 + 20 * u, laneRotation(k), laneColour(k),
                      parseColor("#1b1030"), 9);
        }
        Canvas word = menuWord("QUORVEL", 200, parseColor("#ffffff"), parseColor("#ffd0f0"));
        c.draw(word, (tw - word.width()) / 2, 40 + static_cast<int>(12 * u));
        dance.push_back(c);
    }
    title.addAnim("TITLE SCREEN", dance);
    title.write(ctx, "default", "images/titlescreen");
    Atlas enter;
    // The idle prompt moves from light blue to white over four frames (i / 3 runs from 0 to 1).
    // The pressed one alternates between a yellow and a white top.
    std::vector<Canvas> idle, pressed;
    for (int i = 0; i < 4; ++i)
        idle.push_back(menuWord("Press Enter to Begin", 64,
                                mix(parseColor("#7af0ff"), parseColor("#ffffff"), i / 3.0),
                                parseColor("#3aa0ff")));
    for (int i = 0; i < 2; ++i)
        pressed.push_back(menuWord("Press Enter to Begin", 64,
                                   i ? parseColor("#ffffff") : parseColor("#fff07a"), parseColor("#ffffff")));
    // Placed at x 100: a 1080-wide frame centres the words on the screen.
    for (auto* frames : {&idle, &pressed})
        for (Canvas& f : *frames) {
            // The list holds pointers to the vectors, so the widened frames replace the originals.
            // This has to happen before addAnim is given them. A prompt wider than 1080 would lose
            // both ends.
            Canvas wide(1080, f.height());
            wide.draw(f, (1080 - f.width()) / 2, 0);
            f = wide;
        }
    enter.addAnim("Press Enter to Begin", idle);
    enter.addAnim("ENTER PRESSED", pressed);
    enter.write(ctx, "default", "images/titleEnter");
    ctx.writePng("default", "images/titlelogo.png",
                 menuWord("quorvel hello", 150, parseColor("#ffffff"), parseColor("#c0a0ff")));
    {
        Canvas w(1400, 600);
        Canvas a =
            menuWord("Hey! This game has flashing lights.", 64, parseColor("#ffffff"), parseColor("#ffe0a0"));
        Canvas b = menuWord("Press ENTER to keep them on, or ESCAPE to turn them off.", 44,
                            parseColor("#ffffff"), parseColor("#d0d0ff"));
        w.draw(a, (1400 - a.width()) / 2, 170);
        w.draw(b, (1400 - b.width()) / 2, 320);
        ctx.writePng("default", "images/flashing-lights.png", w);
    }
    ctx.writePng("default", "images/menuBG.png", menuBackground(false));
    ctx.writePng("default", "images/menuDesat.png", menuBackground(true));
    // Main menu items: "<name> basic" at rest, "<name> white" when selected.
    static const char* items[4][2] = {{"story_mode", "STORY MODE"},
                                      {"freeplay", "FREEPLAY"},
                                      {"credits", "CREDITS"},
                                      {"options", "OPTIONS"}};
    for (const auto& it : items) {
        Atlas a;
        // Inside this loop the local name white hides the white() function above.
        std::vector<Canvas> basic, white;
        for (int i = 0; i < 3; ++i) {
            // The resting frames are all alike. The selected ones are larger, 116 against 110, and
            // the middle frame has a bluish lower colour, which gives a slight flicker.
            basic.push_back(menuWord(it[1], 110, parseColor("#ffe07a"), parseColor("#ff9a3a")));
            white.push_back(menuWord(it[1], 116, parseColor("#ffffff"),
                                     i % 2 ? parseColor("#e0f0ff") : parseColor("#ffffff")));
        }
        a.addAnim(std::string(it[0]) + " basic", basic);
        a.addAnim(std::string(it[0]) + " white", white);
        a.write(ctx, "default", std::string("images/mainmenu/menu_") + it[0]);
    }
    // Story menu.
    static const char* weeks[4][2] = {{"tutorial", "WARM UP"},
                                      {"week1", "QUORVEL FIELD"},
                                      {"week2", "VESK HALL"},
                                      {"week3", "LANNET SCHOOL"}};
    // Every title has one frame size, centred by the menu: the lock covers the
    // blank margin on the left and the difficulty arrows (placed beside the first
    // title, 450 wide) stay clear of every title and on the screen.
    const int lockMargin = 60, textRoom = 280, titleHeight = 80;
    for (const auto& w : weeks) {
        double px = 56;
        Canvas word = menuWord(w[1], px, parseColor("#ffffff"), parseColor("#a0e0ff"));
        // A title that is too wide is rendered again at a smaller size, not scaled as a picture,
        // so its edges stay sharp. A width of 350 gives size 56 * 280 / 350 = 44.8.
        if (word.width() > textRoom) {
            px = px * textRoom / word.width();
            word = menuWord(w[1], px, parseColor("#ffffff"), parseColor("#a0e0ff"));
        }
        Canvas title(lockMargin + textRoom, titleHeight);
        // The word is centred in the 280 pixels to the right of the lock margin, not in the whole
        // 340, so the left 60 stay blank even for the widest title.
        title.draw(word, lockMargin + (textRoom - word.width()) / 2, (titleHeight - word.height()) / 2);
        ctx.writePng("default", std::string("images/storymenu/") + w[0] + ".png", title);
    }
    {
        Canvas lock(lockMargin - 10, titleHeight);
        // The shackle is drawn before the body because its ends reach down to y 40 and the body,
        // which starts at y 36, has to cover them.
        lock.stroke({{12, 40}, {12, 27}, {25, 15}, {38, 27}, {38, 40}}, 8, parseColor("#3a3a48"));
        lock.outlined(roundRectPoints(2, 36, 46, 34, 7), solid(parseColor("#ffc933")), parseColor("#3a2a00"),
                      3);
        lock.ellipse({25, 53}, 5, 5, parseColor("#3a2a00"));
        ctx.writePng("default", "images/storymenu/week2crossed.png", lock);
    }
    static const char* diffs[4][3] = {{"easy", "EASY", "#7aff9a"},
                                      {"normal", "NORMAL", "#ffe07a"},
                                      {"hard", "HARD", "#ff6a7a"},
                                      {"hell", "HELL", "#c04aff"}};
    // The menu centres a difficulty in 308 pixels between its arrows.
    for (const auto& d : diffs) {
        Canvas word = menuWord(d[1], 64, parseColor("#ffffff"), parseColor(d[2]));
        // A limit of 290 leaves at least 9 pixels on either side of the 308 available. A word 320
        // wide is rendered again at size 64 * 290 / 320 = 58.
        if (word.width() > 290)
            word = menuWord(d[1], 64.0 * 290 / word.width(), parseColor("#ffffff"), parseColor(d[2]));
        ctx.writePng("default", std::string("images/menudifficulties/") + d[0] + ".png", word);
    }
    {
        Canvas bg(1280, 400);
        bg.rect(0, 0, 1280, 400, linear({0, 0}, parseColor("#f9cf51"), {0, 400}, parseColor("#f0a030")));
        bg.rect(0, 300, 1280, 100, solid(parseColor("#d08a20")));
        ctx.writePng("default", "images/menubackgrounds/menu_stage.png", bg);
    }
    ctx.writePng("default", "images/Menu_Tracks.png",
                 menuWord("TRACKS", 44, parseColor("#ff9ab0"), parseColor("#e0507a")));
    {
        Atlas a;
        // Draws about the centre of a fixed 90 x 90 canvas, so the different sizes of the resting
        // and pushed frames do not shift the arrow.
        auto arrow = [](double rot, double size, Rgba col) {
            Canvas c(90, 90);
            drawArrow(c, 45, 45, size, rot, col, parseColor("#140c22"), 5);
            return c;
        };
        a.addAnim("arrow left", {arrow(-kPi / 2, 70, parseColor("#ffffff"))});
        // The pushed arrow starts at 60 and grows to 64, both below the resting 70, so it seems to
        // be pressed in and to spring back slightly.
        a.addAnim("arrow push left",
                  {arrow(-kPi / 2, 60, parseColor("#ffe07a")), arrow(-kPi / 2, 64, parseColor("#ffe07a"))});
        a.addAnim("arrow right", {arrow(kPi / 2, 70, parseColor("#ffffff"))});
        a.addAnim("arrow push right",
                  {arrow(kPi / 2, 60, parseColor("#ffe07a")), arrow(kPi / 2, 64, parseColor("#ffe07a"))});
        // The week editor's lock beside a locked week's title, drawn as the story menu's.
        Canvas lock(50, 80);
        // These coordinates repeat those of the story menu's lock, on a canvas of the same 50 x 80
        // size. Change both places together to keep the two locks alike.
        lock.stroke({{12, 40}, {12, 27}, {25, 15}, {38, 27}, {38, 40}}, 8, parseColor("#3a3a48"));
        lock.outlined(roundRectPoints(2, 36, 46, 34, 7), solid(parseColor("#ffc933")), parseColor("#3a2a00"), 3);
        lock.ellipse({25, 53}, 5, 5, parseColor("#3a2a00"));
        a.addAnim("lock", {lock});
        a.write(ctx, "default", "images/campaign_menu_UI_assets");
    }
    {
        Canvas w(1100, 500);
        Canvas a = menuWord("HELL MODE", 120, parseColor("#ffffff"), parseColor("#ff3040"));
        Canvas b =
            menuWord("One miss and it is over. Good luck.", 48, parseColor("#ffffff"), parseColor("#ffc0c0"));
        w.draw(a, (1100 - a.width()) / 2, 110);
        w.draw(b, (1100 - b.width()) / 2, 300);
        ctx.writePng("default", "images/hellmode.png", w);
    }
    {
        Atlas a;
        // Draws the box with its tick completed to the given fraction, from 0 to 1. The first half
        // of the range draws the short stroke down, the second half the long stroke up.
        auto box = [](double fill) {
            Canvas c(200, 200);
            c.outlined(roundRectPoints(30, 30, 140, 140, 24), solid(parseColor("#ffffff")),
                       parseColor("#140c22"), 8);
            if (fill > 0) {
                Rgba g = parseColor("#2ad06a");
                // The factor stops at 1, so the short stroke ends at (90, 130) from fill 0.5 on.
                // At 1/6 the factor is 1/3 and the stroke reaches (70, 110).
                c.stroke({{60, 100}, {60 + 30 * std::min(1.0, fill * 2), 100 + 30 * std::min(1.0, fill * 2)}},
                         22, g);
                // The long stroke starts where the short one ends and reaches (150, 50) at fill 1.
                // At exactly 0.5 it would have no length, so it is left out.
                if (fill > 0.5)
                    c.stroke({{90, 130}, {90 + 60 * (fill - 0.5) * 2, 130 - 80 * (fill - 0.5) * 2}}, 22, g);
            }
            return c;
        };
        a.addAnim("Check Box unselected", {box(0)});
        std::vector<Canvas> sel;
        // Counting from 1 leaves the empty box out of the animation, and the last frame, 6 / 6,
        // has the full tick.
        for (int i = 1; i <= 6; ++i) sel.push_back(box(i / 6.0));
        a.addAnim("Check Box selecting animation", sel);
        a.write(ctx, "default", "images/checkboxThingie");
    }
}

}  // namespace

// Registers the drawing functions; nothing is drawn until a job is run. The second field is the
// list of source files, empty here because these pictures are drawn from constants in the code.
void addUiJobs(std::vector<Job>& jobs) {
    jobs.push_back({"menus", {}, menus, 3});
    jobs.push_back({"hud", {}, countdownAndRatings, 2});
    jobs.push_back({"alphabet", {}, alphabet, 4});
    jobs.push_back({"windows", {}, popupWindows, 1});
    jobs.push_back({"pause-alt", {}, pauseAlt, 1});
}

}  // namespace content
