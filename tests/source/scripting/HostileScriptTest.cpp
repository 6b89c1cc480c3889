// Hostile mod scripts (fixtures in hostile/) on a running play state: whatever
// a script does, frames keep coming, the game's objects stay whole, and a
// script that runs away or exhausts its memory is stopped with a message that
// names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/AssetPath.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "menus/ControlsSubstate.hpp"
#include "menus/FreeplayState.hpp"
#include "menus/NotesSubstate.hpp"
#include "play/GameOverSubstate.hpp"
#include "scripting/JambleLua.hpp"
#include "scripting/LuaSandbox.hpp"
#include "source/play/PlayStateTestFixture.hpp"

namespace fs = std::filesystem;
using flx::Dynamic;

namespace {

std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}
void captureTrace(const std::string& line) {
    traced().push_back(line);
}
bool tracedWith(const std::string& a, const std::string& b) {
    for (const auto& l : traced())
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

std::string fixture(const std::string& name) {
    return (fs::path(QUORVEL_SOURCE_DIR) / "tests/source/scripting/hostile" / name).string();
}

class HostileScriptTest : public playtest::PlayStateTest {
protected:
    std::optional<std::string> levelBefore;

    void SetUp() override {
        PlayStateTest::SetUp();
        JambleLua::alert = [](const std::string&, const std::string&) {};
        levelBefore = Paths::currentLevel;
        start(playtest::chart({playtest::section(true, {}), playtest::section(false, {})}));
        traced().clear();
        flx::setTraceSink(captureTrace);
    }
    void TearDown() override {
        flx::setTraceSink(nullptr);
        JambleLua::alert = nullptr;
        flx::FlxG::timeScale = 1;
        flx::FlxG::maxElapsed = 0.1;
        FreeplayState::curSelected = 0;
        ControlsSubstate::curSelected = 1;
        NotesSubstate::curSelected = 0;
        NotesSubstate::typeSelected = 0;
        GameOverSubstate::resetVariables();
        Paths::currentLevel = levelBefore;
        PlayStateTest::TearDown();
    }

    // A script loaded as the play state loads one, then `frames` frames.
    flx::Ref<JambleLua> run(const std::string& name, int frames = 30) {
        auto lua = flx::make<JambleLua>(fixture(name), ps);
        ps->luaArray.push_back(lua);
        const auto before = game->frameCount();
        for (int i = 0; i < frames; ++i) step();
        EXPECT_EQ(game->frameCount(), before + static_cast<std::uint64_t>(frames)) << name;
        return lua;
    }
};

enum class Outcome {
    Stopped,  // stopped with a message naming it and the reason
    Refused,  // each of its probes was refused (it sets `safe`) and it keeps running
    Survives  // it keeps running and the game with it
};

struct Row {
    const char* script;
    Outcome outcome;
    const char* reason = "";
};

TEST_F(HostileScriptTest, EveryHostileScriptLeavesTheGameRunning) {
    const Row rows[] = {
        {"pcall_loop.lua", Outcome::Stopped, "ran too long"},
        {"endless_update.lua", Outcome::Stopped, "ran too long"},
        {"coroutine_loop.lua", Outcome::Stopped, "ran too long"},
        {"error_handler_loop.lua", Outcome::Stopped, "ran too long"},
        {"memory_hog.lua", Outcome::Stopped, "ran out of memory"},
        {"global_metatable_raises.lua", Outcome::Survives},
        {"global_metatable_loops.lua", Outcome::Survives},
        {"event_recursion.lua", Outcome::Refused},
        {"gsub_recursion.lua", Outcome::Refused},
        {"strums_to_nil.lua", Outcome::Refused},
        {"backtracking_pattern.lua", Outcome::Refused},
        {"huge_values.lua", Outcome::Refused},
        {"statics.lua", Outcome::Refused},
        {"closed_doors.lua", Outcome::Refused},
        {"runaway_clocks.lua", Outcome::Survives},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        TearDown();
        SetUp();
        auto lua = run(row.script);
        if (row.outcome == Outcome::Stopped) {
            EXPECT_TRUE(lua->closed);
            EXPECT_EQ(lua->lua, nullptr);
            EXPECT_TRUE(tracedWith(row.script, std::string(row.reason) + " and was stopped"));
        } else {
            EXPECT_FALSE(lua->closed);
            EXPECT_NE(lua->lua, nullptr);
            if (row.outcome == Outcome::Refused) {
                EXPECT_TRUE(lua->getBool("safe"));
            }
        }
        // The objects the frame update relies on are all still there.
        EXPECT_TRUE(ps->playerStrums && ps->opponentStrums && ps->strumLineNotes && ps->boyfriend);
    }
}

TEST_F(HostileScriptTest, ARunawayScriptCostsOneBudgetThenNothing) {
    auto lua = run("endless_update.lua", 1);
    ASSERT_TRUE(lua->closed);
    // Stopped: later frames never call it again.
    traced().clear();
    for (int i = 0; i < 10; ++i) step();
    EXPECT_FALSE(tracedWith("endless_update.lua", "ran too long"));
    // The others go on receiving events.
    auto other = flx::make<playtest::RecordingLua>(ps);
    ps->luaArray.push_back(other);
    step();
    EXPECT_GE(other->count("onUpdate"), 1);
}

TEST_F(HostileScriptTest, RunawayClocksStillEndEveryFrame) {
    auto lua = run("runaway_clocks.lua", 5);
    // A frame advances the game by a second at most, whatever the time scale.
    EXPECT_LE(flx::FlxG::elapsed, 1.0);
    // A timer of 1e-300 s fires a bounded number of times a frame, not 1e298.
    const double fired = lua->call("firedCount", {}).asFloat();
    EXPECT_GT(fired, 0);
    EXPECT_LE(fired, 5 * 1000);
    EXPECT_FALSE(lua->closed);
}

TEST_F(HostileScriptTest, ValuesScriptsSetAreCheckedWhereTheGameUsesThem) {
    auto lua = run("statics.lua", 1);
    ASSERT_TRUE(lua->getBool("safe"));
    // Refused by the setters: nothing changed.
    EXPECT_EQ(Paths::currentLevel, levelBefore);
    EXPECT_EQ(GameOverSubstate::loopSoundName, "gameOver");
    // Accepted, and made sane where they are read.
    EXPECT_EQ(FreeplayState::curSelected, -100000000);
    EXPECT_EQ(ControlsSubstate::curSelected, 1000);
    EXPECT_EQ(NotesSubstate::typeSelected, 77);
    auto controls = flx::make<ControlsSubstate>();
    EXPECT_GE(ControlsSubstate::curSelected, 0);
    EXPECT_LT(ControlsSubstate::curSelected, static_cast<int>(controls->optionShit.size()));
    auto notes = flx::make<NotesSubstate>();
    EXPECT_GE(NotesSubstate::typeSelected, 0);
    EXPECT_LE(NotesSubstate::typeSelected, 2);
    // The chart's song name, which paths are built from, is out of reach.
    EXPECT_EQ(PlayState::SONG.get("song").asString(), "Test Song");
}

TEST_F(HostileScriptTest, LinksOutOfTheContentFoldersAreNotFollowed) {
    const fs::path outside = fs::path(QUORVEL_BINARY_DIR) / "hostile-outside";
    const fs::path mod = fs::path("mods") / "hostile-links";
    fs::create_directories(outside);
    fs::create_directories(mod);
    std::ofstream(outside / "payload.lua") << "reached = true\nreturn true\n";
    std::error_code ec;
    fs::create_directory_symlink(fs::absolute(outside), mod / "linked", ec);
    ASSERT_FALSE(ec) << ec.message();
    fs::create_symlink(fs::absolute(outside / "payload.lua"), mod / "payload.lua", ec);
    ASSERT_FALSE(ec) << ec.message();

    const std::vector<std::string> probes{
        "return pcall(require, 'hostile-links.linked.payload')",
        "return pcall(require, 'hostile-links.payload')",
        "return loadfile('mods/hostile-links/linked/payload.lua') ~= nil",
        "return pcall(dofile, 'mods/hostile-links/payload.lua')",
    };
    std::ofstream(outside / "runner.lua") << "function probe(code) return (assert(loadstring(code))()) end\n";
    auto runner = flx::make<JambleLua>((outside / "runner.lua").string(), ps);
    for (const auto& code : probes) EXPECT_EQ(runner->call("probe", {Dynamic(code)}), Dynamic(false)) << code;
    EXPECT_FALSE(runner->getBool("reached"));
    // The play state's own loader refuses such a file too.
    auto linked = flx::make<JambleLua>((mod / "payload.lua").string(), ps);
    EXPECT_EQ(linked->lua, nullptr);
    // And so does the one function that builds asset paths.
    EXPECT_THROW(flx::AssetPath::join("mods", "hostile-links/linked/payload.lua"), flx::UnsafePathError);
    EXPECT_NO_THROW(flx::AssetPath::join("mods", "hostile-links/missing.lua"));

    fs::remove_all(mod);
    fs::remove_all(outside);
}

}  // namespace
