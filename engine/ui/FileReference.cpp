/*
 * Offers save and browse on an object that holds at most one dialog at a time and passes its
 * outcome to typed listeners. begin starts the dialog and keeps its id in request_, where 0 means
 * none; the callback clears the id and deliver updates path and name before calling the listeners.
 * The callback holds a bare this, so the destructor has to forget a dialog still in flight.
 */
#include "ui/FileReference.hpp"

#include <algorithm>

#include "core/MainThread.hpp"

namespace flx {

FileReference::~FileReference() {
    if (request_) FileDialog::forget(request_);
}

void FileReference::save(const std::string& data, const std::string& defaultFileName) {
    begin(FileDialogKind::Save, data, defaultFileName, {});
}

void FileReference::browse(const std::vector<FileFilter>& typeFilter) {
    begin(FileDialogKind::Open, "", "", typeFilter);
}

void FileReference::begin(FileDialogKind kind, const std::string& data, const std::string& proposed,
                          const std::vector<FileFilter>& filters) {
    FLX_ASSERT_MAIN_THREAD("FileReference");
    // A second save or browse replaces the first, whose listeners hear nothing of it.
    if (request_) FileDialog::forget(std::exchange(request_, 0));
    // The id is known only once start returns, and a driver may answer inside
    // start: the delivery matches on the id it is handed back.
    auto id = std::make_shared<std::uint64_t>(0);
    auto request = FileDialog::start(kind, data, proposed, filters, [this, id](const FileDialogEvent& e) {
        if (request_ != *id) return;
        // Cleared before the listeners run, so that one of them can start the next dialog from
        // inside its event.
        request_ = 0;
        deliver(e);
    });
    *id = request->id;
    request_ = request->id;
}

void FileReference::deliver(const FileDialogEvent& e) {
    // A cancel or an error leaves path and name as the last success set them.
    if (e.type == COMPLETE || e.type == SELECT) {
        path = e.path;
        name = FileDialog::baseName(e.path);
    }
    Ref<FileReference> keep(this);  // a listener may drop the last reference
    Event event{e.type, e.text, this};
    // Listeners run from a copy, because they may add or remove entries. One removed during the
    // event is still called for it, and one added waits for the next. The owner is checked just
    // before each call, since an earlier listener may have destroyed it.
    std::vector<Entry> now;
    for (const Entry& entry : listeners_)
        if (entry.type == e.type) now.push_back(entry);
    for (const Entry& entry : now)
        if (!entry.owner || !entry.owner->destroyed()) entry.listener(event);
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Entry& x) { return x.owner && x.owner->destroyed(); }),
                     listeners_.end());
}

int FileReference::addEventListener(const std::string& type, Listener listener, FlxBasic* owner) {
    const int id = nextId_++;
    listeners_.push_back(Entry{id, type, std::move(listener), Ref<FlxBasic>(owner)});
    return id;
}

void FileReference::removeEventListener(const std::string& type, int id) {
    // Both must match: the right id under another type removes nothing.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const Entry& x) { return x.type == type && x.id == id; }),
                     listeners_.end());
}

void FileReference::removeEventListeners(const std::string& type) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& x) { return x.type == type; }),
        listeners_.end());
}

bool FileReference::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& x) { return x.type == type; });
}

}  // namespace flx
