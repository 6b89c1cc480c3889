/*
 * Turns short asset keys into paths or loaded objects, preferring a file under mods/ to the
 * packaged one. Packaged keys go through getPath, which tries the current level's library, then
 * the shared one, then the plain assets folder. Decoded mod pictures and sounds stay in two static
 * maps. Between beginSongLookups and endSongLookups, answers about mod files and finished atlases
 * are remembered as well, so files added or removed during a song go unnoticed until the next
 * begin or end.
 */
#include "core/Paths.hpp"

#include <cctype>
#include <unordered_map>

#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"

using flx::AssetPath::check;
using flx::FileSystem::isFile;

// Pictures are keyed by their short key, sounds by the whole file path.
std::map<std::string, flx::Ref<flx::FlxGraphic>> Paths::customImagesLoaded;
std::map<std::string, flx::Ref<flx::SoundData>> Paths::customSoundsLoaded;
std::optional<std::string> Paths::currentLevel;

namespace {

// Answers remembered for the length of one song. Both maps are filled only while active is true
// and emptied at either end.
struct SongLookups {
    bool active = false;
    std::unordered_map<std::string, bool> files;
    // May hold null, which stands for an atlas already looked for and not found.
    std::unordered_map<std::string, flx::Ref<flx::FlxAtlasFrames>> atlases;
};

SongLookups& songLookups() {
    static SongLookups s;
    return s;
}

// Whether a mods/ file exists; asked of the disk once per song while one plays.
bool modsFile(const std::string& path) {
    SongLookups& s = songLookups();
    if (!s.active) return isFile(path);
    // One lookup serves both cases: a new path is inserted and then filled from the disk, a known
    // one keeps its first answer, false included.
    auto [it, inserted] = s.files.try_emplace(path, false);
    if (inserted) it->second = isFile(path);
    return it->second;
}

// The cached decode of a mods/ sound file. A file that does not decode is
// not cached: it is traced and null comes back, so callers use the packaged one.
flx::Ref<flx::SoundData> customSound(const std::string& file) {
    auto it = Paths::customSoundsLoaded.find(file);
    if (it != Paths::customSoundsLoaded.end()) return it->second;
    flx::Ref<flx::SoundData> data = flx::SoundData::fromFile(file);
    if (!data) {
        FLX_TRACE("Could not decode " << file << "; skipped");
        return nullptr;
    }
    Paths::customSoundsLoaded[file] = data;
    return data;
}

// The result is either decoded sound data from mods/ or the path of the packaged sound, so the
// receiver must accept both.
flx::Dynamic modsOrPackaged(const std::string& folder, const std::string& key, flx::AssetType type,
                            const Paths::Library& library) {
    const std::string modFile = Paths::mods(folder + "/" + key + "." + Paths::SOUND_EXT);
    if (modsFile(modFile))
        if (flx::Ref<flx::SoundData> data = customSound(modFile)) return flx::Dynamic(data);
    return flx::Dynamic(Paths::getPath(folder + "/" + key + "." + Paths::SOUND_EXT, type, library));
}

// Song "Boss Fight" with track "Inst" looks for songs/boss-fight/Inst under mods/, then names
// songs:assets/songs/boss-fight/Inst, each with the sound extension. The packaged path is returned
// without testing that it exists.
flx::Dynamic songTrack(const std::string& song, const char* track) {
    const std::string folder = Paths::formatToSongPath(song);
    const std::string modFile = Paths::modsSongs(folder + "/" + track);
    if (modsFile(modFile))
        if (flx::Ref<flx::SoundData> data = customSound(modFile)) return flx::Dynamic(data);
    // The packaged path is put together by hand, past getPath and its check, so the folder is
    // checked here.
    check(folder);
    return flx::Dynamic("songs:assets/songs/" + folder + "/" + track + "." + Paths::SOUND_EXT);
}

// Picture and description are looked up separately, so a mod may replace one and keep the packaged
// other.
template <class Build>
flx::Ref<flx::FlxAtlasFrames> atlasUncached(const std::string& key, const Paths::Library& library,
                                            const char* ext, Build build) {
    flx::FlxGraphicAsset graphic;
    if (flx::Ref<flx::FlxGraphic> custom = Paths::addCustomGraphic(key))
        graphic = custom;
    else
        graphic = Paths::image(key, library);
    const std::string modDescription = Paths::mods("images/" + key + "." + ext);
    // Holds two kinds of text: the content of a mod's description, or the path of the packaged
    // one. The builder gets either through the same parameter.
    std::string description;
    if (modsFile(modDescription))
        description = flx::FileSystem::getContent(modDescription).value_or("");
    else
        description = Paths::getPath("images/" + key + "." + ext, flx::AssetType::TEXT, library);
    return build(graphic, description);
}

// One answer per key while a song plays (a missing atlas too).
template <class Build>
flx::Ref<flx::FlxAtlasFrames> atlas(const std::string& key, const Paths::Library& library, const char* ext,
                                    Build build) {
    SongLookups& s = songLookups();
    if (!s.active) return atlasUncached(key, library, ext, build);
    // The id joins key, extension and library by line breaks, such as "boss", "xml" and "shared".
    // The extension keeps the two atlas formats apart. The current level is not part of it, so the
    // level should be set before the lookups begin.
    std::string id = key;
    id += '\n';
    id += ext;
    if (library) id += '\n' + *library;
    auto it = s.atlases.find(id);
    if (it != s.atlases.end()) return it->second;
    flx::Ref<flx::FlxAtlasFrames> found = atlasUncached(key, library, ext, build);
    s.atlases.emplace(std::move(id), found);
    return found;
}

}  // namespace

// Clears before switching on, so that a second begin without an end still starts from fresh
// answers.
void Paths::beginSongLookups() {
    SongLookups& s = songLookups();
    s.files.clear();
    s.atlases.clear();
    s.active = true;
}

// Lets go of the remembered atlases; the decoded pictures and sounds in the two static maps stay.
void Paths::endSongLookups() {
    SongLookups& s = songLookups();
    s.active = false;
    s.files.clear();
    s.atlases.clear();
}

bool Paths::songLookupsActive() {
    return songLookups().active;
}

// Lower-cased here because getPath puts the name into the path unchanged and compares it with
// "shared".
void Paths::setCurrentLevel(const std::string& name) {
    currentLevel = flx::toLowerAscii(name);
}

// With level "week2", images/a.png is tried as week2:assets/week2/images/a.png, then
// shared:assets/shared/images/a.png, and ends as assets/images/a.png. That last path is returned
// untested, so a result is no proof that the file exists.
std::string Paths::getPath(const std::string& file, AssetType type, const Library& library) {
    check(file);
    // A named library is final: neither the level nor the shared library is tried after it.
    if (library) return getLibraryPath(file, library);
    if (currentLevel) {
        // At level "shared" the next lookup is the same one, so this one is left out.
        if (*currentLevel != "shared") {
            const std::string levelPath = getLibraryPathForce(file, *currentLevel);
            if (flx::Assets::exists(levelPath, type)) return levelPath;
        }
        const std::string sharedPath = getLibraryPathForce(file, "shared");
        if (flx::Assets::exists(sharedPath, type)) return sharedPath;
    }
    return getPreloadPath(file);
}

// No library, "preload" and "default" all mean the plain assets folder; other names get their own
// prefix and folder.
std::string Paths::getLibraryPath(const std::string& file, const Library& library) {
    const std::string lib = library.value_or("preload");
    return lib == "preload" || lib == "default" ? getPreloadPath(file) : getLibraryPathForce(file, lib);
}

// The library appears twice, as prefix and as folder: "shared" with a.txt gives
// shared:assets/shared/a.txt. The name is checked because it becomes part of the path.
std::string Paths::getLibraryPathForce(const std::string& file, const std::string& library) {
    check(library);
    return library + ":assets/" + library + "/" + file;
}

std::string Paths::getPreloadPath(const std::string& file) {
    return "assets/" + file;
}

std::string Paths::file(const std::string& f, AssetType type, const Library& library) {
    return getPath(f, type, library);
}
std::string Paths::txt(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".txt", AssetType::TEXT, library);
}
std::string Paths::xml(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".xml", AssetType::TEXT, library);
}
std::string Paths::json(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".json", AssetType::TEXT, library);
}
// Unlike the data helpers above, this adds no folder, so the key must carry its own.
std::string Paths::lua(const std::string& key, const Library& library) {
    return getPath(key + ".lua", AssetType::TEXT, library);
}

// Libraries and the current level play no part here: without a mod file the packaged path is
// returned, whether or not it exists.
std::string Paths::video(const std::string& key) {
    const std::string modFile = modsVideo(key);
    if (modsFile(modFile)) return modFile;
    return flx::AssetPath::join("assets/videos", key + "." + VIDEO_EXT);
}

flx::Dynamic Paths::sound(const std::string& key, const Library& library) {
    return modsOrPackaged("sounds", key, AssetType::SOUND, library);
}

// The drawn number is appended to the key: "hit" with a draw of 2 asks for "hit2". The numbered
// files must therefore exist for the whole range.
flx::Dynamic Paths::soundRandom(const std::string& key, int min, int max, const Library& library) {
    return sound(key + std::to_string(flx::FlxG::random.int_(min, max)), library);
}

flx::Dynamic Paths::music(const std::string& key, const Library& library) {
    return modsOrPackaged("music", key, AssetType::MUSIC, library);
}

flx::Dynamic Paths::musicRandom(const std::string& key, int min, int max, const Library& library) {
    return music(key + std::to_string(flx::FlxG::random.int_(min, max)), library);
}

flx::Dynamic Paths::voices(const std::string& song) {
    return songTrack(song, "Voices");
}
flx::Dynamic Paths::inst(const std::string& song) {
    return songTrack(song, "Inst");
}

// Takes a whole file path, not a key, and asks the disk directly even while a song plays. Null
// means that the file is missing or does not decode; a decoded one is shared with the other sound
// lookups.
flx::Ref<flx::SoundData> Paths::returnSongFile(const std::string& f) {
    check(f);
    if (!isFile(f)) return nullptr;
    return customSound(f);
}

// Gives back a loaded graphic for a mod picture, otherwise a path that is still to be loaded.
flx::FlxGraphicAsset Paths::image(const std::string& key, const Library& library) {
    if (flx::Ref<flx::FlxGraphic> custom = addCustomGraphic(key)) return custom;
    return getPath("images/" + key + ".png", AssetType::IMAGE, library);
}

// Three places in order: mods/, the assets folder on disk, then the asset system through getPath.
// ignoreMods leaves out only the first. Nothing is cached, so the text is read again on each call.
std::optional<std::string> Paths::getTextFromFile(const std::string& key, bool ignoreMods) {
    check(key);
    if (!ignoreMods && modsFile(mods(key))) return flx::FileSystem::getContent(mods(key));
    if (isFile("assets/" + key)) return flx::FileSystem::getContent("assets/" + key);
    return flx::Assets::getText(getPath(key, AssetType::TEXT));
}

std::string Paths::font(const std::string& key) {
    return flx::AssetPath::join("assets/fonts", key);
}

bool Paths::fileExists(const std::string& key, AssetType type, bool, const Library&) {
    // The editors ask on every key of a typed name, ".." and "/" included.
    if (auto why = flx::AssetPath::problem(key)) {
        FLX_TRACE("No file for \"" << key << "\": " << *why);
        return false;
    }
    if (modsFile(mods(key))) return true;
    // The type steers which library getPath settles on, but the final test takes a file of any
    // type.
    return flx::Assets::exists(getPath(key, type), AssetType::ANY);
}

// The description is the .xml beside the picture in images/. During a song, repeated calls return
// the same frames object, so a change made to it reaches every user.
flx::Ref<flx::FlxAtlasFrames> Paths::getSparrowAtlas(const std::string& key, const Library& library) {
    return atlas(key, library, "xml", [](const flx::FlxGraphicAsset& g, const std::string& d) {
        return flx::FlxAtlasFrames::fromSparrow(g, d);
    });
}

// Same path as the Sparrow form, with a .txt description and the other parser.
flx::Ref<flx::FlxAtlasFrames> Paths::getPackerAtlas(const std::string& key, const Library& library) {
    return atlas(key, library, "txt", [](const flx::FlxGraphicAsset& g, const std::string& d) {
        return flx::FlxAtlasFrames::fromSpriteSheetPacker(g, d);
    });
}

// "Boss Fight" becomes "boss-fight". Song folders must be named this way to be found.
std::string Paths::formatToSongPath(const std::string& path) {
    std::string out = flx::toLowerAscii(path);
    for (char& c : out)
        if (c == ' ') c = '-';
    return out;
}

flx::Ref<flx::FlxGraphic> Paths::addCustomGraphic(const std::string& key) {
    const std::string modFile = modsImages(key);
    // Asked before the cache, so outside a song a picture deleted from mods/ is no longer served
    // from memory.
    if (!modsFile(modFile)) return nullptr;
    auto it = customImagesLoaded.find(key);
    if (it != customImagesLoaded.end()) return it->second;
    // Decoded now, not when first drawn: a mod's broken picture must fall back
    // to the packaged one rather than show nothing. Its pixels still leave
    // the CPU once uploaded.
    flx::Ref<flx::BitmapData> bitmap = flx::BitmapData::fromFile(modFile);
    if (!bitmap) {
        FLX_TRACE("Could not decode " << modFile << "; using the packaged image");
        return nullptr;
    }
    flx::Ref<flx::FlxGraphic> graphic = flx::FlxGraphic::fromBitmapData(bitmap);
    // The cache below hands this graphic out again later, so it has to survive the framework's own
    // clean-up between states.
    graphic->persist = true;
    // Only a success is stored; a picture that does not decode is tried and traced again on the
    // next call.
    customImagesLoaded[key] = graphic;
    return graphic;
}

// Every mods helper ends here, so this one test covers them all. A refused key is traced instead
// of throwing, because half-typed names are normal in the editors.
std::string Paths::mods(const std::string& key) {
    if (key.empty()) return "mods/";
    // A name on its way to being typed: no path, so no file is found.
    if (auto why = flx::AssetPath::problem(key)) {
        FLX_TRACE("No mods file for \"" << key << "\": " << *why);
        return "";
    }
    return flx::AssetPath::join("mods", key);
}
std::string Paths::modsJson(const std::string& key) {
    return mods("data/" + key + ".json");
}
std::string Paths::modsVideo(const std::string& key) {
    return mods("videos/" + key + "." + VIDEO_EXT);
}
std::string Paths::modsMusic(const std::string& key) {
    return mods("music/" + key + "." + SOUND_EXT);
}
std::string Paths::modsSounds(const std::string& key) {
    return mods("sounds/" + key + "." + SOUND_EXT);
}
std::string Paths::modsSongs(const std::string& key) {
    return mods("songs/" + key + "." + SOUND_EXT);
}
std::string Paths::modsImages(const std::string& key) {
    return mods("images/" + key + ".png");
}
// Looks in images/, beside the picture it describes, whereas xml() looks in data/. The same holds
// for modsTxt and txt().
std::string Paths::modsXml(const std::string& key) {
    return mods("images/" + key + ".xml");
}
std::string Paths::modsTxt(const std::string& key) {
    return mods("images/" + key + ".txt");
}

namespace {
// An unknown type name counts as text and raises no error.
Paths::AssetType typeNamed(const std::string& name) {
    return flx::assetTypeFromName(name).value_or(flx::AssetType::TEXT);
}
// A script's null means no library, which lets getPath search the level and shared libraries.
Paths::Library optLibrary(const flx::Dynamic& d) {
    return d.isNull() ? std::nullopt : Paths::Library(d.asString());
}
// Scripts receive the loaded graphic if there is one, otherwise the asset id as a string.
flx::Dynamic graphicOrId(const flx::FlxGraphicAsset& a) {
    if (a.graphic) return flx::Dynamic(a.graphic);
    return flx::Dynamic(a.id);
}
}  // namespace

// Registers the calls for scripts. The small wrappers exist because scripts pass type names and
// may pass null: they turn these into the C++ type and optional library, and a left-out library
// arrives as null.
FLX_STATICS(Paths) {
    staticField(
        "currentLevel",
        [] { return Paths::currentLevel ? flx::Dynamic(*Paths::currentLevel) : flx::Dynamic(); },
        [](const flx::Dynamic& v) {
            // A library name becomes part of every path: refused unless safe.
            if (!v.isNull()) check(v.asString());
            // Stored exactly as given, without the lower-casing of setCurrentLevel, so a script
            // must write the name as the library has it.
            Paths::currentLevel = v.isNull() ? std::nullopt : std::optional<std::string>(v.asString());
        });
    scriptWritable({"currentLevel"});
    staticField("customImagesLoaded", &Paths::customImagesLoaded);
    staticField("customSoundsLoaded", &Paths::customSoundsLoaded);
    staticMethod("setCurrentLevel", &Paths::setCurrentLevel);
    staticMethod("getPath",
                 [](const std::string& file, const std::string& type, const flx::Dynamic& library) {
                     return Paths::getPath(file, typeNamed(type), optLibrary(library));
                 },
                 {flx::Dynamic()});
    staticMethod("getLibraryPath",
                 [](const std::string& file, const flx::Dynamic& library) {
                     return Paths::getLibraryPath(file, optLibrary(library));
                 },
                 {flx::Dynamic()});
    staticMethod("getLibraryPathForce", &Paths::getLibraryPathForce);
    staticMethod("getPreloadPath", &Paths::getPreloadPath);
    staticMethod("file",
                 [](const std::string& file, const flx::Dynamic& type, const flx::Dynamic& library) {
                     return Paths::file(file,
                                        type.isNull() ? flx::AssetType::TEXT : typeNamed(type.asString()),
                                        optLibrary(library));
                 },
                 {flx::Dynamic(), flx::Dynamic()});
    staticMethod("txt",
                 [](const std::string& k, const flx::Dynamic& l) { return Paths::txt(k, optLibrary(l)); },
                 {flx::Dynamic()});
    staticMethod("xml",
                 [](const std::string& k, const flx::Dynamic& l) { return Paths::xml(k, optLibrary(l)); },
                 {flx::Dynamic()});
    staticMethod("json",
                 [](const std::string& k, const flx::Dynamic& l) { return Paths::json(k, optLibrary(l)); },
                 {flx::Dynamic()});
    staticMethod("lua",
                 [](const std::string& k, const flx::Dynamic& l) { return Paths::lua(k, optLibrary(l)); },
                 {flx::Dynamic()});
    staticMethod("video", &Paths::video);
    staticMethod("sound",
                 [](const std::string& k, const flx::Dynamic& l) { return Paths::sound(k, optLibrary(l)); },
                 {flx::Dynamic()});
    staticMethod("soundRandom",
                 [](const std::string& k, int a, int b, const flx::Dynamic& l) {
                     return Paths::soundRandom(k, a, b, optLibrary(l));
                 },
                 {flx::Dynamic()});
    staticMethod("music",
                 [](const std::string& k, const flx::Dynamic& l) { return Paths::music(k, optLibrary(l)); },
                 {flx::Dynamic()});
    staticMethod("musicRandom",
                 [](const std::string& k, int a, int b, const flx::Dynamic& l) {
                     return Paths::musicRandom(k, a, b, optLibrary(l));
                 },
                 {flx::Dynamic()});
    staticMethod("voices", &Paths::voices);
    staticMethod("inst", &Paths::inst);
    staticMethod("returnSongFile", &Paths::returnSongFile);
    staticMethod("image",
                 [](const std::string& k, const flx::Dynamic& l) {
                     return graphicOrId(Paths::image(k, optLibrary(l)));
                 },
                 {flx::Dynamic()});
    staticMethod("getTextFromFile",
                 [](const std::string& k, bool ignoreMods) {
                     auto t = Paths::getTextFromFile(k, ignoreMods);
                     // Text that is not found reaches the script as null, which keeps it apart
                     // from an empty file.
                     return t ? flx::Dynamic(*t) : flx::Dynamic();
                 },
                 {false});
    staticMethod("font", &Paths::font);
    staticMethod("fileExists",
                 [](const std::string& k, const std::string& type, bool ignoreMods, const flx::Dynamic& l) {
                     return Paths::fileExists(k, typeNamed(type), ignoreMods, optLibrary(l));
                 },
                 {false, flx::Dynamic()});
    staticMethod(
        "getSparrowAtlas",
        [](const std::string& k, const flx::Dynamic& l) { return Paths::getSparrowAtlas(k, optLibrary(l)); },
        {flx::Dynamic()});
    staticMethod(
        "getPackerAtlas",
        [](const std::string& k, const flx::Dynamic& l) { return Paths::getPackerAtlas(k, optLibrary(l)); },
        {flx::Dynamic()});
    staticMethod("formatToSongPath", &Paths::formatToSongPath);
    staticMethod("addCustomGraphic", &Paths::addCustomGraphic);
    staticMethod("mods", &Paths::mods, {""});
    staticMethod("modsJson", &Paths::modsJson);
    staticMethod("modsVideo", &Paths::modsVideo);
    staticMethod("modsMusic", &Paths::modsMusic);
    staticMethod("modsSounds", &Paths::modsSounds);
    staticMethod("modsSongs", &Paths::modsSongs);
    staticMethod("modsImages", &Paths::modsImages);
    staticMethod("modsXml", &Paths::modsXml);
    staticMethod("modsTxt", &Paths::modsTxt);
}
