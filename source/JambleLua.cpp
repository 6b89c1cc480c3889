/*
 * Keeps a script's name and its play state but runs nothing: call gives Function_Continue for
 * every event, set drops its data and getBool is false.
 */
#include "JambleLua.hpp"

#include "PlayState.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

JambleLua::JambleLua(const std::string& script, PlayState* playState) : lePlayState(playState), scriptName(script) {
    FLX_TRACE("lua file loaded succesfully:" << script);
}

flx::Dynamic JambleLua::call(const std::string&, const std::vector<flx::Dynamic>&) {
    return flx::Dynamic(Function_Continue);
}

void JambleLua::set(const std::string&, const flx::Dynamic&) {}

bool JambleLua::getBool(const std::string&) { return false; }

void JambleLua::stop() {
    if (closed) return;
    // Set before removeLua, so a second or nested stop returns at once and the host is removed
    // only once.
    closed = true;
    if (lePlayState) lePlayState->removeLua(this);
}

void JambleLua::luaTrace(const std::string& text, bool, bool) { FLX_TRACE(text); }

FLX_CLASS(JambleLua, flx::Object) {
    staticField("Function_Stop", [] { return JambleLua::Function_Stop; });
    staticField("Function_Continue", [] { return JambleLua::Function_Continue; });
    field("scriptName", &JambleLua::scriptName);
    field("gonnaClose", &JambleLua::gonnaClose);
}
