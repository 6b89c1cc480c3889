#pragma once
// The owner of each player's input actions. Player 1 lives for the whole run.
#include <functional>
#include <string>
#include <vector>

#include "core/Controls.hpp"
#include "core/Object.hpp"

class PlayerSettings;

// Listeners told of one player: added, removed and called in the order added.
class AvatarSignal : public flx::Object {
public:
    using Listener = std::function<void(PlayerSettings*)>;
    // A handle for remove(); 0 for an empty listener.
    int add(Listener listener);
    void remove(int handle);
    void removeAll();
    void dispatch(PlayerSettings* player) const;
    int numListeners() const { return static_cast<int>(listeners_.size()); }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
};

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
    // Nothing in the game adds to these or dispatches them.
    static flx::Ref<AvatarSignal> onAvatarAdd;
    static flx::Ref<AvatarSignal> onAvatarRemove;

    // Creates the missing players and gives them the active pads' default buttons.
    static void init();
    static void reset();
};
