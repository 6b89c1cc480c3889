#pragma once
// Stand-in for the pause menu until it lands: accept resumes the song, back
// leaves for the title screen.
#include "MusicBeatSubstate.hpp"

class PauseSubState : public MusicBeatSubstate {
public:
    PauseSubState(double x, double y);
    void update(double elapsed) override;

private:
    bool firstFrame_ = true;  // the key that opened the menu is still down
};
