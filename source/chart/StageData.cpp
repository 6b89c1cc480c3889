/*
 * Loads a stage file, drops or zeroes the values a stage cannot use, and remembers which asset
 * folder the next song needs. loadDirectory picks a stage id from the song record, getStageFile
 * finds and parses the file, and checked filters it before the caller sees it. The shared state is
 * forceNextDirectory, which loadDirectory overwrites even when the stage file fails to load, so a
 * folder from an earlier song does not linger.
 */
#include "chart/StageData.hpp"

#include <cmath>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

std::optional<std::string> StageData::forceNextDirectory;

namespace {

// Positions further out than this are no place on any stage (and would
// overflow the integer pixel maths of the sprites placed there).
constexpr double POSITION_LIMIT = 1e6;
// A zoom outside this range shows nothing useful, and 0 divides by zero.
constexpr double ZOOM_MIN = 0.05;
constexpr double ZOOM_MAX = 20;

// The message reads: file, quoted field, what, then the fallback after a semicolon. So the text in
// what must read on from the field name, and fallback must tell what is used instead.
void complain(const std::string& file, const std::string& field, const std::string& what,
              const std::string& fallback) {
    FLX_TRACE(file << ": \"" << field << "\" " << what << "; " << fallback);
}

// Gives the type with its article, so that callers can put it straight after "is ", as in "is a
// text, not [x, y]".
std::string typeName(const flx::Dynamic& v) {
    if (v.isBool()) return "a boolean";
    if (v.isNumber()) return "a number";
    if (v.isString()) return "a text";
    if (v.isArray()) return "a list";
    if (v.isRecord()) return "an object";
    return "null";
}

// An [x, y] position: a missing element reads as 0, a wrong one too.
void checkPosition(flx::Dynamic& stage, const std::string& file, const char* key) {
    flx::Dynamic p = stage.get(key);
    // A missing key and an explicit null both end here with the stage unchanged, since a reader
    // sees null in either case.
    if (p.isNull()) {
        complain(file, key, "is missing", "the character keeps its default place");
        return;
    }
    if (!p.isArray()) {
        complain(file, key, "is " + typeName(p) + ", not [x, y]", "the character keeps its default place");
        // Removed, not zeroed: a reader then finds null and applies its default, where [0, 0]
        // would count as a real position.
        stage.remove(key);
        return;
    }
    // Looks at the first two elements only. A list of one number, such as [100], passes without a
    // trace and keeps its length.
    for (int i = 0; i < p.size() && i < 2; ++i) {
        const flx::Dynamic v = p.at(i);
        const std::string field = std::string(key) + "[" + std::to_string(i) + "]";
        if (!v.isNumber()) {
            complain(file, field, "is " + typeName(v) + ", not a number", "using 0");
            p.setAt(i, 0.0);
        } else if (!std::isfinite(v.asFloat()) || std::fabs(v.asFloat()) > POSITION_LIMIT) {
            // The finite test is needed beside the limit, because NaN compares false with any
            // number and would slip past the limit alone.
            complain(file, field, "is out of range", "using 0");
            p.setAt(i, 0.0);
        }
    }
    // Stored back under its key, so that the repairs count whether get handed out a copy or the
    // stage's own list.
    stage.set(key, p);
}

}  // namespace

// Each field is judged by itself, so one wrong value does not cost the stage its other settings.
// An absent field is passed over in silence, except for the three positions, whose absence is
// traced.
StageSpec StageData::checked(StageSpec stage, const std::string& file) {
    if (!stage.isRecord()) {
        FLX_TRACE(file << ": a stage file holds an object, not " << typeName(stage) << "; using the defaults");
        return flx::Dynamic::record();
    }
    if (stage.has("directory")) {
        const flx::Dynamic dir = stage.get("directory");
        // An explicit null is neither traced nor removed, as it reads the same as a missing key.
        if (!dir.isNull() && !dir.isString()) {
            complain(file, "directory", "is " + typeName(dir) + ", not a text", "using the shared folder");
            stage.remove("directory");
        } else if (dir.isString()) {
            // A result here is the reason for the refusal, which goes into the trace; no result
            // means the folder name may stay.
            if (auto why = flx::AssetPath::problem(dir.str())) {
                complain(file, "directory", "is refused (" + *why + ")", "using the shared folder");
                stage.remove("directory");
            }
        }
    }
    if (stage.has("defaultZoom")) {
        const flx::Dynamic zoom = stage.get("defaultZoom");
        if (!zoom.isNumber()) {
            complain(file, "defaultZoom", "is " + typeName(zoom) + ", not a number", "using the default zoom");
            stage.remove("defaultZoom");
        } else if (!(zoom.asFloat() >= ZOOM_MIN && zoom.asFloat() <= ZOOM_MAX)) {
            // Both ends of the range are accepted. The negated test also brings NaN here.
            complain(file, "defaultZoom", "is out of range", "using the default zoom");
            stage.remove("defaultZoom");
        }
    }
    if (stage.has("isPixelStage") && !stage.get("isPixelStage").isBool()) {
        complain(file, "isPixelStage", "is " + typeName(stage.get("isPixelStage")) + ", not true or false",
                 "using false");
        stage.remove("isPixelStage");
    }
    for (const char* key : {"boyfriend", "girlfriend", "opponent"}) checkPosition(stage, file, key);
    return stage;
}

StageSpec StageData::getStageFile(const std::string& stage) {
    const std::string name = "stages/" + stage + ".json";
    const std::string modFile = Paths::mods(name);
    // The choice is made by existence alone. A mods file that exists but does not parse raises its
    // error; the packaged file is not tried in its place.
    const std::string file =
        flx::FileSystem::isFile(modFile) ? modFile : flx::AssetPath::join("assets", name);
    const auto text = flx::FileSystem::getContent(file);
    if (!text) throw flx::AssetError("Could not read stage file: " + file);
    return checked(flx::Json::parse(*text, file), file);
}

std::string StageData::defaultStageOf(const std::string& songId) {
    // Keys are matched exactly against the path form of a song name, which is why loadDirectory
    // formats the name first. A variant needs its own row, as "pollwick-nice" has beside
    // "pollwick".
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
    // The chart's own stage comes first, then the default for its song name, and the plain "stage"
    // when the record has neither.
    if (!given.isNull())
        stage = given.isString() ? given.str() : given.asString();
    else if (!song.get("song").isNull())
        stage = defaultStageOf(Paths::formatToSongPath(song.get("song").asString()));
    else
        stage = "stage";

    // Without a readable stage file the song still plays, from the shared folder.
    flx::Dynamic directory;
    // On either caught error directory stays null, and the assignment after the block then clears
    // forceNextDirectory.
    try {
        directory = getStageFile(stage).get("directory");
    } catch (const flx::AssetError& e) {
        FLX_TRACE(e.what() << "; using the shared folder");
    } catch (const flx::JsonError& e) {
        FLX_TRACE(e.what() << "; using the shared folder");
    }
    forceNextDirectory = directory.isNull() ? std::nullopt : std::optional<std::string>(directory.asString());
}

// Scripts see an unset folder as null, and writing null unsets it; any other value is stored as
// text.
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
