/*
 * Tests the editors' save and load helpers against a fake dialog driver, so no real window opens.
 * Two tables check the plain functions that turn a title into a proposed file name and that decide
 * whether parsed JSON is the right kind of record. The fixture then runs whole dialogs: a helper
 * opens a request, the test answers it through `fake`, and `FileDialog::drain()` delivers that
 * answer to the callbacks. Those callbacks release the shared `_file`, so whether it is still set
 * tells the tests if a dialog is pending.
 */
#include "editors/EditorFileDialog.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/FlxState.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "display/FlxText.hpp"
#include "ui/FileDialogFake.hpp"

namespace {

namespace fs = std::filesystem;
using flx::FileDialogAnswer;
using flx::FileReference;

// Outlives each test, so SetUp empties it. Being reached through a function, it lets the trace
// sink be a lambda that captures nothing.
std::vector<std::string>& traces() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(EditorFileDialog, ProposedNames) {
    struct Case {
        std::string (*propose)(const std::string&);
        const char* given;
        const char* proposed;
    };
    // Names come out in lower case without slashes or dots, so a title cannot lead into another
    // folder: "/tmp/week1" becomes "tmpweek1". Chart names turn an inner space into a dash. Of "
    // bf_Happy Face ", the portrait name keeps what stands before the underscore ("bf"), the menu
    // character name what follows it ("happyface"), with spaces dropped. Empty input still gives
    // the bare extension.
    const Case cases[] = {
        {EditorFileDialog::chartFileName, "Wibbo Drall", "wibbo-drall.json"},
        {EditorFileDialog::chartFileName, "tutorial", "tutorial.json"},
        {EditorFileDialog::chartFileName, "../../Sorn Peld", "sorn-peld.json"},
        {EditorFileDialog::characterFileName, "skellor", "skellor.json"},
        {EditorFileDialog::weekFileName, "week1", "week1.json"},
        {EditorFileDialog::weekFileName, "/tmp/week1", "tmpweek1.json"},
        {EditorFileDialog::portraitFileName, " bf_Happy Face ", "bf.json"},
        {EditorFileDialog::menuCharacterFileName, " bf_Happy Face ", "happyface.json"},
        {EditorFileDialog::portraitFileName, "", ".json"},
        {EditorFileDialog::menuCharacterFileName, "", ".json"},
        {EditorFileDialog::portraitFileName, "Dialogue/BF_x", "dialoguebf.json"},
        {EditorFileDialog::menuCharacterFileName, "x_../../evil", "evil.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.propose(c.given), c.proposed) << c.given;
}

TEST(EditorFileDialog, AcceptanceTests) {
    struct Case {
        bool (*accepts)(const flx::Dynamic&);
        const char* json;
        bool accepted;
    };
    // A member that is present but null counts as missing, a dialogue needs at least one line, and
    // a week needs its name as well as its characters. The bare array shows that JSON which is not
    // an object is refused, not an error.
    const Case cases[] = {
        {EditorFileDialog::acceptsMenuCharacter, R"({"idle_anim": "a", "confirm_anim": "b"})", true},
        {EditorFileDialog::acceptsMenuCharacter, R"({"idle_anim": "a"})", false},
        {EditorFileDialog::acceptsMenuCharacter, R"({"idle_anim": "a", "confirm_anim": null})", false},
        {EditorFileDialog::acceptsDialoguePortrait, R"({"dialogue_pos": "left"})", true},
        {EditorFileDialog::acceptsDialoguePortrait, R"({"image": "x"})", false},
        {EditorFileDialog::acceptsDialogue, R"({"dialogue": [{"text": "hi"}]})", true},
        {EditorFileDialog::acceptsDialogue, R"({"dialogue": []})", false},
        {EditorFileDialog::acceptsDialogue, R"({"dialogue": null})", false},
        {EditorFileDialog::acceptsWeek, R"({"weekCharacters": ["", "bf", "gf"], "weekName": "Week 1"})",
         true},
        {EditorFileDialog::acceptsWeek, R"({"weekCharacters": ["", "bf", "gf"]})", false},
        {EditorFileDialog::acceptsWeek, R"([1, 2])", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.accepts(flx::Json::parse(c.json)), c.accepted) << c.json;
}

// An editor's file handling as the patterns build it, on the fake driver.
class EditorFileDialogTest : public ::testing::Test {
protected:
    std::shared_ptr<flx::FileDialogFake> fake;
    flx::Ref<flx::FlxState> editor;
    // Filled by save and load, and emptied by endSave and endLoad, which the callbacks must call
    // themselves.
    flx::Ref<FileReference> _file;
    flx::Dynamic record = flx::Json::parse(R"({"weekName": "Week 1", "weekCharacters": ["", "bf", "gf"]})");
    // Event types in the order the save callbacks received them; it stays empty when no callback
    // ran.
    std::vector<std::string> heard;
    fs::path dir;

    void SetUp() override {
        fake = flx::FileDialogFake::install();
        editor = flx::make<flx::FlxState>();
        dir = fs::path(QUORVEL_BINARY_DIR) / "test-tmp" / "editor-file-dialog";
        fs::remove_all(dir);
        fs::create_directories(dir);
        traces().clear();
        flx::setTraceSink([](const std::string& line) { traces().push_back(line); });
    }
    void TearDown() override {
        flx::setTraceSink(nullptr);
        // Delivers answers still queued while the fixture exists, since the save callbacks capture
        // `this`.
        flx::FileDialog::drain();
        flx::FileDialog::setDriver(nullptr);
        fs::remove_all(dir);
    }
    // Saves the way an editor does and returns whether a dialog was opened. One handler serves
    // both outcomes that need no message; the other also reports the error on the editor.
    bool saveWeek() {
        auto done = [this](const FileReference::Event& e) {
            heard.push_back(e.type);
            EditorFileDialog::endSave(_file);
        };
        auto failed = [this](const FileReference::Event& e) {
            heard.push_back(e.type);
            EditorFileDialog::endSave(_file);
            // The event is read here after endSave has let go of `_file`, so it must stay usable
            // past that release.
            EditorFileDialog::reportSaveError(*editor, e);
        };
        return EditorFileDialog::save(_file, flx::Json::stringifyPretty(record), "week1.json", editor.get(),
                                      done, done, failed);
    }
    // Counts the text objects added to the editor. A bare FlxState starts with none, so each one
    // found is a reported error; an empty member slot casts to null and is not counted.
    int messagesShown() const {
        int n = 0;
        for (const auto& m : editor->members)
            if (dynamic_cast<flx::FlxText*>(m.get())) ++n;
        return n;
    }
};

TEST_F(EditorFileDialogTest, EmptyTextOpensNoDialog) {
    EXPECT_FALSE(EditorFileDialog::save(_file, "", "x.json", editor.get(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(_file);
    EXPECT_TRUE(fake->requests.empty());
}

TEST_F(EditorFileDialogTest, ASavedWeekIsWrittenAndTheReferenceLetGo) {
    ASSERT_TRUE(saveWeek());
    ASSERT_TRUE(_file);
    EXPECT_EQ(fake->open.back()->proposedName, "week1.json");
    fake->answer(FileDialogAnswer::chosen((dir / "week1.json").string()));
    // Answering only queues the result; the callbacks run here.
    flx::FileDialog::drain();
    EXPECT_EQ(heard, std::vector<std::string>{"complete"});
    EXPECT_FALSE(_file);
    // Binary mode keeps line endings untranslated, so the comparison below is byte for byte: tab
    // indents, members in their original order and no newline at the end.
    std::ifstream in(dir / "week1.json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text,
              "{\n\t\"weekName\": \"Week 1\",\n\t\"weekCharacters\": "
              "[\n\t\t\"\",\n\t\t\"bf\",\n\t\t\"gf\"\n\t]\n}");
    EXPECT_EQ(messagesShown(), 0) << "a save that worked says nothing";
}

TEST_F(EditorFileDialogTest, AFailedSaveIsTracedAndShownAndTheRecordKept) {
    const std::string before = flx::Json::stringify(record);
    // Two ways to fail: the dialog itself reports an error, or a file is chosen in a folder that
    // does not exist, so the write fails. Both must arrive as "ioError".
    for (const FileDialogAnswer& answer :
         {FileDialogAnswer::failed("No display to show a file dialog on"),
          FileDialogAnswer::chosen((dir / "no-such-folder" / "week1.json").string())}) {
        // Cleared for each answer, so the count of one below means one trace line per failure.
        traces().clear();
        ASSERT_TRUE(saveWeek());
        fake->answer(answer);
        flx::FileDialog::drain();
        ASSERT_EQ(traces().size(), 1u);
        EXPECT_NE(traces()[0].find("Could not save the file: "), std::string::npos) << traces()[0];
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"ioError", "ioError"}));
    // Messages add up: the second failure does not replace the text of the first.
    EXPECT_EQ(messagesShown(), 2);
    EXPECT_FALSE(_file);
    EXPECT_EQ(flx::Json::stringify(record), before);
}

TEST_F(EditorFileDialogTest, ANewSaveReplacesTheOpenOne) {
    ASSERT_TRUE(saveWeek());
    // Kept before the second save, because `open.back()` will then be the newer request.
    auto first = fake->open.back();
    ASSERT_TRUE(saveWeek());
    // A late answer to the replaced dialog must reach no handler. If it did, `heard` would gain an
    // entry and endSave would drop `_file`, which by now belongs to the newer dialog.
    fake->answer(first, FileDialogAnswer::cancelled());
    flx::FileDialog::drain();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(_file) << "the newer dialog is still open";
}

TEST_F(EditorFileDialogTest, LoadReadsTheChosenFileAndRefusesWhatIsNotJson) {
    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // a load reads them.
    std::ofstream(dir / "week2.json") << R"({"weekName": "Week 2", "weekCharacters": [], "extra": 1})";
    std::ofstream(dir / "broken.json") << "{ not json";
    struct Case {
        FileDialogAnswer answer;
        bool read;
    };
    // The selection event fires for all three, even the missing file; only the reading tells them
    // apart, with null standing for a file that could not be read or parsed.
    const Case cases[] = {
        {FileDialogAnswer::chosen((dir / "week2.json").string()), true},
        {FileDialogAnswer::chosen((dir / "broken.json").string()), false},
        {FileDialogAnswer::chosen((dir / "missing.json").string()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.path);
        flx::Dynamic loaded;
        bool selected = false;
        EditorFileDialog::load(
            _file, editor.get(),
            [&](const FileReference::Event&) {
                selected = true;
                loaded = EditorFileDialog::readChosenFile(*_file);
                // `loaded` may be null here, so acceptsWeek has to refuse null without throwing.
                // The empty character list in week2 is accepted.
                if (EditorFileDialog::acceptsWeek(loaded)) EditorFileDialog::traceLoaded(*_file);
                // Comes last because the two calls above still read through `*_file`.
                EditorFileDialog::endLoad(_file);
            },
            nullptr, nullptr);
        ASSERT_EQ(fake->open.back()->filters.size(), 1u);
        EXPECT_EQ(fake->open.back()->filters[0].description, "JSON");
        traces().clear();
        fake->answer(c.answer);
        ASSERT_NO_THROW(flx::FileDialog::drain());
        EXPECT_TRUE(selected);
        EXPECT_EQ(!loaded.isNull(), c.read);
        if (c.read) {
            // A member the week format does not ask for survives loading.
            EXPECT_EQ(loaded.get("extra"), flx::Dynamic(1));
            ASSERT_EQ(traces().size(), 1u);
            EXPECT_NE(traces()[0].find("Successfully loaded file: week2"), std::string::npos) << traces()[0];
        } else {
            EXPECT_TRUE(traces().empty());
        }
        EXPECT_FALSE(_file);
    }
}

}  // namespace
