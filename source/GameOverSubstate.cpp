/*
 * Waits for one of two keys after the base update: accept resets the current state, back leaves
 * for the story or freeplay menu. The character and sound names are statics, so they keep their
 * values from one game over to the next until resetVariables runs.
 */
#include "GameOverSubstate.hpp"

#include "MusicBeatState.hpp"
#include "PlayState.hpp"
#include "FreeplayState.hpp"
#include "StoryMenuState.hpp"
#include "core/Registry.hpp"

std::string GameOverSubstate::characterName = "bf";
std::string GameOverSubstate::deathSoundName = "fnf_loss_sfx";
std::string GameOverSubstate::loopSoundName = "gameOver";
std::string GameOverSubstate::endSoundName = "gameOverEnd";

// Repeats the starting values above; a default changed in one place must be changed in the other.
void GameOverSubstate::resetVariables() {
    characterName = "bf";
    deathSoundName = "fnf_loss_sfx";
    loopSoundName = "gameOver";
    endSoundName = "gameOverEnd";
}

GameOverSubstate::GameOverSubstate(double, double, double, double) {}

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    Controls* c = controls();
    if (!c) return;
    if (c->get_ACCEPT()) {
        MusicBeatState::resetState();
    } else if (c->get_BACK()) {
        // Only leaving clears these; a retry keeps the death count and the seen cutscene.
        PlayState::deathCounter = 0;
        PlayState::seenCutscene = false;
        if (PlayState::isStoryMode) MusicBeatState::switchState(flx::make<StoryMenuState>());
        else MusicBeatState::switchState(flx::make<FreeplayState>());
    }
}

FLX_CLASS(GameOverSubstate, MusicBeatSubstate) {
    staticField("characterName", &GameOverSubstate::characterName);
    staticField("deathSoundName", &GameOverSubstate::deathSoundName);
    staticField("loopSoundName", &GameOverSubstate::loopSoundName);
    staticField("endSoundName", &GameOverSubstate::endSoundName);
    staticMethod("resetVariables", &GameOverSubstate::resetVariables);
}
