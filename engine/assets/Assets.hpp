#pragma once
// Packaged assets: named libraries built from manifests, and the ids that name
// their files.
//
// Ids
//   "assets/images/x.png"                 the "default" library (no colon)
//   "shared:assets/shared/images/x.png"   library "shared", its own id
//                                         "assets/shared/images/x.png"
// Everything before the first ':' names the library; an id whose library is
// not registered never exists.
//
// Manifest format (manifest/<library>.json, UTF-8 JSON):
//   {
//     "name": "shared",                 optional, informational
//     "rootPath": "..",                 optional, see below
//     "assets": [
//       { "id": "assets/shared/images/bg.png",
//         "path": "assets/shared/images/bg.png",
//         "type": "IMAGE" },
//       { "path": "assets/shared/data/notes.txt" },
//       ...
//     ]
//   }
//   - "path" (required): the file, relative to rootPath. It follows the safe
//     path rules of AssetPath.hpp (no "..", not absolute, no backslash).
//   - "id" (optional, default: the path): the asset's id inside its library,
//     "assets/shared/images/bg.png". The full form with the library's own
//     prefix, "shared:assets/shared/images/bg.png", is accepted too (the
//     prefix is dropped). Ids are unique within a manifest.
//   - "type" (optional): "TEXT", "IMAGE", "SOUND", "MUSIC", "FONT" or
//     "BINARY". Default from the extension: png/jpg/jpeg/bmp/tga/gif IMAGE;
//     ogg/wav/mp3 SOUND; ttf/otf FONT; txt/json/xml/lua/csv/frag/vert/ini/md/
//     hx/hscript TEXT; anything else BINARY.
//   - "rootPath" (optional, default ".."): the folder the paths are relative
//     to, itself relative to the folder holding the manifest file. With the
//     default, manifest/shared.json and "path": "assets/shared/x.png" name
//     <root>/assets/shared/x.png, <root> being the folder above manifest/.
//   Unknown keys are ignored. A manifest that is missing, is not valid JSON or
//   breaks these rules raises AssetError naming the file (and for JSON the
//   line and column).
//
// Type matching in exists(): SOUND and MUSIC match each other; a BINARY or
// ANY request matches every asset; a TEXT request also matches BINARY assets
// (their bytes are readable as text). Otherwise the types must be equal.
//
// All of this belongs to the main thread.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/BitmapData.hpp"
#include "core/Object.hpp"

namespace flx {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AssetType { TEXT, IMAGE, SOUND, MUSIC, FONT, BINARY, ANY };

// "TEXT", "IMAGE", ... (upper case, as the game passes them); nullopt otherwise.
std::optional<AssetType> assetTypeFromName(std::string_view name);
const char* assetTypeName(AssetType type);
// The type a manifest entry without "type" gets (see the format above).
AssetType assetTypeForPath(std::string_view path);
// Whether an asset of type `actual` satisfies a request for `requested`.
bool assetTypeMatches(AssetType requested, AssetType actual);

class AssetLibrary : public Object {
public:
    struct Entry {
        std::string id;    // inside the library, without "lib:"
        std::string path;  // the file on disk
        AssetType type = AssetType::BINARY;
    };

    explicit AssetLibrary(std::string name) : name_(std::move(name)) {}

    // Reads a manifest (format above); throws AssetError.
    static Ref<AssetLibrary> fromManifest(const std::string& name, const std::string& manifestPath);

    const std::string& name() const { return name_; }
    // Adds or replaces one asset (id inside this library).
    void add(const std::string& id, const std::string& path, AssetType type);
    const Entry* find(std::string_view id) const;
    bool exists(std::string_view id, AssetType type = AssetType::ANY) const;
    // Ids inside this library, in manifest order, of assets matching type.
    std::vector<std::string> list(AssetType type = AssetType::ANY) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::string name_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

namespace Assets {

inline constexpr const char* DEFAULT_LIBRARY = "default";

// --- libraries ---
// Reads the manifest and registers the library under name (replacing one of
// that name, whose cached bitmaps are dropped). Also records manifestPath as
// the library's known manifest path. Throws AssetError.
Ref<AssetLibrary> registerLibraryFromManifest(const std::string& name, const std::string& manifestPath);
void registerLibrary(const std::string& name, Ref<AssetLibrary> library);
void unregisterLibrary(const std::string& name);
bool hasLibrary(const std::string& name);
Ref<AssetLibrary> getLibrary(const std::string& name);  // null when not registered
// The known manifest paths, by library name (filled by registration or by
// setLibraryPath before a library is loaded).
void setLibraryPath(const std::string& name, const std::string& manifestPath);
std::optional<std::string> libraryPath(const std::string& name);
// The registered library, or the one read from its known manifest path now;
// throws AssetError("Missing library: " + name) when neither exists.
Ref<AssetLibrary> loadLibrary(const std::string& name);
// Names of the registered libraries, in registration order.
std::vector<std::string> libraryNames();
// Forgets every library, path and cached object (tests; a full reload).
void reset();

// --- ids ---
// Splits an id into library name and the id inside it.
struct ParsedId {
    std::string library;
    std::string id;
};
ParsedId parseId(std::string_view id);

bool exists(std::string_view id, AssetType type = AssetType::ANY);
// The file on disk for an id, or nullopt when no registered library has it.
std::optional<std::string> resolvePath(std::string_view id);
// The type the id's manifest gave it.
std::optional<AssetType> typeOf(std::string_view id);
// Full ids (with "lib:" for named libraries) of every asset matching type,
// library by library in registration order, each in manifest order.
std::vector<std::string> list(AssetType type = AssetType::ANY);

// --- reading (a trace line names each missing or unreadable asset) ---
std::optional<std::string> getText(std::string_view id);
std::optional<std::vector<std::uint8_t>> getBytes(std::string_view id);
// Read once (its header; the pixels are decoded when first drawn or read) and
// then served from the cache (same object) while useCache; null when missing
// or not an image.
Ref<BitmapData> getBitmap(std::string_view id, bool useCache = true);

// --- the cache ---
// Bitmaps are cached here by getBitmap. Sounds are decoded by the sound
// module, which keeps them here under their id (held as plain Objects).
struct Cache {
    bool enabled = true;  // false: getBitmap never stores (reads still hit)

    bool hasBitmap(std::string_view id) const;
    Ref<BitmapData> getBitmap(std::string_view id) const;
    void setBitmap(std::string_view id, Ref<BitmapData> bmp);
    bool removeBitmap(std::string_view id);

    bool hasSound(std::string_view id) const;
    Ref<Object> getSound(std::string_view id) const;
    void setSound(std::string_view id, Ref<Object> sound);
    bool removeSound(std::string_view id);
    // A sound of the running state (loaded to play, not ahead for the next one): it
    // goes at the next state switch once nothing else holds it.
    void soundInUse(std::string_view id);

    // Drops every entry whose id starts with prefix (all when empty).
    void clear(std::string_view prefix = {});
    // Drops the bitmaps nothing but this cache holds (a state switch: the
    // pictures only the old state showed); how many went.
    std::size_t clearUnusedBitmaps();
    // Drops the sounds whose id starts with prefix that nothing but this
    // cache holds, except those stored since the last call and not marked in
    // use since (called on a state switch: what the leaving state loaded ahead
    // for the next one stays, as a loading screen's song does, while what it
    // played goes with it); how many went.
    std::size_t clearUnusedSounds(std::string_view prefix);

    std::map<std::string, Ref<BitmapData>, std::less<>> bitmaps;
    std::map<std::string, Ref<Object>, std::less<>> sounds;
    // When each sound was stored, in calls of clearUnusedSounds.
    std::map<std::string, unsigned, std::less<>> soundStored;
    unsigned soundSweeps = 0;
};
Cache& cache();

}  // namespace Assets

}  // namespace flx
