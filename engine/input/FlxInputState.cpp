/*
 * Holds the names of the device kinds and the latch that turns queued presses and releases into
 * per-frame states. Events gather in a queue, latch() replays them in order against a press count
 * per id, and the queries read only the resulting states.
 */
#include "input/FlxInputState.hpp"

#include <algorithm>

namespace flx {

const char* toString(FlxInputDevice device) {
    switch (device) {
        case FlxInputDevice::NONE:
            return "NONE";
        case FlxInputDevice::KEYBOARD:
            return "KEYBOARD";
        case FlxInputDevice::MOUSE:
            return "MOUSE";
        case FlxInputDevice::MOUSE_WHEEL:
            return "MOUSE_WHEEL";
        case FlxInputDevice::GAMEPAD:
            return "GAMEPAD";
        case FlxInputDevice::OTHER:
            return "OTHER";
        case FlxInputDevice::ANY:
            return "ANY";
    }
    return "NONE";
}

void InputLatch::latch() {
    // Ages last frame's edges first, so that a "just" state lasts one frame.
    for (auto& s : states_) {
        if (s == FlxInputState::JUST_PRESSED)
            s = FlxInputState::PRESSED;
        else if (s == FlxInputState::JUST_RELEASED)
            s = FlxInputState::RELEASED;
    }
    std::fill(changed_.begin(), changed_.end(), 0);
    // changed_: 1 = changed state this frame, 2 = events held back to the next.
    std::vector<Event> later;
    for (const Event& e : queue_) {
        char& c = changed_[e.id];
        // Once one event of an id is held back, its later ones must follow to keep their order.
        // Press, release, press in one frame reads as just pressed, just released, just pressed
        // over three frames.
        if (c == 2) {
            later.push_back(e);
            continue;
        }
        int& n = counts_[e.id];
        // Clamped at 0, so a release with no counted press, for example after reset(), does
        // nothing.
        const int next = e.down ? n + 1 : std::max(0, n - 1);
        // Only leaving or reaching zero changes the state: a second press takes the count from 1
        // to 2 and stays invisible.
        const bool flips = (n == 0) != (next == 0);
        if (flips && c == 1) {
            c = 2;
            later.push_back(e);
            continue;
        }
        n = next;
        if (flips) {
            states_[e.id] = next > 0 ? FlxInputState::JUST_PRESSED : FlxInputState::JUST_RELEASED;
            c = 1;
        }
    }
    queue_ = std::move(later);
}

// changed_ can keep its old marks because latch() clears it before use.
void InputLatch::reset() {
    std::fill(states_.begin(), states_.end(), FlxInputState::RELEASED);
    std::fill(counts_.begin(), counts_.end(), 0);
    queue_.clear();
}

bool InputLatch::check(int id, FlxInputState s) const {
    switch (s) {
        case FlxInputState::PRESSED:
            return pressed(id);
        case FlxInputState::RELEASED:
            return !pressed(id);
        default:
            return state(id) == s;
    }
}

bool InputLatch::checkAny(FlxInputState s) const {
    return first(s) >= 0;
}

int InputLatch::first(FlxInputState s) const {
    for (int i = 0; i < size(); ++i)
        if (check(i, s)) return i;
    return -1;
}

}  // namespace flx
