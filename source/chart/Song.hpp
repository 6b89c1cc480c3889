#pragma once
// Chart files: data/<song>/<song><difficulty suffix>.json (mods/ first), the
// events file data/<song>/events.json and the editor's autosave text. Charts
// stay untyped records after reading; a missing key reads as null and each
// reader applies its own fallback.
//
//   ChartSong     {"song", "notes", "bpm", "needsVoices", "arrowSkin", "splashSkin",
//                  "player1", "player2", "player3", "stage", "speed", "validScore"}
//   ChartSection  {"sectionNotes", "lengthInSteps", "typeOfSection", "mustHitSection",
//                  "changeBPM", "bpm", "altAnim"}
//   ChartNoteEntry [time ms, lane, sustain ms, note type] or, with a negative
//                  lane, an event [time ms, -1, name, value 1, value 2]
#include <optional>
#include <string>
#include <string_view>

#include "chart/ChartNoteEntry.hpp"
#include "chart/ChartSection.hpp"
#include "chart/ChartSong.hpp"
#include "core/Object.hpp"

// The chart's song record as a class. The game itself never builds one (charts
// stay records); the class names the fields for scripts and holds the readers.
class Song : public flx::Object {
public:
    Song(std::string song, flx::Dynamic notes, double bpm);

    std::string song;
    flx::Dynamic notes = flx::Dynamic::array();
    double bpm = 0;
    bool needsVoices = true;
    std::optional<std::string> arrowSkin;
    std::optional<std::string> splashSkin;
    double speed = 1;
    std::optional<std::string> stage;
    std::string player1 = "bf";
    std::string player2 = "dad";
    std::string player3 = "gf";

    // Reads mods/data/<folder>/<jsonInput>.json, else the packaged
    // data/<folder>/<jsonInput>.json (both names formatted as song paths),
    // cuts whatever follows the last "}", parses it and, unless jsonInput is
    // "events", sets the next stage's asset folder (StageData::loadDirectory).
    // Throws: flx::AssetError for a missing file, flx::JsonError (file, line,
    // column) for bad JSON, flx::UnsafePathError for a name that leaves data/.
    static ChartSong loadFromJson(const std::string& jsonInput,
                                  const std::optional<std::string>& folder = std::nullopt);
    // The "song" object of the text, with "validScore" set to true. Throws
    // flx::JsonError naming sourceName, or std::runtime_error when the text
    // has no "song" object.
    static ChartSong parseJSONshit(const std::string& rawJson, const std::string& sourceName = "chart");
    // The same, read in place.
    static ChartSong parseChart(std::string_view rawJson, const std::string& sourceName = "chart");
};

// One section as a class; like Song, only for scripts.
class Section : public flx::Object {
public:
    explicit Section(int lengthInSteps = 16);

    flx::Dynamic sectionNotes = flx::Dynamic::array();
    int lengthInSteps = 16;
    int typeOfSection = 0;
    bool mustHitSection = true;

    static int COPYCAT;
};
