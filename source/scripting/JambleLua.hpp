#pragma once
// The host of one Lua script file: its own LuaJIT state (with a sandboxed set
// of libraries, see LuaSandbox), its globals, the functions a script calls into
// the game, and the game's calls into the script by event name.
//
// Values cross between the two sides only through toLua / fromLua. A C++
// exception never unwinds through Lua: the dispatcher catches it and raises the
// Lua error once its own locals are gone. Calls nest (an event can make a
// script call a function that raises events on every script, itself included);
// a host stopped while one of its calls is still running closes its state when
// that outermost call has returned.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Dynamic.hpp"
#include "core/Object.hpp"
#include "tween/FlxEase.hpp"

struct lua_State;
class PlayState;
namespace flx {
class FlxCamera;
}

class JambleLua : public flx::Object {
public:
    // Class-level answers; the game compares script answers with these, never
    // with the scripts' globals of the same names.
    static inline int Function_Stop = 1;
    static inline int Function_Continue = 0;

    // What a script's calls in one frame (outside a game: one outermost call)
    // may spend: Lua instructions and wall-clock seconds. Past either, every instruction hook
    // raises the error again (a pcall cannot catch its way on) until the call
    // returns; then the host is stopped. Frames go on at 60 a second.
    static inline std::int64_t instructionLimit = 50'000'000;
    static inline double timeLimit = 0.25;
    // Bytes one script's Lua state may hold; past it allocations fail with
    // Lua's out-of-memory error and the host is stopped after the call.
    static inline std::size_t memoryLimit = std::size_t{256} << 20;
    // Nested calls between the game and scripts (an event raising events);
    // deeper ones are a Lua error rather than a C stack overflow.
    static constexpr int MAX_NESTING = 200;

    // Shows the load-failure box (title, message); the native message box
    // unless replaced (tests watch it).
    static inline std::function<void(const std::string&, const std::string&)> alert;

    // A registered function: takes its (converted) arguments, already padded
    // or cut to its count; a null answer gives the script no value.
    using Handler = std::function<flx::Dynamic(const std::vector<flx::Dynamic>& args)>;

    explicit JambleLua(const std::string& script, PlayState* playState = nullptr);
    ~JambleLua() override;

    // ---- fields, in declaration order ----
    lua_State* lua = nullptr;  // null when the file failed to load, and after stop()
    PlayState* lePlayState = nullptr;
    std::string scriptName;
    bool gonnaClose = false;
    std::optional<std::map<std::string, flx::Dynamic>> accessedProps;
    bool closed = false;  // stop() has run

    // ---- operations ----
    virtual flx::Dynamic call(const std::string& event, const std::vector<flx::Dynamic>& args);
    virtual void set(const std::string& variable, const flx::Dynamic& data);
    bool getBool(const std::string& variable);
    // Closes the host and takes it out of its play state's list.
    virtual void stop();
    static bool resultIsAllowed(lua_State* L, int index);
    void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false);

    // Script-function helpers, also reachable by name.
    flx::Dynamic tweenShit(const std::string& tag, const std::string& vars);
    void cancelTween(const std::string& tag);
    void cancelTimer(const std::string& tag);
    void resetSpriteTag(const std::string& tag);
    flx::FlxCamera* cameraFromString(const std::optional<std::string>& cam);
    static flx::EaseFunction getFlxEaseByString(const std::optional<std::string>& ease);

    // Registers (or replaces) a function the script can call, taking `argc`
    // arguments (0 to 5).
    void addCallback(const std::string& name, int argc, Handler handler);

    // ---- value conversions ----
    // Lua value at `index` to a game value (tables to arrays or records).
    static flx::Dynamic fromLua(lua_State* L, int index);
    // The same, false (and null) when the value is larger than the game takes
    // from a script: 100000 elements at any depth, or a text over 1 MB.
    static bool fromLuaChecked(lua_State* L, int index, flx::Dynamic& out);
    // Pushes exactly one Lua value for a game value (nil for what has no form).
    static void toLua(lua_State* L, const flx::Dynamic& value);

    // A colour from text: "0x..." as given, anything else with "0xff" in
    // front; hex digits read up to the first non-digit.
    static std::uint32_t colorFromString(const std::optional<std::string>& text);

private:
    friend struct JambleLuaAccess;
    struct Callback {
        int argc = 0;
        Handler handler;
    };

    void registerFunctions();  // JambleLuaFunctions.cpp
    void setGlobals();
    void closeState();
    static int dispatch(lua_State* L);
    static JambleLua* hostOf(lua_State* L);
    static void* allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
    void startBudget();
    const char* scriptLabel() const;  // the script's path, also while it loads
    // Stops a host whose budget or memory ran out, once its calls returned.
    void stopIfExhausted();

    std::map<std::string, Callback> callbacks_;
    int callDepth_ = 0;          // calls into this state now running
    bool closePending_ = false;  // stop() ran during a call: close after it
    std::int64_t instructions_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::uint64_t budgetFrame_ = 0;  // the game frame (plus one) the budget began in; 0 for none
    std::size_t memory_ = 0;
    std::string loadingName_;
    const char* exhausted_ = nullptr;  // why the script must stop ("ran too long", "ran out of memory")
    lua_State* active_ = nullptr;      // the thread of the innermost running dispatch
};
