// Songs: each score in content/songs/ becomes Inst.ogg, Voices.ogg and the
// three charts; each score in content/music/ becomes one looping track.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "Audio.hpp"
#include "Jobs.hpp"
#include "Json.hpp"
#include "Score.hpp"

namespace content {

namespace {

// "My Song" becomes "my-song". The same id names the audio folder and the chart files.
std::string songId(const std::string& name) {
    std::string o;
    for (char c : name) o += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

// Rounds a time counted from the start of the song, so rounding errors don't add up from note to
// note.
size_t frameAt(double ms) {
    return static_cast<size_t>(std::llround(ms * kRate / 1000.0));
}

bool on(const char* mask, int k) {
    return mask[k] == 'x';
}

// Two separate tracks over the same time line: the band and the sung line.
struct Rendered {
    Stereo inst, voices;
};

// With tail the song rings out for two more seconds and fades; without it, half a second is
// rendered past the end, which the music jobs cut off again.
Rendered render(const Score& s, const Expanded& ex, bool tail) {
    Rendered out;
    Rng rng(s.seed * 7919 + 17);
    const bool chip = s.kit == "chip";
    // One-shot drum sounds, made once per song so that repeats sound identical.
    auto kk = kick(chip ? 0.6 : 1.0);
    auto sn = chip ? tone(420, 180, 0.12, 1.0, 25) : snare(rng);
    auto cl = clap(rng);
    auto hc = chip ? tone(5200, 5000, 0.03, 1.0, 60) : hat(rng, false);
    auto ho = hat(rng, true);
    auto cr = crash(rng);
    const size_t total = frameAt(ex.lengthMs()) + (tail ? kRate * 2 : kRate / 2);
    out.inst.ensure(total);
    out.voices.ensure(total);
    for (size_t bi = 0; bi < ex.bars.size(); ++bi) {
        const Bar& b = ex.bars[bi];
        const Part& p = *b.part;
        // Turns a step of this bar into a frame through the time table, so drums, bass and pad
        // follow tempo changes.
        auto at = [&](int k) { return frameAt(ex.stepMs[b.firstStep + k]); };
        double stepSec = (ex.stepMs[b.firstStep + 1] - ex.stepMs[b.firstStep]) / 1000.0;
        // Drums.
        const char *K = "", *S = "", *H = "", *O = "";
        if (p.drums == "intro")
            K = "x.......x.......", H = "x.x.x.x.x.x.x.x.";
        else if (p.drums == "beat")
            K = "x.....x.x.......", S = "....x.......x...", H = "x.x.x.x.x.x.x.x.";
        else if (p.drums == "drive")
            K = "x...x...x...x...", S = "....x.......x...", H = "x.x.x.x.x.x.x.x.", O = "..x...x...x...x.";
        else if (p.drums == "half")
            K = "x.........x.....", S = "........x.......", H = "x...x...x...x...";
        else if (p.drums == "break")
            H = "x.x.x.x.x.x.x.x.";
        else if (p.drums != "none")
            throw std::runtime_error(s.source + ": bad drums \"" + p.drums + "\"");
        bool lastOfPart = b.indexInPart == p.bars - 1 && p.drums != "none" && p.drums != "break";
        for (int k = 0; k < 16; ++k) {
            if (*K && on(K, k)) out.inst.add(at(k), kk, 0.85);
            // The last four steps of a part become a snare roll with gains 0.35, 0.40, 0.45 and
            // 0.50. On these steps the fill takes the place of the normal backbeat, so the two
            // don't sound together.
            bool fill = lastOfPart && k >= 12;
            if ((*S && on(S, k)) || fill)
                out.inst.add(at(k), fill ? sn : (p.drums == "drive" ? cl : sn),
                             fill ? 0.35 + 0.05 * (k - 12) : 0.5, 0.1);
            if (*H && on(H, k)) out.inst.add(at(k), hc, k % 4 == 0 ? 0.28 : 0.2, -0.3);
            if (*O && on(O, k)) out.inst.add(at(k), ho, 0.18, 0.3);
        }
        // A crash marks the start of each part except at the very beginning of the song.
        if (b.indexInPart == 0 && bi > 0 && p.drums != "none" && !chip) out.inst.add(at(0), cr, 0.5, 0.2);
        // Bass on the chord root.
        int root = chordNotes(s, b.chord)[0] - 12;
        while (root > 52) root -= 12;
        auto bassAt = [&](int k, int len, int note) {
            // Sounding for 92 % of the length leaves a small gap, so repeated notes stay apart.
            out.inst.add(at(k), bass(midiToHz(note), len * stepSec * 0.92, chip ? 0.4 : 1.0, chip), 0.42);
        };
        if (p.bass == "roots")
            for (int k = 0; k < 16; k += 4) bassAt(k, 4, root);
        else if (p.bass == "eighths")
            for (int k = 0; k < 16; k += 2) bassAt(k, 2, root);
        else if (p.bass == "octaves")
            for (int k = 0; k < 16; k += 2) bassAt(k, 2, root + (k % 4 == 2 ? 12 : 0));
        else if (p.bass == "holds")
            bassAt(0, 8, root), bassAt(8, 8, root);
        else if (p.bass == "walk")
            for (int k = 0; k < 16; k += 4) bassAt(k, 4, scaleNote(s, b.chord - 1 + k / 4) - 24);
        else if (p.bass != "none")
            throw std::runtime_error(s.source + ": bad bass \"" + p.bass + "\"");
        // Pad, or a plucked arpeggio.
        std::vector<double> hz;
        for (int n : chordNotes(s, b.chord)) hz.push_back(midiToHz(n));
        // One pad chord lasts the whole bar. The arpeggio instead walks through the triad an
        // octave higher, one tone every two steps: 0 1 2 0 1 2 0 1.
        if (p.pad == "on")
            out.inst.add(at(0), pad(hz, 16 * stepSec, chip ? 0.2 : 0.8), 0.55, 0.0);
        else if (p.pad == "arp")
            for (int k = 0; k < 16; k += 2)
                out.inst.add(at(k), pluck(hz[(k / 2) % 3] * 2, stepSec * 2, 0.8), 0.3, (k % 4 ? 0.4 : -0.4));
        else if (p.pad != "none")
            throw std::runtime_error(s.source + ": bad pad \"" + p.pad + "\"");
    }
    // The sung line. The opponent and the player have their own vowels.
    double prevHz[2] = {0, 0};
    // No note ends at step -10, so the first note of each side starts without a glide.
    int prevEnd[2] = {-10, -10};
    for (const Note& n : ex.lead) {
        if (!n.audible) continue;
        int side = n.player ? 1 : 0;
        double hz = midiToHz(n.pitch);
        // Shortened so that neighbouring notes are heard apart: one step at 120 bpm lasts 0.125 *
        // 0.85 - 0.012 = 0.094 s.
        double dur =
            (ex.stepMs[std::min<int>(n.step + n.length, ex.steps())] - ex.stepMs[n.step]) / 1000.0 * 0.85 -
            0.012;
        // Glides only when the note starts exactly where the same side's last one ended; after a
        // rest it starts on its own pitch. This relies on expand() having sorted the lead by step.
        double glideFrom = prevEnd[side] == n.step ? prevHz[side] : 0;
        double f1 = side ? 780 : 520, f2 = side ? 1300 : 950;
        out.voices.add(frameAt(ex.stepMs[n.step]), voice(hz, glideFrom, dur, f1, f2, s.timbre == "chip"),
                       0.62, side ? 0.15 : -0.15);
        prevHz[side] = hz;
        prevEnd[side] = n.step + n.length;
    }
    // Clipping and fading come before the peak is measured, because both change the samples the
    // gain is based on.
    out.inst.softClip(1.2);
    out.voices.softClip(1.2);
    if (tail) {
        out.inst.fadeOut(1.2);
        out.voices.fadeOut(1.2);
    }
    // The game plays both tracks at once: their sum keeps 3 dB of headroom,
    // which leaves room for the encoder's overshoot.
    double peak = 0;
    for (size_t i = 0; i < std::max(out.inst.l.size(), out.voices.l.size()); ++i) {
        // The tracks may differ in length; the shorter one counts as silence past its end.
        auto at = [i](const std::vector<float>& v) { return i < v.size() ? double(v[i]) : 0.0; };
        peak = std::max(
            {peak, std::abs(at(out.inst.l) + at(out.voices.l)), std::abs(at(out.inst.r) + at(out.voices.r))});
    }
    // Only ever turns down, and by the same factor for both tracks, so their balance stays: a peak
    // of 1.416 gives a gain of 0.5.
    const double gain = peak > 0.708 ? 0.708 / peak : 1.0;
    for (Stereo* t : {&out.inst, &out.voices})
        for (auto* ch : {&t->l, &t->r})
            for (float& v : *ch) v = static_cast<float>(v * gain);
    return out;
}

// Events share the list with the notes. The -1 stands where a note has its lane, and lanes are
// 0..3, so the two can't be confused.
std::string eventEntry(double ms, const ScoreEvent& e) {
    return jsonArray({jsonNum(ms), "-1", jsonStr(e.name), jsonStr(e.v1), jsonStr(e.v2)});
}

// Writes one section per bar, even for a bar without entries, so section numbers match bar
// numbers. With eventsOnly the notes are left out and the section fields get neutral values.
std::string chartJson(const Score& s, const Expanded& ex, int difficulty, bool eventsOnly) {
    std::vector<std::string> sections;
    double prevBpm = s.bpm;
    for (size_t bi = 0; bi < ex.bars.size(); ++bi) {
        const Bar& b = ex.bars[bi];
        std::vector<std::string> entries;
        if (!eventsOnly) {
            for (const Note& n : ex.lead) {
                // Harder charts contain the easier ones: a note with minDifficulty 1 is in normal
                // and hard.
                if (n.step < b.firstStep || n.step >= b.firstStep + 16 || n.minDifficulty > difficulty)
                    continue;
                double sustain = 0;
                // Notes of one or two steps are plain taps. A longer one is held up to the start
                // of its last step: length 4 at 120 bpm gives 3 * 125 = 375 ms.
                if (n.length >= 3) sustain = ex.stepMs[n.step + n.length - 1] - ex.stepMs[n.step];
                entries.push_back(jsonArray(
                    {jsonNum(ex.stepMs[n.step]), std::to_string(n.lane), jsonNum(sustain), jsonStr(n.type)}));
            }
        }
        // With an events file the charts carry no events, so that none appears in both places.
        if (eventsOnly || !s.eventsFile)
            for (const ScoreEvent& e : s.events)
                if (e.bar == static_cast<int>(bi))
                    entries.push_back(eventEntry(ex.stepMs[b.firstStep + e.step], e));
        // Compared with the bar before. The first bar never reports a change, since prevBpm starts
        // as the song's bpm and parseScore() refuses a tempo change at bar 0.
        bool change = !eventsOnly && b.bpm != prevBpm;
        prevBpm = b.bpm;
        JsonObject sec;
        sec.set("sectionNotes", jsonArray(entries, 3, !entries.empty()))
            .num("lengthInSteps", 16)
            .num("typeOfSection", 0)
            .boolean("mustHitSection", eventsOnly ? false : b.player)
            .boolean("changeBPM", change)
            .num("bpm", eventsOnly ? 0 : b.bpm)
            .boolean("altAnim", eventsOnly ? false : b.altAnim);
        sections.push_back(sec.dump(2));
    }
    JsonObject song;
    song.str("song", s.song)
        .set("notes", jsonArray(sections, 1, true))
        .num("bpm", s.bpm)
        .boolean("needsVoices", true)
        .str("arrowSkin", s.arrowSkin)
        .str("splashSkin", s.splashSkin.empty() ? "noteSplashes" : s.splashSkin)
        .str("player1", s.player1)
        .str("player2", s.player2);
    // Written only when the score names them, so the keys are absent rather than empty.
    if (!s.player3.empty()) song.str("player3", s.player3);
    if (s.hasStage) song.str("stage", s.stage);
    song.num("speed", s.speed[difficulty]).boolean("validScore", !eventsOnly);
    JsonObject root;
    root.set("song", song.dump(1));
    return root.dump(0) + "\n";
}

// Derives the stream's serial number from its name instead of a random source, so an unchanged
// track can encode to the same bytes again. The mask keeps the result from being negative.
int serialOf(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<int>(h & 0x7fffffff);
}

}  // namespace

void addSongJobs(std::vector<Job>& jobs, const std::string& contentDir) {
    for (const std::string& file : listFiles(contentDir + "/songs", ".score")) {
        std::string rel = "songs/" + file;
        // The job runs after this loop has moved on, so it captures rel by value.
        jobs.push_back({"song-" + file,
                        {rel},
                        [rel](JobContext& ctx) {
                            Score s = parseScore(ctx.readSource(rel), rel);
                            Expanded ex = expand(s);
                            std::string id = songId(s.song);
                            Rendered r = render(s, ex, true);
                            ctx.write("songs", id + "/Inst.ogg",
                                      encodeOgg(r.inst, 0.2, serialOf(id + "/Inst")), "MUSIC");
                            ctx.write("songs", id + "/Voices.ogg",
                                      encodeOgg(r.voices, 0.2, serialOf(id + "/Voices")), "MUSIC");
                            // The index is the difficulty that chartJson() compares with
                            // minDifficulty and uses to pick the speed, so the order must stay
                            // easy, normal, hard.
                            static const char* suffix[3] = {"-easy", "", "-hard"};
                            for (int d = 0; d < 3; ++d)
                                ctx.writeText("default", "data/" + id + "/" + id + suffix[d] + ".json",
                                              chartJson(s, ex, d, false));
                            if (s.eventsFile)
                                ctx.writeText("default", "data/" + id + "/events.json",
                                              chartJson(s, ex, 1, true));
                            // The chart the play state falls back on when it is entered without one.
                            if (id == "tutorial")
                                ctx.writeText("default", "data/tutorial.json", chartJson(s, ex, 1, false));
                        },
                        10});
    }
    for (const std::string& file : listFiles(contentDir + "/music", ".score")) {
        std::string rel = "music/" + file;
        // Cuts the six characters of ".score"; listFiles() returns only names longer than the
        // extension.
        std::string name = file.substr(0, file.size() - 6);
        jobs.push_back({"music-" + name,
                        {rel},
                        [rel, name](JobContext& ctx) {
                            // "variants A B" makes name_A .. name_B, each in another key with another tune.
                            std::string text = ctx.readSource(rel);
                            // Without a variants line both stay -1: the loop below then runs once,
                            // and the track keeps its plain name, key and seed.
                            int first = -1, last = -1;
                            if (auto at = text.find("variants ");
                                at != std::string::npos && (at == 0 || text[at - 1] == '\n')) {
                                size_t end = text.find('\n', at);
                                std::sscanf(text.c_str() + at, "variants %d %d", &first, &last);
                                // The parser would reject this keyword, so the line is taken out
                                // first. Its line break stays, which keeps the line numbers in
                                // error messages right.
                                text.erase(at, end == std::string::npos ? std::string::npos : end - at);
                            }
                            Score base = parseScore(text, rel);
                            // With only one number given, last stays -1 and the maximum makes just
                            // that one variant.
                            for (int v = first; v <= std::max(first, last); ++v) {
                                // Starts from a fresh copy each time, so the shifts of key and
                                // seed don't pile up.
                                Score s = base;
                                std::string out = name;
                                if (first >= 0) {
                                    out = name + "_" + std::to_string(v);
                                    s.seed += static_cast<std::uint64_t>(v) * 101;
                                    // Moves the key by v * 5 semitones, folded into -5..6 to stay
                                    // near the original: v = 1 gives 5, v = 2 gives 10 - 12 = -2,
                                    // v = 3 gives 3.
                                    s.root += (v * 5) % 12 - (v * 5 % 12 > 6 ? 12 : 0);
                                }
                                Expanded ex = expand(s);
                                Rendered r = render(s, ex, false);
                                // Loops end exactly on the bar line: cut the release tail.
                                size_t n = frameAt(ex.lengthMs());
                                // Music has a single track, so the sung line is mixed in before
                                // the cut, and its release ends on the bar line too.
                                r.inst.addStereo(0, r.voices, 0.8);
                                r.inst.l.resize(n), r.inst.r.resize(n);
                                ctx.write("default", "music/" + out + ".ogg",
                                          encodeOgg(r.inst, 0.2, serialOf(out)), "MUSIC");
                            }
                        },
                        4});
    }
}

}  // namespace content
