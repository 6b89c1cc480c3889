// Cut-scene videos: short scenes drawn frame by frame from a text script
// (a sky, figures of the character recipes walking in, a title, spoken lines,
// rolling credits) under a synthesised chord, encoded with Debian's ffmpeg.
// A script with "subtitled" also makes the variant with its lines burned in.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "ArtCommon.hpp"
#include "Audio.hpp"
#include "Figure.hpp"
#include "Jobs.hpp"
#include "Recipe.hpp"

namespace fs = std::filesystem;

namespace content {

namespace {

// Both dimensions must stay even: the yuv420p output stores colour at half the width and height.
constexpr int kVideoW = 640, kVideoH = 360, kFps = 24;
constexpr double kGroundY = 330;

// Times are in seconds from the start of the video. parseScript() accepts a cue only if its end is
// later than its start, and render() divides by that difference.
struct Timed {
    double from = 0, to = 0;
};

struct FigureCue : Timed {
    std::string id;
    double x0 = 0, x1 = 0;  // walks from x0 to x1 over its first second
};

struct TextCue : Timed {
    std::string text;
};

// An empty subtitledKey means that no subtitled variant is made. The chord holds MIDI note
// numbers.
struct Script {
    std::string source, key, subtitledKey;
    double seconds = 3;
    Rgba skyTop, skyBottom, ground;
    std::vector<int> chord;
    std::vector<FigureCue> figures;
    std::vector<TextCue> titles, lines, credits;
};

// The rest of a line after n words.
std::string restAfter(const std::string& line, int words) {
    // Words are skipped by whitespace and the blanks before the rest are dropped, but blanks
    // inside it are kept: after 3 words, "say 1 3  Hi there" gives "Hi there". With nothing left
    // the result is an empty string.
    std::istringstream in(line);
    std::string w;
    for (int i = 0; i < words; ++i) in >> w;
    std::string rest;
    std::getline(in, rest);
    size_t a = rest.find_first_not_of(" \t");
    return a == std::string::npos ? "" : rest.substr(a);
}

// Colours and chord get defaults first, so a script needs only its "video" line. The first mistake
// throws an error with the source name and line number.
Script parseScript(const std::string& text, const std::string& source) {
    Script s;
    s.source = source;
    s.skyTop = parseColor("#100a20");
    s.skyBottom = parseColor("#3a2050");
    s.ground = parseColor("#1c1228");
    // MIDI notes A, C and E, an A minor chord.
    s.chord = {57, 60, 64};
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number in an error matches the script file.
        ++n;
        std::istringstream ls(line);
        std::string kw;
        // A blank line fails the read, which ends the test before kw[0] is looked at.
        if (!(ls >> kw) || kw[0] == '#') continue;
        // Throws and does not return, so the code after a failed check can rely on the values.
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(source + ":" + std::to_string(n) + ": " + why);
        };
        auto timed = [&](Timed& t) {
            if (!(ls >> t.from >> t.to) || t.to <= t.from)
                fail("\"" + kw + "\" needs a start and a later end");
        };
        if (kw == "video") {
            s.key = restAfter(line, 1);
        } else if (kw == "subtitled") {
            s.subtitledKey = restAfter(line, 1);
        } else if (kw == "seconds") {
            if (!(ls >> s.seconds) || s.seconds <= 0 || s.seconds > 20) fail("seconds: 0 to 20");
        } else if (kw == "sky") {
            std::string a, b;
            ls >> a >> b;
            s.skyTop = parseColor(a), s.skyBottom = parseColor(b);
        } else if (kw == "ground") {
            std::string a;
            ls >> a;
            s.ground = parseColor(a);
        } else if (kw == "chord") {
            // The default is dropped first, so a "chord" line with no numbers leaves the list
            // empty. score() then skips the plucked line.
            s.chord.clear();
            for (int note; ls >> note;) s.chord.push_back(note);
        } else if (kw == "figure") {
            FigureCue f;
            // The fields are read from one stream in order: the ID here, the two times in timed(),
            // then the positions. Moving a read would shift the later ones.
            ls >> f.id;
            timed(f);
            std::string from, to;
            if (!(ls >> from >> f.x0 >> to >> f.x1) || from != "from" || to != "to")
                fail("figure ID START END from X to X");
            s.figures.push_back(f);
        } else if (kw == "title" || kw == "say" || kw == "roll") {
            TextCue t;
            timed(t);
            // Skips the keyword and the two times, counting from the start of the line and not
            // from where ls stands.
            t.text = restAfter(line, 3);
            if (t.text.empty()) fail("\"" + kw + "\" without text");
            (kw == "title" ? s.titles : kw == "say" ? s.lines : s.credits).push_back(t);
        } else {
            fail("unknown line \"" + kw + "\"");
        }
    }
    if (s.key.empty()) throw std::runtime_error(source + ": no \"video\" line");
    return s;
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// 0 outside [from, to], 1 inside, with a quarter-second fade at both ends.
double presence(const Timed& t, double now) {
    // 0.1 seconds after the start the result is 0.4. A cue shorter than half a second does not
    // reach 1: one of 0.3 seconds peaks at 0.15 / 0.25 = 0.6.
    return clamp01(std::min((now - t.from) / 0.25, (t.to - now) / 0.25));
}

Canvas background(const Script& s) {
    Canvas c(kVideoW, kVideoH);
    c.rect(0, 0, kVideoW, kVideoH, linear({0, 0}, s.skyTop, {0, kGroundY}, s.skyBottom));
    // Seeding from the video's key gives each run the same stars, and the plain and subtitled
    // variants the same sky.
    Rng rng(fnv1a(s.key.data(), s.key.size()));
    for (int i = 0; i < 40; ++i) {
        Rgba star{1, 1, 1, 0.3 + 0.5 * rng.uniform()};
        // Values in braces are evaluated from left to right, so x takes its random number before
        // y. Reordering the calls would change the stars.
        c.ellipse({rng.uniform() * kVideoW, rng.uniform() * kGroundY * 0.7}, 1.2, 1.2, star);
    }
    c.rect(0, kGroundY - 8, kVideoW, kVideoH - kGroundY + 8, solid(s.ground));
    c.rect(0, kGroundY - 8, kVideoW, 3, solid(shade(s.ground, 1.15)));
    return c;
}

// Builds a 16-bit stereo PCM file in memory, four bytes a frame. The helpers write the low byte
// first by shifting, so the result does not depend on the machine's byte order.
std::vector<std::uint8_t> wav(const Stereo& s) {
    std::vector<std::uint8_t> o;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        o.push_back(static_cast<std::uint8_t>(v)), o.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(s.frames() * 4);
    o.insert(o.end(), {'R', 'I', 'F', 'F'});
    // The size field counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    u32(36 + bytes);
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // Format chunk: its length, PCM, two channels, sample rate, bytes a second, bytes a frame,
    // bits a sample.
    u32(16), u16(1), u16(2), u32(kRate), u32(kRate * 4), u16(4), u16(16);
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (size_t i = 0; i < s.frames(); ++i)
        for (float v : {s.l[i], s.r[i]}) {
            // Clamping comes before scaling because a sample beyond 1 would not fit in 16 bits.
            // Full scale becomes 32767 or -32767.
            auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767));
            u16(static_cast<std::uint16_t>(q));
        }
    return o;
}

Stereo score(const Script& s) {
    Stereo o;
    std::vector<double> hz;
    for (int note : s.chord) hz.push_back(midiToHz(note));
    o.add(0, pad(hz, s.seconds, 0.8), 0.35);
    if (!s.chord.empty()) {
        // A plucked line over the pad, one note a beat.
        for (int beat = 0; beat * 0.5 < s.seconds - 0.5; ++beat) {
            // Steps through the chord one octave up and starts again after its last note.
            double note = s.chord[beat % s.chord.size()] + 12;
            o.add(static_cast<size_t>(beat * 0.5 * kRate), pluck(midiToHz(note), 0.45, 0.7), 0.25,
                  beat % 2 ? 0.3 : -0.3);
        }
    }
    o.ensure(static_cast<size_t>(s.seconds * kRate));
    // Cuts whatever rings past the end and gives both channels the same length, which wav() relies
    // on. The fade must come after the cut, or part of it would be cut away.
    o.l.resize(static_cast<size_t>(s.seconds * kRate)), o.r.resize(o.l.size());
    o.fadeOut(0.4);
    o.softClip(1.0);
    return o;
}

// Holds the codec name with its options, as pasted into the command line in render().
struct Encoder {
    std::string codec;  // empty: no ffmpeg
};

const Encoder& encoder() {
    // Being static, this asks ffmpeg once and keeps the answer for later calls.
    static const Encoder e = [] {
        Encoder r;
        std::unique_ptr<FILE, int (*)(FILE*)> p(popen("ffmpeg -hide_banner -encoders 2>/dev/null", "r"),
                                                pclose);
        // popen starts a shell, so it usually succeeds even without ffmpeg. The output is then
        // empty, neither search matches, and the codec stays empty.
        if (!p) return r;
        std::string all;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p.get())) all += buf;
        // The spaces make this match a whole name, so "libx264rgb" alone would not count. H.264 is
        // preferred and MPEG-4 is the fallback.
        if (all.find(" libx264 ") != std::string::npos)
            r.codec = "libx264 -preset veryfast -crf 27";
        else if (all.find(" mpeg4 ") != std::string::npos)
            r.codec = "mpeg4 -q:v 5";
        return r;
    }();
    return e;
}

// Each byte that is not a letter or digit becomes an underscore, so "a b/c" gives "a_b_c". That
// keeps slashes and quotes out of the path, which render() puts in a quoted shell argument.
std::string safeName(const std::string& key) {
    std::string n;
    for (char c : key) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

// Draws every frame and pipes it to ffmpeg; returns the MP4 file's bytes.
std::vector<std::uint8_t> render(const Script& s, bool subtitles,
                                 const std::map<std::string, Recipe>& figures, const std::string& tmpDir) {
    // Each figure in a walk and a breathing cycle, reduced to the video's scale.
    constexpr double kScale = 0.55;
    const int fw = static_cast<int>(kFigureW * kScale), fh = static_cast<int>(kFigureH * kScale);
    std::map<std::string, std::vector<Canvas>> cycles;
    for (const FigureCue& f : s.figures) {
        // A figure with several cues is drawn only once. The caller must supply a recipe for each
        // ID, as at() throws on a missing one.
        if (cycles.count(f.id)) continue;
        const Recipe& r = figures.at(f.id);
        std::vector<Canvas> frames;
        for (int i = 0; i < 8; ++i) {
            Pose p;
            // Eight steps cover one full sine wave, so the cycle loops smoothly. The arms swing in
            // opposite directions, and the mouth opens at steps 1 and 5.
            double u = std::sin(kPi * i / 4);
            p.dy = 4 * u, p.armL = 0.3 + 0.15 * u, p.armR = 0.3 - 0.15 * u, p.legSpread = 0.16 + 0.06 * u;
            p.mouth = i % 4 == 1 ? 1 : 0;
            frames.push_back(drawRecipeFigure(r, p).scaledSmooth(fw, fh));
        }
        cycles[f.id] = frames;
    }
    auto words = [](const std::vector<TextCue>& cues, double px, bool bold, Rgba top, Rgba bottom) {
        std::vector<Canvas> out;
        for (const TextCue& t : cues)
            out.push_back(styleText(renderText(t.text, px, bold), top, bottom, parseColor("#0a0612"), 3));
        return out;
    };
    // The texts are rendered once, before the frame loop. Each list keeps the order of its cues,
    // so index i finds both the picture and its times.
    auto titles = words(s.titles, 40, true, parseColor("#ffffff"), parseColor("#ffd0f0"));
    auto lines = words(s.lines, 22, false, parseColor("#ffffff"), parseColor("#ffffff"));
    auto credits = words(s.credits, 26, true, parseColor("#ffffff"), parseColor("#a0e0ff"));
    const Canvas bg = background(s);

    fs::create_directories(tmpDir);
    const std::string base = tmpDir + "/" + safeName(s.key) + (subtitles ? "-sub" : "");
    const std::string wavPath = base + ".wav", mp4Path = base + ".mp4";
    // The sound must be on disk before ffmpeg starts, since it is opened as the second input.
    writeFileIfChanged(wavPath, wav(score(s)));
    // Raw frames on standard input have no header, so pixel format, size and rate are given here
    // and must match the bytes written below. One thread, the bitexact flags and dropped metadata
    // help to make repeated runs give the same file.
    std::string cmd = "ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt rgb24 -s " +
                      std::to_string(kVideoW) + "x" + std::to_string(kVideoH) + " -r " +
                      std::to_string(kFps) + " -i - -i \"" + wavPath + "\" -map 0:v -map 1:a -c:v " +
                      encoder().codec +
                      " -pix_fmt yuv420p -threads 1 -c:a aac -b:a 64k -shortest -map_metadata -1"
                      " -fflags +bitexact -flags:v +bitexact -flags:a +bitexact \"" +
                      mp4Path + "\"";
    FILE* pipe = popen(cmd.c_str(), "w");
    if (!pipe) throw std::runtime_error("cannot run ffmpeg");
    const int frames = static_cast<int>(std::lround(s.seconds * kFps));
    std::vector<std::uint8_t> rgb(static_cast<size_t>(kVideoW) * kVideoH * 3);
    for (int f = 0; f < frames; ++f) {
        const double now = f / double(kFps);
        Canvas c = bg;
        for (const FigureCue& cue : s.figures) {
            double a = presence(cue, now);
            if (a <= 0) continue;
            double walk = clamp01((now - cue.from) / 1.0);
            // The walk slows towards its end: after half a second the figure has covered 1 - 0.25
            // = 75% of the way.
            double x = cue.x0 + (cue.x1 - cue.x0) * (1 - (1 - walk) * (1 - walk));
            const auto& cyc = cycles.at(cue.id);
            // Each drawing stays for three video frames, so the eight-step cycle takes one second
            // at 24 frames a second. x is the middle of the figure, hence the shift by half its
            // width.
            c.draw(cyc[static_cast<size_t>(f / 3) % cyc.size()], static_cast<int>(x - fw / 2.0),
                   static_cast<int>(kGroundY - fh + 6), a);
        }
        for (size_t i = 0; i < titles.size(); ++i) {
            double a = presence(s.titles[i], now);
            if (a > 0) c.draw(titles[i], (kVideoW - titles[i].width()) / 2, 60, a);
        }
        for (size_t i = 0; i < credits.size(); ++i) {
            // Credits roll up from the bottom edge to above the top one.
            const TextCue& t = s.credits[i];
            double u = (now - t.from) / (t.to - t.from);
            if (u < 0 || u > 1) continue;
            // At u = 0 the text sits just below the picture, at y 360. At u = 1 a text 40 high is
            // at y -40, just above it.
            int y = static_cast<int>(kVideoH - u * (kVideoH + credits[i].height()));
            c.draw(credits[i], (kVideoW - credits[i].width()) / 2, y);
        }
        if (subtitles)
            for (size_t i = 0; i < lines.size(); ++i) {
                double a = presence(s.lines[i], now);
                if (a <= 0) continue;
                const Canvas& t = lines[i];
                // The box reaches 10 pixels past the text on either side, and its opacity follows
                // the text's fade.
                c.rect((kVideoW - t.width()) / 2.0 - 10, kVideoH - 44, t.width() + 20, t.height() + 6,
                       Rgba{0, 0, 0, 0.6 * a});
                c.draw(t, (kVideoW - t.width()) / 2, kVideoH - 42, a);
            }
        // The scene opens from and closes to black.
        double light = clamp01(std::min(now / 0.3, (s.seconds - now) / 0.3));
        const auto& px = c.pixels();
        for (size_t i = 0, j = 0; i < px.size(); i += 4, j += 3) {
            // The output has no alpha channel, so each pixel is blended against black by its alpha
            // along with the scene's light. The factor is at most 1, so the result fits in a byte.
            double k = light * px[i + 3] / 255.0;
            for (int ch = 0; ch < 3; ++ch)
                rgb[j + ch] = static_cast<std::uint8_t>(std::lround(px[i + ch] * k));
        }
        // A short write means that ffmpeg has stopped reading. The loop ends, and pclose() still
        // collects its exit status.
        if (std::fwrite(rgb.data(), 1, rgb.size(), pipe) != rgb.size()) break;
    }
    // Closing the pipe tells ffmpeg that the frames have ended, and the call waits for it to
    // finish. Only then is the MP4 complete enough to read.
    int status = pclose(pipe);
    std::error_code ec;
    // Passing ec keeps a failed removal from throwing. The sound file goes before the status
    // check, so it is cleaned up after a failed encode too.
    fs::remove(wavPath, ec);
    if (status != 0) throw std::runtime_error(s.source + ": ffmpeg failed on " + s.key);
    auto bytes = readFileBytes(mp4Path);
    fs::remove(mp4Path, ec);
    return bytes;
}

}  // namespace

void addVideoJobs(std::vector<Job>& jobs, const std::string& contentDir) {
    auto files = listFiles(contentDir + "/videos", ".txt");
    if (files.empty()) return;
    if (encoder().codec.empty()) {
        std::fprintf(stderr, "content: ffmpeg is not installed; the cut-scene videos are left out\n");
        return;
    }
    // An ffmpeg that stops early must fail its job with a message, not end the generator.
    std::signal(SIGPIPE, SIG_IGN);
    // Scripts are parsed while the jobs are being collected, so a mistake in one throws from here
    // and not from a running job.
    for (const std::string& file : files) {
        auto bytes = readFileBytes(contentDir + "/videos/" + file);
        Script s = parseScript(std::string(bytes.begin(), bytes.end()), "videos/" + file);
        // Lists the script and each recipe once, even if a figure has several cues, so that the
        // job names the files it is built from.
        std::vector<std::string> sources = {"videos/" + file};
        for (const FigureCue& f : s.figures) {
            std::string src = "characters/" + f.id + ".txt";
            if (std::find(sources.begin(), sources.end(), src) == sources.end()) sources.push_back(src);
        }
        // Dropping the last four characters removes ".txt", so intro.txt becomes "video-intro".
        // The job captures the script by value because s is gone by the time it runs.
        jobs.push_back(
            {"video-" + file.substr(0, file.size() - 4), sources,
             [s](JobContext& ctx) {
                 // Recipes are read when the job runs, once for each ID. render() looks them up by
                 // the same ID.
                 std::map<std::string, Recipe> figures;
                 for (const FigureCue& f : s.figures)
                     if (!figures.count(f.id))
                         figures.emplace(f.id, Recipe::parse(ctx.readSource("characters/" + f.id + ".txt"),
                                                             "characters/" + f.id + ".txt"));
                 const std::string tmp = ctx.outRoot() + "/content-cache/video-tmp";
                 ctx.write("videos", s.key + ".mp4", render(s, false, figures, tmp), "BINARY");
                 if (!s.subtitledKey.empty())
                     ctx.write("videos", s.subtitledKey + ".mp4", render(s, true, figures, tmp), "BINARY");
             },
             5});
    }
}

}  // namespace content
