// The system driver against a stand-in dialog program put first in PATH: it
// records its arguments and answers as the test tells it.
#include "ui/FileDialogProcess.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ui/FileReference.hpp"

namespace flx {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written, so saved text can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sets an environment variable for as long as the object lives, then puts the former state back. A
// null value removes the variable for that time.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        // Kept apart from the text, because a variable set to an empty string has to be restored
        // differently from one that was not set.
        had_ = old != nullptr;
        // The text is copied, since the pointer from getenv may no longer be valid after setenv.
        if (old) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

class FileDialogProcessTest : public ::testing::Test {
protected:
    fs::path dir;
    std::vector<std::string> heard;
    // Held by pointer because the values depend on the folder chosen in SetUp, and so that
    // TearDown decides when they are restored.
    std::unique_ptr<EnvVar> path, display, wayland, home;

    void SetUp() override {
        FileDialog::setDriver(std::make_shared<FileDialogProcess>());
        // The test's name is part of the folder, so tests running at the same time in separate
        // processes do not share files.
        dir = fs::path(QUORVEL_BINARY_DIR) / "test-tmp" /
              ("dialogproc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "home");
        // PATH holds only this folder, so a dialog program installed on the machine cannot be
        // found and opened by mistake.
        path = std::make_unique<EnvVar>("PATH", (dir / "bin").c_str());
        display = std::make_unique<EnvVar>("DISPLAY", ":77");
        // Removed so that DISPLAY alone decides whether there is a display; the case without one
        // clears only that variable.
        wayland = std::make_unique<EnvVar>("WAYLAND_DISPLAY", nullptr);
        home = std::make_unique<EnvVar>("HOME", (dir / "home").c_str());
    }
    void TearDown() override {
        // This comes first, while the folder and the environment that a running dialog uses are
        // still in place.
        FileDialog::setDriver(nullptr);  // ends what is still open
        home.reset();
        wayland.reset();
        display.reset();
        path.reset();
        fs::remove_all(dir);
    }
    // A stand-in named `program` that records its arguments, one per line, and
    // its working folder, then prints `out` and exits with `code`.
    void program(const std::string& name, const std::string& out, int code, const std::string& extra = "") {
        const fs::path p = dir / "bin" / name;
        // The stream is a temporary, so the script is written out and closed at the end of this
        // statement, before anything can run it. `out` and the paths stand between single quotes
        // in the script and must not contain one. `extra` runs after the arguments are recorded
        // and before the answer is printed.
        std::ofstream(p) << "#!/bin/sh\n"
                         << "pwd > '" << (dir / "cwd").string() << "'\n"
                         << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir / "args").string()
                         << "'\n"
                         << extra << "printf '%s' '" << out << "'\nexit " << code << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    std::vector<std::string> args() const {
        std::vector<std::string> out;
        std::istringstream in(readFile(dir / "args"));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Each event becomes "type:text" in `heard`, so one comparison checks the kind of answer, its
    // message and that nothing else was reported. The handlers hold the fixture's address and must
    // not outlive it.
    Ref<FileReference> listened() {
        auto f = make<FileReference>();
        for (const char* type : {"complete", "cancel", "ioError", "select"})
            f->addEventListener(
                type, [this](const FileReference::Event& e) { heard.push_back(e.type + ":" + e.text); });
        return f;
    }
    // Frames until an answer arrives (the worker runs beside them).
    void waitForAnswer() {
        // Waits for at most about 10 s. Running out of time is not reported here; `heard` stays
        // empty and the caller's comparison fails.
        for (int i = 0; i < 1000 && heard.empty(); ++i) {
            FileDialog::drain();
            if (heard.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_F(FileDialogProcessTest, ZenitySavesWhereTheUserChoseWithTheNameAsOneArgument) {
    const fs::path target = dir / "home" / "chosen.json";
    program("zenity", target.string() + "\n", 0);
    auto file = listened();
    // The suggested name holds folders, spaces and shell syntax. The leading "../" and the inner
    // slash are dropped, and the rest has to arrive unchanged as a single argument, which the
    // recorded list shows as one line.
    file->save("{\n\t\"a\": 1\n}", "../$(touch pwned); rm -rf x/My Song.json");
    waitForAnswer();
    ASSERT_EQ(heard, std::vector<std::string>{"complete:"});
    EXPECT_EQ(readFile(target), "{\n\t\"a\": 1\n}");
    // The reference takes the name the user chose, not the suggested one.
    EXPECT_EQ(file->name, "chosen.json");
    EXPECT_EQ(args(), (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite",
                                                "--title=Save File",
                                                "--filename=$(touch pwned); rm -rf xMy Song.json"}));
    EXPECT_FALSE(fs::exists(dir / "home" / "pwned"));
    EXPECT_EQ(readFile(dir / "cwd"), (dir / "home").string() + "\n")
        << "the dialog starts in the home folder";
}

TEST_F(FileDialogProcessTest, ZenityOpenListsTheFilters) {
    // The file does not exist. Choosing one only has to report its path, not read it.
    program("zenity", "/data/week2.json\n", 0);
    auto file = listened();
    file->browse({FileFilter("JSON", "json")});
    waitForAnswer();
    ASSERT_EQ(heard, std::vector<std::string>{"select:"});
    EXPECT_EQ(file->path, "/data/week2.json");
    EXPECT_EQ(args(), (std::vector<std::string>{"--file-selection", "--title=Open File",
                                                "--file-filter=JSON | *.json"}));
}

TEST_F(FileDialogProcessTest, ExitCodesAndMissingPrograms) {
    // `heard` is the one event expected for a given program output, exit code and display. Code 1
    // counts as a cancel, and so does code 0 with no path; another code is an error that carries
    // the program's message.
    struct Case {
        const char* label;
        const char* zenityOut;  // null: no zenity
        int code;
        const char* display;
        std::string heard;
    };
    const Case cases[] = {
        {"closed", "", 1, ":77", "cancel:"},
        {"nothing chosen", "", 0, ":77", "cancel:"},
        {"failed", "", 5, ":77", "ioError:zenity failed (exit code 5): broken here"},
        {"no display", "/x.json", 0, nullptr, "ioError:No display to show a file dialog on"},
        {"not installed", nullptr, 0, ":77",
         "ioError:No file dialog program is installed (zenity or kdialog)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(dir / "bin" / "zenity");
        // Both lines go to the error stream in each case that has a program. Only the second may
        // appear in the failure message, and with codes 0 and 1 neither may turn the answer into
        // an error.
        if (c.zenityOut)
            program("zenity", c.zenityOut, c.code, "echo 'Gtk-Message: noise' >&2\necho 'broken here' >&2\n");
        // Lasts for one round, after which the display set in SetUp is back.
        EnvVar d("DISPLAY", c.display);
        heard.clear();
        auto file = listened();
        file->save("x", "x.json");
        waitForAnswer();
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    }
}

TEST_F(FileDialogProcessTest, KdialogWhenZenityIsMissing) {
    const fs::path target = dir / "home" / "k.json";
    program("kdialog", target.string() + "\n", 0);
    auto file = listened();
    file->save("k", "../k.json");
    waitForAnswer();
    ASSERT_EQ(heard, std::vector<std::string>{"complete:"});
    EXPECT_EQ(readFile(target), "k");
    // kdialog is given a full path in the home folder, where zenity gets a bare name and relies on
    // its working folder.
    EXPECT_EQ(args(), (std::vector<std::string>{"--title", "Save File", "--getsavefilename",
                                                (dir / "home").string() + "/k.json"}));
}

TEST_F(FileDialogProcessTest, LettingGoOfTheReferenceEndsItsDialog) {
    program("zenity", "/never.json", 0, "exec sleep 30\n");
    auto file = listened();
    file->save("x", "x.json");
    // The argument file shows that the program is running. Letting go before that would test a
    // dialog that had not yet started.
    for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir / "args")) << "the dialog program started";
    file = nullptr;
    // The request is gone at once, without a call to drain.
    EXPECT_EQ(FileDialog::pending(), 0u);
    // The worker ends with its program; the setter's join would hang otherwise.
    FileDialog::setDriver(nullptr);
    // Anything the worker had still queued would be delivered here, so the empty list shows that a
    // released reference hears nothing.
    FileDialog::drain();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(fs::exists("/never.json"));
}

}  // namespace
}  // namespace flx
