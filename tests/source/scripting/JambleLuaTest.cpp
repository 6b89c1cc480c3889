// The script host on real LuaJIT: loading and its failure box, calls and their
// answers, the value conversions both ways, the dispatcher, the sandbox.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Trace.hpp"
#include "scripting/JambleLua.hpp"
#include "tween/FlxTimer.hpp"

namespace fs = std::filesystem;
using flx::Dynamic;

namespace {

// The list lives outside the fixture because captureTrace is a plain function with no fixture to
// write to. It outlives a single test, so SetUp has to empty it.
std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}
void captureTrace(const std::string& line) {
    traced().push_back(line);
}

bool tracedContains(const std::string& part) {
    for (const auto& l : traced())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The alert hook, the trace sink and the instruction limit are shared by the whole process, not
// owned by one fixture. SetUp installs the first two and TearDown resets all three, so what one
// test changes does not reach the next.
class JambleLuaTest : public ::testing::Test {
protected:
    fs::path dir;
    std::vector<std::pair<std::string, std::string>> alerts;

    void SetUp() override {
        dir = fs::path(QUORVEL_BINARY_DIR) / "jamblelua-test";
        fs::create_directories(dir);
        alerts.clear();
        JambleLua::alert = [this](const std::string& title, const std::string& text) {
            alerts.emplace_back(title, text);
        };
        traced().clear();
        flx::setTraceSink(captureTrace);
    }
    void TearDown() override {
        flx::setTraceSink(nullptr);
        // Dropped before the fixture goes away, since the lambda still points at its alerts.
        JambleLua::alert = nullptr;
        // The endless-loop test lowers this limit. Restoring it here also covers a test that an
        // ASSERT ends early, because gtest runs TearDown after that too.
        JambleLua::instructionLimit = 2'000'000'000;
        fs::remove_all(dir);
    }

    std::string write(const std::string& name, const std::string& code) {
        fs::path p = dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a host opens it. Binary mode keeps the bytes unchanged on every
        // platform; the precompiled script in the bytecode test depends on it.
        std::ofstream(p, std::ios::binary) << code;
        return p.string();
    }
    // A script that fails to load still gives a host back: failure shows as a null lua member and
    // an alert, not as an exception. Tests with several hosts pass different names to keep their
    // files apart.
    flx::Ref<JambleLua> load(const std::string& code, const std::string& name = "script.lua") {
        return flx::make<JambleLua>(write(name, code));
    }
};

// The file body sets created to false and onCreate sets it to true, so reading true shows that the
// constructor ran the body first and then called onCreate.
TEST_F(JambleLuaTest, LoadsRunsOnCreateAndLogsTheQuirkySpelling) {
    auto lua = load("created = false\nfunction onCreate() created = true end\n");
    ASSERT_NE(lua->lua, nullptr);
    EXPECT_TRUE(lua->getBool("created"));
    EXPECT_EQ(lua->scriptName, (dir / "script.lua").string());
    EXPECT_TRUE(tracedContains("Lua file loaded succesfully:" + (dir / "script.lua").string()));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(JambleLuaTest, TheCreatorHoldsTheOnlyReference) {
    // Whether it loads, fails or stops itself while it starts, a host is freed
    // with its creator's reference.
    const char* scripts[] = {
        "function onCreate() end\n",
        "this is not lua\n",
        "function onCreate() close() end\n",
    };
    for (const char* code : scripts) {
        auto lua = load(code);
        flx::FlxTimer::globalManager.clear();  // close() holds it until its timer fires
        // A count of 1 is the reference in the local variable. Anything else that kept one would
        // make it 2, and the host would outlive this loop.
        EXPECT_EQ(lua->refCount(), 1) << code;
    }
}

TEST_F(JambleLuaTest, LoadFailuresShowTheBoxAndLeaveAnInertHost) {
    struct Case {
        const char* what;
        std::string code;
        std::string inMessage;
    };
    const std::vector<Case> cases{
        {"syntax error", "function onCreate(\n", "script.lua:"},
        {"runtime error at the top", "error('boom')\n", "boom"},
        {"functions do not exist before the file has run", "debugPrint('hi')\n", "debugPrint"},
        {"error value without a text form", "error({})\n", "table"},
    };
    for (const auto& c : cases) {
        alerts.clear();
        traced().clear();
        // The onCreate added here must not matter. After the unfinished parameter list it is part
        // of the syntax error, and in the other rows the error leaves the file body before the
        // definition is reached.
        auto lua = load(c.code + "function onCreate() marker = 1 end\n");
        EXPECT_EQ(lua->lua, nullptr) << c.what;
        ASSERT_EQ(alerts.size(), 1u) << c.what;
        EXPECT_EQ(alerts[0].first, "Error on .LUA script!");
        EXPECT_NE(alerts[0].second.find(c.inMessage), std::string::npos)
            << c.what << ": " << alerts[0].second;
        EXPECT_TRUE(tracedContains("Error on .LUA script! " + alerts[0].second)) << c.what;
        EXPECT_FALSE(tracedContains("loaded succesfully")) << c.what;
        // Inert for good.
        EXPECT_EQ(lua->call("onCreate", {}), Dynamic(JambleLua::Function_Continue));
        lua->set("x", 1);
        EXPECT_FALSE(lua->getBool("x"));
    }
}

TEST_F(JambleLuaTest, MissingFileIsALoadFailure) {
    auto lua = flx::make<JambleLua>((dir / "nope.lua").string());
    EXPECT_EQ(lua->lua, nullptr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].second.find("nope.lua"), std::string::npos);
}

TEST_F(JambleLuaTest, CallAnswers) {
    auto lua = load(
        "function noReturn() end\n"
        "function nilText() return 'attempt to call a nil value' end\n"
        "hits = 0\n"
        "function fails() hits = hits + 1; error('bad thing') end\n"
        "function gives(a, b) return a + b end\n");
    EXPECT_EQ(lua->call("undefinedEvent", {}), Dynamic(JambleLua::Function_Continue));
    EXPECT_TRUE(lua->call("noReturn", {}).isNull());
    // The host takes this text, which is Lua's own wording for calling nil, as a missing function.
    // A script that returns it as plain text therefore gets Function_Continue and not the string.
    EXPECT_EQ(lua->call("nilText", {}), Dynamic(JambleLua::Function_Continue));
    Dynamic err = lua->call("fails", {});
    ASSERT_TRUE(err.isString());
    EXPECT_NE(err.str().find("bad thing"), std::string::npos);
    // Runtime errors are traced, and the script keeps receiving events.
    EXPECT_TRUE(tracedContains("bad thing"));
    EXPECT_TRUE(lua->call("fails", {}).isString());
    EXPECT_EQ(lua->call("gives", {Dynamic(2), Dynamic(0.5)}), Dynamic(2.5));
    EXPECT_EQ(lua->call("gives", {Dynamic(1), Dynamic(1)}), Dynamic(2));
    // Setting the global a must not touch the parameter of the same name: gives(1, 2) is 1 + 2 =
    // 3, where the global would have made it 2 + 2 = 4.
    lua->set("a", 2);
    EXPECT_EQ(lua->call("gives", {Dynamic(1), Dynamic(2)}), Dynamic(3));
}

TEST_F(JambleLuaTest, ValuesFromLua) {
    auto lua = load("function f(code) return loadstring('return ' .. code)() end\n");
    Dynamic withHole = Dynamic::array({Dynamic(), Dynamic(5)});
    struct Case {
        std::string code;
        Dynamic expected;
        Dynamic::Type type;
    };
    // The number rows stand at the edges of the range that comes back as Int: -1 and 255 are Int,
    // while -2 and 256 come back as Float although they are whole.
    const std::vector<Case> cases{
        {"3", Dynamic(3), Dynamic::Type::Int},
        {"255", Dynamic(255), Dynamic::Type::Int},
        {"-1", Dynamic(-1), Dynamic::Type::Int},
        {"256", Dynamic(256.0), Dynamic::Type::Float},
        {"-2", Dynamic(-2.0), Dynamic::Type::Float},
        {"0.5", Dynamic(0.5), Dynamic::Type::Float},
        {"true", Dynamic(true), Dynamic::Type::Bool},
        {"'txt'", Dynamic("txt"), Dynamic::Type::String},
        {"nil", Dynamic(), Dynamic::Type::Null},
        // Answers without a game form count as Function_Continue.
        {"print", Dynamic(JambleLua::Function_Continue), Dynamic::Type::Int},
        {"coroutine.create(print)", Dynamic(JambleLua::Function_Continue), Dynamic::Type::Int},
    };
    for (const auto& c : cases) {
        Dynamic got = lua->call("f", {Dynamic(c.code)});
        // The type is checked apart from the value because number equality alone does not tell Int
        // from Float.
        EXPECT_EQ(got.type(), c.type) << c.code;
        EXPECT_EQ(got, c.expected) << c.code;
    }
    Dynamic withFunction = lua->call("f", {Dynamic("{f = print, n = 1}")});
    EXPECT_TRUE(withFunction.get("f").isNull());
    EXPECT_EQ(withFunction.get("n"), Dynamic(1));
    EXPECT_TRUE(tracedContains("function is not supported"));

    Dynamic arr = lua->call("f", {Dynamic("{10, 20, 30}")});
    ASSERT_TRUE(arr.isArray());
    EXPECT_EQ(arr.size(), 3);
    EXPECT_EQ(arr.at(0), Dynamic(10));
    EXPECT_EQ(arr.at(2), Dynamic(30));

    Dynamic empty = lua->call("f", {Dynamic("{}")});
    EXPECT_TRUE(empty.isArray());
    EXPECT_EQ(empty.size(), 0);

    // The size follows the highest key, not the number of entries: key 2 gives two elements, and
    // the absent key 1 becomes null at index 0.
    Dynamic hole = lua->call("f", {Dynamic("{[2] = 5}")});
    ASSERT_TRUE(hole.isArray());
    ASSERT_EQ(hole.size(), 2);
    EXPECT_TRUE(hole.at(0).isNull());
    EXPECT_EQ(hole.at(1), Dynamic(5));

    Dynamic rec = lua->call("f", {Dynamic("{x = 1, y = {2, 3}}")});
    ASSERT_TRUE(rec.isRecord());
    EXPECT_EQ(rec.get("x"), Dynamic(1));
    EXPECT_EQ(rec.get("y").at(1), Dynamic(3));

    Dynamic frac = lua->call("f", {Dynamic("{[1.5] = 'a'}")});
    ASSERT_TRUE(frac.isRecord());
    EXPECT_EQ(frac.get("1.5"), Dynamic("a"));

    // A table holding itself, and a far key, must not hang or exhaust memory.
    Dynamic self = lua->call("f", {Dynamic("(function() local t = {} t.me = t return t end)()")});
    EXPECT_TRUE(self.isRecord());
    // As an array, key 1e9 would need a billion elements for one value, so this table becomes a
    // record with one entry, whereas the table with just key 2 above still became an array.
    Dynamic sparse = lua->call("f", {Dynamic("{[1e9] = 1}")});
    EXPECT_TRUE(sparse.isRecord());
    EXPECT_EQ(sparse.size(), 1);
}

TEST_F(JambleLuaTest, ValuesToLua) {
    // describe turns a value into text inside Lua, so the rows show what a script sees. pairs()
    // visits keys in no fixed order, hence the sort; the key type tells an array's number keys
    // from a record's text keys.
    auto lua = load(
        "function describe(v)\n"
        "  if type(v) ~= 'table' then return type(v) .. ':' .. tostring(v) end\n"
        "  local keys = {}\n"
        "  for k, x in pairs(v) do keys[#keys + 1] = type(k) .. ':' .. tostring(k) .. '=' .. tostring(x) "
        "end\n"
        "  table.sort(keys) return table.concat(keys, ',') end\n");
    Dynamic obj(static_cast<flx::Object*>(lua.get()));
    struct Case {
        Dynamic value;
        std::string expected;
    };
    // Array elements keep their place, moved up by one, and a value that becomes nil leaves a gap:
    // {4, null, 'z'} has keys 1 and 3, and {obj, 1} has key 2 instead of sliding down to 1.
    const std::vector<Case> cases{
        {Dynamic(), "nil:nil"},
        {Dynamic(false), "boolean:false"},
        {Dynamic(7), "number:7"},
        {Dynamic(2.5), "number:2.5"},
        {Dynamic("hey"), "string:hey"},
        {Dynamic::array({Dynamic(4), Dynamic(), Dynamic("z")}), "number:1=4,number:3=z"},
        {Dynamic::record({{"a", Dynamic(1)}, {"b", Dynamic(true)}}), "string:a=1,string:b=true"},
        {obj, "nil:nil"},
        {Dynamic::array({obj, Dynamic(1)}), "number:2=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua->call("describe", {c.value}), Dynamic(c.expected)) << c.value.asString();
    EXPECT_TRUE(tracedContains("is not supported in Lua"));
}

TEST_F(JambleLuaTest, GetBoolIsTrueOnlyForTheTextTrue) {
    auto lua = load("a = true\nb = 'true'\nc = 1\nd = 'yes'\ne = false\n");
    EXPECT_TRUE(lua->getBool("a"));
    EXPECT_TRUE(lua->getBool("b"));
    EXPECT_FALSE(lua->getBool("c"));
    EXPECT_FALSE(lua->getBool("d"));
    EXPECT_FALSE(lua->getBool("e"));
    EXPECT_FALSE(lua->getBool("undefined"));
}

TEST_F(JambleLuaTest, Dispatcher) {
    auto lua = load(
        "function run(...) return echo(...) end\n"
        "function six() return echo(1, 2, 3, 4, 5, 6) end\n"
        "function keep() local r = silent() return r == nil end\n");
    // The number given at registration fixes how many arguments the callback receives. echo
    // answers with that size first, so the rows show both padding and cutting.
    lua->addCallback("echo", 2, [](const std::vector<Dynamic>& a) {
        Dynamic out = Dynamic::array();
        out.push(Dynamic(static_cast<int>(a.size())));
        // Null is replaced by the text nil because a null at the end of the array would leave no
        // key in the Lua table, and the answer would come back one element shorter.
        for (const auto& v : a) out.push(v.isNull() ? Dynamic("nil") : v);
        return out;
    });
    lua->addCallback("silent", 1, [](const std::vector<Dynamic>&) { return Dynamic(); });
    // Missing arguments are nil, extra ones are ignored: always exactly two.
    EXPECT_EQ(lua->call("run", {Dynamic(9)}).asString(),
              Dynamic::array({Dynamic(2), Dynamic(9), Dynamic("nil")}).asString());
    EXPECT_EQ(lua->call("run", {Dynamic(1), Dynamic(2), Dynamic(3)}).asString(),
              Dynamic::array({Dynamic(2), Dynamic(1), Dynamic(2)}).asString());
    // The limit is on what the script passes, not on what echo registered: three arguments to a
    // two-argument function get through above, six are an error.
    Dynamic err = lua->call("six", {});
    ASSERT_TRUE(err.isString());
    EXPECT_NE(err.str().find("> 5 arguments is not supported"), std::string::npos);
    EXPECT_EQ(lua->call("keep", {}), Dynamic(true));
}

// A C++ exception from a callback has to arrive in the script as a Lua error. pcall then hands
// over the message; without pcall it ends the function and becomes the answer of call().
TEST_F(JambleLuaTest, GameErrorsBecomeLuaErrorsThatScriptsCanCatch) {
    auto lua = load(
        "function try() local ok, msg = pcall(boom) return tostring(ok) .. ' ' .. msg end\n"
        "function direct() boom() return 'not reached' end\n");
    lua->addCallback(
        "boom", 0, [](const std::vector<Dynamic>&) -> Dynamic { throw std::runtime_error("game says no"); });
    EXPECT_EQ(lua->call("try", {}), Dynamic("false game says no"));
    Dynamic answer = lua->call("direct", {});
    ASSERT_TRUE(answer.isString());
    EXPECT_NE(answer.str().find("game says no"), std::string::npos);
}

// A coroutine runs on its own Lua thread with its own stack. The dispatcher has to take 21 from,
// and return 42 to, the thread that called it, not the host's main one.
TEST_F(JambleLuaTest, RegisteredFunctionsWorkFromCoroutines) {
    auto lua = load(
        "function run()\n"
        "  local co = coroutine.create(function() return twice(21) end)\n"
        "  local ok, v = coroutine.resume(co) return v end\n");
    lua->addCallback("twice", 1, [](const std::vector<Dynamic>& a) { return Dynamic(a[0].asFloat() * 2); });
    EXPECT_EQ(lua->call("run", {}), Dynamic(42.0));
}

TEST_F(JambleLuaTest, NestedCallsAndStopDuringACall) {
    auto lua = load(
        "depth = 0\n"
        "function outer() reenter() return 'after ' .. depth end\n"
        "function inner() depth = depth + 1 return depth end\n"
        "function closing() stopNow() return 'still running' end\n");
    // A plain pointer, because a Ref captured in a callback that the host keeps would hold the
    // host alive through itself. The local lua outlives the calls below, so the pointer stays
    // valid.
    JambleLua* host = lua.get();
    lua->addCallback("reenter", 0, [host](const std::vector<Dynamic>&) { return host->call("inner", {}); });
    lua->addCallback("stopNow", 0, [host](const std::vector<Dynamic>&) {
        host->stop();
        return Dynamic();
    });
    // outer is still running when reenter calls inner on the same state. inner raises depth from 0
    // to 1, and outer must find its own frame intact to return 'after 1'.
    EXPECT_EQ(lua->call("outer", {}), Dynamic("after 1"));
    // The state closes only once the call that stopped it has returned.
    EXPECT_EQ(lua->call("closing", {}), Dynamic("still running"));
    EXPECT_EQ(lua->lua, nullptr);
    EXPECT_EQ(lua->call("inner", {}), Dynamic(JambleLua::Function_Continue));
    lua->stop();  // a second stop does nothing
    lua->set("x", true);
    EXPECT_FALSE(lua->getBool("x"));
}

TEST_F(JambleLuaTest, ScriptGlobalsOfTheAnswerNamesDoNotChangeTheClassValues) {
    auto lua =
        load("function onCreate() Function_Stop = 7 end\nfunction answer() return Function_Stop end\n");
    EXPECT_EQ(lua->call("answer", {}), Dynamic(7));
    EXPECT_EQ(JambleLua::Function_Stop, 1);
    auto fresh = load("function answer() return Function_Stop + Function_Continue end\n", "fresh.lua");
    // 1 + 0: Function_Stop is 1, so Function_Continue has to be 0 for the sum to match.
    EXPECT_EQ(fresh->call("answer", {}), Dynamic(1));
}

// Joining a nil with .. would raise an error, so ratingName has to exist for the text to come out
// at all. The functions are looked up by type and not called.
TEST_F(JambleLuaTest, GlobalsAtLoad) {
    auto lua = load(
        "function check()\n"
        "  return tostring(luaDebugMode) .. tostring(luaDeprecatedWarnings) .. ratingName .. '|' ..\n"
        "    type(defaultOpponentStrumY3) .. '|' .. type(getProperty) .. '|' .. type(close) end\n");
    EXPECT_EQ(lua->call("check", {}), Dynamic("falsetrue|number|function|function"));
}

TEST_F(JambleLuaTest, EveryScriptFunctionIsRegistered) {
    auto lua = load("function kind(name) return type(_G[name]) end\n");
    const char* names[] = {"getProperty",
                           "setProperty",
                           "getPropertyFromGroup",
                           "setPropertyFromGroup",
                           "removeFromGroup",
                           "getPropertyFromClass",
                           "setPropertyFromClass",
                           "accessPropertyFirst",
                           "accessPropertyFromGroupFirst",
                           "accessProperty",
                           "accessPropertyFromGroup",
                           "getAccessedPropertyValue",
                           "setAccessedPropertyValue",
                           "getAccessedPropertyValueFromGroup",
                           "setAccessedPropertyValueFromGroup",
                           "doTweenX",
                           "doTweenY",
                           "doTweenAlpha",
                           "doTweenZoom",
                           "doTweenColor",
                           "cancelTween",
                           "runTimer",
                           "cancelTimer",
                           "addScore",
                           "addMisses",
                           "addHits",
                           "setScore",
                           "setMisses",
                           "setHits",
                           "getColorFromHex",
                           "keyJustPressed",
                           "keyPressed",
                           "keyReleased",
                           "addCharacterToList",
                           "triggerEvent",
                           "playSound",
                           "startCountdown",
                           "getSongPosition",
                           "getCharacterX",
                           "setCharacterX",
                           "getCharacterY",
                           "setCharacterY",
                           "cameraSetTarget",
                           "setRatingPercent",
                           "setRatingString",
                           "getMouseX",
                           "getMouseY",
                           "characterPlayAnim",
                           "characterDance",
                           "makeLuaSprite",
                           "luaSpriteMakeGraphic",
                           "makeAnimatedLuaSprite",
                           "luaSpriteAddAnimationByPrefix",
                           "luaSpriteAddAnimationByIndices",
                           "luaSpritePlayAnimation",
                           "setLuaSpriteScrollFactor",
                           "addLuaSprite",
                           "scaleLuaSprite",
                           "removeLuaSprite",
                           "getPropertyLuaSprite",
                           "setPropertyLuaSprite",
                           "setLuaSpriteCamera",
                           "startDialogue",
                           "startVideo",
                           "musicFadeIn",
                           "musicFadeOut",
                           "debugPrint",
                           "close"};
    // Guards the list itself: a function added to the host belongs in the list, together with this
    // count.
    EXPECT_EQ(std::size(names), 68u);
    for (const char* n : names) EXPECT_EQ(lua->call("kind", {Dynamic(n)}), Dynamic("function")) << n;
    // Without a play state the functions do nothing rather than fail.
    auto safe = load(
        "function onCreate() setProperty('health', 1) makeLuaSprite('s', '', 0, 0) runTimer('t') "
        "addScore(3) ok = getProperty('health') == nil end\n",
        "noplay.lua");
    // ok is the last thing onCreate sets. An error in one of the calls before it would leave it
    // undefined, and getBool would answer false.
    EXPECT_TRUE(safe->getBool("ok"));
}

// ---- the sandbox ----

TEST_F(JambleLuaTest, SandboxTakesAwayWhatOpensTheMachine) {
    // pcall separates two results: 'true:' with the value when the code ran, 'false:' with the
    // message when it raised an error. A missing library member reads as 'true:nil', a refused
    // require as 'false:'.
    auto lua = load(
        "function probe(code) local f = loadstring(code) local ok, v = pcall(f) return tostring(ok) .. ':' "
        ".. tostring(v) end\n");
    // Libraries are looked for as globals, in package.loaded and through require, since these are
    // separate ways to the same table. os itself stays: execute, remove and getenv are gone while
    // time, clock, date and difftime still answer.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"return io", "true:nil"},
        {"return debug", "true:nil"},
        {"return ffi", "true:nil"},
        {"return os.execute", "true:nil"},
        {"return os.remove", "true:nil"},
        {"return os.getenv", "true:nil"},
        {"return package.loadlib", "true:nil"},
        {"return jit.util", "true:nil"},
        {"return jit.attach", "true:nil"},
        {"return package.loaded.io", "true:nil"},
        {"return package.loaded.debug", "true:nil"},
        {"return package.loaded.ffi", "true:nil"},
        {"return (require('ffi'))", "false:"},
        {"return (require('io'))", "false:"},
        {"return (require('jit.util'))", "false:"},
        {"return type(os.time())", "true:number"},
        {"return type(os.clock())", "true:number"},
        {"return type(os.date('%Y'))", "true:string"},
        {"return os.difftime(5, 2)", "true:3"},
        {"return math.floor(2.5) + string.len('ab')", "true:4"},
    };
    for (const auto& [code, expected] : cases) {
        std::string got = lua->call("probe", {Dynamic(code)}).asString();
        EXPECT_EQ(got.substr(0, expected.size()), expected) << code << " gave " << got;
    }
}

TEST_F(JambleLuaTest, SandboxRefusesBytecodeAndFilesOutsideTheContentTrees) {
    // This directory lies in the mods tree of the working directory, where scripts may load files
    // from. TearDown removes just the fixture's own dir, so the test deletes this one at the end.
    const fs::path modDir = fs::current_path() / "mods" / "jamblelua-test";
    fs::create_directories(modDir);
    std::ofstream(modDir / "helper.lua") << "return 40 + 2\n";
    std::ofstream(modDir / "modhelp.lua") << "return 'required'\n";
    write("outside.lua", "return 'outside'\n");
    auto lua = load(
        "function tryFile(p) local ok, v = pcall(dofile, p) return tostring(ok) .. ':' .. tostring(v) end\n"
        "function tryLoadfile(p) local f, err = loadfile(p) return f and 'loaded' or ('refused:' .. err) "
        "end\n"
        "function tryRequire(n) local ok, v = pcall(require, n) return tostring(ok) .. ':' .. tostring(v) "
        "end\n"
        "function tryBytecode() local f, err = loadstring(string.dump(function() return 1 end)) return f and "
        "'loaded' or 'refused' end\n"
        "function tryLoadReader()\n"
        "  local code = string.dump(function() return 1 end) local given = false\n"
        "  local f = load(function() if given then return nil end given = true return code end)\n"
        "  return f and 'loaded' or 'refused' end\n");
    EXPECT_EQ(lua->call("tryFile", {Dynamic("mods/jamblelua-test/helper.lua")}), Dynamic("true:42"));
    EXPECT_EQ(lua->call("tryRequire", {Dynamic("jamblelua-test.modhelp")}), Dynamic("true:required"));
    // The first path names a file that exists, so its refusal is not a plain open failure. The
    // last two begin with mods but climb out of it, so checking the beginning of a path is not
    // enough.
    const std::vector<std::string> refused{(dir / "outside.lua").string(), "/etc/passwd",
                                           "mods/../../outside.lua", "mods/jamblelua-test/../../x.lua"};
    for (const auto& p : refused) {
        EXPECT_EQ(lua->call("tryFile", {Dynamic(p)}).asString().substr(0, 6), "false:") << p;
        EXPECT_EQ(lua->call("tryLoadfile", {Dynamic(p)}).asString().substr(0, 8), "refused:") << p;
    }
    EXPECT_EQ(lua->call("tryRequire", {Dynamic("..outside")}).asString().substr(0, 6), "false:");
    EXPECT_EQ(lua->call("tryBytecode", {}), Dynamic("refused"));
    // load takes its code from a function, piece by piece, so bytecode could come in this way too:
    // the first call hands over the dump, the next returns nil as the end.
    EXPECT_EQ(lua->call("tryLoadReader", {}), Dynamic("refused"));

    // A precompiled script file is refused at load too.
    auto dumper = load("function dump() return string.dump(function() return 1 end) end\n", "dumper.lua");
    // A dump is raw bytes that may contain zeros; they have to pass through Dynamic and write() at
    // full length for the file to be a real precompiled script.
    Dynamic bytes = dumper->call("dump", {});
    ASSERT_TRUE(bytes.isString());
    alerts.clear();
    auto binary = flx::make<JambleLua>(write("binary.lua", bytes.str()));
    EXPECT_EQ(binary->lua, nullptr);
    EXPECT_EQ(alerts.size(), 1u);
    fs::remove_all(modDir);
}

TEST_F(JambleLuaTest, EndlessLoopsAreEndedAndTheScriptStopped) {
    JambleLua::instructionLimit = 5'000'000;
    auto lua = load(
        "calls = 0\n"
        "function spin() calls = calls + 1 while true do end end\n"
        "function fine() return calls end\n");
    Dynamic answer = lua->call("spin", {});
    ASSERT_TRUE(answer.isString());
    EXPECT_NE(answer.str().find("ran too long"), std::string::npos);
    // A runaway script is stopped with a message naming it; it gets no more calls.
    EXPECT_TRUE(lua->closed);
    EXPECT_TRUE(tracedContains(lua->scriptName + " ran too long and was stopped"));
    EXPECT_EQ(lua->call("fine", {}), Dynamic(JambleLua::Function_Continue));

    // Catching the error does not buy more time.
    auto catcher = load("function spin() while true do pcall(function() while true do end end) end end\n",
                        "catcher.lua");
    // The inner pcall catches the error and the outer loop starts anew, so ending one loop is not
    // enough: the whole call has to end.
    EXPECT_TRUE(catcher->call("spin", {}).isString());
    EXPECT_TRUE(catcher->closed);

    alerts.clear();
    // The limit also holds while the file body runs. There it counts as a load failure, with a
    // null state and one box.
    auto top = load("while true do end\n", "top.lua");
    EXPECT_EQ(top->lua, nullptr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].second.find("ran too long"), std::string::npos);
}

TEST_F(JambleLuaTest, ColoursFromText) {
    // Text without 0x gets 0xFF put in front, so FF0000 is read as 0xFFFF0000; text that has 0x is
    // read as it stands. Reading ends at the first character that is no hex digit: 12g4 becomes
    // 0xFF12, zz leaves just 0xFF, and a bare 0x gives 0.
    const std::vector<std::pair<std::string, std::uint32_t>> cases{
        {"FF0000", 0xFFFF0000u}, {"0x00FF00", 0x0000FF00u}, {"zz", 0xFFu}, {"", 0xFFu}, {"0x", 0u},
        {"12g4", 0xFF12u},
    };
    for (const auto& [textIn, expected] : cases)
        EXPECT_EQ(JambleLua::colorFromString(textIn), expected) << textIn;
    EXPECT_EQ(JambleLua::colorFromString(std::nullopt), 0xFFu);
}

TEST_F(JambleLuaTest, EasesByName) {
    EXPECT_EQ(JambleLua::getFlxEaseByString("QUADOUT"), &flx::FlxEase::quadOut);
    EXPECT_EQ(JambleLua::getFlxEaseByString("quadOut"), &flx::FlxEase::quadOut);
    EXPECT_EQ(JambleLua::getFlxEaseByString("smoothstepout"), &flx::FlxEase::smoothStepInOut);
    EXPECT_EQ(JambleLua::getFlxEaseByString("smootherstepout"), &flx::FlxEase::smootherStepOut);
    EXPECT_EQ(JambleLua::getFlxEaseByString("elasticinout"), &flx::FlxEase::elasticInOut);
    // An unknown name and a missing one both fall back to linear instead of failing.
    EXPECT_EQ(JambleLua::getFlxEaseByString("wobble"), &flx::FlxEase::linear);
    EXPECT_EQ(JambleLua::getFlxEaseByString(std::nullopt), &flx::FlxEase::linear);
}

}  // namespace
