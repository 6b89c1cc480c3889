#pragma once
// The compact score of a song (content/songs/<name>.score): tempo, key, parts
// made of bars with chords and playing styles, the form, and the chart-only
// extras (events, note types). expand() turns it into timed notes; the audio
// and the charts are both made from that one result, so every chart note falls
// on a note of the music.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace content {

struct ScoreEvent {
    int bar = 0, step = 0;
    std::string name, v1, v2;
};

struct Part {
    std::string name;
    int bars = 4;
    std::vector<int> chords{1};  // scale degrees 1..7, one per bar, cycled
    std::string drums = "beat", bass = "roots", lead = "melody", sing = "alt", pad = "on";
    std::vector<std::string> flags;  // hurt, gold, alt, hey, altnote, jumps
    bool has(const std::string& f) const;
};

struct Score {
    std::string song;
    double bpm = 120;
    int root = 57;  // MIDI note of the key's tonic (A3)
    std::string mode = "minor";
    std::uint64_t seed = 1;
    double speed[3] = {1.6, 2.0, 2.4};
    std::string player1 = "bf", player2 = "dad", player3, stage, arrowSkin, splashSkin;
    bool hasStage = false;
    std::string timbre = "voice";  // voice | chip
    std::string kit = "acoustic";  // acoustic | electro | chip
    bool eventsFile = false;       // events go to data/<song>/events.json instead of the charts
    std::map<std::string, Part> parts;
    std::vector<std::string> form;
    std::map<int, double> tempo;  // bar -> bpm from that bar on
    std::vector<ScoreEvent> events;
    std::string source;  // file name for messages
};

Score parseScore(const std::string& text, const std::string& sourceName);

// One played note. Steps are sixteenth notes counted from the song start.
struct Note {
    int step = 0, length = 1;  // length in steps
    int pitch = 60;            // MIDI
    int lane = 0;              // 0..3 for the chart
    bool player = false;       // sung by the player's side
    int minDifficulty = 0;     // 0 easy, 1 normal, 2 hard: the easiest chart that has it
    std::string type;          // note type for the chart ("" plain)
    bool audible = true;       // false for chart-only notes (hurt notes)
};

struct Bar {
    int firstStep = 0;
    int chord = 1;  // degree
    const Part* part = nullptr;
    int indexInPart = 0;
    bool player = false;  // whose section it is
    bool altAnim = false;
    double bpm = 120;  // tempo of this bar
};

struct Expanded {
    std::vector<Bar> bars;
    std::vector<Note> lead;      // the sung line, both sides
    std::vector<double> stepMs;  // start time of every step, plus one past the end
    double lengthMs() const { return stepMs.empty() ? 0 : stepMs.back(); }
    int steps() const { return static_cast<int>(stepMs.size()) - 1; }
};

Expanded expand(const Score& s);

// Scale helpers shared by the renderer.
int scaleNote(const Score& s, int degreeIndex);           // degree index 0 = tonic, 7 = octave
std::vector<int> chordNotes(const Score& s, int degree);  // triad, MIDI, around the tonic's octave

}  // namespace content
