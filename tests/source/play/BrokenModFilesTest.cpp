// Broken files a mod can ship, from tests/fixtures/broken/<kind>/, read through
// the game's own paths: each gives a message naming its file and a fallback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "assets/FileSystem.hpp"
#include "chart/Song.hpp"
#include "chart/WeekData.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "scripting/JambleLua.hpp"
#include "source/play/PlayStateTestFixture.hpp"

namespace fs = std::filesystem;
using flx::Dynamic;

namespace {

// The sink lambda captures nothing and writes here; the list lives on between tests, so SetUp and
// the longer case loops empty it.
std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

std::string allTraced() {
    std::string out;
    for (const auto& l : traced()) out += l + "\n";
    return out;
}

// Needs a and b in one line, which ties a message to the file it names.
bool tracedWith(const std::string& a, const std::string& b = "") {
    for (const auto& l : traced())
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

const fs::path FIXTURES = fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/broken";

// Runs the game against a scratch tree: the packaged assets are linked in when the build has them,
// and mods holds what a test puts there. The week lists are static, so TearDown empties them, or
// the next test would see this one's weeks.
class BrokenModFilesTest : public playtest::PlayStateTest {
protected:
    fs::path root;
    std::string oldCwd;

    void SetUp() override {
        PlayStateTest::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        // Named after the running test, so tests run side by side in separate processes do not
        // wipe each other's files.
        root = fs::path(QUORVEL_BINARY_DIR) / "broken-mod-files" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root / "mods");
        // The packaged content as the game has it; the mod folder is the test's.
        if (fs::exists(fs::path(QUORVEL_BINARY_DIR) / "assets"))
            fs::create_directory_symlink(fs::path(QUORVEL_BINARY_DIR) / "assets", root / "assets");
        flx::FileSystem::setWorkingDirectory(root.string());
        // A handler that does nothing, so that no alert can hold up the run; TearDown takes it out
        // again.
        JambleLua::alert = [](const std::string&, const std::string&) {};
        traced().clear();
        flx::setTraceSink([](const std::string& line) { traced().push_back(line); });
    }
    void TearDown() override {
        flx::setTraceSink(nullptr);
        JambleLua::alert = nullptr;
        WeekData::weeksList.clear();
        WeekData::weeksLoaded.clear();
        PlayStateTest::TearDown();
        // The working directory moves out of root before root is deleted, as some systems will not
        // remove a directory in use.
        flx::FileSystem::setWorkingDirectory(oldCwd);
        fs::remove_all(root);
    }

    // Takes a fixture to a path under root, making the folders on the way and replacing an earlier
    // copy; a missing fixture throws.
    void copy(const fs::path& from, const std::string& to) const {
        fs::create_directories((root / to).parent_path());
        fs::copy_file(from, root / to, fs::copy_options::overwrite_existing);
    }
};

TEST_F(BrokenModFilesTest, BrokenWeeksAreSkippedByNameAndTheOthersStillList) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"truncated", "Missing a comma or ']'"},
        {"not-an-object", "not a JSON object"},
        {"invalid-utf8", "Invalid encoding in string. (byte 15)"},
        {"lone-low-surrogate", "surrogate pair in string is invalid. (byte 22)"},
        {"syntax", "Missing a name for object member."},
    };
    for (const Case& c : cases)
        copy(FIXTURES / "weeks" / (std::string(c.file) + ".json"),
             std::string("mods/weeks/") + c.file + ".json");
    // The good week lies among the broken ones, so a reload that gave up at the first error could
    // lose it.
    copy(FIXTURES / "weeks/fine.json", "mods/weeks/fine.json");

    ASSERT_NO_THROW(WeekData::reloadWeekFiles(false));
    EXPECT_EQ(WeekData::weeksLoaded.count("fine"), 1u);
    for (const Case& c : cases) {
        EXPECT_EQ(WeekData::weeksLoaded.count(c.file), 0u) << c.file;
        EXPECT_TRUE(tracedWith("mods/weeks/" + std::string(c.file) + ".json", c.message)) << c.file << "\n"
                                                                                          << allTraced();
    }
}

TEST_F(BrokenModFilesTest, DeeplyNestedWeekIsSkipped) {
    fs::create_directories(root / "mods/weeks");
    // A hundred thousand opening brackets could exhaust the stack of a parser that recurses
    // without a limit, so the reader has to stop by depth. The temporary stream closes at the end
    // of this statement, before the reload reads the file.
    std::ofstream(root / "mods/weeks/deep.json") << std::string(100000, '[');
    ASSERT_NO_THROW(WeekData::reloadWeekFiles(true));
    EXPECT_EQ(WeekData::weeksLoaded.count("deep"), 0u);
    EXPECT_TRUE(tracedWith("mods/weeks/deep.json", "Nesting too deep."));
}

// Each chart builds a song that can be played: the check names the fallback.
TEST_F(BrokenModFilesTest, BrokenChartsBuildAPlayableSong) {
    struct Case {
        const char* name;
        const char* message;
        std::function<void(PlayState&)> check;
    };
    // Shared by the cases with a bad tempo or tempo change: each must stand at 100 beats per
    // minute once built.
    const auto tempo100 = [](PlayState&) { EXPECT_DOUBLE_EQ(Conductor::bpm, 100); };
    const Case cases[] = {
        {"unsafe-skin", "Note skin \"../../x\" refused",
         [](PlayState& ps) { EXPECT_EQ(ps.pendingNoteCount(), 1u); }},
        {"missing-skin", "no image images/nowhere/SKIN.png",
         [](PlayState& ps) { EXPECT_EQ(ps.pendingNoteCount(), 1u); }},
        {"zero-bpm", "\"bpm\" 0 is no tempo", tempo100},
        {"negative-bpm", "\"bpm\" -120 is no tempo", tempo100},
        {"text-bpm", "\"bpm\" fast is no tempo", tempo100},
        // One section of 16 steps at 150 ms: no hold reaches past 2400 ms.
        {"huge-hold", "holds past the song's end cut at 2400 ms",
         [](PlayState& ps) {
             // The bound comes to 36 notes; a huge hold left uncut would bring far more pieces.
             EXPECT_LE(ps.pendingNoteCount(), 3u + 16 + 1 + 16);
             // At 100 beats per minute a step lasts 60000 / 100 / 4 = 150 ms, so 16 steps end at
             // 2400; the further 150 allows one step of slack.
             for (const auto& n : ps.pendingNotes()) EXPECT_LE(n->strumTime, 2400 + 150) << n->strumTime;
         }},
        {"huge-lane", "", [](PlayState& ps) { EXPECT_EQ(ps.pendingNoteCount(), 1u); }},
        {"zero-bpm-change", "", tempo100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traced().clear();
        copy(FIXTURES / "charts" / (std::string(c.name) + ".json"),
             "mods/data/" + std::string(c.name) + "/" + c.name + ".json");
        Dynamic song;
        ASSERT_NO_THROW(song = Song::loadFromJson(c.name, std::string(c.name)));
        start(song);
        ASSERT_NE(ps, nullptr);
        if (*c.message) {
            EXPECT_TRUE(tracedWith(c.message));
        }
        // Looked at before the countdown, while play has not yet used up a note or reached a
        // section change.
        c.check(*ps);
        runCountdown();
        for (int i = 0; i < 30; ++i) step();  // a beat or so of play, past the section's change
        EXPECT_TRUE(std::isfinite(Conductor::songPosition));
        // Step lengths come from dividing by the tempo, so zero must not get through from a
        // section change during play either.
        EXPECT_GT(Conductor::bpm, 0);
        heldPs = nullptr;
        ps = nullptr;
        game.reset();
    }
}

TEST_F(BrokenModFilesTest, TruncatedChartsNameWhereTheTextEnds) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"truncated", "truncated.json: line 1, column 109: Missing a comma or ']'"},
        {"truncated-early", "truncated-early.json: line 1, column 25: Missing a closing quotation mark"},
    };
    for (const Case& c : cases) {
        copy(FIXTURES / "charts" / (std::string(c.name) + ".json"),
             "mods/data/" + std::string(c.name) + "/" + c.name + ".json");
        // Caught by hand instead of with EXPECT_THROW, because the message matters as much as the
        // type: it has to give the file, line and column.
        try {
            Song::loadFromJson(c.name, std::string(c.name));
            ADD_FAILURE() << c.name << " loaded";
        } catch (const flx::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Whatever is wrong with the dialogue a script asks for, the countdown starts.
TEST_F(BrokenModFilesTest, UnreadableDialogueStartsTheCountdown) {
    struct Case {
        const char* argument;
        const char* fixture;  // null: no file
        const char* message;
    };
    const Case cases[] = {
        {"text", "text", "badly formatted"},
        {"array", "array", "badly formatted"},
        {"no-lines", "no-lines", "badly formatted"},
        {"wrong-type", "wrong-type", "badly formatted"},
        {"truncated", "truncated", "truncated.json: line 1"},
        {"../../../x", nullptr, "Unsafe path"},
        {"absent", nullptr, "Dialogue file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        traced().clear();
        // The song is named Talk while its files go to mods/data/talk: the folder name is in lower
        // case.
        start(playtest::chart({playtest::section(true, {})}, 100, 1, "Talk"));
        // Two cases have no fixture, and a null pointer must not reach std::string.
        if (c.fixture)
            copy(FIXTURES / "dialogue" / (std::string(c.fixture) + ".json"),
                 "mods/data/talk/" + std::string(c.fixture) + ".json");
        // The countdown may have begun in start(); with the flag cleared, the check below shows
        // what the script's call did.
        ps->startedCountdown = false;
        fs::create_directories(root / "scripts");
        const fs::path script = root / "scripts" / "talk.lua";
        // The argument is pasted between single quotes in Lua, so a case must not contain a quote
        // or a backslash.
        std::ofstream(script) << "function go() startDialogue('" << c.argument << "', '') end\n";
        auto lua = flx::make<JambleLua>(script.string(), ps);
        lua->set("luaDebugMode", Dynamic(true));
        lua->call("go", {});
        EXPECT_TRUE(ps->startedCountdown);
        EXPECT_TRUE(tracedWith(c.message)) << allTraced();
        // The script was made for ps, so it is stopped while ps still exists.
        lua->stop();
        heldPs = nullptr;
        ps = nullptr;
        game.reset();
    }
}

}  // namespace
