/*
 * Answers dialog requests from a script or on the test's word, all on the calling thread. A
 * request that finds a scripted answer uses it up, first in first out, and never enters the open
 * list; the others wait there until one of the answer methods takes them out.
 */
#include "ui/FileDialogFake.hpp"

#include <algorithm>

namespace flx {

std::shared_ptr<FileDialogFake> FileDialogFake::install() {
    auto fake = std::make_shared<FileDialogFake>();
    FileDialog::setDriver(fake);
    return fake;
}

void FileDialogFake::start(const std::shared_ptr<FileDialogRequest>& request) {
    requests.push_back(request);
    if (!scripted_.empty()) {
        FileDialogAnswer a = std::move(scripted_.front());
        scripted_.pop_front();
        FileDialog::answer(request, a);
        return;
    }
    open.push_back(request);
}

void FileDialogFake::willAnswer(FileDialogAnswer answer) {
    scripted_.push_back(std::move(answer));
}

bool FileDialogFake::answer(const FileDialogAnswer& a) {
    if (open.empty()) return false;
    std::shared_ptr<FileDialogRequest> r = open.front();
    open.pop_front();
    FileDialog::answer(r, a);
    return true;
}

void FileDialogFake::answer(const std::shared_ptr<FileDialogRequest>& request, const FileDialogAnswer& a) {
    // A request that is not in the open list removes nothing, and its answer is still passed on.
    open.erase(std::remove(open.begin(), open.end(), request), open.end());
    FileDialog::answer(request, a);
}

}  // namespace flx
