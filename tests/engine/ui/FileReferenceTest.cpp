/*
 * Runs file references against a fake dialog driver, so the test itself plays the user who picks a
 * file, cancels or meets an error. A fixture test makes a reference, adds listeners and asks for a
 * save or a browse, with the answer given ahead through willAnswer or afterwards through answer.
 * Listeners are called from FileDialog::drain, so the tests drain before they look for results.
 * The last two tests need no fixture and check name cleaning and filter patterns directly.
 */
#include "ui/FileReference.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/FileDialogFake.hpp"

namespace flx {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they were written, so comparisons are byte for byte. A file that
// cannot be opened gives "", which shows up as a failed comparison and not as an exception.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FileReferenceTest : public ::testing::Test {
protected:
    std::shared_ptr<FileDialogFake> fake;
    fs::path dir;
    // GoogleTest builds a new fixture object for each test, so this starts empty without SetUp
    // clearing it. listen() stores type, colon and text: a successful save reads "complete:"
    // because its text is empty.
    std::vector<std::string> heard;

    void SetUp() override {
        fake = FileDialogFake::install();
        // Naming the folder after the running test keeps tests of this fixture from deleting each
        // other's files when they run in parallel processes.
        dir = fs::path(QUORVEL_BINARY_DIR) / "test-tmp" /
              ("fileref-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that stopped before TearDown may have left files here, and those would upset the
        // checks that a file does not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Drains while the fake is still the driver and this object is alive, since the listeners
        // capture `this`.
        FileDialog::drain();
        FileDialog::setDriver(nullptr);
        fs::remove_all(dir);
    }
    // The three save listeners of the editors, recording what they hear.
    void listen(FileReference& f, FlxBasic* owner = nullptr) {
        // "select" is recorded beside the save events, so a save that raised it by mistake would
        // lengthen `heard` and fail the comparison.
        for (const char* type : {"complete", "cancel", "ioError", "select"})
            f.addEventListener(
                type, [this](const FileReference::Event& e) { heard.push_back(e.type + ":" + e.text); },
                owner);
    }
};

TEST_F(FileReferenceTest, SaveAnswersAtTheNextDrainAndWritesOnlyAChosenFile) {
    struct Case {
        const char* label;
        FileDialogAnswer answer;
        std::string heard;
        bool written;
    };
    const std::string target = (dir / "week1.json").string();
    const Case cases[] = {
        {"chosen", FileDialogAnswer::chosen(target), "complete:", true},
        {"cancelled", FileDialogAnswer::cancelled(), "cancel:", false},
        {"no dialog", FileDialogAnswer::failed("No display to show a file dialog on"),
         "ioError:No display to show a file dialog on", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The first case leaves a file behind, which would make the `written` check wrong for the
        // two after it.
        fs::remove(target);
        heard.clear();
        auto file = make<FileReference>();
        listen(*file);
        // The answer is ready before save() asks, so the empty `heard` below proves that even an
        // immediate answer waits for the drain.
        fake->willAnswer(c.answer);
        file->save("{\n\t\"weekName\": \"é\"\n}", "week1.json");
        EXPECT_TRUE(heard.empty()) << "nothing before the frame's drain";
        FileDialog::drain();
        ASSERT_EQ(heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(fs::exists(target), c.written);
        if (c.written) {
            EXPECT_EQ(readFile(target), "{\n\t\"weekName\": \"é\"\n}");
            EXPECT_EQ(file->name, "week1.json");
            EXPECT_EQ(file->path, target);
        }
        EXPECT_FALSE(file->dialogOpen());
        // A second drain would deliver the answer again if the first had not used it up.
        FileDialog::drain();
        EXPECT_EQ(heard.size(), 1u) << "one answer per dialog";
    }
}

// The dialog succeeds here and the write fails: the parent folder "missing" is never created, and
// "taken.json" is already a directory, which a file cannot replace.
TEST_F(FileReferenceTest, AWriteThatFailsIsAnErrorWithItsReasonAndKeepsTheOldFile) {
    // Into a folder that is not there, and over a folder.
    fs::create_directories(dir / "taken.json");
    for (const fs::path& target : {dir / "missing" / "x.json", dir / "taken.json"}) {
        SCOPED_TRACE(target.string());
        heard.clear();
        auto file = make<FileReference>();
        listen(*file);
        fake->willAnswer(FileDialogAnswer::chosen(target.string()));
        file->save("{}", "x.json");
        FileDialog::drain();
        ASSERT_EQ(heard.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a "begins with" test. The
        // reason after the last colon comes from the system and is left open.
        EXPECT_EQ(heard[0].rfind("ioError:Could not write " + target.string() + ": ", 0), 0u) << heard[0];
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken.json"));
    // Searches the whole folder, because a failed write must not leave its partly finished file
    // behind under a ".tmp-" name.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "no temporary left";
}

TEST_F(FileReferenceTest, BrowseSelectsAFileWithoutWritingAndPassesItsFilters) {
    auto file = make<FileReference>();
    listen(*file);
    file->browse({FileFilter("JSON", "json")});
    // No answer was prepared, so the request stays in `open` and its kind and filters can be
    // inspected before it is answered.
    ASSERT_EQ(fake->open.size(), 1u);
    EXPECT_EQ(fake->open[0]->kind, FileDialogKind::Open);
    ASSERT_EQ(fake->open[0]->filters.size(), 1u);
    EXPECT_EQ(fake->open[0]->filters[0].patterns(), std::vector<std::string>{"*.json"});
    // This path need not exist: browsing reports the choice and fills in name and path without
    // reading the file.
    fake->answer(FileDialogAnswer::chosen("/somewhere/dialogue/bf.json"));
    FileDialog::drain();
    EXPECT_EQ(heard, std::vector<std::string>{"select:"});
    EXPECT_EQ(file->name, "bf.json");
    EXPECT_EQ(file->path, "/somewhere/dialogue/bf.json");
}

TEST_F(FileReferenceTest, ANewRequestReplacesTheOneHeldAndTheOldAnswerDoesNothing) {
    // The editors' way: a new reference stored over the old one.
    Ref<FileReference> file = make<FileReference>();
    listen(*file);
    file->save("old", "a.json");
    // Holding the request here keeps it alive after its reference has been replaced, so that it
    // can still be answered late.
    std::shared_ptr<FileDialogRequest> first = fake->open.back();
    file = make<FileReference>();
    listen(*file);
    file->save("new", "b.json");
    EXPECT_TRUE(first->cancelled()) << "the replaced dialog is closed";
    fake->answer(first, FileDialogAnswer::chosen((dir / "a.json").string()));
    FileDialog::drain();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(fs::exists(dir / "a.json")) << "a replaced dialog writes nothing";

    // And a second request on the same reference.
    file->save("newer", "c.json");
    // `requests` keeps the order of asking: 0 is a.json, 1 is b.json, 2 is c.json. This answers
    // the one just replaced, while the next line answers the one still open.
    fake->answer(fake->requests[1], FileDialogAnswer::chosen((dir / "b.json").string()));
    fake->answer(FileDialogAnswer::chosen((dir / "c.json").string()));
    FileDialog::drain();
    EXPECT_EQ(heard, std::vector<std::string>{"complete:"});
    EXPECT_FALSE(fs::exists(dir / "b.json"));
    EXPECT_EQ(readFile(dir / "c.json"), "newer");
    EXPECT_EQ(FileDialog::pending(), 0u);
}

TEST_F(FileReferenceTest, AListenerWhoseOwnerIsDestroyedDoesNothing) {
    auto owner = make<FlxBasic>();
    auto other = make<FlxBasic>();
    auto file = make<FileReference>();
    listen(*file, owner.get());
    int otherHeard = 0;
    file->addEventListener(
        "cancel", [&](const FileReference::Event&) { ++otherHeard; }, other.get());
    file->save("x", "x.json");
    owner->destroy();
    owner = nullptr;  // the listener's own reference keeps it readable
    fake->answer(FileDialogAnswer::cancelled());
    FileDialog::drain();
    EXPECT_TRUE(heard.empty());
    // Both owners listened for "cancel", so this shows that destroying one owner leaves the
    // other's listener working.
    EXPECT_EQ(otherHeard, 1);
    EXPECT_FALSE(file->hasEventListener("complete")) << "dropped with its owner";
    EXPECT_TRUE(file->hasEventListener("cancel"));
}

// The listener removes itself and drops the test's only reference while its event is still being
// delivered, so delivery must keep both the callback and the reference alive until it returns.
TEST_F(FileReferenceTest, AListenerMayLetGoOfTheReferenceAndRemoveListeners) {
    Ref<FileReference> file = make<FileReference>();
    auto dropAll = [&](const FileReference::Event& e) {
        heard.push_back(e.type);
        for (const char* t : {"complete", "cancel", "ioError"}) file->removeEventListeners(t);
        file = nullptr;  // as the editors do: _file = null
    };
    for (const char* t : {"complete", "cancel", "ioError"}) file->addEventListener(t, dropAll);
    fake->willAnswer(FileDialogAnswer::failed("broken"));
    file->save("x", "x.json");
    FileDialog::drain();
    EXPECT_EQ(heard, std::vector<std::string>{"ioError"});
    EXPECT_FALSE(file);
}

TEST_F(FileReferenceTest, RemovedListenersHearNothing) {
    auto file = make<FileReference>();
    int a = 0, b = 0;
    int ida = file->addEventListener("cancel", [&](const FileReference::Event&) { ++a; });
    file->addEventListener("cancel", [&](const FileReference::Event&) { ++b; });
    // The id takes away one listener only; the second one on the same event type must still be
    // called.
    file->removeEventListener("cancel", ida);
    fake->willAnswer(FileDialogAnswer::cancelled());
    file->save("x");
    FileDialog::drain();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

// The results fit dropping separators and pairs of dots: "../../.bashrc" loses its slashes and two
// pairs and keeps one dot, while "....json" is two pairs and keeps none. Spaces and shell
// characters stay as they are.
TEST(FileDialog, ProposedNamesKeepNoPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"week1.json", "week1.json"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "etcpasswd"},
        {"dialogue/bf.json", "dialoguebf.json"},
        {"a\\b.json", "ab.json"},
        {"..", ""},
        {"....json", "json"},
        {".json", ".json"},
        {"My Song-hard.json", "My Song-hard.json"},
        {"$(touch x);.json", "$(touch x);.json"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FileDialog::safeFileName(in), out) << in;
    // The explicit length is needed because a plain literal would end at the NUL and test only
    // "a".
    EXPECT_EQ(FileDialog::safeFileName(std::string("a\0b", 3)), "ab");
}

TEST(FileDialog, FilterPatterns) {
    EXPECT_EQ(FileFilter("JSON", "json").patterns(), std::vector<std::string>{"*.json"});
    EXPECT_EQ(FileFilter("JSON", "*.json").patterns(), std::vector<std::string>{"*.json"});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(FileFilter("Text", "*.json; *.txt").patterns(), (std::vector<std::string>{"*.json", "*.txt"}));
}

}  // namespace
}  // namespace flx
