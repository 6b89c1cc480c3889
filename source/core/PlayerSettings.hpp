#pragma once
// The owner of each player's input actions. Player 1 lives for the whole run.
#include <string>

#include "core/Controls.hpp"
#include "core/Object.hpp"

class PlayerSettings : public flx::Object {
public:
    PlayerSettings(int id, KeyboardScheme scheme);

    int id;
    flx::Ref<Controls> controls;

    void setKeyboardScheme(KeyboardScheme scheme);

    static int numPlayers;
    static int numAvatars;
    static flx::Ref<PlayerSettings> player1;
    static flx::Ref<PlayerSettings> player2;

    // Creates the missing players and gives them the active pads' default buttons.
    static void init();
    static void reset();
};
