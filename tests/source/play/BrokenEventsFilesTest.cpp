// Broken events files a mod can ship (tests/fixtures/broken/events/), read by
// the song that owns them: each broken entry is skipped with a trace naming the
// file, the entry and the field, a broken file costs only its events, and the
// song builds and plays on with finite cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "assets/FileSystem.hpp"
#include "core/Conductor.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "source/play/PlayStateTestFixture.hpp"

namespace fs = std::filesystem;

namespace {

// Built on first use and shared by the trace sink and the checks; it outlives the cases, so each
// one clears it before its song is built.
std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

// Both texts must stand in the same line, so a message about another file cannot pass for this
// one.
bool tracedWith(const std::string& a, const std::string& b) {
    for (const auto& l : traced())
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

std::string allTraced() {
    std::string out;
    for (const auto& l : traced()) out += l + "\n";
    return out;
}

const fs::path FIXTURES = fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/broken/events";

// Gives the test an empty mods folder in the build tree and makes its parent the working
// directory, so that relative paths such as mods/data lead there.
class BrokenEventsFilesTest : public playtest::PlayStateTest {
protected:
    fs::path root;
    std::string oldCwd;

    void SetUp() override {
        PlayStateTest::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        root = fs::path(QUORVEL_BINARY_DIR) / "broken-events-files";
        fs::remove_all(root);
        fs::create_directories(root / "mods");
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::setTraceSink([](const std::string& line) { traced().push_back(line); });
    }
    void TearDown() override {
        // The sink goes first, so lines traced while the song is torn down are not gathered.
        flx::setTraceSink(nullptr);
        PlayStateTest::TearDown();
        // The directory is left before it is deleted, as some systems refuse to remove the one in
        // use.
        flx::FileSystem::setWorkingDirectory(oldCwd);
        fs::remove_all(root);
    }
};

TEST_F(BrokenEventsFilesTest, EachBrokenEntryOrFileCostsOnlyItself) {
    struct Case {
        const char* name;
        int events;  // entries waiting once the song is built (one at -1e308 has fired)
        std::vector<std::string> messages;  // traced while the song is built, naming the file
        const char* whilePlaying = "";      // traced when the events fire
    };
    // The counts follow from what is skipped: wrong-type-fields loses five entries and keeps one,
    // while a file that cannot be parsed leaves none.
    const Case cases[] = {
        {"wrong-type", 0, {"\"notes\" is not a list of sections"}},
        {"wrong-type-fields",
         1,
         {"notes[0].sectionNotes[0]: skipping an event: its time (field 0) is not a number",
          "notes[0].sectionNotes[1]: skipping an event: its name (field 2) is not text",
          "notes[0].sectionNotes[2]: skipping an event: its value 1 (field 3) is not text",
          "notes[0].sectionNotes[3]: skipping an event: its value 2 (field 4) is not text",
          "notes[0].sectionNotes[4]: skipping an event: not a list"}},
        {"missing-field",
         2,
         {"notes[0]: not a section with a list \"sectionNotes\"",
          "notes[1]: not a section with a list \"sectionNotes\""}},
        {"no-song", 0, {"the chart has no \"song\" object"}},
        {"out-of-range", 8, {}, "is out of range; using the event's default"},
        {"truncated", 0, {"events.json: line 1, column 58"}},
        {"deeply-nested", 0, {"Nesting too deep."}},
        {"nested-value",
         1,
         {"notes[0].sectionNotes[0]: skipping an event: its value 1 (field 3) is not text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traced().clear();
        // The folder takes the name passed to chart() below, which ties the events file to the
        // song.
        const fs::path file = root / "mods/data" / c.name / "events.json";
        fs::create_directories(file.parent_path());
        fs::copy_file(FIXTURES / (std::string(c.name) + ".json"), file, fs::copy_options::overwrite_existing);

        // The one note at 500 ms shows further down that the chart keeps its own notes whatever
        // happens to the events.
        start(playtest::chart({playtest::section(true, {playtest::entry({500, 0, 0})})}, 100, 1, c.name));
        ASSERT_NE(ps, nullptr);
        // Counted before the countdown, because events that have fired no longer wait in this
        // list.
        EXPECT_EQ(ps->eventNotes.size(), c.events) << allTraced();
        for (const std::string& m : c.messages)
            EXPECT_TRUE(tracedWith(std::string("mods/data/") + c.name + "/events.json", m)) << m << "\n"
                                                                                            << allTraced();
        EXPECT_EQ(ps->pendingNoteCount(), 1u);  // the song itself

        runCountdown();
        for (int i = 0; i < 60; ++i) step();  // past every event that can fire
        // One infinite or NaN value would spread through later sums, so the clock and both cameras
        // are looked at after play, not just after loading.
        EXPECT_TRUE(std::isfinite(Conductor::songPosition));
        ASSERT_TRUE(ps->camGame && ps->camHUD);
        EXPECT_TRUE(std::isfinite(ps->camGame->zoom) && std::isfinite(ps->camHUD->zoom));
        EXPECT_TRUE(std::isfinite(ps->camFollow.x) && std::isfinite(ps->camFollow.y));
        EXPECT_TRUE(std::isfinite(ps->camGame->scroll.x) && std::isfinite(ps->camGame->scroll.y));
        if (*c.whilePlaying) {
            EXPECT_TRUE(tracedWith("Event value", c.whilePlaying)) << allTraced();
        }
        // The test's own handles to the song go before the game does, and the next case starts a
        // new one.
        heldPs = nullptr;
        ps = nullptr;
        game.reset();
        fs::remove_all(root / "mods/data");
    }
}

}  // namespace
