#pragma once
// The editors' handle on one file dialog: save(text, name) asks where to write
// the text and writes it; browse(filters) asks for a file to open. The answer
// comes as one event on the main thread, at a frame's drain (FileDialog.hpp):
//   save:   "complete" (written), "cancel", "ioError" (text: the reason)
//   browse: "select" (name and path set), "cancel", "ioError"
//
// One dialog per reference: a new save or browse replaces the open one, and a
// reference let go of ends its dialog, so an editor that stores a new
// reference over its old one never hears from the old dialog.
//
// A listener may name an owner; once the owner is destroyed the listener does
// nothing and is dropped.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Object.hpp"
#include "display/FlxBasic.hpp"
#include "ui/FileDialog.hpp"

namespace flx {

class FileReference : public Object {
public:
    struct Event {
        std::string type;  // "complete", "select", "cancel", "ioError"
        std::string text;  // ioError: why
        FileReference* target = nullptr;
    };
    using Listener = std::function<void(const Event&)>;

    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* SELECT = "select";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* IO_ERROR = "ioError";

    FileReference() = default;
    ~FileReference() override;
    FileReference(const FileReference&) = delete;
    FileReference& operator=(const FileReference&) = delete;

    // The chosen file's name ("week1.json") and full path, once a save has
    // completed or a file was selected.
    std::string name;
    std::string path;

    // The proposed name is reduced to a bare file name (FileDialog::safeFileName).
    void save(const std::string& data, const std::string& defaultFileName = "");
    void browse(const std::vector<FileFilter>& typeFilter = {});
    bool dialogOpen() const { return request_ != 0; }

    // Returns an id for removeEventListener.
    int addEventListener(const std::string& type, Listener listener, FlxBasic* owner = nullptr);
    void removeEventListener(const std::string& type, int id);
    // Every listener of the type.
    void removeEventListeners(const std::string& type);
    bool hasEventListener(const std::string& type) const;

private:
    void begin(FileDialogKind kind, const std::string& data, const std::string& name,
               const std::vector<FileFilter>& filters);
    void deliver(const FileDialogEvent& event);

    struct Entry {
        int id;
        std::string type;
        Listener listener;
        Ref<FlxBasic> owner;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    std::uint64_t request_ = 0;
};

}  // namespace flx
