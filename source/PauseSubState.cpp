/*
 * Reads the controls after the base update: accept closes the menu, back leaves for the story or
 * freeplay menu.
 */
#include "PauseSubState.hpp"

#include "MusicBeatState.hpp"
#include "PlayState.hpp"
#include "FreeplayState.hpp"
#include "StoryMenuState.hpp"
#include "core/Registry.hpp"

PauseSubState::PauseSubState(double, double) {}

void PauseSubState::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    // Skips one update, so the press that opened the menu cannot also accept or cancel.
    if (firstFrame_) {
        firstFrame_ = false;
        return;
    }
    Controls* c = controls();
    if (!c) return;
    if (c->get_ACCEPT()) {
        close();
    } else if (c->get_BACK()) {
        // These statics outlive the song, so they are cleared before leaving.
        PlayState::deathCounter = 0;
        PlayState::seenCutscene = false;
        PlayState::cpuControlled = false;
        if (PlayState::isStoryMode) MusicBeatState::switchState(flx::make<StoryMenuState>());
        else MusicBeatState::switchState(flx::make<FreeplayState>());
    }
}

FLX_CLASS(PauseSubState, MusicBeatSubstate) {}
