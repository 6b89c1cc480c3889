#include "chart/StageData.hpp"

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

std::optional<std::string> StageData::forceNextDirectory;

StageSpec StageData::getStageFile(const std::string& stage) {
    const std::string name = "stages/" + stage + ".json";
    const std::string modFile = Paths::mods(name);
    const std::string file =
        flx::FileSystem::isFile(modFile) ? modFile : flx::AssetPath::join("assets", name);
    const auto text = flx::FileSystem::getContent(file);
    if (!text) throw flx::AssetError("Could not read stage file: " + file);
    return flx::Json::parse(*text, file);
}

std::string StageData::defaultStageOf(const std::string& songId) {
    static const std::pair<const char*, const char*> table[] = {
        {"brindo", "tresk"},        {"tashpol", "tresk"},
        {"krombel", "ghastel"},     {"vendish", "ghastel"},
        {"wraskel", "ghastel"},     {"kabrim", "pollwick"},
        {"pollwick", "pollwick"},   {"pollwick-nice", "pollwick"},
        {"quimble", "pollwick"},    {"zendle", "vorrel"},
        {"brisp", "vorrel"},        {"drusk-pallow", "vorrel"},
        {"sorrath", "lannet"},      {"plenko", "lannet"},
        {"spindrel", "lannetEvil"}, {"brell-gavrosk", "treskEvil"},
    };
    for (const auto& [song, stage] : table)
        if (songId == song) return stage;
    return "stage";
}

void StageData::loadDirectory(const ChartSong& song) {
    std::string stage;
    const flx::Dynamic given = song.get("stage");
    if (!given.isNull())
        stage = given.isString() ? given.str() : given.asString();
    else if (!song.get("song").isNull())
        stage = defaultStageOf(Paths::formatToSongPath(song.get("song").asString()));
    else
        stage = "stage";

    // Without a readable stage file the song still plays, from the shared folder.
    flx::Dynamic directory;
    try {
        directory = getStageFile(stage).get("directory");
    } catch (const flx::AssetError& e) {
        FLX_TRACE(e.what() << "; using the shared folder");
    } catch (const flx::JsonError& e) {
        FLX_TRACE(e.what() << "; using the shared folder");
    }
    forceNextDirectory = directory.isNull() ? std::nullopt : std::optional<std::string>(directory.asString());
}

FLX_STATICS(StageData) {
    staticField(
        "forceNextDirectory",
        [] {
            return StageData::forceNextDirectory ? flx::Dynamic(*StageData::forceNextDirectory)
                                                 : flx::Dynamic();
        },
        [](const flx::Dynamic& v) {
            StageData::forceNextDirectory =
                v.isNull() ? std::nullopt : std::optional<std::string>(v.asString());
        });
    staticMethod("getStageFile", &StageData::getStageFile);
    staticMethod("loadDirectory", &StageData::loadDirectory);
}
