#pragma once
// A dialog driver for tests: no window, no thread. Each request waits until
// the test answers it; a scripted answer (willAnswer) is given as soon as the
// next request starts. Either way the listeners hear of it at the next drain
// (the next frame), as with the real dialogs.
#include <deque>
#include <memory>
#include <vector>

#include "ui/FileDialog.hpp"

namespace flx {

class FileDialogFake : public FileDialogDriver {
public:
    // Installs a new fake as the driver and returns it.
    static std::shared_ptr<FileDialogFake> install();

    void start(const std::shared_ptr<FileDialogRequest>& request) override;

    // The answer for the next request that starts.
    void willAnswer(FileDialogAnswer answer);
    // Answers the oldest request still open (false when none is).
    bool answer(const FileDialogAnswer& answer);
    // Answers a given request.
    void answer(const std::shared_ptr<FileDialogRequest>& request, const FileDialogAnswer& answer);

    // Every request started, in order, answered or not.
    std::vector<std::shared_ptr<FileDialogRequest>> requests;
    // Those not answered yet.
    std::deque<std::shared_ptr<FileDialogRequest>> open;

private:
    std::deque<FileDialogAnswer> scripted_;
};

}  // namespace flx
