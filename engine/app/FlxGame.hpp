#pragma once
// The game object: owns the current state and runs one frame per step().
//
// A frame, in order: the file dialogs' answers delivered (even while paused);
// input latched; a pending state switch applied (the old
// state and its sub-state destroyed, then sound, input and cameras reset and
// every tween and timer dropped without callbacks, then the new state
// created); the state updated (and the sub-state over it); sound; tweens;
// timers; camera effects; and, when a renderer is set, the draw.
//
// Switching only records the request; it is applied at the start of the next
// frame. The request is read after the old state's destroy, so a switch asked
// for from inside that destroy is the one that wins.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "app/FlxState.hpp"
#include "core/FlxG.hpp"

namespace flx {

class FlxGame {
public:
    using StateFactory = std::function<Ref<FlxState>()>;

    // Sets FlxG::game and the game size; the first state is made with
    // initialState() and created on the first step().
    FlxGame(int width, int height, StateFactory initialState, int updateFramerate = 60,
            int drawFramerate = 60, bool skipSplash = true, bool startFullscreen = false);
    ~FlxGame();
    FlxGame(const FlxGame&) = delete;
    FlxGame& operator=(const FlxGame&) = delete;

    // One frame of `elapsed` real seconds (capped at FlxG::maxElapsed, then
    // scaled by FlxG::timeScale into FlxG::elapsed).
    void step(double elapsed);

    // Window focus. While focus is lost and FlxG::autoPause is set, frames
    // only draw: nothing updates, sound and input are paused.
    void onFocus();
    void onFocusLost();
    bool paused() const { return lostFocus_ && FlxG::autoPause; }

    FlxState* state() const { return state_.get(); }
    // Asks for a switch at the start of the next frame (the current state's
    // switchTo may refuse it). A null state is ignored.
    void requestSwitch(Ref<FlxState> next);
    bool switchPending() const { return switchRequested_; }

    int updateFramerate() const { return updateFramerate_; }
    int drawFramerate() const { return drawFramerate_; }
    // A higher update rate raises the draw rate with it.
    void setUpdateFramerate(int fps);
    void setDrawFramerate(int fps);

    bool skipSplash() const { return skipSplash_; }
    bool startFullscreen() const { return startFullscreen_; }
    // Frames stepped so far.
    std::uint64_t frameCount() const { return frames_; }

    // Objects shown above the game (the frame-rate counter): updated every
    // frame with the real elapsed time, paused or not, and drawn last.
    std::vector<Ref<FlxBasic>> overlays;

    // FlxG.switchState: through the running game (nothing without one). The
    // template form also remembers how to make S again for a restart.
    static void switchState(Ref<FlxState> next);
    template <class S,
              std::enable_if_t<std::is_base_of_v<FlxState, S> && !std::is_same_v<S, FlxState>, int> = 0>
    static void switchState(const Ref<S>& next) {
        if constexpr (std::is_default_constructible_v<S> && !std::is_abstract_v<S>)
            if (next && typeid(*next) == typeid(S)) FlxState::registerClass<S>();
        switchState(Ref<FlxState>(next));
    }

private:
    // Allocations from this size up are mapped on their own (see the constructor).
    static constexpr std::size_t LARGE_ALLOCATION = std::size_t(1) << 20;

    void applySwitch();

    Ref<FlxState> state_;
    Ref<FlxState> requested_;
    StateFactory initialState_;
    bool switchRequested_ = false;
    bool lostFocus_ = false;
    int updateFramerate_ = 60;
    int drawFramerate_ = 60;
    bool skipSplash_ = true;
    bool startFullscreen_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace flx
