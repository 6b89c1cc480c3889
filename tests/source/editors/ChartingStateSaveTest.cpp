// The chart writers through the save dialog, and the actions that read charts
// back (Reload JSON, Load Autosave, Load Events) when the files are bad.
#include <fstream>
#include <iterator>

#include "core/Trace.hpp"
#include "source/editors/ChartingStateFixture.hpp"
#include "ui/FileDialog.hpp"
#include "ui/FileDialogFake.hpp"

namespace {

using flx::Dynamic;
using flx::FileDialogAnswer;
namespace fs = std::filesystem;

// Binary mode keeps line endings as they are on disk, so the golden comparison is byte for byte. A
// file that cannot be opened reads as an empty string, and the comparison then fails in the test
// that asked for it.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs the editor against a fake file dialog: a save queues an entry in fake->open, the test
// answers it, and the next step() lets the editor's listeners react.
class ChartingStateSaveTest : public ChartingStateFixture {
protected:
    std::shared_ptr<flx::FileDialogFake> fake;

    void SetUp() override {
        ChartingStateFixture::SetUp();
        fake = flx::FileDialogFake::install();
    }
    void TearDown() override {
        // Dialogs are drained while the fake is still the driver. The driver is then cleared
        // before the base fixture tears down, so it does not carry over into the next test.
        flx::FileDialog::drain();
        flx::FileDialog::setDriver(nullptr);
        ChartingStateFixture::TearDown();
    }

    // A small chart: a note and an event in section 0, a BPM change in 1.
    ChartingState* openSmall() {
        track("test-song", "Inst");
        Dynamic song = chart("Test Song", 2);
        // s0 and s1 refer to the arrays and objects inside song, so pushing and setting through
        // them changes the chart that is opened at the end.
        Dynamic s0 = song.get("notes").at(0).get("sectionNotes");
        s0.push(flx::Json::parse(R"([0,1,0])"));
        // Lane -1 marks an event: time, -1, name, value 1, value 2. A note is time, lane, sustain
        // and, optionally, a type name.
        s0.push(flx::Json::parse(R"([400.5,-1,"Hey!","1","0.6"])"));
        Dynamic s1 = song.get("notes").at(1);
        s1.set("changeBPM", true);
        s1.set("bpm", 120.0);
        s1.get("sectionNotes").push(flx::Json::parse(R"([1800,6,300,"Hurt Note"])"));
        song.set("extraKey", "kept");
        return open(song);
    }
    static std::string golden(const std::string& name) {
        return readFile(fs::path(QUORVEL_SOURCE_DIR) / "tests/source/editors/golden" / name);
    }
};

TEST_F(ChartingStateSaveTest, TheChartIsWrittenTabIndentedUnderItsNameAndLoadsBack) {
    ChartingState* s = openSmall();
    ASSERT_TRUE(s);
    s->saveLevel();
    ASSERT_TRUE(s->_file);
    // Asserted rather than expected, because back() below needs an entry.
    ASSERT_EQ(fake->open.size(), 1u);
    EXPECT_EQ(fake->open.back()->proposedName, "test-song.json");
    const std::string text = fake->open.back()->text;
    EXPECT_EQ(text, golden("test-song.json"));
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.back(), '}');

    // The answer points at the place where loadFromJson looks for this song, so the file written
    // by the dialog is the one read back below.
    const fs::path target = root / "assets/data/test-song/test-song.json";
    fs::create_directories(target.parent_path());
    fake->answer(FileDialogAnswer::chosen(target.string()));
    step();
    EXPECT_FALSE(s->_file) << "the listeners let the reference go";

    const Dynamic back = Song::loadFromJson("test-song", std::string("test-song"));
    EXPECT_EQ(flx::Json::stringify(back.get("notes").at(0).get("sectionNotes")),
              flx::Json::stringify(s->_song.get("notes").at(0).get("sectionNotes")));
    EXPECT_EQ(back.get("extraKey").str(), "kept") << "keys the editor does not know survive";
    EXPECT_TRUE(back.get("validScore").asBool()) << "a read chart is a valid score";
    EXPECT_EQ(back.get("notes").size(), 3);
}

TEST_F(ChartingStateSaveTest, TheEventsFileHoldsOnlyEventsInItsFixedLayout) {
    ChartingState* s = openSmall();
    ASSERT_TRUE(s);
    s->_song.set("validScore", true);
    s->saveEvents();
    ASSERT_EQ(fake->open.size(), 1u);
    EXPECT_EQ(fake->open.back()->proposedName, "events.json");
    EXPECT_EQ(fake->open.back()->text, golden("events.json"));
}

TEST_F(ChartingStateSaveTest, ACancelledSaveLeavesNothingBehindAndSavingAgainWorks) {
    ChartingState* s = openSmall();
    ASSERT_TRUE(s);
    s->saveLevel();
    fake->answer(FileDialogAnswer::cancelled());
    step();
    EXPECT_FALSE(s->_file);
    EXPECT_TRUE(s->lastNotice.empty() || s->lastNotice.find("save") == std::string::npos);
    s->saveLevel();
    ASSERT_TRUE(s->_file);
    // The cancelled dialog has left the list, so the one entry is the second save.
    EXPECT_EQ(fake->open.size(), 1u);
}

TEST_F(ChartingStateSaveTest, AFailedSaveIsToldAndNotTakenForASave) {
    ChartingState* s = openSmall();
    ASSERT_TRUE(s);
    // Kept as text, since a copied Dynamic would refer to the same chart and change along with it.
    const std::string before = flx::Json::stringify(s->_song);
    s->saveLevel();
    fake->answer(FileDialogAnswer::failed("disk full"));
    step();
    EXPECT_FALSE(s->_file);
    EXPECT_NE(s->lastNotice.find("disk full"), std::string::npos) << s->lastNotice;
    EXPECT_EQ(flx::Json::stringify(s->_song), before);
}

TEST_F(ChartingStateSaveTest, ReloadJsonWithoutAChartFileKeepsTheEditorAndItsEdits) {
    ChartingState* s = openSmall();
    ASSERT_TRUE(s);
    clickCell(2, 3);
    // A second handle to the same chart; sameRef below tells an untouched song from an equal one
    // that was read anew.
    const Dynamic song = s->_song;
    s->onReloadJson();
    step(3);
    EXPECT_EQ(state<ChartingState>(), s) << "no restart";
    EXPECT_FALSE(leaving());
    EXPECT_NE(s->lastNotice.find("Could not reload the chart"), std::string::npos) << s->lastNotice;
    EXPECT_TRUE(s->_song.sameRef(song));
    // Two entries from openSmall() and the one placed by clickCell.
    EXPECT_EQ(shownNotes(*s).size(), 3);
}

TEST_F(ChartingStateSaveTest, ReloadJsonReadsTheFileAndRestarts) {
    writeChart("test-song", "test-song");
    ChartingState* s = openSmall();
    ASSERT_TRUE(s);
    s->onReloadJson();
    // The chart is read inside the call, so SONG has the file's BPM before any frame has run; the
    // restart itself waits for the next step.
    EXPECT_EQ(PlayState::SONG.get("bpm").asInt(), 120);
    step();
    EXPECT_TRUE(leaving());
    ChartingState* again = stepUntil<ChartingState>();
    // The old and the new editor have the same type, so stepUntil may return the old one. Up to
    // 120 more frames pass until the address differs.
    for (int i = 0; i < 120 && (again == s || !again); ++i) {
        step();
        again = state<ChartingState>();
    }
    ASSERT_TRUE(again);
    EXPECT_NE(again, s);
}

TEST_F(ChartingStateSaveTest, LoadAutosaveWithoutOneSaysSo) {
    ChartingState* s = openSmall();
    ASSERT_TRUE(s);
    s->onLoadAutosave();
    EXPECT_FALSE(leaving());
    EXPECT_NE(s->lastNotice.find("autosave"), std::string::npos);
}

TEST_F(ChartingStateSaveTest, LoadEventsReplacesTheEventsWithFiveElementCopiesAndSkipsSectionsPastTheEnd) {
    ChartingState* s = openSmall();
    ASSERT_TRUE(s);
    // The chart has sections 0 to 2, so the entries of sections 3 and 4 have nowhere to go.
    // Section 0 also carries a sixth element to be cut off and a plain note that must not be taken
    // over.
    writeFile("assets/data/test-song/events.json", R"({"song": {"notes": [
        {"sectionNotes": [[100, -1, "Dodge", "1", "", "extra"], [120, 2, 0]]},
        {"sectionNotes": []}, {"sectionNotes": []},
        {"sectionNotes": [[9000, -1, "Dodge", "0", ""]]},
        {"sectionNotes": [[9999, -1, "Dodge", "0", ""]]}]}})");
    flx::FlxG::sound->music->setTime(1234);
    s->onLoadEvents();
    EXPECT_NEAR(flx::FlxG::sound->music->time(), 1234, 0.05) << "the music stays where it was";
    const Dynamic s0 = s->_song.get("notes").at(0).get("sectionNotes");
    // The chart's own note stays, its "Hey!" event is gone, and "Dodge" arrives without "extra".
    EXPECT_EQ(flx::Json::stringify(s0), R"([[0,1,0],[100,-1,"Dodge","1",""]])");
    EXPECT_EQ(s->_song.get("notes").size(), 3) << "no section is made for the events past the end";

    // A broken events file is said and costs the chart none of its events.
    writeFile("assets/data/test-song/events.json", "{ broken");
    s->onLoadEvents();
    // The old events may go only once the file has been parsed; dropped any earlier, "Dodge" would
    // be missing here.
    EXPECT_EQ(flx::Json::stringify(s0), R"([[0,1,0],[100,-1,"Dodge","1",""]])");
    EXPECT_NE(s->lastNotice.find("Could not load the events"), std::string::npos) << s->lastNotice;
}

}  // namespace
