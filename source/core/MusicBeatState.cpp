/*
 * Drives a full-screen state from the song clock and handles changes of state. Each update turns
 * the position into a step and a beat, reports a change through stepHit and beatHit, then runs the
 * base update. switchState opens a fade over the current state and leaves the real switch to the
 * fade's finish callback; create() opens the opposite fade on the new state.
 */
#include "core/MusicBeatState.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "app/FlxTransitionableState.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/CustomFadeTransition.hpp"
#include "core/FlxG.hpp"
#include "core/PlayerSettings.hpp"
#include "core/Registry.hpp"

using flx::FlxTransitionableState;

MusicBeatState::MusicBeatState() = default;

// Null until player 1 exists, so callers must test it.
Controls* MusicBeatState::get_controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

void MusicBeatState::create() {
    FlxUIState::create();
    if (!FlxTransitionableState::skipNextTransOut) openSubState(flx::make<CustomFadeTransition>(1, true));
    // Cleared on every create, so a request to skip covers one state only.
    FlxTransitionableState::skipNextTransOut = false;
}

namespace {
// The video object lives above the state bases; it is reached by name.
void callVideoStatic(std::string_view name) {
    const flx::Dynamic fn = flx::Registry::getStatic("FlxVideo", name);
    // With no such class or function registered, the focus event simply goes on to the base.
    if (fn.isFunction()) fn.call();
}
}  // namespace

void MusicBeatState::onFocus() {
    callVideoStatic("onFocus");
    FlxUIState::onFocus();
}

void MusicBeatState::onFocusLost() {
    callVideoStatic("onFocusLost");
    FlxUIState::onFocusLost();
}

int MusicBeatState::stepAt(double songPosition) {
    return Conductor::stepAt(songPosition, true, ClientPrefs::noteOffset);
}

void MusicBeatState::updateCurStep() {
    curStep = stepAt(Conductor::songPosition);
}

void MusicBeatState::updateBeat() {
    // Floor, not a cast, because steps can be negative: step -1 gives beat -1, where a cast would
    // give 0.
    curBeat = static_cast<int>(std::floor(curStep * 0.25));
}

void MusicBeatState::update(double elapsed) {
    const int oldStep = curStep;
    updateCurStep();
    updateBeat();
    // Runs after both counters are set, so handlers see a matching step and beat. It fires once
    // per update with the newest step: a move from 4 to 7 reports 7 alone. Step 0 and below stay
    // silent.
    if (oldStep != curStep && curStep > 0) stepHit();
    FlxUIState::update(elapsed);
}

// An override must call this one, or beatHit is no longer raised.
void MusicBeatState::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatState::beatHit() {}

void MusicBeatState::switchState(flx::Ref<flx::FlxState> nextState) {
    MusicBeatState* current = getState();
    if (FlxTransitionableState::skipNextTransIn) {
        // Used up by this switch, so the next one fades again.
        FlxTransitionableState::skipNextTransIn = false;
        flx::FlxGame::switchState(nextState);
        return;
    }
    // Without a beat-driven state there is nothing to fade over: switch plainly.
    if (!current) {
        flx::FlxGame::switchState(nextState);
        return;
    }
    current->openSubState(flx::make<CustomFadeTransition>(0.7, false));
    // The running state cannot be entered again as it is, so a restart asks for a new instance,
    // and only when the fade has ended.
    if (nextState.get() == current) {
        CustomFadeTransition::finishCallback = [] {
            if (flx::FlxState* state = flx::FlxG::state()) flx::FlxGame::switchState(state->newInstance());
        };
    } else {
        // The captured reference keeps the next state alive through the fade. The callback is
        // static, so a second switch during the fade replaces the target of the first.
        CustomFadeTransition::finishCallback = [nextState] { flx::FlxGame::switchState(nextState); };
    }
}

void MusicBeatState::resetState() {
    switchState(flx::Ref<flx::FlxState>(flx::FlxG::state()));
}

flx::Ref<flx::FlxState> MusicBeatState::makeState(std::string_view className,
                                                  std::vector<flx::Dynamic> args) {
    const flx::ClassInfo* info = flx::Registry::find(className);
    // An unknown name, a class without a factory and a class that is not a state all end as null
    // and meet the same throw.
    flx::Ref<flx::FlxState> state =
        info && info->factory ? flx::refCast<flx::FlxState>(info->factory(args)) : nullptr;
    if (!state) throw std::runtime_error("No state class named " + std::string(className));
    // A restart makes the state again through the same table, with the same arguments.
    flx::FlxState::registerFactory(typeid(*state),
                                   [info, args] { return flx::refCast<flx::FlxState>(info->factory(args)); });
    return state;
}

MusicBeatState* MusicBeatState::getState() {
    // Null when the running state is not built on this class.
    return dynamic_cast<MusicBeatState*>(flx::FlxG::state());
}

FLX_CLASS(MusicBeatState, flx::FlxUIState) {
    field("lastBeat", &MusicBeatState::lastBeat);
    field("lastStep", &MusicBeatState::lastStep);
    field("curStep", &MusicBeatState::curStep);
    field("curBeat", &MusicBeatState::curBeat);
    field("controls", [](const MusicBeatState& s) { return flx::Dynamic(s.get_controls()); });
    method("updateBeat", &MusicBeatState::updateBeat);
    method("updateCurStep", &MusicBeatState::updateCurStep);
    method("stepHit", &MusicBeatState::stepHit);
    method("beatHit", &MusicBeatState::beatHit);
    staticMethod("resetState", &MusicBeatState::resetState);
    staticMethod("getState", [] { return flx::Dynamic(MusicBeatState::getState()); });
}
