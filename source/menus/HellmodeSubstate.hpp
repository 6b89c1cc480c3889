#pragma once
// The notice shown before a story week at the fourth difficulty. A full state
// despite its name: ACCEPT starts the week's first song on its "-hard" chart,
// BACK returns to the story menu.
#include "core/MusicBeatState.hpp"
#include "display/FlxText.hpp"

class HellmodeSubstate : public MusicBeatState {
public:
    flx::Ref<flx::FlxSprite> warnText;
    // Set once a choice was made: further presses during the fade change nothing.
    bool leftState = false;
    // Says why the chart could not be loaded; the notice stays usable.
    flx::Ref<flx::FlxText> errorText;

    HellmodeSubstate();

    void create() override;
    void update(double elapsed) override;
};
