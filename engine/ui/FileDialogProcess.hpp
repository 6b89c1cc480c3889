#pragma once
// The system's dialogs: Debian's zenity (kdialog when zenity is missing),
// started by fork and exec with an argument vector, never through a shell,
// each on a worker thread of its own that waits for the program, writes the
// chosen file and queues the answer.
//
// Where no dialog program can run (no display, none installed, it fails) the
// answer is "ioError" with the reason.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/FileDialog.hpp"

namespace flx {

class FileDialogProcess : public FileDialogDriver {
public:
    FileDialogProcess() = default;
    // Ends every dialog still open and waits for its worker.
    ~FileDialogProcess() override;

    void start(const std::shared_ptr<FileDialogRequest>& request) override;
    void poll() override;  // joins the workers that are done

    // The argument vectors (program name first). The proposed name is one
    // argument of its own; the filters come from the game's code.
    static std::vector<std::string> zenityArguments(const FileDialogRequest& request);
    static std::vector<std::string> kdialogArguments(const FileDialogRequest& request,
                                                     const std::string& startFolder);
    // The program's full path through PATH, or "" when it is not there.
    static std::string findProgram(const std::string& name);

    struct Run {
        int exitCode = -1;   // -1 when it could not start or was ended by a signal
        std::string output;  // standard output
        std::string error;   // why it could not start, else its standard error's last line
        bool started = false;
    };
    // Runs the program in `folder` ("" = ours) with stdin from /dev/null and
    // waits; recorded on the request so that cancel ends it.
    static Run run(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder, FileDialogRequest& request);

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::shared_ptr<FileDialogRequest> request;
    };
    std::vector<Worker> workers_;
};

}  // namespace flx
