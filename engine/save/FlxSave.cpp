/*
 * Keeps named save slots as JSON files under the user's data folder, with one in-memory store per
 * file that outlives the slot objects bound to it. Binding loads the file the first time its path
 * is seen and later takes the store already there. Flushing hands the slot's record to the store
 * and writes it out, while the flush of all slots looks at the stores alone and writes those whose
 * JSON differs from the last text read or written.
 */
#include "save/FlxSave.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"

namespace flx {

namespace {

// One per slot file, for the whole run.
struct Store {
    Dynamic data;
    std::string written;  // the JSON last read from or written to the file
};

// Keyed by the file's path, so slots bound to the same name and path meet in one store. Entries
// stay until `resetAll`, and a reference to one holds while others are added.
std::map<std::string, Store>& stores() {
    static std::map<std::string, Store> s;
    return s;
}

Ref<FlxSave>& sharedSlot() {
    static Ref<FlxSave> s;
    return s;
}

// The first "<file>.corrupt-<n>" that is free.
std::string asideName(const std::string& file) {
    for (int n = 1;; ++n) {
        std::string candidate = file + ".corrupt-" + std::to_string(n);
        if (!FileSystem::exists(candidate)) return candidate;
    }
}

// Temporaries left by a write that never finished (a crash mid-flush).
void removeStaleTemporaries(const std::string& file) {
    namespace fs = std::filesystem;
    fs::path p(file);
    std::string prefix = p.filename().string() + ".tmp-";
    std::string folder = p.parent_path().string();
    for (const auto& entry : FileSystem::readDirectory(folder)) {
        if (entry.compare(0, prefix.size(), prefix) == 0) FileSystem::deleteFile(folder + "/" + entry);
    }
}

// Reads a slot file into a fresh store; an unreadable one is set aside.
Store load(const std::string& file) {
    // The JSON of an empty record counts as already written, so `flushAll` makes no file for a
    // slot that was never filled.
    Store store{Dynamic::record(), Json::stringify(Dynamic::record())};
    removeStaleTemporaries(file);
    if (!FileSystem::exists(file)) return store;
    if (!FileSystem::isFile(file)) {
        // Not ours to move (a folder or device in the way): flushes will fail.
        FLX_TRACE("Save " << file << " is not a file; the slot starts empty");
        return store;
    }

    std::string problem;
    if (auto text = FileSystem::getContent(file)) {
        try {
            Dynamic parsed = Json::parse(*text, file);
            if (parsed.isRecord()) {
                store.data = parsed;
                // The parsed record turned back into text, not the file's own text: a file that
                // differs only in spacing is not taken for changed.
                store.written = Json::stringify(parsed);
                return store;
            }
            problem = std::string("holds a ") + parsed.typeName() + ", not a record";
        } catch (const std::exception& e) {
            problem = e.what();
        }
    } else {
        problem = "cannot be read";
    }
    std::string aside = asideName(file);
    if (FileSystem::rename(file, aside))
        FLX_TRACE("Save " << file << " is unreadable (" << problem << "); moved to " << aside);
    else
        FLX_TRACE("Save " << file << " is unreadable (" << problem << ") and could not be moved aside");
    return store;
}

bool write(const std::string& file, Store& store) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (!FileSystem::createDirectory(folder)) {
        FLX_TRACE("Cannot create the save folder " << folder);
        return false;
    }
    std::string text = Json::stringify(store.data);
    if (!FileSystem::saveContent(file, text)) {
        FLX_TRACE("Cannot write the save " << file);
        return false;
    }
    // Only after the file is saved: when a write fails, the old text stays and `flushAll` tries
    // this store again.
    store.written = std::move(text);
    return true;
}

}  // namespace

std::string FlxSave::dataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid and ignored, as the XDG rules say.
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    std::string h = (home && home[0]) ? home : "";
    if (h.empty()) {
        if (const passwd* pw = getpwuid(getuid())) h = pw->pw_dir ? pw->pw_dir : "";
    }
    return h + "/.local/share";
}

bool FlxSave::bind(const std::string& name, const std::string& path) {
    // Unbound first, so a refused bind leaves the slot with no file and an empty record, not with
    // its former one.
    destroy();
    auto refuse = [&](const std::string& why) {
        FLX_TRACE("Cannot bind save \"" << name << "\" at \"" << path << "\": " << why);
        return false;
    };
    if (auto why = AssetPath::problem(name)) return refuse(*why);
    if (name.find('/') != std::string::npos) return refuse("the name holds '/'");
    if (!path.empty()) {
        if (auto why = AssetPath::problem(path)) return refuse(*why);
    }
    std::string folder = path.empty() ? dataHome() : AssetPath::join(dataHome(), path);
    std::string file = AssetPath::join(folder, name + ".json");

    auto& all = stores();
    auto it = all.find(file);
    // The file is read only when its path has no store yet; binding again in the same run does not
    // look at the disk.
    if (it == all.end()) it = all.emplace(file, load(file)).first;
    name_ = name;
    path_ = path;
    file_ = file;
    data = it->second.data;
    return true;
}

bool FlxSave::flush() {
    if (!isBound()) return false;
    if (!data.isRecord()) {
        FLX_TRACE("Save " << file_ << " not written: its data is a " << data.typeName() << ", not a record");
        return false;
    }
    Store& store = stores()[file_];
    store.data = data;  // adopt a record assigned to this slot as a whole
    return write(file_, store);
}

bool FlxSave::erase() {
    if (!isBound()) return false;
    Store& store = stores()[file_];
    store.data.clear();
    data = store.data;
    // Matches the emptied record, so `flushAll` does not bring the deleted file back.
    store.written = Json::stringify(store.data);
    return !FileSystem::exists(file_) || FileSystem::deleteFile(file_);
}

// The slot is unbound even when the flush fails; the result tells which it was.
bool FlxSave::close() {
    bool ok = flush();
    destroy();
    return ok;
}

void FlxSave::destroy() {
    name_.clear();
    path_.clear();
    file_.clear();
    data = Dynamic::record();
}

void FlxSave::initShared() {
    if (!sharedSlot()) sharedSlot() = make<FlxSave>();
    FlxG::save = sharedSlot().get();
}

bool FlxSave::flushAll() {
    bool ok = true;
    for (auto& [file, store] : stores()) {
        if (!store.data.isRecord()) continue;
        if (Json::stringify(store.data) == store.written) continue;
        // The write stands left of `&&`, so one failed store does not keep the later ones from
        // being written.
        ok = write(file, store) && ok;
    }
    return ok;
}

void FlxSave::resetAll() {
    stores().clear();
    // Compared and cleared before the shared slot is released, since `FlxG::save` is a plain
    // pointer into it; a save set by someone else is left alone. Nothing is flushed here.
    if (FlxG::save == sharedSlot().get()) FlxG::save = nullptr;
    sharedSlot().reset();
}

}  // namespace flx
