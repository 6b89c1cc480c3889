#pragma once
// The one-time warning about flashing lights: ACCEPT turns the effects on and
// saves the setting, BACK turns them off for this run; both lead to the main menu.
#include "core/MusicBeatState.hpp"
#include "display/FlxSprite.hpp"

class FlashingState : public MusicBeatState {
public:
    static bool leftState;

    flx::Ref<flx::FlxSprite> warnText;  // the warning picture

    FlashingState();

    void create() override;
    void update(double elapsed) override;
};
