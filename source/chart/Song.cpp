#include "chart/Song.hpp"

#include <stdexcept>

#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "chart/StageData.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"

int Section::COPYCAT = 0;

namespace {

// The packaged chart text: a registered asset, else the plain file that a
// default-library id names.
std::string packagedText(const std::string& id) {
    if (flx::Assets::exists(id, flx::AssetType::TEXT))
        if (auto text = flx::Assets::getText(id)) return std::move(*text);
    const std::string file = flx::Assets::parseId(id).id;
    if (flx::FileSystem::isFile(file))
        if (auto text = flx::FileSystem::getContent(file)) return std::move(*text);
    throw flx::AssetError("Could not read chart file: " + id);
}

// The file on disk a packaged chart's id reads, as packagedText finds it;
// empty when there is none.
std::string packagedFile(const std::string& id) {
    if (flx::Assets::exists(id, flx::AssetType::TEXT))
        if (auto path = flx::Assets::resolvePath(id)) return *path;
    const std::string file = flx::Assets::parseId(id).id;
    return flx::FileSystem::isFile(file) ? file : std::string();
}

// A chart read a piece at a time: a large one's text is not held beside its
// values. Only where the whole text would read the same: one record, and no
// "}" after it (the whole text is cut after its last one); nullopt for
// anything else, which is then read whole, its faults named.
std::optional<flx::Dynamic> readInPieces(const std::string& path) {
    flx::FileSystem::FileReader file(path);
    if (!file.isOpen()) return std::nullopt;
    std::string rest;
    auto root = flx::Json::parseLeading([&file](char* to, std::size_t n) { return file.read(to, n); }, rest);
    if (!root || !root->isRecord() || rest.find('}') != std::string::npos) return std::nullopt;
    return root;
}

// A chart's whole text. Whatever follows the last "}" is dropped; the leading
// blanks stay so the parser's line and column match the file. The string
// itself is cut (and read in place, no copy of a large chart), the rest kept
// aside.
flx::Dynamic readWhole(std::string raw, const std::string& source) {
    const std::size_t close = raw.find_last_of('}');
    const std::size_t keep = close == std::string::npos ? 0 : close + 1;
    const std::string rest = raw.substr(keep);
    raw.resize(keep);
    try {
        return flx::Json::parse(raw, source);
    } catch (const flx::JsonError&) {
        // Cut short, a truncated file reads as "empty" or as broken at its last
        // "}": the whole text names where it really ends.
        if (!rest.empty()) flx::Json::parse(raw + rest, source);
        throw;
    }
}

// The "song" object of a parsed chart, marked valid.
ChartSong songOf(const flx::Dynamic& root, const std::string& sourceName) {
    ChartSong song = root.get("song");
    if (!song.isRecord()) throw std::runtime_error(sourceName + ": the chart has no \"song\" object");
    song.set("validScore", true);
    return song;
}

}  // namespace

Song::Song(std::string song_, flx::Dynamic notes_, double bpm_)
    : song(std::move(song_)), notes(std::move(notes_)), bpm(bpm_) {}

Section::Section(int length) : lengthInSteps(length) {}

ChartSong Song::loadFromJson(const std::string& jsonInput, const std::optional<std::string>& folder) {
    const std::string name = Paths::formatToSongPath(jsonInput);
    const std::string dir = Paths::formatToSongPath(folder.value_or(""));
    // A missing folder leaves data/<name>.json (one separator, not two).
    const std::string file = "data/" + (dir.empty() ? "" : dir + "/") + name + ".json";

    const std::string modFile = Paths::mods(file);
    const bool modded = flx::FileSystem::isFile(modFile);
    const std::string source = modded ? modFile : Paths::getPath(file, flx::AssetType::TEXT);
    std::optional<flx::Dynamic> root = readInPieces(modded ? modFile : packagedFile(source));
    // An existing mods file ends the search, even when it is empty.
    if (!root)
        root = readWhole(modded ? flx::FileSystem::getContent(modFile).value_or("") : packagedText(source),
                         source);
    ChartSong songJson = songOf(*root, source);
    if (jsonInput != "events") StageData::loadDirectory(songJson);
    return songJson;
}

ChartSong Song::parseJSONshit(const std::string& rawJson, const std::string& sourceName) {
    return songOf(flx::Json::parse(rawJson, sourceName), sourceName);
}

ChartSong Song::parseChart(std::string_view rawJson, const std::string& sourceName) {
    return songOf(flx::Json::parse(rawJson, sourceName), sourceName);
}

FLX_CLASS(Song, flx::Object) {
    field("song", &Song::song);
    field("notes", &Song::notes);
    field("bpm", &Song::bpm);
    field("needsVoices", &Song::needsVoices);
    field("arrowSkin", &Song::arrowSkin);
    field("splashSkin", &Song::splashSkin);
    field("speed", &Song::speed);
    field("stage", &Song::stage);
    field("player1", &Song::player1);
    field("player2", &Song::player2);
    field("player3", &Song::player3);
    staticMethod("loadFromJson",
                 [](const std::string& jsonInput, const flx::Dynamic& folder) {
                     return Song::loadFromJson(
                         jsonInput,
                         folder.isNull() ? std::nullopt : std::optional<std::string>(folder.asString()));
                 },
                 {flx::Dynamic()});
    staticMethod("parseJSONshit", [](const std::string& rawJson) { return Song::parseJSONshit(rawJson); });
    constructor<std::string, flx::Dynamic, double>();
}

FLX_CLASS(Section, flx::Object) {
    field("sectionNotes", &Section::sectionNotes);
    field("lengthInSteps", &Section::lengthInSteps);
    field("typeOfSection", &Section::typeOfSection);
    field("mustHitSection", &Section::mustHitSection);
    staticField("COPYCAT", &Section::COPYCAT);
    constructor<int>({16});
}
