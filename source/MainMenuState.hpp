#pragma once
// Stand-in for the main menu: only the version text that presences carry.
// The menus work replaces it with the real state.
#include <string>

struct MainMenuState {
    static std::string trelkEngineVersion;
};
