/*
 * Turns the text of a score into timed bars and notes in two stages. parseScore() reads it line by
 * line into a Score and then checks what only the whole score can show, such as part names in the
 * form and the bars of events. expand() lays the parts out in form order, builds the table of step
 * times and composes the lead with a random generator seeded from the score, so equal input gives
 * equal notes. The scale helpers map scale indexes to MIDI notes for the lead and for code that
 * renders chords.
 */
#include "Score.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "Audio.hpp"

namespace content {

bool Part::has(const std::string& f) const {
    return std::find(flags.begin(), flags.end(), f) != flags.end();
}

namespace {

// Splits at blanks, with quotes keeping a text of several words together as one token. '#' starts
// a comment only at the start of a token, so the key name "F#" survives.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            size_t j = line.find('"', i + 1);
            if (j == std::string::npos) throw std::runtime_error("unclosed quote");
            out.push_back(line.substr(i + 1, j - i - 1));
            i = j + 1;
            continue;
        }
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Counts up from C = 48, so "A" gives 57, the default root of a Score. Only the sharp spellings in
// the table are accepted.
int noteNameToMidi(const std::string& n) {
    static const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int i = 0; i < 12; ++i)
        if (n == names[i]) return 48 + i;
    throw std::runtime_error("bad key \"" + n + "\"");
}

const std::vector<int>& modeSteps(const std::string& mode) {
    static const std::map<std::string, std::vector<int>> modes = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},    {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}},   {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
    };
    auto it = modes.find(mode);
    if (it == modes.end()) throw std::runtime_error("bad mode \"" + mode + "\"");
    return it->second;
}

// stod() stops quietly at the first character it can't use; comparing the used length rejects a
// token such as "12x".
double num(const std::string& t) {
    size_t used = 0;
    double v = std::stod(t, &used);
    if (used != t.size()) throw std::runtime_error("bad number \"" + t + "\"");
    return v;
}

}  // namespace

int scaleNote(const Score& s, int idx) {
    const auto& st = modeSteps(s.mode);
    // Rounds the octave down for negative indexes as well, which keeps deg in 0..6. Index -1 gives
    // oct = -((1 + 6) / 7) = -1 and deg = -1 + 7 = 6, the seventh step of the octave below; plain
    // division would give octave 0 and a negative deg.
    int oct = idx >= 0 ? idx / 7 : -((-idx + 6) / 7);
    int deg = idx - oct * 7;
    return s.root + oct * 12 + st[deg];
}

// Stacks every other scale step on the degree without inverting the chord, so higher degrees lie
// higher. With root 57 in minor, degree 1 gives 57, 60, 64.
std::vector<int> chordNotes(const Score& s, int degree) {
    int d = degree - 1;
    return {scaleNote(s, d), scaleNote(s, d + 2), scaleNote(s, d + 4)};
}

Score parseScore(const std::string& text, const std::string& src) {
    Score s;
    s.source = src;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Everything thrown while a line is read is caught below and thrown again with the file
        // name and line number in front, so the helpers need not know where they are.
        try {
            auto t = tokens(line);
            if (t.empty()) continue;
            const std::string& k = t[0];
            // n counts the keyword itself: need(2) asks for one value after it.
            auto need = [&](size_t n) {
                if (t.size() < n)
                    throw std::runtime_error("\"" + k + "\" needs " + std::to_string(n - 1) + " values");
            };
            if (k == "song") {
                need(2);
                s.song = t[1];
                for (size_t i = 2; i < t.size(); ++i) s.song += " " + t[i];
            } else if (k == "bpm")
                need(2), s.bpm = num(t[1]);
            else if (k == "key")
                need(3), s.root = noteNameToMidi(t[1]), s.mode = t[2], modeSteps(s.mode);
            else if (k == "seed")
                need(2), s.seed = static_cast<std::uint64_t>(num(t[1]));
            else if (k == "speed") {
                need(4);
                for (int i = 0; i < 3; ++i) s.speed[i] = num(t[1 + i]);
            } else if (k == "player1")
                need(2), s.player1 = t[1];
            else if (k == "player2")
                need(2), s.player2 = t[1];
            else if (k == "player3")
                need(2), s.player3 = t[1];
            else if (k == "stage")
                need(2), s.stage = t[1], s.hasStage = true;
            else if (k == "arrowSkin")
                need(2), s.arrowSkin = t[1];
            else if (k == "splashSkin")
                need(2), s.splashSkin = t[1];
            else if (k == "timbre")
                need(2), s.timbre = t[1];
            else if (k == "kit")
                need(2), s.kit = t[1];
            else if (k == "events")
                need(2), s.eventsFile = t[1] == "file";
            else if (k == "form")
                s.form.assign(t.begin() + 1, t.end());
            else if (k == "tempo")
                need(3), s.tempo[static_cast<int>(num(t[1]))] = num(t[2]);
            else if (k == "event") {
                need(4);
                ScoreEvent e;
                e.bar = static_cast<int>(num(t[1]));
                e.step = static_cast<int>(num(t[2]));
                e.name = t[3];
                if (t.size() > 4) e.v1 = t[4];
                if (t.size() > 5) e.v2 = t[5];
                s.events.push_back(e);
            } else if (k == "part") {
                need(2);
                Part p;
                p.name = t[1];
                for (size_t i = 2; i < t.size(); ++i) {
                    const std::string& key = t[i];
                    // Takes the token after the keyword and moves i onto it, so the loop doesn't
                    // read it again as a keyword. key is still bound to the keyword's own token,
                    // which the message needs.
                    auto value = [&]() -> const std::string& {
                        if (i + 1 >= t.size()) throw std::runtime_error("\"" + key + "\" needs a value");
                        return t[++i];
                    };
                    if (key == "bars")
                        p.bars = static_cast<int>(num(value()));
                    else if (key == "chords") {
                        // Drops the default chord, then takes tokens for as long as they start
                        // with a digit. In "chords 1 6 4 drums beat" the list ends at "drums",
                        // which the outer loop reads next.
                        p.chords.clear();
                        while (i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1][0])))
                            p.chords.push_back(static_cast<int>(num(t[++i])));
                        if (p.chords.empty()) throw std::runtime_error("chords needs degrees");
                        for (int c : p.chords)
                            if (c < 1 || c > 7) throw std::runtime_error("chord degree out of 1..7");
                    } else if (key == "drums")
                        p.drums = value();
                    else if (key == "bass")
                        p.bass = value();
                    else if (key == "lead")
                        p.lead = value();
                    else if (key == "sing")
                        p.sing = value();
                    else if (key == "pad")
                        p.pad = value();
                    else
                        p.flags.push_back(key);
                }
                // A later part line with the same name replaces the earlier one.
                s.parts[p.name] = p;
            } else
                throw std::runtime_error("unknown keyword \"" + k + "\"");
        } catch (const std::exception& e) {
            throw std::runtime_error(src + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    // These checks wait until all lines are read, because the form, events and tempo changes may
    // stand before the parts they depend on.
    if (s.song.empty()) throw std::runtime_error(src + ": no song name");
    if (s.form.empty()) throw std::runtime_error(src + ": no form");
    int bars = 0;
    for (const auto& f : s.form) {
        if (!s.parts.count(f)) throw std::runtime_error(src + ": form names unknown part \"" + f + "\"");
        // A part counts each time the form names it: a 4-bar part named twice gives 8 bars, so the
        // last bar an event can use is 7.
        bars += s.parts[f].bars;
    }
    for (const ScoreEvent& e : s.events)
        if (e.bar < 0 || e.bar >= bars || e.step < 0 || e.step > 15)
            throw std::runtime_error(src + ": event \"" + e.name + "\" at bar " + std::to_string(e.bar) +
                                     " lies outside the song");
    // Bar 0 is refused here because the song's own bpm already sets the tempo at the start.
    for (const auto& [bar, bpm] : s.tempo)
        if (bar <= 0 || bar >= bars || bpm <= 0)
            throw std::runtime_error(src + ": tempo change at bar " + std::to_string(bar) +
                                     " lies outside the song");
    return s;
}

namespace {

// Rhythms of one bar as onset masks; a note lasts until the next onset (capped).
const std::vector<const char*>& rhythms(const std::string& style) {
    // Each mask has 16 characters, one per step, and starts with 'x', so a bar with a lead has a
    // note on its first step. New masks must keep the length, since expand() reads all 16. The
    // mask listed twice under "taps" is twice as likely to be drawn.
    static const std::map<std::string, std::vector<const char*>> r = {
        {"sparse", {"x...x...x...x...", "x.......x...x...", "x...x.......x..."}},
        {"melody",
         {"x.x.x...x.x.x...", "x..x..x.x...x...", "x.x.x.x.x...x.x.", "x...x.x.x.x.x...",
          "x.xx..x.x.x.x..."}},
        {"stream", {"xxxxxxxxxxxxxxxx", "x.xxx.xxx.xxx.xx", "xxxx.xxxxxxx.xxx", "xx.xxx.xxx.xxxx."}},
        {"holds", {"x...............", "x.......x.......", "x...........x..."}},
        {"taps", {"x...............", "x...............", "x.......x......."}},
        {"chip", {"x.x.x.x.x.x.xx.x", "x.xxx.x.x.xxx.x.", "x..x..x.x.x.x..."}},
    };
    auto it = r.find(style);
    if (it == r.end()) throw std::runtime_error("bad lead style \"" + style + "\"");
    return it->second;
}

// FNV-1a rather than std::hash, whose values differ between standard libraries and would change
// the tunes.
std::uint64_t hashStr(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

// The bars point at the parts inside s, so s must outlive the result and its parts must not be
// replaced or removed meanwhile.
Expanded expand(const Score& s) {
    Expanded ex;
    // Bars in form order.
    int step = 0;
    double bpm = s.bpm;
    int barNo = 0;
    for (const std::string& pn : s.form) {
        const Part& p = s.parts.at(pn);
        for (int i = 0; i < p.bars; ++i, ++barNo) {
            // A tempo change holds until the next one, across part borders, because bpm lives
            // outside both loops.
            auto t = s.tempo.find(barNo);
            if (t != s.tempo.end()) bpm = t->second;
            Bar b;
            b.firstStep = step;
            b.chord = p.chords[i % p.chords.size()];
            b.part = &p;
            b.indexInPart = i;
            b.bpm = bpm;
            // "alt1" changes sides every bar. In both alternating forms the opponent starts: with
            // "alt", bars 0 and 1 are the opponent's and bars 2 and 3 the player's.
            if (p.sing == "bf")
                b.player = true;
            else if (p.sing == "opp")
                b.player = false;
            else if (p.sing == "alt1")
                b.player = i % 2 == 1;
            else
                b.player = (i / 2) % 2 == 1;  // alt: two bars each
            b.altAnim = p.has("alt") && !b.player;
            ex.bars.push_back(b);
            step += 16;
        }
    }
    // Step times.
    double ms = 0;
    for (const Bar& b : ex.bars) {
        // A step is a quarter of a beat: 120 bpm gives 60000 / 120 / 4 = 125 ms. Times are summed
        // up, so a tempo change shifts all later bars.
        double stepMs = 60000.0 / b.bpm / 4;
        for (int k = 0; k < 16; ++k) {
            ex.stepMs.push_back(ms);
            ms += stepMs;
        }
    }
    // The extra entry is the end of the song, so step + length is a valid index for a note that
    // ends with the last bar.
    ex.stepMs.push_back(ms);

    // The lead: each bar's phrase comes from its part, its place in the phrase
    // and the song's seed, so repeated parts sing the same tune.
    int prevIdx = 7;
    for (size_t bi = 0; bi < ex.bars.size(); ++bi) {
        const Bar& b = ex.bars[bi];
        const Part& p = *b.part;
        // Must come before rhythms(), which knows no style "none" and would throw.
        if (p.lead == "none") continue;
        // Call and response: in two-bar turns the answer repeats the call.
        int phraseBar = b.indexInPart;
        // Bars 0 1 2 3 4 5 6 7 become 0 1 0 1 4 5 4 5. An answering bar gets the seed of its call
        // and so draws the same rhythm.
        if (p.sing == "alt") phraseBar = (b.indexInPart / 4) * 4 + (b.indexInPart % 2);
        Rng rng(s.seed ^ hashStr(p.name) ^ (static_cast<std::uint64_t>(phraseBar) * 0x9E37ull));
        const auto& rs = rhythms(p.lead);
        std::string mask = rs[rng.range(0, static_cast<int>(rs.size()) - 1)];
        std::vector<int> chord = {b.chord - 1, b.chord + 1, b.chord + 3};
        // A call starts on a random chord tone an octave up; an answer goes on from the last note
        // sung.
        int idx = (bi == 0 || phraseBar == b.indexInPart) ? chord[rng.range(0, 2)] + 7 : prevIdx;
        std::vector<int> onsets;
        for (int k = 0; k < 16; ++k)
            if (mask[k] == 'x') onsets.push_back(k);
        for (size_t oi = 0; oi < onsets.size(); ++oi) {
            int k = onsets[oi];
            // The last note runs at most to step 16, so no note crosses a bar line and chartJson()
            // finds it whole within one section.
            int next = oi + 1 < onsets.size() ? onsets[oi + 1] : 16;
            int len = next - k;
            if (p.lead == "melody" || p.lead == "chip") len = std::min(len, 4);
            if (p.lead == "stream") len = 1;
            // An opening to learn on: short taps only, no holds.
            if (p.lead == "taps") len = std::min(len, 2);
            if (oi > 0 || phraseBar != b.indexInPart) {
                // Move by a step or a third; land on chord tones on the beat.
                int move = rng.range(-2, 2);
                // A drawn 0 becomes a step up or down, so the line doesn't stand still except
                // through the snap or the clamp below.
                if (move == 0) move = rng.uniform() < 0.5 ? 1 : -1;
                idx += move;
                if (k % 4 == 0) {
                    // Looks for the nearest chord tone in three octaves. The strict comparison
                    // keeps the first of two equally near: for degree 1, index 8 lies between 7
                    // and 9 and becomes 7.
                    int best = idx, bestD = 99;
                    for (int c : chord)
                        for (int o = 0; o <= 14; o += 7) {
                            int d = std::abs(c + o - idx);
                            if (d < bestD) bestD = d, best = c + o;
                        }
                    idx = best;
                }
                // Comes after the snap, so the range wins over the chord tone: a best of 14 ends
                // as 13.
                idx = std::clamp(idx, 3, 13);
            }
            Note n;
            n.step = b.firstStep + k;
            n.length = len;
            n.pitch = scaleNote(s, idx) + 12;
            // Neighbouring scale steps fall in neighbouring lanes, wrapping after four: index 7 is
            // lane 3, index 8 is lane 0.
            n.lane = ((idx % 4) + 4) % 4;
            n.player = b.player;
            // The finer the position, the harder the chart: step 4 is in every chart, step 6 from
            // normal on, step 7 only in hard.
            n.minDifficulty = (k % 4 == 0) ? 0 : (k % 2 == 0 ? 1 : 2);
            if (p.lead == "holds" || p.lead == "sparse" || p.lead == "taps") n.minDifficulty = 0;
            if (p.has("altnote") && !b.player) n.type = "Alt Animation";
            // Set after the alternate type, so the bar's last note is gold even when the part has
            // both flags.
            if (p.has("gold") && !b.player && oi + 1 == onsets.size()) n.type = "Gold Note";
            ex.lead.push_back(n);
            prevIdx = idx;
        }
        if (p.has("jumps") && !onsets.empty() && onsets[0] == 0) {
            // The loop above has just added one note per onset, so this index is the bar's first
            // note. That holds only while nothing else is added for the bar before this point.
            Note j = ex.lead[ex.lead.size() - onsets.size()];
            j.pitch = scaleNote(s, prevIdx + 2) + 12;
            // Two lanes further, modulo four, is never the lane of the note it doubles.
            j.lane = (j.lane + 2) % 4;
            j.minDifficulty = 2;
            j.type = "";
            ex.lead.push_back(j);
        }
        if (p.has("hurt") && b.player) {
            // A hurt note on a free step of the player's bar, in a lane nobody sings then.
            for (int k : {6, 10, 14}) {
                // Uses the first free step of the three; a bar with notes on all of them gets no
                // hurt note.
                if (mask[k] == 'x') continue;
                Note h;
                h.step = b.firstStep + k;
                h.lane = (k / 2) % 4;
                h.player = true;
                h.minDifficulty = 1;
                h.type = "Hurt Note";
                // render() skips inaudible notes, so this one reaches the chart but not the voice
                // track.
                h.audible = false;
                ex.lead.push_back(h);
                break;
            }
        }
        if (p.has("hey") && b.indexInPart == p.bars - 1 && !onsets.empty()) {
            // Searches backwards for a plain note, passing over hurt notes and notes that already
            // have a type, and may go back beyond this bar.
            for (auto it = ex.lead.rbegin(); it != ex.lead.rend(); ++it)
                if (it->audible && it->type.empty()) {
                    it->type = "Hey!";
                    break;
                }
        }
    }
    // Jumps and hurt notes were added after the notes of their bar. Sorting puts them in time
    // order, which render() needs for its glides, and stability keeps a doubled note behind its
    // original.
    std::stable_sort(ex.lead.begin(), ex.lead.end(),
                     [](const Note& a, const Note& b) { return a.step < b.step; });
    return ex;
}

}  // namespace content
