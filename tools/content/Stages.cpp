// Stages: content/stages/<id>.txt holds the stage file's values and the
// recipes of its layers. Each layer is painted by the commands under it;
// an "anim" layer is painted once per frame and packed as an atlas. Stages
// that the play state does not build in code get a stage script that places
// their layers.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "ArtCommon.hpp"
#include "Atlas.hpp"
#include "Audio.hpp"
#include "Jobs.hpp"
#include "Json.hpp"

namespace content {

namespace {

// Turns the stage recipes into stage JSON, optional Lua scripts, pictures and atlases.
// addStageJobs reads and parses the recipes at once, so a malformed header stops registration,
// while paint commands are kept as raw words and checked when their layer's job runs. Per stage,
// one light job writes the JSON and script, and further jobs call paint for a layer or for a group
// of animated layers sharing a key. The jobs hold their own copies of the recipe data, so they
// don't depend on each other's order.
struct Layer {
    std::string key, prefix;
    bool animated = false;
    // The size is that of the canvas painted on; pixelate makes the finished picture smaller. A
    // plain layer keeps frames at 1.
    int frames = 1, w = 0, h = 0;
    // Placement for the stage script (only for stages without code).
    bool placed = false, front = false, packer = false;
    std::string library;  // overrides the stage's library
    double x = 0, y = 0, sx = 1, sy = 1, scale = 1;
    // One entry per command line, with the command's name at index 0 and its arguments from 1.
    std::vector<std::vector<std::string>> commands;
    // Line of the layer's header. Commands carry no line of their own, so their errors are
    // reported against this one.
    int line = 0;
};

// The initial values stand for any keyword the recipe leaves out. library decides where pictures
// are written, while directory goes into the stage JSON.
struct StageRecipe {
    std::string id, library = "shared", directory = "shared";
    double zoom = 0.9;
    bool pixel = false;
    double bf[2] = {770, 100}, gf[2] = {400, 130}, dad[2] = {100, 100};
    std::vector<Layer> layers;
};

// Splits on whitespace. A quote at the start of a word keeps everything up to the next quote
// together, without the quotes themselves, so text with spaces can be one argument.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters because isspace is undefined for negative char values, which bytes
        // outside ASCII can be.
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            // Without a closing quote, find returns npos, the count becomes huge and substr takes
            // the rest of the line.
            size_t j = line.find('"', i + 1);
            out.push_back(line.substr(i + 1, j - i - 1));
            i = j == std::string::npos ? line.size() : j + 1;
            continue;
        }
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Reads line by line. Once a layer has begun, any line that isn't a header or a stage keyword
// belongs to the latest layer, so a misspelt keyword there shows up when the layer is painted;
// before the first layer it throws here. Stage keywords are still accepted after layers.
StageRecipe parseStage(const std::string& id, const std::string& text, const std::string& src) {
    StageRecipe s;
    s.id = id;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    // Captures no by reference, so the message names the line being read. Values too large for a
    // double end up in the same message.
    auto d = [&](const std::string& t) {
        try {
            return std::stod(t);
        } catch (const std::exception&) {
            throw std::runtime_error(src + ":" + std::to_string(no) + ": \"" + t + "\" is not a number");
        }
    };
    while (std::getline(in, line)) {
        ++no;
        // The space after the hash is required, so colours such as #101018 survive in the middle
        // of a line. A line that begins with a hash is dropped below, with or without the space.
        if (auto h = line.find("# "); h != std::string::npos) line = line.substr(0, h);
        if (!line.empty() && line[0] == '#') continue;
        auto t = split(line);
        if (t.empty()) continue;
        auto need = [&](size_t n) {
            if (t.size() < n)
                throw std::runtime_error(src + ":" + std::to_string(no) + ": \"" + t[0] +
                                         "\" needs more values");
        };
        if (t[0] == "layer" || t[0] == "anim") {
            Layer l;
            l.line = no;
            l.animated = t[0] == "anim";
            // The counts include the keyword: anim has key, prefix, frames, width and height, and
            // layer has key, width and height.
            need(l.animated ? 6 : 4);
            size_t i = 1;
            l.key = t[i++];
            if (l.animated) l.prefix = t[i++], l.frames = static_cast<int>(d(t[i++]));
            l.w = static_cast<int>(d(t[i++]));
            l.h = static_cast<int>(d(t[i++]));
            // Optional placement: at X Y scroll SX SY [scale S] [front]
            while (i < t.size()) {
                // Options may come in any order. One that is short of values fails its size test
                // and falls through to the error, so "at 10" is reported as an unknown option.
                // Without "at" the layer stays unplaced, and scroll, scale and front then have no
                // effect.
                if (t[i] == "at" && i + 2 < t.size())
                    l.placed = true, l.x = d(t[i + 1]), l.y = d(t[i + 2]), i += 3;
                else if (t[i] == "scroll" && i + 2 < t.size())
                    l.sx = d(t[i + 1]), l.sy = d(t[i + 2]), i += 3;
                else if (t[i] == "scale" && i + 1 < t.size())
                    l.scale = d(t[i + 1]), i += 2;
                else if (t[i] == "front")
                    l.front = true, ++i;
                else if (t[i] == "packer")
                    l.packer = true, ++i;
                else if (t[i] == "in" && i + 1 < t.size())
                    l.library = t[i + 1], i += 2;
                else
                    throw std::runtime_error(src + ":" + std::to_string(no) + ": unknown layer option \"" +
                                             t[i] + "\"");
            }
            s.layers.push_back(l);
        } else if (!s.layers.empty() && t[0] != "directory" && t[0] != "zoom" && t[0] != "pixel" &&
                   t[0] != "boyfriend" && t[0] != "girlfriend" && t[0] != "opponent" && t[0] != "library") {
            // Kept unchecked; paint looks up the name and converts the arguments.
            s.layers.back().commands.push_back(t);
        } else if (t[0] == "directory")
            need(2), s.directory = t[1];
        else if (t[0] == "library")
            need(2), s.library = t[1];
        else if (t[0] == "zoom")
            need(2), s.zoom = d(t[1]);
        else if (t[0] == "pixel")
            need(2), s.pixel = t[1] == "true";
        else if (t[0] == "boyfriend")
            need(3), s.bf[0] = d(t[1]), s.bf[1] = d(t[2]);
        else if (t[0] == "girlfriend")
            need(3), s.gf[0] = d(t[1]), s.gf[1] = d(t[2]);
        else if (t[0] == "opponent")
            need(3), s.dad[0] = d(t[1]), s.dad[1] = d(t[2]);
        else
            throw std::runtime_error(src + ":" + std::to_string(no) + ": unknown keyword \"" + t[0] + "\"");
    }
    return s;
}

// Counterpart of the parser's number reader for paint time, where the argument may also be
// missing. c must hold at least the command name, which holds because blank lines are skipped in
// parsing.
double num(const std::vector<std::string>& c, size_t i, const std::string& where) {
    if (i >= c.size()) throw std::runtime_error(where + ": \"" + c[0] + "\" needs more values");
    try {
        return std::stod(c[i]);
    } catch (const std::exception&) {
        throw std::runtime_error(where + ": \"" + c[i] + "\" is not a number");
    }
}

// Runs the commands in order, so later ones cover earlier ones. bob and still change the transform
// for the commands that follow, whereas pixelate takes effect after the last command wherever it
// stands.
Canvas paint(const Layer& l, int frame, const std::string& where) {
    Canvas c(l.w, l.h);
    // Runs from 0 up to but not including 1, so the last frame leads back into the first without a
    // repeat: four frames give 0, 0.25, 0.5 and 0.75.
    const double phase = l.frames > 1 ? double(frame) / l.frames : 0;
    int pixelDown = 1;
    for (const auto& cmd : l.commands) {
        const std::string& op = cmd[0];
        // Indices count from the command name at 0, so 1 is the first argument.
        auto n = [&](size_t i) { return num(cmd, i, where + " (" + op + ")"); };
        auto col = [&](size_t i) {
            if (i >= cmd.size()) throw std::runtime_error(where + ": \"" + op + "\" needs a colour");
            return parseColor(cmd[i]);
        };
        if (op == "grad") {
            // Without Y0 and Y1 the gradient covers the full height of the layer.
            double y0 = cmd.size() > 3 ? n(3) : 0, y1 = cmd.size() > 4 ? n(4) : l.h;
            c.rect(0, y0, l.w, y1 - y0, linear({0, y0}, col(1), {0, y1}, col(2)));
        } else if (op == "rect")
            c.rect(n(2), n(3), n(4), n(5), col(1));
        else if (op == "vrect")
            c.rect(n(3), n(4), n(5), n(6), linear({0, n(4)}, col(1), {0, n(4) + n(6)}, col(2)));
        else if (op == "roundrect")
            c.roundRect(n(2), n(3), n(4), n(5), n(6), solid(col(1)));
        else if (op == "circle")
            c.ellipse({n(2), n(3)}, n(4), n(4), col(1));
        else if (op == "ellipse")
            c.ellipse({n(2), n(3)}, n(4), n(5), col(1));
        else if (op == "outline")
            c.stroke(roundRectPoints(n(3), n(4), n(5), n(6), n(7)), n(2), col(1), true);
        else if (op == "line")
            c.stroke({{n(3), n(4)}, {n(5), n(6)}}, n(2), col(1));
        else if (op == "poly") {
            Contour p;
            // Corners follow the colour as x y pairs; a leftover single value is ignored.
            for (size_t i = 2; i + 1 < cmd.size(); i += 2) p.push_back({n(i), n(i + 1)});
            c.polygon(p, col(1));
        } else if (op == "glow") {
            // The outer colour differs from the inner in alpha alone, so the glow fades out
            // without shifting in hue.
            Rgba in = col(1), out = in;
            out.a = 0;
            // Breathes by 8 percent over the loop: a radius of 100 is 108 at phase 0.25 and 92 at
            // 0.75.
            double r = n(4) * (1 + 0.08 * std::sin(2 * kPi * phase));
            c.ellipse({n(2), n(3)}, r, r, radial({n(2), n(3)}, r, in, out));
        } else if (op == "beam") {
            // beam COLOUR X TOPWIDTH Y0 BOTTOMWIDTH Y1 [SWING]
            double sw = cmd.size() > 7 ? n(7) * std::sin(2 * kPi * phase) : 0;
            double x = n(2), tw = n(3), y0 = n(4), bw = n(5), y1 = n(6);
            Rgba a = col(1), b = a;
            b.a = 0;
            c.fill(Contour{{x - tw / 2, y0}, {x + tw / 2, y0}, {x + sw + bw / 2, y1}, {x + sw - bw / 2, y1}},
                   linear({0, y0}, a, {0, y1}, b));
        } else if (op == "stars") {
            // Seeded afresh from the recipe on every call, so all frames of an animated layer show
            // the same stars. The other random commands rely on this too.
            Rng rng(static_cast<std::uint64_t>(n(3)));
            double ymax = cmd.size() > 4 ? n(4) : l.h;
            for (int i = 0; i < static_cast<int>(n(1)); ++i) {
                Rgba s = col(2);
                s.a *= 0.4 + 0.6 * rng.uniform();
                c.ellipse({rng.uniform() * l.w, rng.uniform() * ymax}, 1 + rng.uniform() * 2.5,
                          1 + rng.uniform() * 2.5, s);
            }
        } else if (op == "hills") {
            // hills COLOUR BASE AMPLITUDE SEED
            Rng rng(static_cast<std::uint64_t>(n(4)));
            // Two sine waves with random frequency and offset are mixed, a broad one and a finer
            // one.
            double f1 = 1 + rng.uniform() * 2, f2 = 3 + rng.uniform() * 4, p1 = rng.uniform() * 6,
                   p2 = rng.uniform() * 6;
            Contour p;
            // 65 points make 64 segments, so the ridge reaches both side edges; the two bottom
            // corners added afterwards close the shape.
            for (int i = 0; i <= 64; ++i) {
                double x = l.w * i / 64.0, u = double(i) / 64;
                // The weights add up to 1, which keeps the ridge within AMPLITUDE of BASE: 400 and
                // 50 stay between 350 and 450.
                p.push_back({x, n(2) - n(3) * (0.6 * std::sin(u * f1 * kPi + p1) +
                                               0.4 * std::sin(u * f2 * kPi + p2))});
            }
            p.push_back({double(l.w), double(l.h)});
            p.push_back({0, double(l.h)});
            c.polygon(p, col(1));
        } else if (op == "city") {
            // city COLOUR BASE MINH MAXH SEED WINDOWCOLOUR
            Rng rng(static_cast<std::uint64_t>(n(5)));
            double x = 0, base = n(2);
            Rgba wcol = col(6);
            while (x < l.w) {
                // Widths start at 60, so x keeps advancing and the loop ends past the right edge.
                double bw = 60 + rng.uniform() * 140, bh = n(3) + rng.uniform() * (n(4) - n(3));
                // The 4 taken off the width leaves a gap between buildings. The body reaches the
                // bottom of the layer: with height 600, base 500 and bh 200 it starts at 300 and
                // is 300 tall.
                c.rect(x, base - bh, bw - 4, bh + (l.h - base), col(1));
                // Every window position draws a number, lit or not. Changing MINH or MAXH can
                // change the number of rows, and with it the draws left for later buildings.
                for (double wy = base - bh + 14; wy < base - 10; wy += 26)
                    for (double wx = x + 10; wx < x + bw - 20; wx += 22)
                        if (rng.uniform() < 0.45) c.rect(wx, wy, 10, 14, wcol);
                x += bw;
            }
        } else if (op == "crowd") {
            // crowd COLOUR COUNT Y SIZE SEED: heads and shoulders that bop with the frame.
            Rng rng(static_cast<std::uint64_t>(n(5)));
            int count = static_cast<int>(n(2));
            double y = n(3), s = n(4);
            for (int i = 0; i < count; ++i) {
                // People stand near the middle of equal slots: ten across 1000 are centred on 50,
                // 150 and so on before the random shift.
                double x = (i + 0.5) * l.w / count + rng.bipolar() * s * 0.3;
                // The absolute sine gives one bop per loop, lifting by up to 18 percent of SIZE.
                // The random offset keeps the crowd from moving in step.
                double bop = std::abs(std::sin(kPi * (phase + rng.uniform() * 0.2))) * s * 0.18;
                Rgba cc = shade(col(1), 0.8 + 0.4 * rng.uniform());
                double yy = y + rng.uniform() * s * 0.3 - bop;
                // Shoulders first, so the head overlaps them.
                c.ellipse({x, yy + s * 1.1}, s * 0.9, s * 0.7, cc);
                c.ellipse({x, yy}, s * 0.45, s * 0.5, cc);
                // About three in ten raise an arm. yy already contains the bop, and the hand
                // subtracts it again, so it travels further than the body.
                if (rng.uniform() < 0.3)
                    c.stroke({{x + s * 0.5, yy + s * 0.8}, {x + s * 0.9, yy - s * 0.4 - bop}}, s * 0.22, cc);
            }
        } else if (op == "planks") {
            // planks COLOUR Y0 Y1 COUNT: floor lines converging to the centre.
            int count = static_cast<int>(n(4));
            for (int i = 0; i <= count; ++i) {
                double u = double(i) / count;
                // The upper ends span 0.3 to 0.7 of the width and the lower ends -0.3 to 1.3, so
                // the outer boards run off the sides while the middle one is vertical.
                c.stroke({{l.w * (0.3 + 0.4 * u), n(2)}, {l.w * (-0.3 + 1.6 * u), n(3)}}, 3, col(1));
            }
            // Each step is 18 percent of the distance left plus 6; from 400 towards 600 the first
            // is 42. The constant 6 makes sure the end is reached.
            for (double y = n(2); y < n(3); y += (n(3) - y) * 0.18 + 6)
                c.stroke({{0, y}, {double(l.w), y}}, 2, col(1));
        } else if (op == "curtain") {
            // curtain COLOUR SIDE(left/right) WIDTH
            bool left = cmd.size() > 2 && cmd[2] == "left";
            double w = n(3);
            Contour p;
            // Left edge of the curtain's nominal width on either side of the stage.
            double x0 = left ? 0 : l.w - w;
            for (int i = 0; i <= 40; ++i) {
                double y = l.h * i / 40.0,
                       sway = std::sin(i * 0.5) * 12 + (left ? w * (0.25 * y / l.h) : -w * 0.25 * y / l.h);
                p.push_back({left ? x0 + w + sway : x0 - sway, y});
            }
            // Closes the outline along the outer side of the picture, bottom corner first and then
            // the top.
            p.push_back({left ? 0.0 : double(l.w), double(l.h)});
            p.push_back({left ? 0.0 : double(l.w), 0});
            Rgba cc = col(1);
            // Darker at the outer side and lighter towards the middle of the stage, hence the
            // swapped shades.
            c.fill(p, linear({x0, 0}, shade(cc, left ? 0.6 : 1.1), {x0 + w, 0}, shade(cc, left ? 1.1 : 0.6)));
            for (int k = 1; k < 6; ++k) {
                // Five folds at sixths of the width, counted from the outer side. They lean
                // inwards more the further in they are: at WIDTH 300 the third starts 150 in and
                // leans by 18.
                double fx = left ? w * k / 6.0 : l.w - w * k / 6.0;
                Rgba fold = shade(cc, 0.5);
                fold.a = 0.5;
                c.stroke({{fx, 0}, {fx + (left ? 1 : -1) * w * 0.12 * k / 6, double(l.h) * 0.9}}, 6, fold);
            }
        } else if (op == "valance") {
            Rgba cc = col(1);
            c.rect(0, 0, l.w, n(2), linear({0, 0}, shade(cc, 1.1), {0, n(2)}, shade(cc, 0.6)));
            // Scallops are 120 apart but 128 wide, so neighbours overlap by 8 and leave no gap.
            for (double x = 0; x < l.w; x += 120) c.ellipse({x + 60, n(2)}, 64, 26, shade(cc, 0.8));
        } else if (op == "text") {
            // The words are argument 5 and must be quoted in the recipe if they contain spaces.
            // The position is cut to whole pixels.
            Canvas t = styleText(renderText(cmd.at(5), n(4), true), col(1), shade(col(1), 0.8),
                                 parseColor("#101018"), 3);
            c.draw(t, static_cast<int>(n(2)), static_cast<int>(n(3)));
        } else if (op == "bob") {
            // Replaces the transform instead of adding to it, so two bobs don't sum. It makes one
            // hop per loop: an amount of 20 over four frames lifts by 0, about 14, 20 and about
            // 14.
            c.xf = Xform::translate(0, -std::abs(std::sin(kPi * phase)) * n(1));
        } else if (op == "still") {
            c.xf = Xform{};
        } else if (op == "pixelate") {
            pixelDown = static_cast<int>(n(1));
        } else
            throw std::runtime_error(where + ": unknown command \"" + op + "\"");
    }
    if (pixelDown > 1) {
        // The result really is smaller: 640 by 360 with 4 becomes 160 by 90, with any remainder
        // dropped. A placed layer gets its size back through the recipe's scale option.
        Canvas s = c.scaledSmooth(l.w / pixelDown, l.h / pixelDown);
        // Smooth scaling leaves half-transparent edges. Forcing alpha, every fourth byte, to 0 or
        // 255 makes them hard.
        for (size_t i = 3; i < s.pixels().size(); i += 4) s.pixels()[i] = s.pixels()[i] > 100 ? 255 : 0;
        return s;
    }
    return c;
}

std::string pos(const double p[2]) {
    return jsonArray({jsonNum(p[0]), jsonNum(p[1])});
}

std::string luaString(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

// Only registers work, but it does read and parse every recipe, so a bad header throws from here.
void addStageJobs(std::vector<Job>& jobs, const std::string& contentDir) {
    for (const std::string& file : listFiles(contentDir + "/stages", ".txt")) {
        // Drops the four characters of ".txt". rel also serves as the file name in error messages.
        std::string id = file.substr(0, file.size() - 4), rel = "stages/" + file;
        auto bytes = readFileBytes(contentDir + "/" + rel);
        StageRecipe st = parseStage(id, std::string(bytes.begin(), bytes.end()), rel);
        // The stage file and script are cheap; each layer is a job of its own so big pictures paint in
        // parallel.
        jobs.push_back({"stage-" + id, {rel}, [st](JobContext& ctx) {
                            // st is captured by value because the loop's own copy is gone by the
                            // time the job runs.
                            JsonObject o;
                            o.str("directory", st.directory)
                                .num("defaultZoom", st.zoom)
                                .boolean("isPixelStage", st.pixel)
                                .set("boyfriend", pos(st.bf))
                                .set("girlfriend", pos(st.gf))
                                .set("opponent", pos(st.dad));
                            ctx.writeText("default", "stages/" + st.id + ".json", o.dump(0) + "\n");
                            std::string lua;
                            for (const Layer& l : st.layers) {
                                if (!l.placed) continue;
                                // The layer's index in the recipe makes the tag unique even when
                                // layers share a key. The pointer subtraction needs l to be a
                                // reference into st.layers; a copy would break it.
                                std::string tag =
                                    luaString(st.id + "_" + std::to_string(&l - st.layers.data()));
                                std::string img = luaString(l.key);
                                // "at" is where the scaled picture's corner goes: scaleLuaSprite
                                // updates the hitbox, which puts the scaled corner at the position.
                                const double x = l.x, y = l.y;
                                // Looks for pixelate in the raw commands, because the painting
                                // happens in another job and its result isn't available here.
                                int down = 1;
                                for (const auto& c : l.commands)
                                    if (c[0] == "pixelate" && c.size() > 1)
                                        down = std::max(1, std::stoi(c[1]));
                                // The prefix must be the one the atlas was built with; both come
                                // from l.prefix.
                                lua += l.animated ? "\tmakeAnimatedLuaSprite(" + tag + ", " + img + ", " +
                                                        jsonNum(x) + ", " + jsonNum(y) + ")\n" +
                                                        "\tluaSpriteAddAnimationByPrefix(" + tag +
                                                        ", 'idle', " + luaString(l.prefix) + ", 24, true)\n" +
                                                        "\tluaSpritePlayAnimation(" + tag + ", 'idle')\n"
                                                  : "\tmakeLuaSprite(" + tag + ", " + img + ", " +
                                                        jsonNum(x) + ", " + jsonNum(y) + ")\n";
                                lua += "\tsetLuaSpriteScrollFactor(" + tag + ", " + jsonNum(l.sx) + ", " +
                                       jsonNum(l.sy) + ")\n";
                                if (l.scale != 1)
                                    lua += "\tscaleLuaSprite(" + tag + ", " + jsonNum(l.scale) + ", " +
                                           jsonNum(l.scale) + ")\n";
                                if (down > 1)
                                    lua += "\tsetPropertyLuaSprite(" + tag + ", 'antialiasing', false)\n";
                                // Sprites are added in recipe order, so moving a layer in the
                                // recipe changes the order in the script.
                                lua += "\taddLuaSprite(" + tag + ", " + (l.front ? "true" : "false") + ")\n";
                            }
                            // A stage with no placed layer gets no script at all.
                            if (!lua.empty())
                                ctx.writeText("default", "stages/" + st.id + ".lua",
                                              "-- Places the layers of this stage; the play state builds no "
                                              "props for it.\nfunction onCreate()\n" +
                                                  lua + "end\n");
                        }});
        // Animated layers that share a key make one atlas with several prefixes.
        std::vector<std::vector<Layer>> groups;
        for (const Layer& l : st.layers) {
            // Comparing with g[0] is enough, as members of an animated group share its key. A
            // plain layer matches no group and starts its own.
            auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<Layer>& g) {
                return g[0].key == l.key && l.animated && g[0].animated;
            });
            if (same != groups.end())
                same->push_back(l);
            else
                groups.push_back({l});
        }
        for (const auto& group : groups) {
            // The first layer's library counts for the whole group, as does its packer option
            // further down.
            std::string lib = group[0].library.empty() ? st.library : group[0].library;
            long cost = 0;
            // Counts painted pixels over all frames, with the cast first so the product is
            // computed as long. A layer of 1000 by 500 with 8 frames gives 4,000,000 and a weight
            // of 3; the weight is capped at 9.
            for (const Layer& l : group) cost += static_cast<long>(l.w) * l.h * l.frames;
            jobs.push_back({"layer-" + group[0].key,
                            {rel},
                            [group, lib, rel](JobContext& ctx) {
                                const Layer& first = group[0];
                                if (!first.animated) {
                                    ctx.writePng(lib, "images/" + first.key + ".png",
                                                 paint(first, 0, rel + ":" + std::to_string(first.line)));
                                    return;
                                }
                                Atlas a;
                                // Each layer adds its own prefix to the shared atlas and is
                                // painted with its own size, frame count and error location.
                                for (const Layer& l : group) {
                                    std::vector<Canvas> frames;
                                    for (int f = 0; f < l.frames; ++f)
                                        frames.push_back(paint(l, f, rel + ":" + std::to_string(l.line)));
                                    a.addAnim(l.prefix, frames);
                                }
                                if (first.packer)
                                    a.writePacker(ctx, lib, "images/" + first.key);
                                else
                                    a.write(ctx, lib, "images/" + first.key);
                            },
                            static_cast<int>(std::min<long>(9, 1 + cost / 2000000))});
        }
    }
}

}  // namespace content
