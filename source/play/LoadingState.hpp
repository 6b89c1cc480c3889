#pragma once
// The way into song play (and three editors): points the asset look-up at the
// next stage's folder, optionally stops the music, and hands the state back.
//
// The loading screen itself (a picture and a bar while libraries load) is not
// built: every library is loaded before the first state, so nothing waits.
#include "core/MusicBeatState.hpp"

class LoadingState : public MusicBeatState {
public:
    static constexpr double MIN_TIME = 1.0;

    // The target itself, after the asset folder was set (from
    // StageData.forceNextDirectory, used once, else "shared").
    static flx::Ref<flx::FlxState> getNextState(flx::Ref<flx::FlxState> target, bool stopMusic = false);
    static void loadAndSwitchState(flx::Ref<flx::FlxState> target, bool stopMusic = false);
    template <class S>
    static void loadAndSwitchState(const flx::Ref<S>& target, bool stopMusic = false) {
        getNextState(flx::Ref<flx::FlxState>(target), stopMusic);
        MusicBeatState::switchState(target);
    }
    // What Paths gives for the current chart's tracks.
    static flx::Dynamic getSongPath();
    static flx::Dynamic getVocalPath();
};
