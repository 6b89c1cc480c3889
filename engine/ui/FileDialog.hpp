#pragma once
// The system's open and save dialogs, for the editors.
//
// A dialog is a request handed to a driver: the real one runs a dialog
// program on a worker thread (FileDialogProcess), the tests' one answers on
// demand (FileDialogFake). However it ends, the answer waits in one queue
// that FlxGame::step drains once per frame, on the main thread, paused or
// not (the dialog's own window takes the focus away from the game). Only
// then does anything of the game's see it.
//
// A save writes the text itself, atomically, before it reports "complete";
// a write that fails reports "ioError" with the reason, never "complete".
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace flx {

// One entry of an open dialog's file-type list.
struct FileFilter {
    FileFilter() = default;
    FileFilter(std::string description_, std::string extension_)
        : description(std::move(description_)), extension(std::move(extension_)) {}
    std::string description;  // "JSON"
    std::string extension;    // "json", "*.json" or several: "*.json;*.txt"
    // As glob patterns: {"*.json"}.
    std::vector<std::string> patterns() const;
};

enum class FileDialogKind { Save, Open };

// How a dialog ended, as its driver saw it.
struct FileDialogAnswer {
    enum class Result { Chosen, Cancelled, Failed };
    Result result = Result::Cancelled;
    std::string path;    // Chosen: the file picked
    std::string reason;  // Failed: why no file could be picked

    static FileDialogAnswer chosen(std::string path);
    static FileDialogAnswer cancelled();
    static FileDialogAnswer failed(std::string reason);
};

// What reaches the main thread: "complete" (a save written), "select" (a file
// picked to open), "cancel" or "ioError" (text holds the reason).
struct FileDialogEvent {
    std::string type;
    std::string path;
    std::string text;
};

// One dialog in flight. Everything but the cancel flag and the process id is
// fixed before the driver sees it, so the worker reads it without a lock.
class FileDialogRequest {
public:
    std::uint64_t id = 0;
    FileDialogKind kind = FileDialogKind::Open;
    std::string text;                 // Save: what to write
    std::string proposedName;         // Save: a bare file name, no folder
    std::vector<FileFilter> filters;  // Open

    // Any thread. A cancelled request writes nothing and its answer is dropped;
    // a running dialog program is ended.
    void cancel();
    bool cancelled() const;

    // The process driver records its child here so that cancel can end it.
    // Returns false (and records nothing) when the request is already cancelled.
    bool setProcess(int pid);
    void clearProcess();

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    int pid_ = 0;
};

class FileDialogDriver {
public:
    virtual ~FileDialogDriver() = default;
    // Main thread. Shows the dialog and, later and from any thread, answers
    // exactly once through FileDialog::answer.
    virtual void start(const std::shared_ptr<FileDialogRequest>& request) = 0;
    // Main thread, at the start of every drain.
    virtual void poll() {}
};

struct FileDialog {
    using Delivery = std::function<void(const FileDialogEvent&)>;

    // Main thread. Starts a dialog; `deliver` runs on a later drain with its
    // event, unless forget(id) came first. The request's id is set here.
    static std::shared_ptr<FileDialogRequest> start(FileDialogKind kind, std::string text,
                                                    std::string_view proposedName,
                                                    std::vector<FileFilter> filters, Delivery deliver);
    // Main thread. Drops the request's delivery and cancels it.
    static void forget(std::uint64_t id);

    // Any thread: the driver's answer. A chosen save file is written here (on
    // the calling thread), so a process driver writes on its worker.
    static void answer(const std::shared_ptr<FileDialogRequest>& request, const FileDialogAnswer& answer);

    // Main thread, once a frame (FlxGame::step): hands every queued event to
    // its delivery. Events queued by the deliveries wait for the next drain.
    static void drain();
    // Dialogs started and not yet delivered or forgotten.
    static std::size_t pending();

    // The driver used from now on; null puts the system's back.
    static void setDriver(std::shared_ptr<FileDialogDriver> driver);
    static FileDialogDriver& driver();

    // A proposed name as a bare file name: path separators, NUL bytes and
    // ".." are removed, so that a name taken from content can only ever
    // propose a file in the folder the user is looking at.
    static std::string safeFileName(std::string_view name);
    // The last component of a path ("a/b/c.json" -> "c.json").
    static std::string baseName(std::string_view path);
};

}  // namespace flx
