#include "PauseSubState.hpp"

#include "MusicBeatState.hpp"
#include "PlayState.hpp"
#include "TitleState.hpp"
#include "core/Registry.hpp"

PauseSubState::PauseSubState(double, double) {}

void PauseSubState::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    if (firstFrame_) {
        firstFrame_ = false;
        return;
    }
    Controls* c = controls();
    if (!c) return;
    if (c->get_ACCEPT()) {
        close();
    } else if (c->get_BACK()) {
        PlayState::deathCounter = 0;
        PlayState::seenCutscene = false;
        PlayState::cpuControlled = false;
        MusicBeatState::switchState(flx::make<TitleState>());
    }
}

FLX_CLASS(PauseSubState, MusicBeatSubstate) {}
