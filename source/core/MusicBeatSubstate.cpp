/*
 * Gives overlays their own step and beat count from the song clock. Each update recomputes both,
 * calls stepHit when the step has changed and is above 0, and then runs the base update.
 */
#include "core/MusicBeatSubstate.hpp"

#include <cmath>

#include "core/Conductor.hpp"
#include "core/PlayerSettings.hpp"
#include "core/Registry.hpp"

MusicBeatSubstate::MusicBeatSubstate() : FlxSubState(flx::FlxColors::TRANSPARENT) {}

Controls* MusicBeatSubstate::get_controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

int MusicBeatSubstate::stepAt(double songPosition) {
    // Both arguments differ from the full-screen state's, so the two can report different steps
    // for one position.
    return Conductor::stepAt(songPosition, false, 0);
}

void MusicBeatSubstate::updateCurStep() {
    curStep = stepAt(Conductor::songPosition);
}

void MusicBeatSubstate::update(double elapsed) {
    const int oldStep = curStep;
    updateCurStep();
    // Floored so that steps before the song start give negative beats: -1 gives -1, not 0.
    curBeat = static_cast<int>(std::floor(curStep * 0.25));
    if (oldStep != curStep && curStep > 0) stepHit();
    FlxSubState::update(elapsed);
}

void MusicBeatSubstate::stepHit() {
    // Steps 4, 8 and 12 raise beats 1, 2 and 3.
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatSubstate::beatHit() {}

FLX_CLASS(MusicBeatSubstate, flx::FlxSubState) {
    field("lastBeat", &MusicBeatSubstate::lastBeat);
    field("lastStep", &MusicBeatSubstate::lastStep);
    field("curStep", &MusicBeatSubstate::curStep);
    field("curBeat", &MusicBeatSubstate::curBeat);
    field("controls", [](const MusicBeatSubstate& s) { return flx::Dynamic(s.get_controls()); });
    method("updateCurStep", &MusicBeatSubstate::updateCurStep);
    method("stepHit", &MusicBeatSubstate::stepHit);
    method("beatHit", &MusicBeatSubstate::beatHit);
}
