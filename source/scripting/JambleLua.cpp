/*
 * Runs one script file in its own LuaJIT state and carries calls and values between that state and
 * the game. Game events enter through call(), which runs a global function under protection;
 * script calls come back through dispatch(), which converts the arguments, finds the handler by
 * name and pushes its answer. Both directions share the nesting counter and active_, the thread a
 * handler was called from. The allocator and the count hook record in exhausted_ why a script must
 * end, and the host is stopped after its outermost call. Construction keeps an order: sandbox,
 * hook and budget, then the file, then globals, functions and onCreate.
 */
#include "scripting/JambleLua.hpp"

// lua.hpp wraps the C headers in extern "C": luajit.h comes after it.
#include <lua.hpp>

#include <luajit.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "app/FlxGame.hpp"
#include "chart/WeekData.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "platform/MessageBox.hpp"
#include "play/PlayState.hpp"
#include "scripting/LuaSandbox.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"

namespace {

// countHook adds this number to instructions_ at each run, so it must stay the count that the
// constructor gives to lua_sethook.
constexpr int HOOK_EVERY = 1000;  // instructions between two looks at the budget
constexpr int MAX_DEPTH = 100;    // nesting of tables converted either way
// What one value crossing into the game may hold: elements at any depth, and
// bytes of one text.
constexpr std::size_t MAX_ELEMENTS = 100'000;
constexpr std::size_t MAX_TEXT = std::size_t{1} << 20;

// Shared by all hosts, because an event can bounce from one script to another and each bounce uses
// the same C stack.
int nesting = 0;  // calls into scripts and script functions now running, all hosts

struct Nested {
    Nested() { ++nesting; }
    ~Nested() { --nesting; }
};

// One object is passed by reference through a whole conversion, so nested tables draw on one
// count. Once over is set it stays set: every level returns null and the outer function drops what
// was built.
struct Limits {
    std::size_t elements = 0;
    bool over = false;
};

flx::Dynamic fromLuaAt(lua_State* L, int index, int depth, Limits& limits);

// Collects all entries first and then picks the form. {10, 20} becomes an array. {[1]=5, [3]=7}
// does too, with a hole, since 3 is not above 2*2+64=68. {[1]=5, [100]=7} becomes a record with
// the keys "1" and "100". An empty table keeps arrayForm and gives an empty array.
flx::Dynamic tableFromLua(lua_State* L, int index, int depth, Limits& limits) {
    // A negative index counts from the top, which the pushes below move, so it is made absolute:
    // with five slots in use, -1 becomes 5.
    if (index < 0) index = lua_gettop(L) + index + 1;
    std::vector<std::pair<flx::Dynamic, flx::Dynamic>> entries;
    bool arrayForm = true;
    double maxKey = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (limits.over) {
            // lua_next has left a key and a value; leaving the loop early must pop both to keep
            // the caller's stack level.
            lua_pop(L, 2);
            return {};
        }
        flx::Dynamic key;
        if (lua_type(L, -2) == LUA_TNUMBER) {
            double k = lua_tonumber(L, -2);
            if (k != std::floor(k) || k < 1) arrayForm = false;
            if (k > maxKey) maxKey = k;
        } else {
            arrayForm = false;
        }
        // A string key is read through a copy: lua_tolstring on a number key
        // would change the key under lua_next.
        lua_pushvalue(L, -2);
        // Keys count as elements too. A flat list costs one for the table and two for each entry,
        // so 49999 entries reach 99999 and pass, while 50000 reach 100001 and are refused.
        key = fromLuaAt(L, -1, depth + 1, limits);
        lua_pop(L, 1);
        entries.emplace_back(key, fromLuaAt(L, -1, depth + 1, limits));
        lua_pop(L, 1);
    }
    if (limits.over) return {};
    // A key far past the entry count would make a huge array of holes; such a
    // sparse table reads as a record instead.
    if (arrayForm && maxKey > 2.0 * static_cast<double>(entries.size()) + 64) arrayForm = false;
    if (arrayForm) {
        flx::Dynamic arr = flx::Dynamic::array();
        arr.reserve(static_cast<int>(maxKey));
        // Lua positions start at 1 and game arrays at 0, so key 1 lands in element 0.
        for (auto& [k, v] : entries) arr.setAt(static_cast<int>(k.asFloat()) - 1, v);
        return arr;
    }
    flx::Dynamic rec = flx::Dynamic::record();
    for (auto& [k, v] : entries) rec.set(k.asString(), v);
    return rec;
}

flx::Dynamic fromLuaAt(lua_State* L, int index, int depth, Limits& limits) {
    if (limits.over || ++limits.elements > MAX_ELEMENTS) {
        limits.over = true;
        return {};
    }
    switch (lua_type(L, index)) {
        case LUA_TNIL:
        case LUA_TNONE:
            return {};
        case LUA_TBOOLEAN:
            return flx::Dynamic(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: {
            double n = lua_tonumber(L, index);
            // Only whole numbers from -1 to 255 become Int: 3 arrives as Int, 256 and 0.5 as
            // Float. Code that tests isInt() on a script's argument depends on this.
            if (n == std::floor(n) && n >= -1 && n <= 255) return flx::Dynamic(static_cast<int>(n));
            return flx::Dynamic(n);
        }
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            if (len > MAX_TEXT) {
                limits.over = true;
                return {};
            }
            return flx::Dynamic(std::string(s, len));
        }
        case LUA_TTABLE:
            // Only the table that is too deep turns into null; limits.over is left alone, so the
            // rest of the value still converts. This is also what ends the walk through a table
            // that contains itself.
            if (depth >= MAX_DEPTH) {
                FLX_TRACE("Lua table nested too deeply (or holding itself): not supported");
                return {};
            }
            if (!lua_checkstack(L, 4)) return {};
            return tableFromLua(L, index, depth, limits);
        default:
            FLX_TRACE("Lua value of type " << lua_typename(L, lua_type(L, index)) << " is not supported");
            return {};
    }
}

// Pushes one value on every path and returns false when that value is nil. The array and record
// loops need the answer: they pop the key and the nil instead of storing them, so {1, null, 3}
// arrives with keys 1 and 3 and nothing at 2.
bool toLuaAt(lua_State* L, const flx::Dynamic& v, int depth) {
    if (depth >= MAX_DEPTH || !lua_checkstack(L, 3)) {
        lua_pushnil(L);
        return false;
    }
    switch (v.type()) {
        case flx::Dynamic::Type::Null:
            lua_pushnil(L);
            return false;
        case flx::Dynamic::Type::Bool:
            lua_pushboolean(L, v.asBool() ? 1 : 0);
            return true;
        case flx::Dynamic::Type::Int:
            lua_pushinteger(L, v.asInt());
            return true;
        case flx::Dynamic::Type::Float:
            lua_pushnumber(L, v.asFloat());
            return true;
        case flx::Dynamic::Type::String:
            lua_pushlstring(L, v.str().data(), v.str().size());
            return true;
        case flx::Dynamic::Type::Array: {
            const auto& items = v.items();
            lua_createtable(L, static_cast<int>(items.size()), 0);
            for (std::size_t i = 0; i < items.size(); ++i) {
                lua_pushinteger(L, static_cast<lua_Integer>(i + 1));
                if (toLuaAt(L, items[i], depth + 1))
                    lua_settable(L, -3);
                else
                    lua_pop(L, 2);
            }
            return true;
        }
        case flx::Dynamic::Type::Record: {
            const auto& entries = v.entries();
            lua_createtable(L, 0, static_cast<int>(entries.size()));
            for (const auto& [k, e] : entries) {
                lua_pushlstring(L, k.data(), k.size());
                if (toLuaAt(L, e, depth + 1))
                    lua_settable(L, -3);
                else
                    lua_pop(L, 2);
            }
            return true;
        }
        default:
            FLX_TRACE("Game value " << v.asString() << " is not supported in Lua");
            lua_pushnil(L);
            return false;
    }
}

}  // namespace

// Reaches the host's private counters from the C hook.
struct JambleLuaAccess {
    // Runs after each HOOK_EVERY instructions. With a limit of 50000000 the 50001st run in one
    // budget trips it, as 50001000 is the first sum above the limit; the deadline can trip it
    // sooner. It also acts on an exhausted_ that allocate() has set.
    static void countHook(lua_State* L, lua_Debug*) {
        JambleLua* host = JambleLua::hostOf(L);
        if (!host) return;
        if (!host->exhausted_) {
            host->instructions_ += HOOK_EVERY;
            if (host->instructions_ > JambleLua::instructionLimit ||
                std::chrono::steady_clock::now() > host->deadline_)
                host->exhausted_ = "ran too long";
        }
        // Raised again on every instruction until the outermost call has
        // returned: a pcall that caught it cannot run one more loop.
        if (host->exhausted_) {
            lua_sethook(L, &JambleLuaAccess::countHook, LUA_MASKCOUNT, 1);
            luaL_error(L, "%s %s and was stopped", host->scriptLabel(), host->exhausted_);
        }
    }
};

flx::Dynamic JambleLua::fromLua(lua_State* L, int index) {
    Limits limits;
    flx::Dynamic v = fromLuaAt(L, index, 0, limits);
    return limits.over ? flx::Dynamic() : v;
}

bool JambleLua::fromLuaChecked(lua_State* L, int index, flx::Dynamic& out) {
    Limits limits;
    out = fromLuaAt(L, index, 0, limits);
    if (limits.over) out = flx::Dynamic();
    return !limits.over;
}

void JambleLua::toLua(lua_State* L, const flx::Dynamic& value) {
    toLuaAt(L, value, 0);
}

// The host is the user pointer of the state's allocator. All coroutines of a state share that
// allocator, so this works for whichever thread a hook or dispatch() is given.
JambleLua* JambleLua::hostOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<JambleLua*>(ud);
}

// Lua's one allocation function: nsize 0 frees, a null ptr allocates, anything else resizes.
// memory_ follows the total, so with 100 bytes held, growing a block from 40 to 60 gives 120.
// Returning null makes Lua collect garbage or raise its memory error.
void* JambleLua::allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* host = static_cast<JambleLua*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        host->memory_ -= osize;
        return nullptr;
    }
    // Only growth is measured against the cap, so a state at its limit can still shrink and free
    // blocks.
    if (nsize > osize && host->memory_ - osize + nsize > memoryLimit) {
        host->exhausted_ = "ran out of memory";
        return nullptr;
    }
    void* p = std::realloc(ptr, nsize);
    if (!p) {
        host->exhausted_ = "ran out of memory";
        return nullptr;
    }
    host->memory_ = host->memory_ - osize + nsize;
    return p;
}

// scriptName stays empty until the file has loaded, so errors raised during loading take the name
// from loadingName_. The pointer belongs to the member string and is good only while that string
// is unchanged.
const char* JambleLua::scriptLabel() const {
    return scriptName.empty() ? loadingName_.c_str() : scriptName.c_str();
}

void JambleLua::startBudget() {
    // One budget per frame: calls made in the frame the last budget began in
    // (a timer firing a thousand times, say) share it.
    const std::uint64_t frame = flx::FlxG::game ? flx::FlxG::game->frameCount() + 1 : 0;
    if (frame != 0 && frame == budgetFrame_) return;
    budgetFrame_ = frame;
    instructions_ = 0;
    deadline_ =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(timeLimit));
}

// call() runs this only at depth 0, when no script frame is left on the state. The message is
// shown before stop(), which takes the host out of its play state's list.
void JambleLua::stopIfExhausted() {
    if (!exhausted_ || closed) return;
    const std::string message = std::string(scriptLabel()) + " " + exhausted_ + " and was stopped";
    FLX_TRACE(message);
    if (lePlayState) lePlayState->addTextToDebug(message);
    stop();
}

// The types a script may answer with. Functions, userdata and threads have no game form, and
// callBody replaces them with Function_Continue.
bool JambleLua::resultIsAllowed(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNIL:
        case LUA_TBOOLEAN:
        case LUA_TNUMBER:
        case LUA_TSTRING:
        case LUA_TTABLE:
            return true;
        default:
            return false;
    }
}

namespace {

// The host's own steps on a state run under a protected call, so that a
// script's metatables or an exhausted memory cap give a Lua error, never a
// panic that ends the process.
struct CallJob {
    const std::string* event = nullptr;
    const std::vector<flx::Dynamic>* args = nullptr;
    flx::Dynamic answer;
    int status = 0;
    bool failed = false;  // the function raised an error (not: it does not exist)
};

// Runs inside lua_cpcall, which passes the job as a light userdata at index 1. The job belongs to
// call(), so the answer written into it outlives this frame and its stack.
int callBody(lua_State* L) {
    auto* job = static_cast<CallJob*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    luaL_checkstack(L, static_cast<int>(job->args->size()) + 4, "too many arguments");
    lua_pushlstring(L, job->event->data(), job->event->size());
    // A raw read runs no __index from a metatable the script may have put on its globals.
    lua_rawget(L, LUA_GLOBALSINDEX);
    for (const auto& a : *job->args) JambleLua::toLua(L, a);
    // Exactly one result is asked for: a function that returns nothing yields nil, hence a null
    // answer, and extra results are dropped. On an error the message takes the place of the
    // result.
    job->status = lua_pcall(L, static_cast<int>(job->args->size()), 1, 0);
    if (!JambleLua::resultIsAllowed(L, -1)) {
        job->answer = flx::Dynamic(JambleLua::Function_Continue);
    } else if (lua_type(L, -1) == LUA_TSTRING &&
               std::string(lua_tostring(L, -1)) == "attempt to call a nil value") {
        // A global that does not exist is called all the same, and Lua answers with exactly this
        // text. The match is how a script without a handler for the event counts as "continue" and
        // not as a failure.
        job->answer = flx::Dynamic(JambleLua::Function_Continue);
    } else {
        if (!JambleLua::fromLuaChecked(L, -1, job->answer))
            job->answer = flx::Dynamic(JambleLua::Function_Continue);
        // When the function raised an error, answer now holds its error value, which call() writes
        // to the trace.
        job->failed = job->status != 0;
    }
    return 0;
}

// Only pointers to the caller's arguments; lua_cpcall returns before those go out of scope.
struct SetJob {
    const std::string* name = nullptr;
    const flx::Dynamic* value = nullptr;
};

int setBody(lua_State* L) {
    auto* job = static_cast<SetJob*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    luaL_checkstack(L, 4, "no room to set a global");
    lua_pushlstring(L, job->name->data(), job->name->size());
    JambleLua::toLua(L, *job->value);
    // A raw write, so a __newindex on the globals table can neither run nor redirect the value.
    lua_rawset(L, LUA_GLOBALSINDEX);
    return 0;
}

struct GetJob {
    const std::string* name = nullptr;
    flx::Dynamic value;
};

int getBody(lua_State* L) {
    auto* job = static_cast<GetJob*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    luaL_checkstack(L, 4, "no room to read a global");
    lua_pushlstring(L, job->name->data(), job->name->size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    job->value = JambleLua::fromLua(L, -1);
    return 0;
}

}  // namespace

// The main chunk runs before setGlobals() and registerFunctions(), so top-level script code sees
// none of their names; they exist from onCreate on. A global the chunk set under one of those
// names is overwritten: luaDebugMode = true at the top of a file is false again by onCreate. On
// failure lua stays null, which the other methods test for.
JambleLua::JambleLua(const std::string& script, PlayState* playState) {
    // With no play state given the current game state is used, and the cast leaves null when that
    // is of another kind.
    lePlayState = playState ? playState : dynamic_cast<PlayState*>(flx::FlxG::state());
    loadingName_ = script;
    lua = lua_newstate(&JambleLua::allocate, this);
    if (!lua) {
        FLX_TRACE("Error on .LUA script! out of memory: " << script);
        return;
    }
    LuaSandbox::open(lua);
    // Compiled traces never call hooks, so the instruction budget needs the
    // interpreter (scripts cannot turn the compiler back on: jit.on is gone).
    luaJIT_setmode(lua, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(lua, &JambleLuaAccess::countHook, LUA_MASKCOUNT, HOOK_EVERY);

    startBudget();
    // The main chunk counts as a running call, so a stop() during it would not close the state
    // under it.
    ++callDepth_;
    int status = LuaSandbox::loadFile(lua, script);
    if (status == 0) status = lua_pcall(lua, 0, LUA_MULTRET, 0);
    --callDepth_;
    if (status != 0) {
        // An error value without a text form is still a failure.
        std::string text =
            (lua_type(lua, -1) == LUA_TSTRING || lua_type(lua, -1) == LUA_TNUMBER)
                ? std::string(lua_tostring(lua, -1))
                : script + ": error object is a " + lua_typename(lua, lua_type(lua, -1)) + " value";
        if (alert)
            alert("Error on .LUA script!", text);
        else
            flx::showMessageBox("Error on .LUA script!", text);
        FLX_TRACE("Error on .LUA script! " << text);
        lua_close(lua);
        lua = nullptr;
        return;
    }
    // Drops whatever the chunk returned, so later calls start from an empty stack.
    lua_settop(lua, 0);
    scriptName = script;
    FLX_TRACE("Lua file loaded succesfully:" << script);
    accessedProps.emplace();
    setGlobals();
    registerFunctions();
    call("onCreate", {});
}

JambleLua::~JambleLua() {
    // Closing frees every block through allocate() with this host as its pointer, so it must
    // happen here, while the members still exist.
    if (lua) lua_close(lua);
}

// Gives the script its starting values. They are copies: a later change in the game reaches the
// script only through another set().
void JambleLua::setGlobals() {
    set("Function_Stop", Function_Stop);
    set("Function_Continue", Function_Continue);
    set("luaDebugMode", false);
    set("luaDeprecatedWarnings", true);

    set("curBpm", Conductor::bpm);
    const flx::Dynamic& song = PlayState::SONG;
    set("bpm", flx::Registry::getField(song, "bpm"));
    set("scrollSpeed", flx::Registry::getField(song, "speed"));
    set("crochet", Conductor::crochet);
    set("stepCrochet", Conductor::stepCrochet);
    double musicLength = 0;
    if (flx::FlxG::sound && flx::FlxG::sound->music) musicLength = flx::FlxG::sound->music->length();
    set("songLength", musicLength);
    set("songName", flx::Registry::getField(song, "song"));
    set("startedCountdown", false);

    set("isStoryMode", PlayState::isStoryMode);
    set("difficulty", PlayState::storyDifficulty);
    set("weekRaw", PlayState::storyWeek);
    const auto& weeks = WeekData::weeksList;
    // storyWeek may lie outside the list; the global is then nil instead of an element past the
    // end.
    if (PlayState::storyWeek >= 0 && static_cast<std::size_t>(PlayState::storyWeek) < weeks.size())
        set("week", weeks[PlayState::storyWeek]);
    else
        set("week", flx::Dynamic());
    set("seenCutscene", PlayState::seenCutscene);

    set("cameraX", 0);
    set("cameraY", 0);
    set("screenWidth", flx::FlxG::width);
    set("screenHeight", flx::FlxG::height);

    set("curBeat", 0);
    set("curStep", 0);
    set("score", 0);
    set("misses", 0);
    set("ghostMisses", 0);
    set("hits", 0);
    set("rating", 0);
    set("ratingName", "");
    set("inGameOver", false);
    set("mustHitSection", false);
    set("botPlay", PlayState::cpuControlled);

    // Makes the names for four strums on each side, such as defaultPlayerStrumX2 for i = 2.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        set("defaultPlayerStrumX" + n, 0);
        set("defaultPlayerStrumY" + n, 0);
        set("defaultOpponentStrumX" + n, 0);
        set("defaultOpponentStrumY" + n, 0);
    }

    set("downscroll", ClientPrefs::downScroll);
    set("middlescroll", ClientPrefs::middleScroll);
    set("framerate", ClientPrefs::framerate);
    set("ghostTapping", ClientPrefs::ghostTapping);
    set("hideHud", ClientPrefs::hideHud);
    set("hideTime", ClientPrefs::hideTime);
    set("cameraZoomOnBeat", ClientPrefs::camZooms);
    set("flashingLights", ClientPrefs::flashing);
    set("noteOffset", ClientPrefs::noteOffset);
    set("lowQuality", ClientPrefs::lowQuality);
}

// The Lua function carries only its name, and dispatch() looks the handler up at every call.
// Replacing an entry therefore also changes a copy of the function that the script saved earlier.
void JambleLua::addCallback(const std::string& name, int argc, Handler handler) {
    callbacks_[name] = Callback{argc, std::move(handler)};
    if (!lua || closed) return;
    struct Job {
        const std::string* name;
    } job{&name};
    lua_cpcall(
        lua,
        [](lua_State* L) {
            auto* j = static_cast<Job*>(lua_touserdata(L, 1));
            lua_pop(L, 1);
            lua_pushlstring(L, j->name->data(), j->name->size());
            // The first copy of the name stays below as the key for lua_rawset; this one becomes
            // the closure's upvalue.
            lua_pushvalue(L, -1);
            lua_pushcclosure(L, &JambleLua::dispatch, 1);
            lua_rawset(L, LUA_GLOBALSINDEX);
            return 0;
        },
        &job);
}

// The single C function behind every registered name. An unknown name or a missing host returns no
// value and raises nothing.
int JambleLua::dispatch(lua_State* L) {
    // Everything with a destructor lives in this block; the Lua error (which
    // does not return) is raised only once it has closed.
    int results = 0;
    bool failed = false;
    {
        std::string error;
        JambleLua* host = hostOf(L);
        const char* name = lua_tostring(L, lua_upvalueindex(1));
        auto it = (host && name) ? host->callbacks_.find(name) : decltype(host->callbacks_.end()){};
        if (host && name && it != host->callbacks_.end()) {
            const int n = lua_gettop(L);
            std::vector<flx::Dynamic> args;
            args.reserve(static_cast<std::size_t>(n));
            // Conversion stops at the first argument that is too large; its number goes into the
            // message.
            for (int i = 1; i <= n && !failed; ++i) {
                flx::Dynamic arg;
                if (!fromLuaChecked(L, i, arg)) {
                    error = std::string(name) + ": argument " + std::to_string(i) +
                            " is too large for the game (over 100000 values or 1 MB of text)";
                    failed = true;
                }
                args.push_back(std::move(arg));
            }
            if (failed) {
            } else if (n > 5) {
                error = "> 5 arguments is not supported";
                failed = true;
            } else if (nesting + 1 >= MAX_NESTING) {  // room left for the calls it makes
                // At a nesting of 198 the call still goes in: Nested makes it 199, and an event
                // raised by the handler is accepted, since call() refuses only from 200.
                error = std::string(name) + ": calls between the game and scripts nested too deeply";
                failed = true;
            } else {
                Nested nested;
                // Handlers index a[0] up to a[argc - 1] without a check and rely on this. Missing
                // arguments become null and surplus ones are cut: f(1, 2, 3) with an argc of 2
                // sees 1 and 2.
                args.resize(static_cast<std::size_t>(it->second.argc));
                Handler handler = it->second.handler;  // a handler may replace its own entry
                // The handler may end in stop(), and the play state may then let go of the host;
                // this reference holds it until active_ is restored.
                flx::Ref<JambleLua> keep(host);
                lua_State* outer = host->active_;
                // L may be a coroutine. call(), set() and getBool() made by the handler must use
                // this thread and its stack, so it is noted here and the previous one is put back
                // afterwards.
                host->active_ = L;
                try {
                    flx::Dynamic answer = handler(args);
                    if (!answer.isNull()) {
                        toLua(L, answer);
                        results = 1;
                    }
                } catch (const std::exception& e) {
                    error = e.what();
                    failed = true;
                } catch (...) {
                    error = "unknown error in a game function";
                    failed = true;
                }
                host->active_ = outer;
            }
        }
        // The text is copied onto the Lua stack while error still exists; lua_error below picks it
        // up from there.
        if (failed) lua_pushlstring(L, error.data(), error.size());
    }
    if (failed) return lua_error(L);
    return results;
}

// Runs the script function named event and gives its answer. A closed host, nesting at its limit
// or a failure of the protected step all answer Function_Continue, so the game goes on as if the
// script had said nothing.
flx::Dynamic JambleLua::call(const std::string& event, const std::vector<flx::Dynamic>& args) {
    if (!lua || closed) return flx::Dynamic(Function_Continue);
    if (nesting >= MAX_NESTING) return flx::Dynamic(Function_Continue);
    Nested nested;
    // The play state may drop the host during the call.
    flx::Ref<JambleLua> keep(this);
    lua_State* L = active_ ? active_ : lua;
    // Only the outermost call may begin a budget; a nested one spends what its outer call has
    // left.
    if (callDepth_ == 0) startBudget();
    ++callDepth_;
    const int top = lua_gettop(L);
    CallJob job;
    job.event = &event;
    job.args = &args;
    job.answer = flx::Dynamic(Function_Continue);
    const int status = lua_cpcall(L, callBody, &job);
    if (status != 0) job.answer = flx::Dynamic(Function_Continue);
    if (job.failed) FLX_TRACE(scriptLabel() << ": error in " << event << ": " << job.answer.asString());
    // Must come before closeState() can run, which frees L. It drops any error message lua_cpcall
    // left behind.
    lua_settop(L, top);
    --callDepth_;
    if (callDepth_ == 0) {
        // A stop() asked for during the call is carried out first; stopIfExhausted() then finds
        // closed set and does nothing.
        if (closePending_) closeState();
        stopIfExhausted();
    }
    return job.answer;
}

// Writes a global of the script, on the calling thread if a handler is running. An error raised on
// the way ends in lua_cpcall, and its message is dropped by lua_settop.
void JambleLua::set(const std::string& variable, const flx::Dynamic& data) {
    if (!lua || closed) return;
    lua_State* L = active_ ? active_ : lua;
    SetJob job{&variable, &data};
    const int top = lua_gettop(L);
    lua_cpcall(L, setBody, &job);
    lua_settop(L, top);
}

bool JambleLua::getBool(const std::string& variable) {
    if (!lua || closed) return false;
    lua_State* L = active_ ? active_ : lua;
    GetJob job;
    job.name = &variable;
    const int top = lua_gettop(L);
    lua_cpcall(L, getBody, &job);
    lua_settop(L, top);
    // The comparison is on text, so the Lua string "true" counts as well as the boolean.
    return job.value.asString() == "true";
}

// May be called again, or from inside the script's own call. closed is set before removeLua(), so
// a second stop() coming back from there returns at once, and keep holds the host if that was its
// last owner.
void JambleLua::stop() {
    if (closed) return;
    flx::Ref<JambleLua> keep(this);
    closed = true;
    if (accessedProps) accessedProps->clear();
    if (lePlayState) lePlayState->removeLua(this);
    // lua_close would free the stack that running Lua frames still use, so a host inside a call
    // only leaves a note for call().
    if (callDepth_ > 0)
        closePending_ = true;  // still on the call stack: close once the outermost call returns
    else
        closeState();
}

void JambleLua::closeState() {
    closePending_ = false;
    if (!lua) return;
    lua_close(lua);
    // The destructor and the other methods test this pointer; null prevents a second lua_close.
    lua = nullptr;
    active_ = nullptr;
    callbacks_.clear();
}

// Text is shown only if the script's own luaDebugMode is on, or ignoreCheck is set. A deprecation
// notice needs luaDeprecatedWarnings as well.
void JambleLua::luaTrace(const std::string& text, bool ignoreCheck, bool deprecated) {
    if (!ignoreCheck && !getBool("luaDebugMode")) return;
    if (deprecated && !getBool("luaDeprecatedWarnings")) return;
    if (lePlayState) lePlayState->addTextToDebug(text);
    FLX_TRACE(text);
}

// "FF0000" becomes "0xffFF0000" and gives 0xffff0000. Eight digits such as "80FF0000" make ten
// with the prefix; the shifts push the two leading ones out of 32 bits, leaving 0x80ff0000. No
// text at all gives 0xff.
std::uint32_t JambleLua::colorFromString(const std::optional<std::string>& text) {
    std::string s = text.value_or("");
    if (s.rfind("0x", 0) != 0) s = "0xff" + s;
    std::uint32_t value = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

FLX_CLASS(JambleLua, flx::Object) {
    // By name only the fact that a state exists can be read, not the pointer.
    field("lua", [](const JambleLua& h) { return h.lua != nullptr; });
    field("lePlayState",
          [](const JambleLua& h) { return flx::Dynamic(static_cast<flx::Object*>(h.lePlayState)); });
    field("scriptName", &JambleLua::scriptName);
    field("gonnaClose", &JambleLua::gonnaClose);
    field("accessedProps", [](const JambleLua& h) {
        if (!h.accessedProps) return flx::Dynamic();
        return flx::toDynamic(*h.accessedProps);
    });
    method("call", &JambleLua::call);
    method("set", &JambleLua::set);
    method("getBool", &JambleLua::getBool);
    method("stop", &JambleLua::stop);
    method("luaTrace", &JambleLua::luaTrace, {flx::Dynamic(false), flx::Dynamic(false)});
    method("tweenShit", &JambleLua::tweenShit);
    method("cancelTween", &JambleLua::cancelTween);
    method("cancelTimer", &JambleLua::cancelTimer);
    method("resetSpriteTag", &JambleLua::resetSpriteTag);
    // A caller by name has no Lua stack to point into, so the answer here is a constant.
    method("resultIsAllowed", [](JambleLua&, const flx::Dynamic&) { return false; });
    method("cameraFromString", [](JambleLua& h, const std::optional<std::string>& c) -> flx::Dynamic {
        return flx::Dynamic(static_cast<flx::Object*>(h.cameraFromString(c)));
    });
    method("getFlxEaseByString", [](JambleLua&, const std::optional<std::string>& e) -> flx::Dynamic {
        // The curve is looked up once and held by the returned function, which uses 0 when called
        // without an argument.
        flx::EaseFunction f = JambleLua::getFlxEaseByString(e);
        return flx::Dynamic::function([f](const std::vector<flx::Dynamic>& a) {
            return flx::Dynamic(f(a.empty() ? 0 : a[0].asFloat()));
        });
    });
    field("closed", [](const JambleLua& h) { return h.closed; });
    staticField("Function_Stop", &JambleLua::Function_Stop);
    staticField("Function_Continue", &JambleLua::Function_Continue);
    // The budgets read only: a script must not lift its own limits.
    staticField("instructionLimit", [] { return JambleLua::instructionLimit; });
    staticField("timeLimit", [] { return JambleLua::timeLimit; });
    staticField("memoryLimit", [] { return static_cast<double>(JambleLua::memoryLimit); });
    staticField("MAX_NESTING", [] { return JambleLua::MAX_NESTING; });
    // The colour goes out as a signed 32-bit number: 0xffff0000 reads as -65536.
    staticMethod("colorFromString", [](const std::optional<std::string>& text) {
        return static_cast<std::int32_t>(JambleLua::colorFromString(text));
    });
}
