#pragma once
// The rare full-screen pause: the song is gone, and the player can only replay
// it from the start or give up for the main menu. LEFT and RIGHT swap the
// selected button; the selected one shows frame 1 of its animation (yellow),
// the other frame 0 (blue).
#include "core/MusicBeatState.hpp"
#include "display/FlxSprite.hpp"

class WendrelPause : public MusicBeatState {
public:
    flx::Ref<flx::FlxSprite> replayButton;
    flx::Ref<flx::FlxSprite> cancelButton;
    bool replaySelect = false;

    WendrelPause();

    void create() override;
    void update(double elapsed) override;
    void changeThing();
};
