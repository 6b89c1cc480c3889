#pragma once
// Save slots: a Dynamic record per (name, path), kept on disk as JSON.
//
// Storage: <data home>/<path>/<name>.json, the data home being
// $XDG_DATA_HOME when it is set to an absolute folder, else ~/.local/share.
// name is one file name and path a relative folder; both must pass the
// AssetPath rules (no "..", not absolute, no backslash, no NUL, no empty
// component) and the name may hold no '/'. path may be empty (the data home
// itself).
//
// Every FlxSave bound to the same name and path shares one record in memory,
// so writes through one are seen by the others at once; the record stays in
// memory for the whole run. A flush writes a temporary file, syncs it and
// renames it over the old one, so a crash leaves the old save or the new one.
// A file that does not read back as a JSON record is renamed aside to
// "<file>.corrupt-<n>" with a trace, and the slot starts empty.
#include <string>

#include "core/Dynamic.hpp"
#include "core/Object.hpp"

namespace flx {

class FlxSave : public Object {
public:
    // The slot's record, read and written by key. A record even when unbound
    // (then it is kept in memory only).
    Dynamic data = Dynamic::record();

    FlxSave() = default;
    ~FlxSave() override = default;

    // Binds to the slot, reading it from disk the first time this run. false
    // (with a trace) when the name or path is refused; the slot is then
    // unbound and data is a fresh record that is never written.
    bool bind(const std::string& name, const std::string& path = "");
    // Writes the record to disk. false when unbound or the write failed (the
    // old file is then untouched).
    bool flush();
    // Empties the shared record and deletes the file; stays bound.
    bool erase();
    // Flushes, then unbinds. Returns the flush's result.
    bool close();
    // Unbinds without writing (what is in the shared record stays there and is
    // still written by flushAll).
    void destroy();

    bool isBound() const { return !file_.empty(); }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // The slot's file (empty when unbound).
    const std::string& file() const { return file_; }

    // The folder under which every slot lives ($XDG_DATA_HOME or ~/.local/share).
    static std::string dataHome();
    // Creates FlxG::save (unbound until the game binds it). Idempotent.
    static void initShared();
    // Writes every slot bound this run whose record changed since it was last
    // written or read; call at normal exit. false if any write failed.
    static bool flushAll();
    // Forgets every shared record and FlxG::save (tests).
    static void resetAll();

private:
    std::string name_, path_, file_;
};

}  // namespace flx
