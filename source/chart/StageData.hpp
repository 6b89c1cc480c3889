#pragma once
// Stage files and the asset folder of the next song's stage.
#include <optional>
#include <string>

#include "chart/ChartSong.hpp"
#include "chart/StageSpec.hpp"

struct StageData {
    // The asset folder the next way into song play is to use (null: "shared").
    static std::optional<std::string> forceNextDirectory;

    // mods/stages/<stage>.json, else assets/stages/<stage>.json, parsed.
    // Throws flx::AssetError when neither exists, flx::JsonError (file, line,
    // column) on bad JSON, flx::UnsafePathError for an id that leaves stages/.
    // The values a stage file gives, each checked: a wrong type, a value out of
    // range or an unsafe "directory" is traced with the file and the field and
    // left out (the reader's default applies); a bad position element reads as
    // 0. A document that is not an object gives an empty record.
    static StageSpec getStageFile(const std::string& stage);
    static StageSpec checked(StageSpec stage, const std::string& file);
    // Reads the stage file of the chart's stage ("stage" when it is not null,
    // else the default of its song) and keeps its "directory".
    static void loadDirectory(const ChartSong& song);
    // The stage whose folder a song without "stage" uses.
    static std::string defaultStageOf(const std::string& songId);
};
