/*
 * Carries platform events to the keyboard, mouse and gamepad objects, and steps the registered
 * inputs together. Events go through handleEvent straight to the FlxG pointers, while update,
 * reset and the focus and state-switch calls walk the list, so a device must be in both places to
 * work. createGlobals sets up both sides and destroyGlobals takes down what it created. The Refs
 * near the end own the devices that FlxG only points to.
 */
#include "input/InputFrontEnd.hpp"

#include <algorithm>

#include "core/FlxG.hpp"
#include "input/FlxGamepadManager.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"

namespace flx {

// Matches by address, whereas add() compares classes. Erasing drops the list's reference. False
// means the input was not registered.
bool InputFrontEnd::remove(FlxInputManager* input) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Ref<FlxInputManager>& r) { return r.get() == input; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool InputFrontEnd::contains(const FlxInputManager* input) const {
    return std::any_of(list.begin(), list.end(),
                       [&](const Ref<FlxInputManager>& r) { return r.get() == input; });
}

void InputFrontEnd::update() {
    // Raised before the inputs run, so one that reads frame() during its own update already sees
    // the new number.
    ++frame_;
    // Copy: an input's update may add or remove inputs.
    auto inputs = list;
    // Walks the copy: an input removed during this loop still gets this update, and one added
    // waits for the next.
    for (auto& in : inputs) in->update();
}

void InputFrontEnd::reset() {
    for (auto& in : list) in->reset();
}

void InputFrontEnd::onStateSwitch() {
    if (!resetOnStateSwitch) return;
    auto inputs = list;
    for (auto& in : inputs) in->onStateSwitch();
}

void InputFrontEnd::onFocus() {
    for (auto& in : list) in->onFocus();
}

void InputFrontEnd::onFocusLost() {
    for (auto& in : list) in->onFocusLost();
}

void InputFrontEnd::handleEvent(const PlatformEvent& e) {
    using T = PlatformEvent::Type;
    switch (e.type) {
        case T::KeyDown:
            if (FlxG::keys) FlxG::keys->onKeyDown(e.key, e.repeat);
            break;
        case T::KeyUp:
            if (FlxG::keys) FlxG::keys->onKeyUp(e.key);
            break;
        case T::TextInput:
            if (FlxG::keys) FlxG::keys->onTextInput(e.text);
            break;
        case T::MouseMove:
            if (FlxG::mouse) FlxG::mouse->onMove(e.x, e.y);
            break;
        case T::MouseDown:
        case T::MouseUp:
            if (FlxG::mouse) FlxG::mouse->onButton(e.button, e.type == T::MouseDown, e.x, e.y);
            break;
        case T::MouseWheel:
            if (FlxG::mouse) FlxG::mouse->onWheel(e.wheel);
            break;
        case T::GamepadAdded:
            if (FlxG::gamepads) FlxG::gamepads->onPadAdded(e.pad, e.text);
            break;
        case T::GamepadRemoved:
            if (FlxG::gamepads) FlxG::gamepads->onPadRemoved(e.pad);
            break;
        case T::GamepadButtonDown:
        case T::GamepadButtonUp:
            if (FlxG::gamepads)
                FlxG::gamepads->onPadButton(e.pad, e.padButton, e.type == T::GamepadButtonDown);
            break;
        case T::GamepadAxis:
            if (FlxG::gamepads) FlxG::gamepads->onPadAxis(e.pad, e.padAxis, e.axisValue);
            break;
        default:
            break;
    }
}

namespace {
// The references that keep the globals alive (FlxG holds plain pointers).
Ref<FlxKeyboard> gKeys;
Ref<FlxMouse> gMouse;
Ref<FlxGamepadManager> gPads;
// True only when createGlobals allocated the front end itself; destroyGlobals leaves any other
// instance alone.
bool gOwnsInputs = false;
}  // namespace

void InputFrontEnd::createGlobals() {
    if (!FlxG::inputs) {
        FlxG::inputs = new InputFrontEnd();
        gOwnsInputs = true;
    }
    if (!FlxG::keys) {
        gKeys = make<FlxKeyboard>();
        FlxG::keys = gKeys.get();
    }
    if (!FlxG::mouse) {
        gMouse = make<FlxMouse>();
        FlxG::mouse = gMouse.get();
    }
    if (!FlxG::gamepads) {
        gPads = make<FlxGamepadManager>();
        FlxG::gamepads = gPads.get();
    }
    // add() skips a class already listed, so a second createGlobals call registers nothing twice.
    FlxG::inputs->add(Ref<FlxKeyboard>(FlxG::keys));
    FlxG::inputs->add(Ref<FlxMouse>(FlxG::mouse));
    FlxG::inputs->add(Ref<FlxGamepadManager>(FlxG::gamepads));
}

void InputFrontEnd::destroyGlobals() {
    if (gOwnsInputs) {
        delete FlxG::inputs;
        FlxG::inputs = nullptr;
        gOwnsInputs = false;
    }
    // Clears a global only if it still points at the object made here, so a replacement survives.
    // This must precede the resets below: afterwards get() could no longer match and FlxG would
    // keep a stale pointer.
    if (gKeys && FlxG::keys == gKeys.get()) FlxG::keys = nullptr;
    if (gMouse && FlxG::mouse == gMouse.get()) FlxG::mouse = nullptr;
    if (gPads && FlxG::gamepads == gPads.get()) FlxG::gamepads = nullptr;
    gKeys.reset();
    gMouse.reset();
    gPads.reset();
}

}  // namespace flx
