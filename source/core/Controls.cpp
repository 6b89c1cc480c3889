#include "core/Controls.hpp"

#include <stdexcept>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "input/FlxActionInput.hpp"
#include "input/FlxActionManager.hpp"
#include "input/FlxGamepadInputID.hpp"
#include "input/FlxKey.hpp"
#include "input/InputFrontEnd.hpp"

using flx::FlxActionDigital;
using flx::FlxActionInput;
using flx::FlxInputDevice;
namespace Key = flx::FlxKey;
namespace Pad = flx::FlxGamepadInputID;

namespace {

struct Bound {
    FlxActionDigital* action;
    flx::FlxInputState state;
};

// The actions a control binds to, with the trigger each takes.
std::vector<Bound> boundActions(const Controls& c, Control control) {
    using S = flx::FlxInputState;
    auto three = [](const Controls::Action& held, const Controls::Action& p, const Controls::Action& r) {
        return std::vector<Bound>{
            {held.get(), S::PRESSED}, {p.get(), S::JUST_PRESSED}, {r.get(), S::JUST_RELEASED}};
    };
    switch (control) {
        case Control::UI_UP:
            return three(c._ui_up, c._ui_upP, c._ui_upR);
        case Control::UI_LEFT:
            return three(c._ui_left, c._ui_leftP, c._ui_leftR);
        case Control::UI_RIGHT:
            return three(c._ui_right, c._ui_rightP, c._ui_rightR);
        case Control::UI_DOWN:
            return three(c._ui_down, c._ui_downP, c._ui_downR);
        case Control::NOTE_UP:
            return three(c._note_up, c._note_upP, c._note_upR);
        case Control::NOTE_LEFT:
            return three(c._note_left, c._note_leftP, c._note_leftR);
        case Control::NOTE_RIGHT:
            return three(c._note_right, c._note_rightP, c._note_rightR);
        case Control::NOTE_DOWN:
            return three(c._note_down, c._note_downP, c._note_downR);
        case Control::RESET:
            return {{c._reset.get(), S::JUST_PRESSED}};
        case Control::ACCEPT:
            return {{c._accept.get(), S::JUST_PRESSED}};
        case Control::BACK:
            return {{c._back.get(), S::JUST_PRESSED}};
        case Control::PAUSE:
            return {{c._pause.get(), S::JUST_PRESSED}};
    }
    return {};
}

// Takes out, last to first, every input that matches.
template <class Pred>
void removeInputs(FlxActionDigital& action, Pred matches) {
    for (int i = static_cast<int>(action.inputs.size()) - 1; i >= 0; --i) {
        flx::FlxActionInput* input = action.inputs[i].get();
        if (matches(*input)) action.remove(input, false);
    }
}

bool contains(const std::vector<int>& list, int v) {
    for (int e : list)
        if (e == v) return true;
    return false;
}

using KeyTable = std::vector<std::pair<Control, std::vector<int>>>;

const KeyTable& schemeTable(const KeyboardScheme& scheme) {
    static const KeyTable solo = {
        {Control::UI_UP, {Key::W, Key::UP}},
        {Control::UI_DOWN, {Key::S, Key::DOWN}},
        {Control::UI_LEFT, {Key::A, Key::LEFT}},
        {Control::UI_RIGHT, {Key::D, Key::RIGHT}},
        {Control::NOTE_UP, {Key::W, Key::UP}},
        {Control::NOTE_DOWN, {Key::S, Key::DOWN}},
        {Control::NOTE_LEFT, {Key::A, Key::LEFT}},
        {Control::NOTE_RIGHT, {Key::D, Key::RIGHT}},
        {Control::ACCEPT, {Key::Z, Key::SPACE, Key::ENTER}},
        {Control::BACK, {Key::X, Key::BACKSPACE, Key::ESCAPE}},
        {Control::PAUSE, {Key::P, Key::ENTER, Key::ESCAPE}},
        {Control::RESET, {Key::R}},
    };
    static const KeyTable duoFirst = {
        {Control::UI_UP, {Key::W}},          {Control::UI_DOWN, {Key::S}},
        {Control::UI_LEFT, {Key::A}},        {Control::UI_RIGHT, {Key::D}},
        {Control::NOTE_UP, {Key::W}},        {Control::NOTE_DOWN, {Key::S}},
        {Control::NOTE_LEFT, {Key::A}},      {Control::NOTE_RIGHT, {Key::D}},
        {Control::ACCEPT, {Key::G, Key::Z}}, {Control::BACK, {Key::H, Key::X}},
        {Control::PAUSE, {Key::ONE}},        {Control::RESET, {Key::R}},
    };
    static const KeyTable duoSecond = {
        {Control::UI_UP, {Key::UP}},       {Control::UI_DOWN, {Key::DOWN}},
        {Control::UI_LEFT, {Key::LEFT}},   {Control::UI_RIGHT, {Key::RIGHT}},
        {Control::NOTE_UP, {Key::UP}},     {Control::NOTE_DOWN, {Key::DOWN}},
        {Control::NOTE_LEFT, {Key::LEFT}}, {Control::NOTE_RIGHT, {Key::RIGHT}},
        {Control::ACCEPT, {Key::O}},       {Control::BACK, {Key::P}},
        {Control::PAUSE, {Key::ENTER}},    {Control::RESET, {Key::BACKSPACE}},
    };
    static const KeyTable none;
    switch (scheme.kind) {
        case KeyboardScheme::Kind::Solo:
            return solo;
        case KeyboardScheme::Kind::Duo:
            return scheme.first ? duoFirst : duoSecond;
        default:
            return none;
    }
}

const std::map<Control, std::vector<int>>& defaultButtons() {
    static const std::map<Control, std::vector<int>> table = {
        {Control::ACCEPT, {Pad::A}},
        {Control::BACK, {Pad::B}},
        {Control::UI_UP, {Pad::DPAD_UP, Pad::LEFT_STICK_DIGITAL_UP}},
        {Control::UI_DOWN, {Pad::DPAD_DOWN, Pad::LEFT_STICK_DIGITAL_DOWN}},
        {Control::UI_LEFT, {Pad::DPAD_LEFT, Pad::LEFT_STICK_DIGITAL_LEFT}},
        {Control::UI_RIGHT, {Pad::DPAD_RIGHT, Pad::LEFT_STICK_DIGITAL_RIGHT}},
        {Control::PAUSE, {Pad::START}},
        {Control::RESET, {Pad::Y}},
        {Control::NOTE_UP, {Pad::DPAD_UP, Pad::LEFT_STICK_DIGITAL_UP}},
        {Control::NOTE_DOWN, {Pad::DPAD_DOWN, Pad::LEFT_STICK_DIGITAL_DOWN}},
        {Control::NOTE_LEFT, {Pad::DPAD_LEFT, Pad::LEFT_STICK_DIGITAL_LEFT}},
        {Control::NOTE_RIGHT, {Pad::DPAD_RIGHT, Pad::LEFT_STICK_DIGITAL_RIGHT}},
    };
    return table;
}

}  // namespace

Controls::Controls(const std::string& name, KeyboardScheme scheme) : FlxActionSet(name) {
    keyboardScheme = KeyboardScheme::None();
    auto make = [](const char* n) { return flx::make<FlxActionDigital>(n); };
    _ui_up = make("ui_up");
    _ui_left = make("ui_left");
    _ui_right = make("ui_right");
    _ui_down = make("ui_down");
    _ui_upP = make("ui_up-press");
    _ui_leftP = make("ui_left-press");
    _ui_rightP = make("ui_right-press");
    _ui_downP = make("ui_down-press");
    _ui_upR = make("ui_up-release");
    _ui_leftR = make("ui_left-release");
    _ui_rightR = make("ui_right-release");
    _ui_downR = make("ui_down-release");
    _note_up = make("note_up");
    _note_left = make("note_left");
    _note_right = make("note_right");
    _note_down = make("note_down");
    _note_upP = make("note_up-press");
    _note_leftP = make("note_left-press");
    _note_rightP = make("note_right-press");
    _note_downP = make("note_down-press");
    _note_upR = make("note_up-release");
    _note_leftR = make("note_left-release");
    _note_rightR = make("note_right-release");
    _note_downR = make("note_down-release");
    _accept = make("accept");
    _back = make("back");
    _pause = make("pause");
    _reset = make("reset");
    for (const Action* a :
         {&_ui_up,      &_ui_left,     &_ui_right,   &_ui_down,    &_ui_upP,      &_ui_leftP,   &_ui_rightP,
          &_ui_downP,   &_ui_upR,      &_ui_leftR,   &_ui_rightR,  &_ui_downR,    &_note_up,    &_note_left,
          &_note_right, &_note_down,   &_note_upP,   &_note_leftP, &_note_rightP, &_note_downP, &_note_upR,
          &_note_leftR, &_note_rightR, &_note_downR, &_accept,     &_back,        &_pause,      &_reset})
        add(*a);
    for (const auto& a : digitalActions) byName[a->name] = a;
    setKeyboardScheme(scheme, false);
}

bool Controls::checkByName(const std::string& name) {
    auto it = byName.find(name);
    return it != byName.end() && it->second->check();
}

FlxActionDigital* Controls::getActionFromControl(Control control) const {
    return boundActions(*this, control).front().action;
}

void Controls::forEachBound(Control control,
                            const std::function<void(FlxActionDigital&, flx::FlxInputState)>& fn) const {
    if (!fn) return;
    for (const Bound& b : boundActions(*this, control)) fn(*b.action, b.state);
}

void Controls::bindKeys(Control control, const std::vector<int>& keys) {
    const std::vector<int> copy = keys;
    for (const Bound& b : boundActions(*this, control)) addKeys(*b.action, copy, b.state);
}

void Controls::unbindKeys(Control control, const std::vector<int>& keys) {
    const std::vector<int> copy = keys;
    for (const Bound& b : boundActions(*this, control)) removeKeys(*b.action, copy);
}

void Controls::bindButtons(Control control, int id, const std::vector<int>& buttons) {
    for (const Bound& b : boundActions(*this, control)) addButtons(*b.action, buttons, b.state, id);
}

void Controls::unbindButtons(Control control, int gamepadID, const std::vector<int>& buttons) {
    for (const Bound& b : boundActions(*this, control)) removeButtons(*b.action, gamepadID, buttons);
}

void Controls::addGamepad(int id, const std::map<Control, std::vector<int>>& buttonMap) {
    gamepadsAdded.push_back(id);
    for (const auto& [control, buttons] : buttonMap) bindButtons(control, id, buttons);
}

void Controls::addGamepadLiteral(int id, const std::map<Control, std::vector<int>>& buttonMap) {
    addGamepad(id, buttonMap);
}

void Controls::addDefaultGamepad(int id) {
    addGamepad(id, defaultButtons());
}

void Controls::removeGamepad(int deviceID) {
    for (const auto& action : digitalActions)
        removeInputs(*action, [deviceID](const FlxActionInput& in) { return isGamepad(in, deviceID); });
    for (auto it = gamepadsAdded.begin(); it != gamepadsAdded.end(); ++it)
        if (*it == deviceID) {
            gamepadsAdded.erase(it);
            break;
        }
}

void Controls::removeKeyboard() {
    for (const auto& action : digitalActions)
        removeInputs(*action, [](const FlxActionInput& in) { return in.device == FlxInputDevice::KEYBOARD; });
}

void Controls::removeDevice(Device device) {
    if (device.kind == Device::Kind::Keys)
        setKeyboardScheme(KeyboardScheme::None());
    else
        removeGamepad(device.id);
}

void Controls::copyFrom(Controls& other, std::optional<Device> device) {
    for (const auto& [name, action] : other.byName) {
        auto mine = byName.find(name);
        if (mine == byName.end()) continue;
        for (const auto& input : action->inputs)
            if (!device || isDevice(*input, *device)) mine->second->add(input);
    }
    if (!device) {
        for (int id : other.gamepadsAdded)
            if (!contains(gamepadsAdded, id)) gamepadsAdded.push_back(id);
        mergeKeyboardScheme(other.keyboardScheme);
    } else if (device->kind == Device::Kind::Keys) {
        mergeKeyboardScheme(other.keyboardScheme);
    } else {
        gamepadsAdded.push_back(device->id);
    }
}

void Controls::copyTo(Controls& other, std::optional<Device> device) {
    other.copyFrom(*this, device);
}

void Controls::replaceBinding(Control control, Device device, std::optional<int> toAdd,
                              std::optional<int> toRemove) {
    if (toAdd == toRemove) return;
    if (device.kind == Device::Kind::Keys) {
        if (toRemove) unbindKeys(control, {*toRemove});
        if (toAdd) bindKeys(control, {*toAdd});
    } else {
        if (toRemove) unbindButtons(control, device.id, {*toRemove});
        if (toAdd) bindButtons(control, device.id, {*toAdd});
    }
}

std::vector<int> Controls::getInputsFor(Control control, Device device, std::vector<int> list) const {
    for (const auto& input : getActionFromControl(control)->inputs) {
        if (device.kind == Device::Kind::Keys) {
            if (input->device == FlxInputDevice::KEYBOARD) list.push_back(input->inputID);
        } else if (input->deviceID == device.id) {
            list.push_back(input->inputID);
        }
    }
    return list;
}

std::string Controls::getDialogueName(const FlxActionDigital& action) {
    // An action with no input names nothing.
    if (action.inputs.empty()) return "null";
    const FlxActionInput& input = *action.inputs.front();
    auto nameOr = [](std::string n) { return n.empty() ? std::string("null") : n; };
    switch (input.device) {
        case FlxInputDevice::KEYBOARD:
            return "[" + nameOr(flx::FlxKey::toString(input.inputID)) + "]";
        case FlxInputDevice::GAMEPAD:
            return "(" + nameOr(Pad::toString(input.inputID)) + ")";
        default:
            throw std::runtime_error(std::string("unhandled device: ") + flx::toString(input.device));
    }
}

std::string Controls::getDialogueNameFromToken(const std::string& token) const {
    std::string upper = token;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return getDialogueName(*getActionFromControl(ControlNames::fromString(upper)));
}

void Controls::setKeyboardScheme(KeyboardScheme scheme, bool reset) {
    if (reset) removeKeyboard();
    keyboardScheme = scheme;
    for (const auto& [control, keys] : schemeTable(scheme)) bindKeys(control, keys);
}

void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::Kind::None) return;
    keyboardScheme = keyboardScheme.kind == KeyboardScheme::Kind::None ? scheme : KeyboardScheme::Custom();
}

void Controls::init() {
    if (flx::FlxG::inputs) flx::FlxG::inputs->add(flx::make<flx::FlxActionManager>());
}

void Controls::addKeys(FlxActionDigital& action, const std::vector<int>& keys, flx::FlxInputState state) {
    for (int key : keys)
        if (key != -1) action.addKey(key, state);
}

void Controls::removeKeys(FlxActionDigital& action, const std::vector<int>& keys) {
    removeInputs(action, [&keys](const FlxActionInput& in) {
        return in.device == FlxInputDevice::KEYBOARD && contains(keys, in.inputID);
    });
}

void Controls::addButtons(FlxActionDigital& action, const std::vector<int>& buttons, flx::FlxInputState state,
                          int id) {
    for (int button : buttons) action.addGamepad(button, state, id);
}

void Controls::removeButtons(FlxActionDigital& action, int gamepadID, const std::vector<int>& buttons) {
    removeInputs(action, [&](const FlxActionInput& in) {
        return isGamepad(in, gamepadID) && contains(buttons, in.inputID);
    });
}

bool Controls::isDevice(const FlxActionInput& input, Device device) {
    if (device.kind == Device::Kind::Keys) return input.device == FlxInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

bool Controls::isGamepad(const FlxActionInput& input, int deviceID) {
    return input.device == FlxInputDevice::GAMEPAD && (deviceID == -1 || deviceID == input.deviceID);
}

FLX_CLASS(Controls, flx::FlxActionSet) {
    field("_ui_up", &Controls::_ui_up);
    field("_ui_left", &Controls::_ui_left);
    field("_ui_right", &Controls::_ui_right);
    field("_ui_down", &Controls::_ui_down);
    field("_ui_upP", &Controls::_ui_upP);
    field("_ui_leftP", &Controls::_ui_leftP);
    field("_ui_rightP", &Controls::_ui_rightP);
    field("_ui_downP", &Controls::_ui_downP);
    field("_ui_upR", &Controls::_ui_upR);
    field("_ui_leftR", &Controls::_ui_leftR);
    field("_ui_rightR", &Controls::_ui_rightR);
    field("_ui_downR", &Controls::_ui_downR);
    field("_note_up", &Controls::_note_up);
    field("_note_left", &Controls::_note_left);
    field("_note_right", &Controls::_note_right);
    field("_note_down", &Controls::_note_down);
    field("_note_upP", &Controls::_note_upP);
    field("_note_leftP", &Controls::_note_leftP);
    field("_note_rightP", &Controls::_note_rightP);
    field("_note_downP", &Controls::_note_downP);
    field("_note_upR", &Controls::_note_upR);
    field("_note_leftR", &Controls::_note_leftR);
    field("_note_rightR", &Controls::_note_rightR);
    field("_note_downR", &Controls::_note_downR);
    field("_accept", &Controls::_accept);
    field("_back", &Controls::_back);
    field("_pause", &Controls::_pause);
    field("_reset", &Controls::_reset);
    field("gamepadsAdded", &Controls::gamepadsAdded);
    field("UI_UP", [](Controls& c) { return c.get_UI_UP(); });
    field("UI_LEFT", [](Controls& c) { return c.get_UI_LEFT(); });
    field("UI_RIGHT", [](Controls& c) { return c.get_UI_RIGHT(); });
    field("UI_DOWN", [](Controls& c) { return c.get_UI_DOWN(); });
    field("UI_UP_P", [](Controls& c) { return c.get_UI_UP_P(); });
    field("UI_LEFT_P", [](Controls& c) { return c.get_UI_LEFT_P(); });
    field("UI_RIGHT_P", [](Controls& c) { return c.get_UI_RIGHT_P(); });
    field("UI_DOWN_P", [](Controls& c) { return c.get_UI_DOWN_P(); });
    field("UI_UP_R", [](Controls& c) { return c.get_UI_UP_R(); });
    field("UI_LEFT_R", [](Controls& c) { return c.get_UI_LEFT_R(); });
    field("UI_RIGHT_R", [](Controls& c) { return c.get_UI_RIGHT_R(); });
    field("UI_DOWN_R", [](Controls& c) { return c.get_UI_DOWN_R(); });
    field("NOTE_UP", [](Controls& c) { return c.get_NOTE_UP(); });
    field("NOTE_LEFT", [](Controls& c) { return c.get_NOTE_LEFT(); });
    field("NOTE_RIGHT", [](Controls& c) { return c.get_NOTE_RIGHT(); });
    field("NOTE_DOWN", [](Controls& c) { return c.get_NOTE_DOWN(); });
    field("NOTE_UP_P", [](Controls& c) { return c.get_NOTE_UP_P(); });
    field("NOTE_LEFT_P", [](Controls& c) { return c.get_NOTE_LEFT_P(); });
    field("NOTE_RIGHT_P", [](Controls& c) { return c.get_NOTE_RIGHT_P(); });
    field("NOTE_DOWN_P", [](Controls& c) { return c.get_NOTE_DOWN_P(); });
    field("NOTE_UP_R", [](Controls& c) { return c.get_NOTE_UP_R(); });
    field("NOTE_LEFT_R", [](Controls& c) { return c.get_NOTE_LEFT_R(); });
    field("NOTE_RIGHT_R", [](Controls& c) { return c.get_NOTE_RIGHT_R(); });
    field("NOTE_DOWN_R", [](Controls& c) { return c.get_NOTE_DOWN_R(); });
    field("ACCEPT", [](Controls& c) { return c.get_ACCEPT(); });
    field("BACK", [](Controls& c) { return c.get_BACK(); });
    field("PAUSE", [](Controls& c) { return c.get_PAUSE(); });
    field("RESET", [](Controls& c) { return c.get_RESET(); });
    method("checkByName", &Controls::checkByName);
    method("bindKeys", [](Controls& c, const std::string& control, std::vector<int> keys) {
        c.bindKeys(ControlNames::fromString(control), keys);
    });
    method("unbindKeys", [](Controls& c, const std::string& control, std::vector<int> keys) {
        c.unbindKeys(ControlNames::fromString(control), keys);
    });
    method("getDialogueNameFromToken", &Controls::getDialogueNameFromToken);
    method("addDefaultGamepad", &Controls::addDefaultGamepad);
    method("removeGamepad", &Controls::removeGamepad, {-1});
    method("removeKeyboard", &Controls::removeKeyboard);
    staticMethod("init", &Controls::init);
}
