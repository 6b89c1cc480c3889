/*
 * Follows each dialog by id from its start to its delivery. start files the callback under a new
 * id and hands the request to the driver; answer, on whichever thread the driver uses, writes a
 * chosen save file and queues an event; drain looks up each queued id and runs its callback. The
 * queue crosses threads under a mutex, while the callback map and the id counter belong to the
 * main thread. An event whose id is no longer in the map goes nowhere, which is how forget works
 * at any point before delivery.
 */
#include "ui/FileDialog.hpp"

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "assets/FileSystem.hpp"
#include "core/MainThread.hpp"
#include "ui/FileDialogProcess.hpp"

namespace flx {

std::vector<std::string> FileFilter::patterns() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The last part sets start to size() + 1, which ends the loop. "json; *.txt;" gives "*.json"
    // and "*.txt": the space is trimmed, and the empty part after the last semicolon is skipped.
    while (start <= extension.size()) {
        std::size_t end = extension.find(';', start);
        if (end == std::string::npos) end = extension.size();
        std::string part = extension.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (!part.empty()) {
            if (part.find('*') == std::string::npos) part = "*." + part;
            out.push_back(part);
        }
        start = end + 1;
    }
    return out;
}

FileDialogAnswer FileDialogAnswer::chosen(std::string path) {
    FileDialogAnswer a;
    a.result = Result::Chosen;
    a.path = std::move(path);
    return a;
}
FileDialogAnswer FileDialogAnswer::cancelled() {
    return FileDialogAnswer();
}
FileDialogAnswer FileDialogAnswer::failed(std::string reason) {
    FileDialogAnswer a;
    a.result = Result::Failed;
    a.reason = std::move(reason);
    return a;
}

void FileDialogRequest::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    // The child is not reaped before clearProcess, so this pid is still ours.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
}

bool FileDialogRequest::cancelled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
}

// The flag and the pid share one mutex, so a cancel can't slip between them. Either it comes
// first, and false tells the caller to end the child itself, or it comes later and finds the pid
// to signal.
bool FileDialogRequest::setProcess(int pid) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return false;
    pid_ = pid;
    return true;
}

void FileDialogRequest::clearProcess() {
    std::lock_guard<std::mutex> lock(mutex_);
    pid_ = 0;
}

namespace {

struct Waiting {
    FileDialog::Delivery deliver;
    std::shared_ptr<FileDialogRequest> request;
};

// False once the state below is gone (a static reference let go at exit).
bool g_alive = false;

struct State {
    State() { g_alive = true; }
    ~State() {
        driver.reset();
        g_alive = false;
    }
    std::mutex mutex;  // guards queue
    std::vector<std::pair<std::uint64_t, FileDialogEvent>> queue;
    // Main thread only.
    std::map<std::uint64_t, Waiting> waiting;
    // Starts at 1 because FileReference keeps 0 for no dialog in flight.
    std::uint64_t nextId = 1;
    // Last, so that it goes first: its workers still find the queue.
    std::shared_ptr<FileDialogDriver> driver;
};

State& state() {
    static State s;
    return s;
}

void post(std::uint64_t id, FileDialogEvent event) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.emplace_back(id, std::move(event));
}

}  // namespace

std::shared_ptr<FileDialogRequest> FileDialog::start(FileDialogKind kind, std::string text,
                                                     std::string_view proposedName,
                                                     std::vector<FileFilter> filters, Delivery deliver) {
    FLX_ASSERT_MAIN_THREAD("FileDialog::start");
    State& s = state();
    auto request = std::make_shared<FileDialogRequest>();
    request->id = s.nextId++;
    request->kind = kind;
    request->text = std::move(text);
    request->proposedName = safeFileName(proposedName);
    request->filters = std::move(filters);
    // Filed before the driver runs, since a driver may answer inside its start; the event then
    // finds its callback at the next drain.
    s.waiting[request->id] = Waiting{std::move(deliver), request};
    driver().start(request);
    return request;
}

void FileDialog::forget(std::uint64_t id) {
    FLX_ASSERT_MAIN_THREAD("FileDialog::forget");
    if (!g_alive) return;
    State& s = state();
    auto it = s.waiting.find(id);
    if (it == s.waiting.end()) return;
    std::shared_ptr<FileDialogRequest> request = std::move(it->second.request);
    s.waiting.erase(it);
    request->cancel();
}

void FileDialog::answer(const std::shared_ptr<FileDialogRequest>& request, const FileDialogAnswer& answer) {
    if (!request || request->cancelled()) return;
    FileDialogEvent event;
    event.path = answer.path;
    switch (answer.result) {
        case FileDialogAnswer::Result::Cancelled:
            event.type = "cancel";
            break;
        case FileDialogAnswer::Result::Failed:
            event.type = "ioError";
            event.text = answer.reason;
            break;
        case FileDialogAnswer::Result::Chosen:
            if (request->kind == FileDialogKind::Open) {
                event.type = "select";
                break;
            }
            // Cleared first, so that a failure that sets no errno gets the general wording instead
            // of some older error's text.
            errno = 0;
            if (FileSystem::saveContent(answer.path, request->text)) {
                event.type = "complete";
            } else {
                const int err = errno;
                event.type = "ioError";
                event.text = "Could not write " + answer.path + ": " +
                             (err ? std::strerror(err) : "the file could not be written");
            }
            break;
    }
    post(request->id, std::move(event));
}

void FileDialog::drain() {
    FLX_ASSERT_MAIN_THREAD("FileDialog::drain");
    State& s = state();
    if (s.driver) s.driver->poll();
    std::vector<std::pair<std::uint64_t, FileDialogEvent>> ready;
    {
        // The lock covers just the swap. A callback may start a dialog whose driver answers at
        // once, and post would then lock the same mutex again on this thread.
        std::lock_guard<std::mutex> lock(s.mutex);
        ready.swap(s.queue);
    }
    for (auto& [id, event] : ready) {
        auto it = s.waiting.find(id);
        if (it == s.waiting.end()) continue;  // forgotten: its owner let go of it
        // Moved out and erased before the call, because the callback may start or forget dialogs
        // and so change the map. The lookup is made afresh for each event, so a callback that
        // forgets a later id in this batch stops that one too.
        Delivery deliver = std::move(it->second.deliver);
        s.waiting.erase(it);
        if (deliver) deliver(event);
    }
}

std::size_t FileDialog::pending() {
    return state().waiting.size();
}

void FileDialog::setDriver(std::shared_ptr<FileDialogDriver> d) {
    state().driver = std::move(d);
}

FileDialogDriver& FileDialog::driver() {
    State& s = state();
    if (!s.driver) s.driver = std::make_shared<FileDialogProcess>();
    return *s.driver;
}

std::string FileDialog::safeFileName(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != '/' && c != '\\' && c != '\0') out += c;
    // Separators have to go first, because dropping one can join two dots: "./." becomes "..".
    // "../../x.json" arrives here as "....x.json" and shrinks to "..x.json", then "x.json"; a
    // single dot stays.
    for (std::size_t at; (at = out.find("..")) != std::string::npos;) out.erase(at, 2);
    return out;
}

std::string FileDialog::baseName(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace flx
