#pragma once
// FlxG.inputs: every input manager, updated at the start of each frame.
//
// The game's inputs are FlxG.keys, FlxG.mouse and FlxG.gamepads (made by
// createGlobals), plus any FlxActionManager added later. handleEvent routes
// the platform's events into their queues; update() latches them all.
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "input/FlxInputState.hpp"
#include "platform/PlatformEvent.hpp"

namespace flx {

class InputFrontEnd {
public:
    std::vector<Ref<FlxInputManager>> list;
    bool resetOnStateSwitch = true;

    // Registers the input unless one of the same class is already there
    // (then the list is unchanged). Returns the input it was given.
    template <class T>
    Ref<T> add(const Ref<T>& input) {
        if (!input) return input;
        for (auto& in : list)
            if (typeid(*in) == typeid(*input)) return input;
        list.push_back(input);
        return input;
    }
    bool remove(FlxInputManager* input);
    bool contains(const FlxInputManager* input) const;

    // Latches every input: the states they report until the next update.
    void update();
    void reset();
    void onStateSwitch();
    void onFocus();
    void onFocusLost();

    // Queues a platform event into FlxG.keys, FlxG.mouse or FlxG.gamepads
    // (whichever exist). Focus, resize and quit are not input and are ignored.
    static void handleEvent(const PlatformEvent& event);

    // Frames latched so far: the clock by which actions check once a frame.
    static std::uint64_t frame() { return frame_; }

    // Creates FlxG.inputs, FlxG.keys, FlxG.mouse and FlxG.gamepads (each only
    // when missing) with the three devices registered; destroyGlobals undoes it.
    static void createGlobals();
    static void destroyGlobals();

private:
    static inline std::uint64_t frame_ = 0;
};

}  // namespace flx
