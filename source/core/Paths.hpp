#pragma once
// The one way to name an asset. A file under mods/ wins (what is decoded from
// there is kept for the run); else the current level's library, then
// "shared", then the default library. Every key from content is checked by
// the safe path rules: a key that would leave mods/ or assets/ throws
// flx::UnsafePathError, but for the lookups the editors run on every typed
// key (mods, the mods* names and fileExists), which answer "no file" ("",
// false) with a trace.
#include <map>
#include <optional>
#include <string>

#include "assets/Assets.hpp"
#include "core/Dynamic.hpp"
#include "display/FlxAtlasFrames.hpp"
#include "display/FlxGraphic.hpp"
#include "sound/SoundData.hpp"

struct Paths {
    using Library = std::optional<std::string>;
    using AssetType = flx::AssetType;

    static constexpr const char* SOUND_EXT = "ogg";
    static constexpr const char* VIDEO_EXT = "mp4";

    // Graphics read from mods/images/, by image key; persistent.
    static std::map<std::string, flx::Ref<flx::FlxGraphic>> customImagesLoaded;
    // Sounds decoded from mods/, by file path ("mods/..." included).
    static std::map<std::string, flx::Ref<flx::SoundData>> customSoundsLoaded;
    // The library searched first by getPath (lower case); none before the first song.
    static std::optional<std::string> currentLevel;

    static void setCurrentLevel(const std::string& name);
    static std::string getPath(const std::string& file, AssetType type,
                               const Library& library = std::nullopt);
    static std::string getLibraryPath(const std::string& file,
                                      const Library& library = std::string("preload"));
    static std::string getLibraryPathForce(const std::string& file, const std::string& library);
    static std::string getPreloadPath(const std::string& file);

    static std::string file(const std::string& file, AssetType type = AssetType::TEXT,
                            const Library& library = std::nullopt);
    static std::string txt(const std::string& key, const Library& library = std::nullopt);
    static std::string xml(const std::string& key, const Library& library = std::nullopt);
    static std::string json(const std::string& key, const Library& library = std::nullopt);
    static std::string lua(const std::string& key, const Library& library = std::nullopt);
    // A plain file path (mods/ first), never a library id.
    static std::string video(const std::string& key);

    // A decoded sound from mods/ or the packaged asset's id.
    static flx::Dynamic sound(const std::string& key, const Library& library = std::nullopt);
    static flx::Dynamic soundRandom(const std::string& key, int min, int max,
                                    const Library& library = std::nullopt);
    static flx::Dynamic music(const std::string& key, const Library& library = std::nullopt);
    static flx::Dynamic musicRandom(const std::string& key, int min, int max,
                                    const Library& library = std::nullopt);
    static flx::Dynamic voices(const std::string& song);
    static flx::Dynamic inst(const std::string& song);
    // The sound decoded from a file on disk, or null.
    static flx::Ref<flx::SoundData> returnSongFile(const std::string& file);

    // The graphic from mods/images/ or the packaged image's id.
    static flx::FlxGraphicAsset image(const std::string& key, const Library& library = std::nullopt);
    static std::optional<std::string> getTextFromFile(const std::string& key, bool ignoreMods = false);
    static std::string font(const std::string& key);
    static bool fileExists(const std::string& key, AssetType type, bool ignoreMods = false,
                           const Library& library = std::nullopt);
    static flx::Ref<flx::FlxAtlasFrames> getSparrowAtlas(const std::string& key,
                                                         const Library& library = std::nullopt);
    static flx::Ref<flx::FlxAtlasFrames> getPackerAtlas(const std::string& key,
                                                        const Library& library = std::nullopt);
    static std::string formatToSongPath(const std::string& path);
    static flx::Ref<flx::FlxGraphic> addCustomGraphic(const std::string& key);

    static std::string mods(const std::string& key = "");
    static std::string modsJson(const std::string& key);
    static std::string modsVideo(const std::string& key);
    static std::string modsMusic(const std::string& key);
    static std::string modsSounds(const std::string& key);
    static std::string modsSongs(const std::string& key);
    static std::string modsImages(const std::string& key);
    static std::string modsXml(const std::string& key);
    static std::string modsTxt(const std::string& key);

    // While a song plays (PlayState's create to its destroy) every mods/ file
    // test and every atlas key is answered once, a missing file included, and
    // the answer kept until the song ends: a chart's notes load their skins
    // without touching the disk again.
    static void beginSongLookups();
    static void endSongLookups();
    static bool songLookupsActive();
};
