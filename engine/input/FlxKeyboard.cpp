/*
 * Feeds key events into a latch and typed text into a buffer, and publishes both in update().
 * Disabling the keyboard silences the key checks but not the latching or the typed text.
 */
#include "input/FlxKeyboard.hpp"

namespace flx {

namespace {
// The latch drops codes outside this range.
constexpr int kCodes = 512;  // every FlxKey code is below this
}

FlxKeyboard::FlxKeyboard() : keys_(kCodes) {}

void FlxKeyboard::onKeyDown(int key, bool repeat) {
    // The latch counts presses, so a queued repeat would leave the key held after its single
    // release.
    if (!repeat) keys_.queue(key, true);
}

void FlxKeyboard::onKeyUp(int key) {
    keys_.queue(key, false);
}

void FlxKeyboard::onTextInput(const std::string& utf8) {
    pendingText_ += utf8;
}

void FlxKeyboard::update() {
    keys_.latch();
    typed_ = std::move(pendingText_);
    // A moved-from string has unspecified contents, so it is cleared explicitly.
    pendingText_.clear();
}

void FlxKeyboard::reset() {
    keys_.reset();
    typed_.clear();
    pendingText_.clear();
}

bool FlxKeyboard::checkStatus(int key, FlxInputState state) const {
    // Even RELEASED answers false here, so released() is not the opposite of pressed() while
    // disabled.
    if (!enabled) return false;
    if (key == FlxKey::ANY) return keys_.checkAny(state);
    return keys_.check(key, state);
}

bool FlxKeyboard::anyCheck(const std::vector<int>& keys, FlxInputState state) const {
    for (int k : keys)
        if (checkStatus(k, state)) return true;
    return false;
}

int FlxKeyboard::firstPressed() const {
    return enabled ? keys_.first(FlxInputState::PRESSED) : -1;
}
int FlxKeyboard::firstJustPressed() const {
    return enabled ? keys_.first(FlxInputState::JUST_PRESSED) : -1;
}
int FlxKeyboard::firstJustReleased() const {
    return enabled ? keys_.first(FlxInputState::JUST_RELEASED) : -1;
}

}  // namespace flx
