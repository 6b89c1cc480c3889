// Scripts on a running play state: reading and writing it by name, tweens and
// timers by tag, script sprites, answers combined across scripts, closing.
#include <gtest/gtest.h>

#include "display/FlxText.hpp"

#include <filesystem>
#include <fstream>

#include "core/Trace.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "display/FlxCamera.hpp"
#include "scripting/JambleLua.hpp"
#include "scripting/ModchartSprite.hpp"
#include "source/play/PlayStateTestFixture.hpp"

namespace fs = std::filesystem;
using flx::Dynamic;

namespace {

// Runs small Lua scripts against a live play state and checks both sides: the answers scripts
// return and the C++ objects they change. Each test writes its code to a file, loads it as a
// JambleLua and adds it to the play state's luaArray; most then send chunks through a generic run
// function. Host messages are caught by a trace sink into one static list, which tracedCount
// searches. Time moves only through step, so timers, tweens and delayed closing happen at known
// moments.
std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}
void captureTrace(const std::string& line) {
    traced().push_back(line);
}
// Lines the host wrote (the play state's debug text may log them as well).
int tracedCount(const std::string& part) {
    int n = 0;
    for (const auto& l : traced())
        if (l.find(part) != std::string::npos && l.find("JambleLua.cpp:") != std::string::npos) ++n;
    return n;
}

// SetUp starts the play state before it clears the trace list and installs the sink, so messages
// from starting up are not counted. The list is static and would otherwise carry lines from one
// test to the next.
class JambleLuaPlayStateTest : public playtest::PlayStateTest {
protected:
    fs::path dir;
    // Numbers the files script0.lua, script1.lua and so on, so that several scripts in one test do
    // not overwrite each other.
    int scripts = 0;

    void SetUp() override {
        PlayStateTest::SetUp();
        dir = fs::path(QUORVEL_BINARY_DIR) / "jamblelua-playstate-test";
        fs::create_directories(dir);
        JambleLua::alert = [](const std::string&, const std::string&) {};
        start(playtest::chart({playtest::section(true, {})}));
        traced().clear();
        flx::setTraceSink(captureTrace);
    }
    void TearDown() override {
        // The sink goes first, so that nothing logged while the state is torn down reaches the
        // list.
        flx::setTraceSink(nullptr);
        JambleLua::alert = nullptr;
        PlayStateTest::TearDown();
        fs::remove_all(dir);
    }

    // A script of the play state, added to its list as the play state would.
    flx::Ref<JambleLua> script(const std::string& code) {
        fs::path p = dir / ("script" + std::to_string(scripts++) + ".lua");
        // The temporary stream closes at the end of this statement, so the code is on disk before
        // JambleLua opens the file.
        std::ofstream(p) << code;
        // Construction already runs the script's onCreate, which the timer and tween tests rely
        // on. The script joins luaArray only afterwards.
        auto lua = flx::make<JambleLua>(p.string(), ps);
        ps->luaArray.push_back(lua);
        return lua;
    }
    // A script whose function run(code) runs a chunk and answers its result.
    flx::Ref<JambleLua> runner() {
        // loadstring answers nil and a message for a chunk that does not compile; assert turns
        // that into a script error instead of a call on nil.
        return script("function run(code) return assert(loadstring(code))() end\n");
    }
    // A chunk without a return gives null, and one that raises gives the error text as a string,
    // so a test can compare either directly.
    static Dynamic run(const flx::Ref<JambleLua>& lua, const std::string& code) {
        return lua->call("run", {Dynamic(code)});
    }
};

TEST_F(JambleLuaPlayStateTest, DottedNamesOnThePlayStateAndClassStatics) {
    auto lua = runner();
    ps->health = 1.5;
    EXPECT_EQ(run(lua, "return getProperty('health')"), Dynamic(1.5));
    run(lua, "setProperty('boyfriend.scale.x', 3)");
    EXPECT_DOUBLE_EQ(ps->boyfriend->scale.x, 3);
    EXPECT_EQ(run(lua, "return getProperty('boyfriend.scale.x')").asFloat(), 3);
    // Two routes to the same number: the host walks the dotted name, or Lua takes the scale object
    // and indexes it itself.
    EXPECT_EQ(run(lua, "return getProperty('boyfriend.scale.x')"),
              run(lua, "local s = getProperty('boyfriend.scale') return s.x"));
    // An absent object on the way: nil, and a write changes nothing.
    ps->videoCurrentlyPlaying = nullptr;
    // The comparison with nil is made inside Lua, so the expected answer is a plain true.
    EXPECT_EQ(run(lua, "return getProperty('videoCurrentlyPlaying.alpha') == nil"), Dynamic(true));
    EXPECT_TRUE(run(lua, "setProperty('videoCurrentlyPlaying.alpha', 0)").isNull());

    // deathCounter is static and outlives the play state, so it is set to 0 before the check and
    // again at the end.
    PlayState::deathCounter = 0;
    run(lua, "setPropertyFromClass('PlayState', 'deathCounter', 4)");
    EXPECT_EQ(PlayState::deathCounter, 4);
    EXPECT_EQ(run(lua, "return getPropertyFromClass('PlayState', 'deathCounter')"), Dynamic(4));
    EXPECT_EQ(run(lua, "return getPropertyFromClass('JambleLua', 'Function_Stop')"), Dynamic(1));
    EXPECT_EQ(run(lua, "return getPropertyFromClass('NoSuchClass', 'x') == nil"), Dynamic(true));
    PlayState::deathCounter = 0;
}

TEST_F(JambleLuaPlayStateTest, WritingAnUnknownFieldIsAScriptError) {
    auto lua = runner();
    // The error ends the chunk at setProperty, so the second statement does not run and the answer
    // is the error text.
    Dynamic answer = run(lua, "setProperty('noSuchField', 1) return 'not reached'");
    ASSERT_TRUE(answer.isString());
    EXPECT_NE(answer.str().find("Invalid field:"), std::string::npos) << answer.str();
    EXPECT_NE(answer.str().find("noSuchField"), std::string::npos);
    // The script goes on receiving calls.
    EXPECT_EQ(run(lua, "return 5"), Dynamic(5));
}

TEST_F(JambleLuaPlayStateTest, GroupMembersAndArrays) {
    auto lua = runner();
    auto a = liveNote(1000, 2);
    auto b = liveNote(2000, 3);
    // The slot is looked up rather than assumed, since the script functions address notes by their
    // index in the group.
    const int slotB = ps->notes->indexOf(b);
    ASSERT_GE(slotB, 0);
    const std::string idx = std::to_string(slotB);
    EXPECT_EQ(run(lua, "return getPropertyFromGroup('notes', " + idx + ", 'noteData')"), Dynamic(3));
    run(lua, "setPropertyFromGroup('notes', " + idx + ", 'alpha', 0.25)");
    EXPECT_DOUBLE_EQ(b->alpha, 0.25);
    // Past a group's end: nil, silently.
    run(lua, "luaDebugMode = true");
    EXPECT_EQ(run(lua, "return getPropertyFromGroup('notes', 99, 'x') == nil"), Dynamic(true));
    // Debug mode is on here, so a count of 0 means that no message was produced, not that it was
    // held back.
    EXPECT_EQ(tracedCount("doesn't exist"), 0);
    // Past an array's end: nil and the message.
    EXPECT_EQ(run(lua, "return getPropertyFromGroup('keysPressed', 7, 'x') == nil"), Dynamic(true));
    EXPECT_EQ(tracedCount("Object #7 from group: keysPressed doesn't exist!"), 1);

    const int before = ps->notes->length();
    run(lua, "removeFromGroup('notes', " + idx + ")");
    // Removal closes the gap: the length drops by one, instead of an empty slot staying behind.
    EXPECT_EQ(ps->notes->length(), before - 1);
    EXPECT_FALSE(ps->notes->contains(b));
    EXPECT_FALSE(b->alive);
    EXPECT_TRUE(ps->notes->contains(a));
}

TEST_F(JambleLuaPlayStateTest, AccessedValueStore) {
    auto lua = runner();
    run(lua, "luaDebugMode = true");
    ps->boyfriend->x = 321;
    run(lua, "accessPropertyFirst('bf', nil, 'boyfriend')");
    EXPECT_EQ(run(lua, "return getAccessedPropertyValue('bf', 'x')").asFloat(), 321);
    // The store holds the live object, not a copy, so a write through the tag reaches the player.
    run(lua, "setAccessedPropertyValue('bf', 'x', 12)");
    EXPECT_DOUBLE_EQ(ps->boyfriend->x, 12);
    // Replaces the value under the tag with that value's own scale. The same 'x' read now gives 1,
    // the scale, and no longer 12, the position.
    run(lua, "accessProperty('bf', 'scale')");
    EXPECT_EQ(run(lua, "return getAccessedPropertyValue('bf', 'x')").asFloat(), 1);
    EXPECT_EQ(tracedCount("doesn't exist"), 0);
    // A tag never stored: nil and the message; the setter is silent.
    EXPECT_EQ(run(lua, "return getAccessedPropertyValue('nope', 'x') == nil"), Dynamic(true));
    run(lua, "setAccessedPropertyValue('nope', 'x', 1)");
    run(lua, "accessProperty('nope', 'x')");
    // Three calls used the missing tag, but only the getter and accessProperty report it.
    EXPECT_EQ(tracedCount("Accessed property nope doesn't exist!"), 2);
    // Stopping empties the store.
    lua->stop();
    // Stopping keeps the store itself and removes its entries, so both are checked.
    ASSERT_TRUE(lua->accessedProps.has_value());
    EXPECT_TRUE(lua->accessedProps->empty());
}

TEST_F(JambleLuaPlayStateTest, TimersByTagReportEveryLoop) {
    auto lua = script(
        "seen = ''\n"
        "function onCreate() runTimer('tick', 0.5, 3) end\n"
        "function onTimerCompleted(tag, loops, left) seen = seen .. tag .. loops .. left .. ';' end\n"
        "function report() return seen end\n");
    ASSERT_TRUE(ps->modchartTimers.count("tick"));
    // 100 steps of 0.05 s make 5 s, well past the 1.5 s that three loops of 0.5 s take; the
    // surplus shows that no fourth loop fires.
    for (int i = 0; i < 100; ++i) step(0.05);
    // Each entry is the tag, the total loops and the loops left: tick, 3, 2 for the first firing,
    // down to 0 left on the last.
    EXPECT_EQ(lua->call("report", {}), Dynamic("tick32;tick31;tick30;"));
    EXPECT_EQ(ps->modchartTimers.count("tick"), 0u);
}

TEST_F(JambleLuaPlayStateTest, TweensByTagCompleteOnceAndReplaceEachOther) {
    auto lua = script(
        "done = ''\n"
        "function onTweenCompleted(tag) done = done .. tag .. ';' end\n"
        "function go(x) doTweenX('move', 'boy friend', x, 0.5, 'QuadOut') end\n"
        "function report() return done end\n");
    // The scripts below name the player 'boy friend'; the space does not keep the lookup from
    // finding him.
    ps->boyfriend->x = 0;
    lua->call("go", {Dynamic(1000)});
    ASSERT_TRUE(ps->modchartTweens.count("move"));
    // Leaves the first tween 0.1 s into its 0.5 s, so the second call replaces one that is still
    // running.
    step(0.1);
    lua->call("go", {Dynamic(200)});  // cancels the first without its event
    for (int i = 0; i < 40; ++i) step(0.05);
    EXPECT_DOUBLE_EQ(ps->boyfriend->x, 200);
    // A single entry: the replaced tween reported nothing and the second one reported once.
    EXPECT_EQ(lua->call("report", {}), Dynamic("move;"));
    EXPECT_EQ(ps->modchartTweens.count("move"), 0u);

    // A colour tween on something that is not a sprite still completes.
    script(
        "function onCreate() doTweenColor('tint', 'camGame', 'FF0000', 0.2, 'linear') end\n"
        "function onTweenCompleted(tag) seenTint = tag end\n"
        "function report() return seenTint end\n");
    // The helper's result was not kept, so the newest entry of the list is taken to query the
    // script later.
    auto tinter = ps->luaArray.back();
    ASSERT_TRUE(ps->modchartTweens.count("tint"));
    for (int i = 0; i < 10; ++i) step(0.05);
    EXPECT_EQ(tinter->call("report", {}), Dynamic("tint"));
    EXPECT_EQ(ps->modchartTweens.count("tint"), 0u);

    // An unknown object starts nothing.
    script("function onCreate() luaDebugMode = true doTweenAlpha('a', 'nothingHere', 0, 1, '') end\n");
    EXPECT_EQ(ps->modchartTweens.count("a"), 0u);
    // The message appears because onCreate switches debug mode on before it asks for the tween.
    EXPECT_EQ(tracedCount("Couldnt find object: nothingHere"), 1);
}

TEST_F(JambleLuaPlayStateTest, ScriptSpritesInFrontAndBehind) {
    auto lua = runner();
    // The second addLuaSprite for 'front' asks for the back, but a sprite already added stays
    // where it is. 'back' leaves the argument out and lands in the background group.
    run(lua,
        "makeLuaSprite('front', '', 10, 20) luaSpriteMakeGraphic('front', 4, 2, 'FF0000')\n"
        "addLuaSprite('front', true) addLuaSprite('front', false)\n"
        "makeLuaSprite('back', '', 0, 0) addLuaSprite('back')\n");
    ASSERT_TRUE(ps->modchartSprites.count("front"));
    // These references keep the sprites alive, so that front can still be examined after the
    // script has removed it.
    auto front = ps->modchartSprites["front"];
    auto back = ps->modchartSprites["back"];
    EXPECT_TRUE(front->wasAdded);
    EXPECT_TRUE(front->isInFront);
    EXPECT_TRUE(ps->foregroundGroup->contains(flx::Ref<flx::FlxBasic>(front.get())));
    EXPECT_FALSE(ps->backgroundGroup->contains(flx::Ref<flx::FlxBasic>(front.get())));
    EXPECT_TRUE(ps->backgroundGroup->contains(flx::Ref<flx::FlxBasic>(back.get())));
    EXPECT_FALSE(front->active);
    EXPECT_EQ(front->width, 4);
    EXPECT_DOUBLE_EQ(front->x, 10);
    EXPECT_EQ(run(lua, "return getPropertyLuaSprite('front', 'scale.x')").asFloat(), 1);
    run(lua, "scaleLuaSprite('front', 2, 3) setPropertyLuaSprite('front', 'alpha', 0.5)");
    EXPECT_DOUBLE_EQ(front->alpha, 0.5);
    // Scaling updates the size as well: the graphic is 4 wide, times 2 gives 8.
    EXPECT_EQ(front->width, 8);

    EXPECT_EQ(run(lua, "return setLuaSpriteCamera('back', 'HUD')"), Dynamic(true));
    // The call replaces the sprite's camera list, leaving exactly one entry, and the upper-case
    // 'HUD' is accepted as a name.
    ASSERT_EQ(back->cameras.size(), 1u);
    EXPECT_EQ(back->cameras[0].get(), ps->camHUD.get());
    EXPECT_EQ(run(lua, "return setLuaSpriteCamera('ghost', 'hud')"), Dynamic(false));

    run(lua, "removeLuaSprite('front')");
    EXPECT_EQ(ps->modchartSprites.count("front"), 0u);
    EXPECT_FALSE(ps->foregroundGroup->contains(flx::Ref<flx::FlxBasic>(front.get())));
    EXPECT_FALSE(front->alive);
    // The play state's own overlay is reachable by its tag.
    ASSERT_TRUE(ps->modchartSprites.count("kabrimLightsBlack"));
    EXPECT_TRUE(ps->modchartSprites["kabrimLightsBlack"]->wasAdded);
    EXPECT_EQ(run(lua, "return getPropertyLuaSprite('kabrimLightsBlack', 'wasAdded')"), Dynamic(true));
}

TEST_F(JambleLuaPlayStateTest, AnswersCombineAcrossScripts) {
    auto stopper = script("function onPause() return Function_Stop end\n");
    // Has no onPause at all, so it must not disturb the Stop answered by the script before it.
    auto silent = script("function onSomething() end\n");
    EXPECT_EQ(ps->callOnLuas("onPause", {}), Dynamic(JambleLua::Function_Stop));
    auto noAnswer = script("function onPause() end\n");
    // The last script that defines the function decides: a handler returning nothing replaces the
    // earlier Stop with null, and the next one replaces that with 5.
    EXPECT_TRUE(ps->callOnLuas("onPause", {}).isNull());
    auto five = script("function onPause() return 5 end\n");
    EXPECT_EQ(ps->callOnLuas("onPause", {}), Dynamic(5));
    // A script that failed to load stays in the list and answers Function_Continue.
    auto broken = script("this is not lua\n");
    EXPECT_EQ(broken->lua, nullptr);
    EXPECT_EQ(ps->luaArray.size(), 5u);
    EXPECT_EQ(broken->call("onPause", {}), Dynamic(JambleLua::Function_Continue));
}

TEST_F(JambleLuaPlayStateTest, CloseStopsTheScriptATenthOfASecondLater) {
    auto lua = script(
        "updates = 0\n"
        "function onUpdate() updates = updates + 1 end\n"
        "function bye() close(true) close(true) end\n");
    // Set from the host before the call, because the closing message is debug text and needs the
    // switch.
    lua->set("luaDebugMode", true);
    lua->call("bye", {});
    EXPECT_TRUE(lua->gonnaClose);
    // bye calls close twice, yet only one message is logged and one closing is pending.
    EXPECT_EQ(tracedCount("Stopping lua script in 100ms: "), 1);
    // 0.05 s is short of the 0.1 s delay, so the Lua state is still open; the next step brings the
    // total to 0.15 s and closes it.
    step(0.05);
    EXPECT_NE(lua->lua, nullptr);
    step(0.1);
    EXPECT_EQ(lua->lua, nullptr);
    // The play state has dropped the script from its list; the local reference is what keeps lua
    // readable here.
    EXPECT_EQ(std::count(ps->luaArray.begin(), ps->luaArray.end(), lua), 0);
}

TEST_F(JambleLuaPlayStateTest, DebugTextNeedsTheScriptsOwnSwitchExceptDebugPrint) {
    auto quiet = runner();
    auto loud = runner();
    run(loud, "luaDebugMode = true");
    // The switch is off in this script, so the missing tag goes unreported while debugPrint shows
    // its text regardless.
    run(quiet, "getAccessedPropertyValue('q', 'x') debugPrint('always shown')");
    EXPECT_EQ(tracedCount("Accessed property q doesn't exist!"), 0);
    EXPECT_EQ(tracedCount("always shown"), 1);
    run(loud, "getAccessedPropertyValue('l', 'x')");
    EXPECT_EQ(tracedCount("Accessed property l doesn't exist!"), 1);
    // The string 'true' switches debug mode on just as the boolean does.
    run(quiet, "luaDebugMode = 'true' getAccessedPropertyValue('s', 'x')");
    EXPECT_EQ(tracedCount("Accessed property s doesn't exist!"), 1);
    // The shown lines are on screen too, the newest at the top.
    ASSERT_TRUE(ps->luaDebugGroup);
    std::vector<std::string> lines;
    for (const auto& m : ps->luaDebugGroup->members)
        if (auto* t = dynamic_cast<flx::FlxText*>(m.get())) lines.push_back(t->text());
    // No step has run since the texts were made, so none has timed out and all three are still in
    // the group.
    EXPECT_EQ(lines.size(), 3u);
    // Answers -1 when no line has the text, which matches none of the expected heights.
    auto yOf = [&](const std::string& text) {
        for (const auto& m : ps->luaDebugGroup->members)
            if (auto* t = dynamic_cast<flx::FlxText*>(m.get()); t && t->text() == text) return t->y;
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(yOf("Accessed property s doesn't exist!"), 10);
    EXPECT_DOUBLE_EQ(yOf("Accessed property l doesn't exist!"), 30);
    EXPECT_DOUBLE_EQ(yOf("always shown"), 50);
}

TEST_F(JambleLuaPlayStateTest, ScoreAndCharacters) {
    auto lua = runner();
    ps->songScore = 10;
    run(lua, "addScore() setMisses(5) addHits(2)");
    // addScore without an argument adds 0, so the score stays at 10.
    EXPECT_EQ(ps->songScore, 10);
    EXPECT_EQ(ps->songMisses, 5);
    EXPECT_EQ(ps->songHits, 2);
    // Six digits get full opacity: 0xFFFF0000 read as a signed 32-bit number is -65536.
    EXPECT_EQ(run(lua, "return getColorFromHex('FF0000')"), Dynamic(-65536));
    EXPECT_EQ(run(lua, "return getColorFromHex('zz')"), Dynamic(255));

    ps->gf->positionArray = {7, 9};
    run(lua, "setCharacterX('GF', 300)");
    EXPECT_DOUBLE_EQ(ps->GF_X, 300);
    // The sprite lands at the position plus the character's own offset, 300 + 7 = 307, while GF_X
    // keeps the bare 300.
    EXPECT_DOUBLE_EQ(ps->gf->x, 307);
    ps->gf->x = 5;
    // Moving the sprite alone does not change the answer, since the getter reports the stored
    // position and not the sprite's x. 'GF' and 'gf' name the same character.
    EXPECT_EQ(run(lua, "return getCharacterX('gf')").asFloat(), 300);
    EXPECT_EQ(run(lua, "return keyJustPressed('Accept')"), Dynamic(false));
}

}  // namespace
