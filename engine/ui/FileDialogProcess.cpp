/*
 * Shows a dialog by running an external program and turning its exit code and output into an
 * answer. start picks the program and builds its arguments on the main thread, then a worker calls
 * run, which blocks until the child ends, and passes the interpreted result to FileDialog::answer.
 * Cancelling goes through the request: run records the child's pid there, and a cancel signals it,
 * which unblocks the worker. The worker list is touched by start, poll and the destructor alone,
 * and each thread is joined before its entry goes.
 */
#include "ui/FileDialogProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace flx {

namespace {

bool hasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    return false;
}

// Trailing line ends go first, so "a\nb\n" gives "b" and not an empty string.
std::string lastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::size_t nl = text.find_last_of('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

// An unset, empty or relative HOME gives "", which run takes as staying in the current folder and
// kdialogArguments as ".".
std::string startFolder() {
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) : std::string();
}

// What a dialog program's exit means. Both programs answer 0 with the path
// on standard output and 1 when the user closes the dialog.
FileDialogAnswer interpret(const std::string& name, const FileDialogProcess::Run& run) {
    if (!run.started) return FileDialogAnswer::failed("Could not run " + name + ": " + run.error);
    if (run.exitCode == 0) {
        std::string path = run.output;
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        // Success without a path counts as a cancel, so no save is tried on an empty file name.
        if (path.empty()) return FileDialogAnswer::cancelled();
        return FileDialogAnswer::chosen(path);
    }
    if (run.exitCode == 1) return FileDialogAnswer::cancelled();
    // Exit code 5 with "no display" as the last error line gives "zenity failed (exit code 5): no
    // display". A child ended by a signal has -1 here, so the code is left out.
    std::string why = name + " failed";
    if (run.exitCode >= 0) why += " (exit code " + std::to_string(run.exitCode) + ")";
    if (!run.error.empty()) why += ": " + run.error;
    return FileDialogAnswer::failed(why);
}

}  // namespace

FileDialogProcess::~FileDialogProcess() {
    // All are cancelled before the first join, so the dialogs close together and no join waits for
    // the user.
    for (Worker& w : workers_) w.request->cancel();
    for (Worker& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

std::string FileDialogProcess::findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty entries are skipped, so "/usr/bin::/bin" searches two folders and never the
        // current one.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> FileDialogProcess::zenityArguments(const FileDialogRequest& request) {
    std::vector<std::string> args{"zenity", "--file-selection"};
    if (request.kind == FileDialogKind::Save) {
        args.insert(args.end(), {"--save", "--confirm-overwrite", "--title=Save File"});
        // The name carries no folder; start has run switch the child to the home folder instead.
        args.push_back("--filename=" + FileDialog::safeFileName(request.proposedName));
    } else {
        args.push_back("--title=Open File");
        for (const FileFilter& f : request.filters) {
            // Description first, then the patterns: "Data" with "json;txt" becomes
            // "--file-filter=Data | *.json *.txt".
            std::string arg = "--file-filter=" + f.description + " |";
            for (const std::string& p : f.patterns()) arg += " " + p;
            args.push_back(arg);
        }
    }
    return args;
}

std::vector<std::string> FileDialogProcess::kdialogArguments(const FileDialogRequest& request,
                                                             const std::string& folder) {
    std::string base = folder.empty() ? std::string(".") : folder;
    std::string filter;
    for (const FileFilter& f : request.filters) {
        // One line for each filter, patterns first: "Data" with "json;txt" becomes "*.json *.txt
        // |Data". The result is a single argument and is used for opening only.
        if (!filter.empty()) filter += "\n";
        for (const std::string& p : f.patterns()) filter += p + " ";
        filter += "|" + f.description;
    }
    if (request.kind == FileDialogKind::Save)
        return {"kdialog", "--title", "Save File", "--getsavefilename",
                base + "/" + FileDialog::safeFileName(request.proposedName)};
    std::vector<std::string> args{"kdialog", "--title", "Open File", "--getopenfilename", base};
    if (!filter.empty()) args.push_back(filter);
    return args;
}

FileDialogProcess::Run FileDialogProcess::run(const std::string& program,
                                              const std::vector<std::string>& args, const std::string& folder,
                                              FileDialogRequest& request) {
    Run result;
    // Built before the fork, because allocating memory in the child of a threaded process is not
    // allowed before exec. The pointers refer to the strings in args, which must stay unchanged
    // until then.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int out[2], err[2], exec[2];
    // Close-on-exec is set as the pipe is made, so that a child forked by another worker at the
    // same moment doesn't carry these ends into its program and hold them open. The dup2 copies in
    // our own child don't have the flag and survive exec.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    if (::pipe2(exec, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        return result;
    }
    const int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        if (devnull >= 0) ::dup2(devnull, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // A failed chdir is tolerated: the program then runs in the folder it inherited.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
        }
        ::execve(program.c_str(), argv.data(), environ);
        const int e = errno;
        ssize_t ignored = ::write(exec[1], &e, sizeof e);
        (void)ignored;
        ::_exit(127);
    }
    // Saved now, because the close calls below may change errno. The parent must close its write
    // ends, or the reads further down would never see end of file.
    const int forkErr = errno;
    if (devnull >= 0) ::close(devnull);
    ::close(out[1]);
    ::close(err[1]);
    ::close(exec[1]);
    if (pid < 0) {
        result.error = std::strerror(forkErr);
        for (int fd : {out[0], err[0], exec[0]}) ::close(fd);
        return result;
    }
    if (!request.setProcess(pid)) ::kill(pid, SIGTERM);  // cancelled meanwhile

    int execErrno = 0;
    ssize_t n;
    // Waits for the outcome of exec. Success closes the child's write end and the read returns 0;
    // failure sends the errno, so the read returns its size and started becomes false.
    while ((n = ::read(exec[0], &execErrno, sizeof execErrno)) < 0 && errno == EINTR) {
    }
    ::close(exec[0]);
    result.started = n <= 0;
    if (!result.started) result.error = std::strerror(execErrno);

    std::string errText;
    // Both pipes are read in turn as data comes. Reading one to its end first could hang, with the
    // child blocked on the other once that is full.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t got = ::read(p.fd, buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                ::close(p.fd);
                // poll ignores a negative descriptor, so the finished pipe drops out while the
                // other goes on.
                p.fd = -1;
                --open;
                continue;
            }
            (p.fd == out[0] ? result.output : errText).append(buf, std::size_t(got));
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);

    // Wait without reaping first, so that a cancel in between still signals our child.
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    // Must come before waitpid: once the child is reaped, the system may give its pid to another
    // process, and a cancel would signal that one.
    request.clearProcess();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // After a failed exec the child's exit status says nothing of the dialog, so exitCode stays -1
    // and error keeps the exec reason.
    if (result.started) {
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.error = lastLine(errText);
    }
    return result;
}

void FileDialogProcess::start(const std::shared_ptr<FileDialogRequest>& request) {
    if (!hasDisplay()) {
        FileDialog::answer(request, FileDialogAnswer::failed("No display to show a file dialog on"));
        return;
    }
    std::string name = "zenity";
    std::string program = findProgram(name);
    if (program.empty()) {
        name = "kdialog";
        program = findProgram(name);
    }
    if (program.empty()) {
        FileDialog::answer(
            request, FileDialogAnswer::failed("No file dialog program is installed (zenity or kdialog)"));
        return;
    }
    const std::string folder = startFolder();
    std::vector<std::string> args =
        name == "zenity" ? zenityArguments(*request) : kdialogArguments(*request, folder);

    Worker w;
    w.done = std::make_shared<std::atomic<bool>>(false);
    w.request = request;
    // Everything is captured by value, since the worker outlives this call. The done flag is set
    // last, after the answer is queued, so a join in poll has next to nothing left to wait for.
    w.thread = std::thread([request, program, name, args, folder, done = w.done] {
        Run r = run(program, args, folder, *request);
        FileDialog::answer(request, interpret(name, r));
        done->store(true);
    });
    workers_.push_back(std::move(w));
}

void FileDialogProcess::poll() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        // Only finished workers are joined, so an open dialog doesn't stall the frame. The join
        // must precede the erase, as destroying a joinable std::thread ends the program.
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace flx
