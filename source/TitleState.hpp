#pragma once
// Stand-in for the title screen until the menus land: a dark screen that says
// the game is starting.
#include "MusicBeatState.hpp"

class TitleState : public MusicBeatState {
public:
    void create() override;
};
