#pragma once
// Stand-in for the game-over screen until the death screen lands: it freezes
// the song behind it; accept retries the song, back leaves for the menu.
#include <string>

#include "MusicBeatSubstate.hpp"

class GameOverSubstate : public MusicBeatSubstate {
public:
    static std::string characterName;
    static std::string deathSoundName;
    static std::string loopSoundName;
    static std::string endSoundName;
    static void resetVariables();

    GameOverSubstate(double x, double y, double camX, double camY);
    void update(double elapsed) override;
};
