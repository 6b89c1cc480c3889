#pragma once
// Stand-in for the script host until scripting lands: a host that loads
// nothing, answers every event with Function_Continue and ignores globals.
// The play state's script plumbing (callOnLuas, setOnLuas, removeLua) runs
// over a list of these.
#include <string>
#include <vector>

#include "core/Dynamic.hpp"
#include "core/Object.hpp"

class PlayState;

class JambleLua : public flx::Object {
public:
    static constexpr int Function_Stop = 1;
    static constexpr int Function_Continue = 0;

    explicit JambleLua(const std::string& script, PlayState* playState = nullptr);

    PlayState* lePlayState = nullptr;
    std::string scriptName;
    bool gonnaClose = false;
    bool closed = false;

    virtual flx::Dynamic call(const std::string& event, const std::vector<flx::Dynamic>& args);
    virtual void set(const std::string& variable, const flx::Dynamic& data);
    bool getBool(const std::string& variable);
    // Closes the host and takes it out of its play state's list.
    virtual void stop();
    void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false);
};
