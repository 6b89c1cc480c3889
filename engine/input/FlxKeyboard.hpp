#pragma once
// FlxG.keys: the keyboard by FlxKey code, latched once per frame.
//
// The event pump (or a test) queues key events between frames with
// onKeyDown/onKeyUp; update() (run by FlxG.inputs at the start of a frame)
// makes them this frame's states. Key repeats are ignored.
#include <string>
#include <vector>

#include "input/FlxInputState.hpp"
#include "input/FlxKey.hpp"

namespace flx {

class FlxKeyboard : public FlxInputManager {
public:
    FlxKeyboard();

    bool enabled = true;  // false: every check answers false

    void onKeyDown(int key, bool repeat = false);
    void onKeyUp(int key);
    void onTextInput(const std::string& utf8);

    void update() override;
    void reset() override;

    // FlxKey::ANY stands for any key.
    bool pressed(int key) const { return checkStatus(key, FlxInputState::PRESSED); }
    bool justPressed(int key) const { return checkStatus(key, FlxInputState::JUST_PRESSED); }
    bool justReleased(int key) const { return checkStatus(key, FlxInputState::JUST_RELEASED); }
    bool released(int key) const { return checkStatus(key, FlxInputState::RELEASED); }
    bool checkStatus(int key, FlxInputState state) const;

    bool anyPressed(const std::vector<int>& keys) const { return anyCheck(keys, FlxInputState::PRESSED); }
    bool anyJustPressed(const std::vector<int>& keys) const {
        return anyCheck(keys, FlxInputState::JUST_PRESSED);
    }
    bool anyJustReleased(const std::vector<int>& keys) const {
        return anyCheck(keys, FlxInputState::JUST_RELEASED);
    }

    // Lowest code in the state this frame, -1 when there is none.
    int firstPressed() const;
    int firstJustPressed() const;
    int firstJustReleased() const;

    // The text typed since the previous frame (UTF-8; what the keys produce
    // with the keyboard layout and modifiers applied).
    const std::string& typedText() const { return typed_; }

private:
    bool anyCheck(const std::vector<int>& keys, FlxInputState state) const;

    InputLatch keys_;
    std::string pendingText_, typed_;
};

}  // namespace flx
