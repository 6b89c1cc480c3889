#pragma once
// The base of every full-screen state: turns the song clock into steps and
// beats, and owns the way states change (with the fade transition).
#include <string_view>
#include <typeinfo>
#include <vector>

#include "app/FlxGame.hpp"
#include "app/FlxUIState.hpp"
#include "core/Controls.hpp"

class MusicBeatState : public flx::FlxUIState {
public:
    MusicBeatState();

    double lastBeat = 0;
    double lastStep = 0;
    int curStep = 0;
    int curBeat = 0;

    Controls* get_controls() const;
    Controls* controls() const { return get_controls(); }

    void create() override;
    void onFocus() override;
    void onFocusLost() override;
    void update(double elapsed) override;
    void updateBeat();
    void updateCurStep();
    virtual void stepHit();
    virtual void beatHit();

    // Switches with the fade-out, unless FlxTransitionableState.skipNextTransIn
    // is set. Switching to the current state itself restarts it.
    static void switchState(flx::Ref<flx::FlxState> nextState);
    template <class S, std::enable_if_t<
                           std::is_base_of_v<flx::FlxState, S> && !std::is_same_v<S, flx::FlxState>, int> = 0>
    static void switchState(const flx::Ref<S>& nextState) {
        if constexpr (std::is_default_constructible_v<S> && !std::is_abstract_v<S>)
            if (nextState && typeid(*nextState) == typeid(S)) flx::FlxState::registerClass<S>();
        switchState(flx::Ref<flx::FlxState>(nextState));
    }
    static void resetState();
    // A new state of the named class, made through its by-name table: the way
    // a screen leads to one of a higher layer (play to the menus, the menus
    // to the editors) without including it. Throws for a class that is not a
    // registered, creatable state. `args` go to its registered constructor
    // (missing ones take the table's defaults).
    static flx::Ref<flx::FlxState> makeState(std::string_view className, std::vector<flx::Dynamic> args = {});
    static MusicBeatState* getState();

    // The step the clock gives for a position (the state rule: the last change
    // at or before the position, minus the note offset).
    static int stepAt(double songPosition);
};
