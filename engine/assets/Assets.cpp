/*
 * Maps asset ids to files through named libraries, and caches the bitmaps and sounds loaded from
 * them. An id such as "songs:a.ogg" is split into library and local id, the library's entry gives
 * path and type, and the loaders read the file from there. Libraries are usually built from JSON
 * manifests, which are checked completely before anything is registered. Registrations and the
 * cache are process-wide, so replacing or removing a library also drops the cached objects under
 * its ids.
 */
#include "assets/Assets.hpp"
#include "core/StringUtil.hpp"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/Trace.hpp"

namespace flx {

namespace {

// 1-based line and column of a byte offset.
std::pair<int, int> lineColumn(const std::string& text, std::size_t offset) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

// The two members are independent: a path can be known for a library that is not loaded, and a
// library registered directly has no path.
struct State {
    std::vector<std::pair<std::string, Ref<AssetLibrary>>> libraries;  // registration order
    std::map<std::string, std::string> paths;                          // known manifest paths

    Ref<AssetLibrary> find(std::string_view name) const {
        for (auto& [n, lib] : libraries)
            if (n == name) return lib;
        return nullptr;
    }
};

State& state() {
    // Made on first use, so it is ready even when called from another file's static initialiser.
    static State s;
    return s;
}

// The pointer leads into the library's own storage, so use it at once: adding to that library or
// dropping it can invalidate it.
const AssetLibrary::Entry* findEntry(std::string_view id) {
    auto parsed = Assets::parseId(id);
    auto lib = state().find(parsed.library);
    return lib ? lib->find(parsed.id) : nullptr;
}

template <class Map, class Pred>
void eraseIf(Map& m, Pred pred) {
    for (auto it = m.begin(); it != m.end();) {
        if (pred(it->first))
            it = m.erase(it);
        else
            ++it;
    }
}

// Drops the cached objects of one library's ids.
void clearLibraryCache(const std::string& name) {
    auto& c = Assets::cache();
    // Compares the parsed library, not a text prefix, so ids written without a colon count as
    // DEFAULT_LIBRARY's.
    auto mine = [&](const std::string& id) { return Assets::parseId(id).library == name; };
    eraseIf(c.bitmaps, mine);
    eraseIf(c.sounds, mine);
}

}  // namespace

// Case matters here, and "ANY" is deliberately absent from the names accepted: it is a request,
// not a type an asset can have.
std::optional<AssetType> assetTypeFromName(std::string_view name) {
    static const std::pair<const char*, AssetType> names[] = {
        {"TEXT", AssetType::TEXT},   {"IMAGE", AssetType::IMAGE}, {"SOUND", AssetType::SOUND},
        {"MUSIC", AssetType::MUSIC}, {"FONT", AssetType::FONT},   {"BINARY", AssetType::BINARY},
    };
    for (auto& [n, t] : names)
        if (name == n) return t;
    return std::nullopt;
}

const char* assetTypeName(AssetType type) {
    switch (type) {
        case AssetType::TEXT:
            return "TEXT";
        case AssetType::IMAGE:
            return "IMAGE";
        case AssetType::SOUND:
            return "SOUND";
        case AssetType::MUSIC:
            return "MUSIC";
        case AssetType::FONT:
            return "FONT";
        case AssetType::BINARY:
            return "BINARY";
        case AssetType::ANY:
            return "ANY";
    }
    return "ANY";
}

AssetType assetTypeForPath(std::string_view path) {
    // Only the part after the last slash is searched for a dot, so "v1.2/readme" has no extension
    // and is BINARY. Case is ignored: "A.PNG" is an IMAGE. MUSIC never results, since audio
    // extensions give SOUND.
    auto slash = path.rfind('/');
    auto base = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    auto dot = base.rfind('.');
    if (dot == std::string_view::npos) return AssetType::BINARY;
    std::string ext = flx::toLowerAscii(base.substr(dot + 1));
    static const std::pair<const char*, AssetType> exts[] = {
        {"png", AssetType::IMAGE},    {"jpg", AssetType::IMAGE}, {"jpeg", AssetType::IMAGE},
        {"bmp", AssetType::IMAGE},    {"tga", AssetType::IMAGE}, {"gif", AssetType::IMAGE},
        {"ogg", AssetType::SOUND},    {"wav", AssetType::SOUND}, {"mp3", AssetType::SOUND},
        {"ttf", AssetType::FONT},     {"otf", AssetType::FONT},  {"txt", AssetType::TEXT},
        {"json", AssetType::TEXT},    {"xml", AssetType::TEXT},  {"lua", AssetType::TEXT},
        {"csv", AssetType::TEXT},     {"frag", AssetType::TEXT}, {"vert", AssetType::TEXT},
        {"ini", AssetType::TEXT},     {"md", AssetType::TEXT},   {"hx", AssetType::TEXT},
        {"hscript", AssetType::TEXT},
    };
    for (auto& [e, t] : exts)
        if (ext == e) return t;
    return AssetType::BINARY;
}

// Not symmetric: a TEXT request accepts a BINARY entry, because a file with an unknown extension
// may still be text, but an IMAGE request does not. SOUND and MUSIC stand in for each other.
bool assetTypeMatches(AssetType requested, AssetType actual) {
    if (requested == actual) return true;
    if (requested == AssetType::ANY || requested == AssetType::BINARY) return true;
    auto audio = [](AssetType t) { return t == AssetType::SOUND || t == AssetType::MUSIC; };
    if (audio(requested) && audio(actual)) return true;
    return requested == AssetType::TEXT && actual == AssetType::BINARY;
}

// ---------------------------------------------------------------------------
// AssetLibrary

void AssetLibrary::add(const std::string& id, const std::string& path, AssetType type) {
    auto it = index_.find(id);
    if (it != index_.end()) {
        // Replaced in place, so the entry keeps its position in list() and the index stays right.
        entries_[it->second] = Entry{id, path, type};
        return;
    }
    // The index holds positions rather than pointers, since entries_ may move when it grows.
    index_.emplace(id, entries_.size());
    entries_.push_back(Entry{id, path, type});
}

const AssetLibrary::Entry* AssetLibrary::find(std::string_view id) const {
    auto it = index_.find(std::string(id));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

bool AssetLibrary::exists(std::string_view id, AssetType type) const {
    const Entry* e = find(id);
    return e && assetTypeMatches(type, e->type);
}

std::vector<std::string> AssetLibrary::list(AssetType type) const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (assetTypeMatches(type, e.type)) out.push_back(e.id);
    return out;
}

// Any fault throws AssetError, so a caller gets either a complete library or none.
Ref<AssetLibrary> AssetLibrary::fromManifest(const std::string& name, const std::string& manifestPath) {
    auto text = FileSystem::getContent(manifestPath);
    if (!text) throw AssetError("Cannot read asset manifest " + manifestPath);

    rapidjson::Document doc;
    doc.Parse(text->c_str(), text->size());
    if (doc.HasParseError()) {
        auto [line, col] = lineColumn(*text, doc.GetErrorOffset());
        throw AssetError(manifestPath + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " +
                         rapidjson::GetParseError_En(doc.GetParseError()));
    }
    // Always throws, so the code after each check can rely on what was checked.
    auto fail = [&](const std::string& what) { throw AssetError(manifestPath + ": " + what); };
    if (!doc.IsObject()) fail("the manifest is not a JSON object");

    std::string rootPath = "..";
    if (auto it = doc.FindMember("rootPath"); it != doc.MemberEnd()) {
        if (!it->value.IsString()) fail("\"rootPath\" is not a string");
        rootPath = it->value.GetString();
    }
    namespace fs = std::filesystem;
    // Paths are relative to the manifest's folder, not the working directory. With the default
    // "..", "assets/manifest/songs.json" and the path "a.ogg" give "assets/a.ogg".
    fs::path root = fs::path(manifestPath).parent_path() / rootPath;

    auto assets = doc.FindMember("assets");
    if (assets == doc.MemberEnd() || !assets->value.IsArray()) fail("\"assets\" is missing or not an array");

    auto lib = make<AssetLibrary>(name);
    rapidjson::SizeType n = 0;
    for (auto& a : assets->value.GetArray()) {
        // Counts from 0, so "asset 0" in a message is the first one.
        std::string where = "asset " + std::to_string(n++);
        if (!a.IsObject()) fail(where + " is not an object");
        auto path = a.FindMember("path");
        if (path == a.MemberEnd() || !path->value.IsString()) fail(where + ": \"path\" is missing");
        std::string p(path->value.GetString(), path->value.GetStringLength());
        // Only the path is checked this way; the id is just a lookup key and never becomes a file
        // name.
        if (auto why = AssetPath::problem(p)) fail(where + ": path \"" + p + "\": " + *why);

        std::string id = p;
        if (auto it = a.FindMember("id"); it != a.MemberEnd()) {
            if (!it->value.IsString() || it->value.GetStringLength() == 0) fail(where + ": bad \"id\"");
            id.assign(it->value.GetString(), it->value.GetStringLength());
            // Lookups split off the library before they search, so ids are stored without it. In
            // library "songs", "songs:a.ogg" becomes "a.ogg", while "songs2:a.ogg" is left alone
            // because its sixth character is not a colon.
            if (id.size() > name.size() && id.compare(0, name.size(), name) == 0 && id[name.size()] == ':')
                id.erase(0, name.size() + 1);
        }
        AssetType type = assetTypeForPath(p);
        if (auto it = a.FindMember("type"); it != a.MemberEnd()) {
            // A "type" that is not a string fails just like an unknown name. A valid one overrides
            // the type taken from the extension.
            auto t = it->value.IsString() ? assetTypeFromName(it->value.GetString()) : std::nullopt;
            if (!t) fail(where + ": unknown \"type\"");
            type = *t;
        }
        // add() would silently replace the earlier entry, so duplicates are caught first.
        if (lib->find(id)) fail("duplicate id \"" + id + "\"");
        lib->add(id, (root / p).lexically_normal().string(), type);
    }
    return lib;
}

// ---------------------------------------------------------------------------
// Assets

namespace Assets {

Ref<AssetLibrary> registerLibraryFromManifest(const std::string& name, const std::string& manifestPath) {
    // Loaded before anything is recorded: if it throws, the old library and path stay as they
    // were.
    auto lib = AssetLibrary::fromManifest(name, manifestPath);
    state().paths[name] = manifestPath;
    registerLibrary(name, lib);
    return lib;
}

void registerLibrary(const std::string& name, Ref<AssetLibrary> library) {
    auto& libs = state().libraries;
    for (auto& [n, lib] : libs) {
        if (n == name) {
            // Takes the old library's slot, so the registration order seen by list() and
            // libraryNames() does not change.
            lib = std::move(library);
            // Cached images may come from files the new manifest no longer names.
            clearLibraryCache(name);
            return;
        }
    }
    libs.emplace_back(name, std::move(library));
}

// The manifest path is kept, so loadLibrary() can bring the library back later.
void unregisterLibrary(const std::string& name) {
    auto& libs = state().libraries;
    libs.erase(std::remove_if(libs.begin(), libs.end(), [&](auto& p) { return p.first == name; }),
               libs.end());
    clearLibraryCache(name);
}

bool hasLibrary(const std::string& name) {
    return bool(state().find(name));
}

Ref<AssetLibrary> getLibrary(const std::string& name) {
    return state().find(name);
}

void setLibraryPath(const std::string& name, const std::string& manifestPath) {
    state().paths[name] = manifestPath;
}

std::optional<std::string> libraryPath(const std::string& name) {
    auto it = state().paths.find(name);
    if (it == state().paths.end()) return std::nullopt;
    return it->second;
}

// A library already registered is returned as it is, without reading its manifest again. Otherwise
// its path must have been set before, or this throws.
Ref<AssetLibrary> loadLibrary(const std::string& name) {
    if (auto lib = state().find(name)) return lib;
    auto path = libraryPath(name);
    if (!path) throw AssetError("Missing library: " + name);
    return registerLibraryFromManifest(name, *path);
}

std::vector<std::string> libraryNames() {
    std::vector<std::string> out;
    for (auto& [n, lib] : state().libraries) out.push_back(n);
    return out;
}

void reset() {
    state().libraries.clear();
    state().paths.clear();
    cache().clear();
    // Clearing only empties the cache; the switch has to be turned back on separately.
    cache().enabled = true;
}

ParsedId parseId(std::string_view id) {
    // Only the first colon separates: "songs:a:b" is the id "a:b" in library "songs".
    auto colon = id.find(':');
    if (colon == std::string_view::npos) return {DEFAULT_LIBRARY, std::string(id)};
    return {std::string(id.substr(0, colon)), std::string(id.substr(colon + 1))};
}

// Answers from the registered entries alone, without looking whether the file is on disk.
bool exists(std::string_view id, AssetType type) {
    const auto* e = findEntry(id);
    return e && assetTypeMatches(type, e->type);
}

std::optional<std::string> resolvePath(std::string_view id) {
    const auto* e = findEntry(id);
    if (!e) return std::nullopt;
    return e->path;
}

std::optional<AssetType> typeOf(std::string_view id) {
    const auto* e = findEntry(id);
    if (!e) return std::nullopt;
    return e->type;
}

std::vector<std::string> list(AssetType type) {
    std::vector<std::string> out;
    for (auto& [name, lib] : state().libraries) {
        // Ids outside the default library get their prefix back, so each result can be passed
        // straight to the other functions here.
        for (auto& id : lib->list(type)) out.push_back(name == DEFAULT_LIBRARY ? id : name + ":" + id);
    }
    return out;
}

// The entry's type is not checked, and nothing is cached: each call reads the file again. An
// unknown id and an unreadable file both give nullopt, told apart only in the trace.
std::optional<std::string> getText(std::string_view id) {
    const auto* e = findEntry(id);
    if (!e) {
        FLX_TRACE("No text asset with id \"" << id << "\"");
        return std::nullopt;
    }
    auto text = FileSystem::getContent(e->path);
    if (!text) FLX_TRACE("Cannot read asset \"" << id << "\" from " << e->path);
    return text;
}

std::optional<std::vector<std::uint8_t>> getBytes(std::string_view id) {
    const auto* e = findEntry(id);
    if (!e) {
        FLX_TRACE("No asset with id \"" << id << "\"");
        return std::nullopt;
    }
    auto bytes = FileSystem::getBytes(e->path);
    if (!bytes) FLX_TRACE("Cannot read asset \"" << id << "\" from " << e->path);
    return bytes;
}

Ref<BitmapData> getBitmap(std::string_view id, bool useCache) {
    Cache& c = cache();
    if (useCache) {
        // Looked up before the libraries, so a bitmap put in the cache by hand is found even when
        // no library lists its id.
        if (auto hit = c.getBitmap(id)) return hit;
    }
    const auto* e = findEntry(id);
    if (!e || !assetTypeMatches(AssetType::IMAGE, e->type)) {
        FLX_TRACE("No image asset with id \"" << id << "\"");
        return nullptr;
    }
    // Decoded when first shown: a stage's layers that a song never shows cost
    // nothing but their header.
    auto bmp = BitmapData::fromFileOnDemand(e->path);
    if (!bmp) {
        FLX_TRACE("Cannot decode image \"" << id << "\" from " << e->path);
        return nullptr;
    }
    // Without useCache the bitmap is neither looked up nor stored, so the caller gets an object of
    // its own.
    if (useCache && c.enabled) c.setBitmap(id, bmp);
    return bmp;
}

// ---------------------------------------------------------------------------
// Cache

bool Cache::hasBitmap(std::string_view id) const {
    return bitmaps.find(id) != bitmaps.end();
}

Ref<BitmapData> Cache::getBitmap(std::string_view id) const {
    auto it = bitmaps.find(id);
    return it == bitmaps.end() ? nullptr : it->second;
}

void Cache::setBitmap(std::string_view id, Ref<BitmapData> bmp) {
    // Looking up first means the key string is only built for a new id.
    auto it = bitmaps.find(id);
    if (it != bitmaps.end())
        it->second = std::move(bmp);
    else
        bitmaps.emplace(std::string(id), std::move(bmp));
}

bool Cache::removeBitmap(std::string_view id) {
    auto it = bitmaps.find(id);
    if (it == bitmaps.end()) return false;
    bitmaps.erase(it);
    return true;
}

bool Cache::hasSound(std::string_view id) const {
    return sounds.find(id) != sounds.end();
}

Ref<Object> Cache::getSound(std::string_view id) const {
    auto it = sounds.find(id);
    return it == sounds.end() ? nullptr : it->second;
}

void Cache::setSound(std::string_view id, Ref<Object> sound) {
    // Notes the sweep count at the time of storing, which spares the sound from the next
    // clearUnusedSounds(). Storing it again renews that.
    if (auto at = soundStored.find(id); at != soundStored.end())
        at->second = soundSweeps;
    else
        soundStored.emplace(std::string(id), soundSweeps);
    auto it = sounds.find(id);
    if (it != sounds.end())
        it->second = std::move(sound);
    else
        sounds.emplace(std::string(id), std::move(sound));
}

bool Cache::removeSound(std::string_view id) {
    auto it = sounds.find(id);
    if (it == sounds.end()) return false;
    sounds.erase(it);
    // The mark goes with the sound, so soundStored keeps no entry for an id removed here.
    if (auto at = soundStored.find(id); at != soundStored.end()) soundStored.erase(at);
    return true;
}

// Ends the grace period: once the sound has been put to use, the next sweep may drop it as soon as
// nobody else holds it.
void Cache::soundInUse(std::string_view id) {
    if (auto at = soundStored.find(id); at != soundStored.end()) soundStored.erase(at);
}

// The prefix is compared with the whole id, library part included. Objects still held elsewhere
// leave the cache too, but live on through those references.
void Cache::clear(std::string_view prefix) {
    auto match = [&](const std::string& id) { return id.starts_with(prefix); };
    eraseIf(bitmaps, match);
    eraseIf(sounds, match);
    eraseIf(soundStored, match);
}

std::size_t Cache::clearUnusedSounds(std::string_view prefix) {
    std::size_t dropped = 0;
    for (auto it = sounds.begin(); it != sounds.end();) {
        auto stored = soundStored.find(it->first);
        // A sound stored while the count is 3 survives the sweep that runs at 3. That sweep raises
        // the count to 4, so the next one may drop it. This protects sounds loaded ahead of time
        // that nothing plays yet.
        const bool lately = stored != soundStored.end() && stored->second == soundSweeps;
        // A count of 1 means the cache holds the only reference.
        if (it->first.starts_with(prefix) && it->second && it->second->refCount() == 1 && !lately) {
            if (stored != soundStored.end()) soundStored.erase(stored);
            it = sounds.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    // Raised after the loop, so every sound in one sweep is judged against the same number.
    ++soundSweeps;
    return dropped;
}

// Bitmaps get no grace period: one that only the cache holds goes at the first sweep, even if it
// was just stored.
std::size_t Cache::clearUnusedBitmaps() {
    std::size_t dropped = 0;
    for (auto it = bitmaps.begin(); it != bitmaps.end();) {
        if (it->second && it->second->refCount() == 1) {
            it = bitmaps.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace Assets

}  // namespace flx
