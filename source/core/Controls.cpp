/*
 * Binds keyboard keys and gamepad buttons to the twelve Control values, which are spread over 28
 * digital actions: held, pressed and released for the eight directions, pressed alone for the
 * other four. boundActions translates a control into its actions, and binding or unbinding by
 * control goes through it. keyboardScheme and gamepadsAdded are records kept beside the inputs, so
 * code that changes inputs in bulk has to keep them in step. The second half exposes the class to
 * dynamic callers, turning names into enumeration values and throwing std::invalid_argument for
 * names it doesn't know.
 */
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

// Pairs an action with the trigger its inputs must use. The pointer is borrowed from the Controls
// set, so a Bound must not outlive that set.
struct Bound {
    FlxActionDigital* action;
    flx::FlxInputState state;
};

// The actions a control binds to, with the trigger each takes.
std::vector<Bound> boundActions(const Controls& c, Control control) {
    using S = flx::FlxInputState;
    // The held action has to come first: getActionFromControl takes the front of this list as the
    // one that stands for the control.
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
        // The last four controls have a single action that reacts to the press, so holding the key
        // down doesn't repeat it.
        case Control::RESET:
            return {{c._reset.get(), S::JUST_PRESSED}};
        case Control::ACCEPT:
            return {{c._accept.get(), S::JUST_PRESSED}};
        case Control::BACK:
            return {{c._back.get(), S::JUST_PRESSED}};
        case Control::PAUSE:
            return {{c._pause.get(), S::JUST_PRESSED}};
    }
    // Reached only by a value outside the enum. getActionFromControl needs a non-empty list, so a
    // new Control value must get its own case above.
    return {};
}

// Takes out, last to first, every input that matches.
template <class Pred>
void removeInputs(FlxActionDigital& action, Pred matches) {
    // Removing an entry shifts the ones after it, so walking backwards leaves the indexes still to
    // be visited unchanged. The index is signed so that an empty list starts at -1 and skips the
    // loop.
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

// Returns a reference to a table built on first use, which is why the tables are static. Each row
// lists the keys that bindKeys will attach to a control.
const KeyTable& schemeTable(const KeyboardScheme& scheme) {
    // Keys are shared on purpose between controls here: W drives both UI_UP and NOTE_UP, ENTER
    // both ACCEPT and PAUSE, ESCAPE both BACK and PAUSE. Code that listens to two such controls in
    // the same state sees both fire on one press.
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
    // The two Duo tables have no key in common, so two sets can read one keyboard without
    // answering each other's presses. Keep that true when changing either.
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
    // None and Custom bind nothing. Choosing Custom only records that the keys are managed
    // elsewhere, for example through bindKeys.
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

// Button layout used by addDefaultGamepad. Each direction answers to both the d-pad and the left
// stick, and the UI and NOTE versions of a direction share the same buttons.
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

// The order matters: the actions are created, then added to the set, then indexed by name, and
// only then is the scheme applied, because binding keys dereferences the actions.
Controls::Controls(const std::string& name, KeyboardScheme scheme) : FlxActionSet(name) {
    keyboardScheme = KeyboardScheme::None();
    // The strings given here become the keys of byName, so they are what checkByName looks up and
    // what copyFrom uses to pair actions between two sets. Presses end in "-press" and releases in
    // "-release"; the held action has no suffix.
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
    // A new action must be listed here as well as created above. Left out, it would still receive
    // keys through boundActions, but byName and the bulk removals, which work from digitalActions,
    // would miss it.
    for (const Action* a :
         {&_ui_up,      &_ui_left,     &_ui_right,   &_ui_down,    &_ui_upP,      &_ui_leftP,   &_ui_rightP,
          &_ui_downP,   &_ui_upR,      &_ui_leftR,   &_ui_rightR,  &_ui_downR,    &_note_up,    &_note_left,
          &_note_right, &_note_down,   &_note_upP,   &_note_leftP, &_note_rightP, &_note_downP, &_note_upR,
          &_note_leftR, &_note_rightR, &_note_downR, &_accept,     &_back,        &_pause,      &_reset})
        add(*a);
    for (const auto& a : digitalActions) byName[a->name] = a;
    // There are no keys to clear yet, so reset is false.
    setKeyboardScheme(scheme, false);
}

// Takes the action's own name, such as "ui_up-press", not the property name "UI_UP_P" that
// checkProperty expects. An unknown name yields false rather than an error.
bool Controls::checkByName(const std::string& name) {
    auto it = byName.find(name);
    return it != byName.end() && it->second && it->second->check();
}

// For a direction this is the held action, so UI_UP gives _ui_up and never the press or release
// one. Since bindKeys and bindButtons put the same inputs on all three, the first is enough to
// list or name them.
FlxActionDigital* Controls::getActionFromControl(Control control) const {
    return boundActions(*this, control).front().action;
}

// Calls fn three times for a direction, in the order held, pressed, released, and once for the
// other controls. The state passed is the trigger the action is bound with, not whether the input
// is down at the moment.
void Controls::forEachBound(Control control,
                            const std::function<void(FlxActionDigital&, flx::FlxInputState)>& fn) const {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!fn) return;
    for (const Bound& b : boundActions(*this, control)) fn(*b.action, b.state);
}

// Adds to whatever is already bound. Binding W to UI_UP puts W on _ui_up as PRESSED, on _ui_upP as
// JUST_PRESSED and on _ui_upR as JUST_RELEASED, so one call keeps the three actions consistent.
void Controls::bindKeys(Control control, const std::vector<int>& keys) {
    // The copy keeps the list fixed for the whole loop, even if the caller's vector changes while
    // actions are being edited.
    const std::vector<int> copy = keys;
    for (const Bound& b : boundActions(*this, control)) addKeys(*b.action, copy, b.state);
}

// Takes the keys off all of the control's actions. Gamepad inputs stay, because removeKeys looks
// at keyboard inputs alone.
void Controls::unbindKeys(Control control, const std::vector<int>& keys) {
    const std::vector<int> copy = keys;
    for (const Bound& b : boundActions(*this, control)) removeKeys(*b.action, copy);
}

// Binds without recording the pad: gamepadsAdded is filled by addGamepad and copyFrom, not here.
void Controls::bindButtons(Control control, int id, const std::vector<int>& buttons) {
    for (const Bound& b : boundActions(*this, control)) addButtons(*b.action, buttons, b.state, id);
}

// A gamepadID of -1 takes the buttons off whichever pad they belong to, through the wildcard in
// isGamepad.
void Controls::unbindButtons(Control control, int gamepadID, const std::vector<int>& buttons) {
    for (const Bound& b : boundActions(*this, control)) removeButtons(*b.action, gamepadID, buttons);
}

// The id is recorded even when buttonMap is empty, so a pad can be registered first and have its
// buttons bound later.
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

// Sweeps all the digital actions instead of going control by control, so it also finds inputs that
// were added to an action directly. A deviceID of -1 strips the inputs of every pad.
void Controls::removeGamepad(int deviceID) {
    for (const auto& action : digitalActions)
        removeInputs(*action, [deviceID](const FlxActionInput& in) { return isGamepad(in, deviceID); });
    for (auto it = gamepadsAdded.begin(); it != gamepadsAdded.end(); ++it)
        if (*it == deviceID) {
            // erase invalidates the iterator, so the loop has to stop right after it.
            gamepadsAdded.erase(it);
            break;
        }
}

// Removes the keys but leaves keyboardScheme as it was. setKeyboardScheme is the call that changes
// both together.
void Controls::removeKeyboard() {
    for (const auto& action : digitalActions)
        removeInputs(*action, [](const FlxActionInput& in) { return in.device == FlxInputDevice::KEYBOARD; });
}

// The keyboard goes through the scheme rather than straight to removeKeyboard, so that
// keyboardScheme ends up as None.
void Controls::removeDevice(Device device) {
    if (device.kind == Device::Kind::Keys)
        setKeyboardScheme(KeyboardScheme::None());
    else
        removeGamepad(device.id);
}

// Adds the other set's inputs to the actions of the same name here and keeps the ones already
// present. Without a device it takes every input; with one, only the inputs isDevice accepts.
void Controls::copyFrom(Controls& other, std::optional<Device> device) {
    for (const auto& [name, action] : other.byName) {
        auto mine = byName.find(name);
        // Names that have no action on both sides are skipped, so sets that differ in their
        // actions can still be copied.
        if (!action || mine == byName.end() || !mine->second) continue;
        for (const auto& input : action->inputs)
            if (!device || isDevice(*input, *device)) mine->second->add(input);
    }
    // The inputs are in place by now; this part brings the records of pads and keyboard scheme
    // into line with them.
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
    // Also covers two empty values, since two empty optionals compare equal. Past this point at
    // least one side holds a value, and the two differ.
    if (toAdd == toRemove) return;
    if (device.kind == Device::Kind::Keys) {
        // Either half may be absent: with no toRemove the call just adds, and with no toAdd it
        // just removes. Both halves reach all of the control's actions, so held, pressed and
        // released stay bound to the same inputs.
        if (toRemove) unbindKeys(control, {*toRemove});
        if (toAdd) bindKeys(control, {*toAdd});
    } else {
        if (toRemove) unbindButtons(control, device.id, {*toRemove});
        if (toAdd) bindButtons(control, device.id, {*toAdd});
    }
}

// Appends to the list passed in and returns the result; the caller's own vector is untouched
// because the parameter is a copy. Reading only the control's first action keeps a key from being
// listed three times for a direction.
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
    // Only the first input is named, however many are bound. The brackets tell the devices apart:
    // square for a key, round for a gamepad button.
    const FlxActionInput& input = *action.inputs.front();
    // An input id without a name reads as "null", the same text as an action with no input.
    auto nameOr = [](std::string n) { return n.empty() ? std::string("null") : n; };
    switch (input.device) {
        case FlxInputDevice::KEYBOARD:
            return "[" + nameOr(flx::FlxKey::toString(input.inputID)) + "]";
        case FlxInputDevice::GAMEPAD:
            return "(" + nameOr(Pad::toString(input.inputID)) + ")";
        default:
            // Keyboard and gamepad are the only devices with a notation here; an action whose
            // first input comes from another one raises an error instead of producing misleading
            // text.
            throw std::runtime_error(std::string("unhandled device: ") + flx::toString(input.device));
    }
}

// Accepts a control name in any letter case: "accept" becomes "ACCEPT" and is looked up as
// Control::ACCEPT. A token that names no Control throws from fromString.
std::string Controls::getDialogueNameFromToken(const std::string& token) const {
    std::string upper = token;
    // toupper is undefined for negative values other than EOF, and char may be signed, hence the
    // cast.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return getDialogueName(*getActionFromControl(ControlNames::fromString(upper)));
}

// With reset the old keys go first; clearing after binding would take the new ones too. Without it
// the scheme's keys are added on top of the existing ones. Going from Solo to Duo(true) with reset
// leaves UI_UP on W alone, without the up arrow.
void Controls::setKeyboardScheme(KeyboardScheme scheme, bool reset) {
    if (reset) removeKeyboard();
    keyboardScheme = scheme;
    for (const auto& [control, keys] : schemeTable(scheme)) bindKeys(control, keys);
}

// Updates the record only and binds no keys; copyFrom has already added the inputs when it calls
// this. Merging None changes nothing, None plus a scheme becomes that scheme, and any other pair
// becomes Custom, even Solo with Solo.
void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::Kind::None) return;
    keyboardScheme = keyboardScheme.kind == KeyboardScheme::Kind::None ? scheme : KeyboardScheme::Custom();
}

// Does nothing while FlxG::inputs is unset, so it has to be called once the input front end exists
// for the action manager to be registered.
void Controls::init() {
    if (flx::FlxG::inputs) flx::FlxG::inputs->add(flx::make<flx::FlxActionManager>());
}

void Controls::addKeys(FlxActionDigital& action, const std::vector<int>& keys, flx::FlxInputState state) {
    // -1 marks an empty slot, as in ClientPrefs::defaultKeys, so a two-slot row with one key set
    // can be passed as it is.
    for (int key : keys)
        if (key != -1) action.addKey(key, state);
}

// Checks the device as well as the number, because key codes and gamepad button ids are both plain
// integers and a button could share a key's value.
void Controls::removeKeys(FlxActionDigital& action, const std::vector<int>& keys) {
    removeInputs(action, [&keys](const FlxActionInput& in) {
        return in.device == FlxInputDevice::KEYBOARD && contains(keys, in.inputID);
    });
}

void Controls::addButtons(FlxActionDigital& action, const std::vector<int>& buttons, flx::FlxInputState state,
                          int id) {
    for (int button : buttons) action.addGamepad(button, state, id);
}

// Both tests must hold: the input belongs to the pad (or gamepadID is -1) and its button is in the
// list. The same button on another pad stays bound.
void Controls::removeButtons(FlxActionDigital& action, int gamepadID, const std::vector<int>& buttons) {
    removeInputs(action, [&](const FlxActionInput& in) {
        return isGamepad(in, gamepadID) && contains(buttons, in.inputID);
    });
}

// The keyboard is a single device, so its id plays no part; a gamepad has to match by id as well.
bool Controls::isDevice(const FlxActionInput& input, Device device) {
    if (device.kind == Device::Kind::Keys) return input.device == FlxInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

// The wildcard works one way: asking for -1 matches any gamepad input, but an input whose own
// deviceID is -1 is not matched when a specific pad is asked for.
bool Controls::isGamepad(const FlxActionInput& input, int deviceID) {
    return input.device == FlxInputDevice::GAMEPAD && (deviceID == -1 || deviceID == input.deviceID);
}

namespace {

using flx::Dynamic;

std::string textOf(const Dynamic& v) {
    return v.isString() ? v.str() : v.asString();
}

// Enumeration values by name: a Control by its name (or its index), a
// KeyboardScheme as "Solo", "Duo(true)", "Duo(false)", "None" or "Custom", a
// Device as "Keys" or "Gamepad(<id>)". Anything else is an error.
Control controlOf(const Dynamic& v) {
    if (v.isNumber()) {
        const int i = v.asInt();
        // PAUSE serves as the upper bound, so it has to stay the last value of the enum. Index 8,
        // for example, gives RESET, and 12 is refused.
        if (i < 0 || i > static_cast<int>(Control::PAUSE))
            throw std::invalid_argument("Unknown Control index: " + std::to_string(i));
        return static_cast<Control>(i);
    }
    return ControlNames::fromString(textOf(v));
}

// The one argument of "Name(arg)"; false when the text has no argument list.
bool argumentOf(const std::string& text, const std::string& name, std::string& arg) {
    // The length test comes first so that the later ones have enough characters to look at. For
    // "Duo(true)" the first four characters must be "Duo(" and the last ")", and the argument is
    // the four characters between. "Duo()" passes with an empty argument, which the callers
    // reject.
    if (text.size() < name.size() + 2 || text.compare(0, name.size() + 1, name + "(") != 0 ||
        text.back() != ')')
        return false;
    arg = text.substr(name.size() + 1, text.size() - name.size() - 2);
    return true;
}

// Matching is exact and case-sensitive. A bare "Duo" gets its own message, because the name is
// right and only the argument is lacking.
KeyboardScheme schemeOf(const Dynamic& v) {
    const std::string s = textOf(v);
    if (s == "Solo") return KeyboardScheme::Solo();
    if (s == "None") return KeyboardScheme::None();
    if (s == "Custom") return KeyboardScheme::Custom();
    std::string arg;
    if (argumentOf(s, "Duo", arg)) {
        if (arg == "true") return KeyboardScheme::Duo(true);
        if (arg == "false") return KeyboardScheme::Duo(false);
        throw std::invalid_argument("KeyboardScheme.Duo takes true or false, not " + arg);
    }
    if (s == "Duo") throw std::invalid_argument("KeyboardScheme.Duo takes one argument");
    throw std::invalid_argument("Unknown KeyboardScheme value: " + s);
}

Device deviceOf(const Dynamic& v) {
    const std::string s = textOf(v);
    if (s == "Keys") return Device::Keys();
    std::string arg;
    if (argumentOf(s, "Gamepad", arg)) {
        // stoi stops at the first character it can't use and reports in used how many it consumed.
        // "3x" gives 1 out of 2 and is refused below. Text with no number, or one too large for
        // int, throws; the handler sets used to 0 so that all bad ids end in the same error.
        std::size_t used = 0;
        int id = 0;
        try {
            id = std::stoi(arg, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The test for 0 is needed on its own: with "Gamepad()" both used and the argument's
        // length are 0, and comparing them alone would accept it as pad 0.
        if (used == 0 || used != arg.size())
            throw std::invalid_argument("Device.Gamepad takes a gamepad id, not " + arg);
        return Device::Gamepad(id);
    }
    if (s == "Gamepad") throw std::invalid_argument("Device.Gamepad takes one argument");
    throw std::invalid_argument("Unknown Device value: " + s);
}

// Writes the form deviceOf reads, so a Device survives the trip through text: id 3 becomes
// "Gamepad(3)" and comes back as 3.
std::string deviceName(const Device& d) {
    return d.kind == Device::Kind::Keys ? "Keys" : "Gamepad(" + std::to_string(d.id) + ")";
}

// Null means no restriction: copyFrom and copyTo then take every device.
std::optional<Device> optionalDevice(const Dynamic& v) {
    if (v.isNull()) return std::nullopt;
    return deviceOf(v);
}

// Null means absent, which lets replaceBinding add without removing or remove without adding.
std::optional<int> optionalInt(const Dynamic& v) {
    if (v.isNull()) return std::nullopt;
    return v.asInt();
}

std::vector<int> intList(const Dynamic& v) {
    std::vector<int> out;
    for (const Dynamic& e : v.items()) out.push_back(e.asInt());
    return out;
}

// A map from control to buttons: a record keyed by control name.
std::map<Control, std::vector<int>> buttonMapOf(const Dynamic& v) {
    std::map<Control, std::vector<int>> out;
    // Keys must be control names; the indexes controlOf accepts are not read here. An unknown name
    // throws while the map is still being built, before addGamepad has recorded the pad.
    for (const auto& [name, buttons] : v.entries()) out[ControlNames::fromString(name)] = intList(buttons);
    return out;
}

// A value that isn't an object, a null object and an object of another class all end in the same
// error, because dynamic_cast gives null for the last two. The reference points at the caller's
// object, so copyTo changes the real set. actionOf and inputOf work the same way.
Controls& controlsOf(const Dynamic& v) {
    auto* c = v.isObject() ? dynamic_cast<Controls*>(v.asObject()) : nullptr;
    if (!c) throw std::invalid_argument("Expected a Controls set");
    return *c;
}

FlxActionDigital& actionOf(const Dynamic& v) {
    auto* a = v.isObject() ? dynamic_cast<FlxActionDigital*>(v.asObject()) : nullptr;
    if (!a) throw std::invalid_argument("Expected a digital action");
    return *a;
}

const FlxActionInput& inputOf(const Dynamic& v) {
    auto* in = v.isObject() ? dynamic_cast<FlxActionInput*>(v.asObject()) : nullptr;
    if (!in) throw std::invalid_argument("Expected an action input");
    return *in;
}

flx::FlxInputState stateOf(const Dynamic& v) {
    return static_cast<flx::FlxInputState>(v.asInt());
}

// Hands out the action itself, not a copy, so changes made through the value reach the set. The
// const has to be dropped because Dynamic is given a plain flx::Object pointer.
Dynamic actionValue(const FlxActionDigital* a) {
    return Dynamic(static_cast<flx::Object*>(const_cast<FlxActionDigital*>(a)));
}

}  // namespace

// One table of names and member pointers, shared by all instances and used by both checkProperty
// and the class registration below. A new action needs a row here to be readable as a property.
const std::vector<Controls::Property>& Controls::properties() {
    static const std::vector<Property> table = {
        {"UI_UP", &Controls::_ui_up},
        {"UI_LEFT", &Controls::_ui_left},
        {"UI_RIGHT", &Controls::_ui_right},
        {"UI_DOWN", &Controls::_ui_down},
        {"UI_UP_P", &Controls::_ui_upP},
        {"UI_LEFT_P", &Controls::_ui_leftP},
        {"UI_RIGHT_P", &Controls::_ui_rightP},
        {"UI_DOWN_P", &Controls::_ui_downP},
        {"UI_UP_R", &Controls::_ui_upR},
        {"UI_LEFT_R", &Controls::_ui_leftR},
        {"UI_RIGHT_R", &Controls::_ui_rightR},
        {"UI_DOWN_R", &Controls::_ui_downR},
        {"NOTE_UP", &Controls::_note_up},
        {"NOTE_LEFT", &Controls::_note_left},
        {"NOTE_RIGHT", &Controls::_note_right},
        {"NOTE_DOWN", &Controls::_note_down},
        {"NOTE_UP_P", &Controls::_note_upP},
        {"NOTE_LEFT_P", &Controls::_note_leftP},
        {"NOTE_RIGHT_P", &Controls::_note_rightP},
        {"NOTE_DOWN_P", &Controls::_note_downP},
        {"NOTE_UP_R", &Controls::_note_upR},
        {"NOTE_LEFT_R", &Controls::_note_leftR},
        {"NOTE_RIGHT_R", &Controls::_note_rightR},
        {"NOTE_DOWN_R", &Controls::_note_downR},
        {"ACCEPT", &Controls::_accept},
        {"BACK", &Controls::_back},
        {"PAUSE", &Controls::_pause},
        {"RESET", &Controls::_reset},
    };
    return table;
}

// Searches the property names, such as "UI_UP_P" for the press and "UI_UP_R" for the release. An
// unknown name or an unset action reads as false.
bool Controls::checkProperty(const std::string& name) const {
    for (const Property& p : properties())
        if (name == p.name) {
            const Action& action = this->*p.action;
            return action && action->check();
        }
    return false;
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
    field("byName", &Controls::byName);
    field("gamepadsAdded", &Controls::gamepadsAdded);
    // Travels as text. Assigning it changes the record alone and rebinds nothing; the
    // setKeyboardScheme method does both. A name schemeOf doesn't know throws before the field is
    // touched.
    field(
        "keyboardScheme", [](const Controls& c) { return c.keyboardScheme.toString(); },
        [](Controls& c, const Dynamic& v) { c.keyboardScheme = schemeOf(v); });
    // The properties are read-only, each also through its get_ accessor.
    for (const Controls::Property& p : Controls::properties()) {
        // The member pointer is captured by value because the accessor is kept after this loop has
        // ended.
        auto action = p.action;
        auto read = [action](Controls& c) { return (c.*action) && (c.*action)->check(); };
        field(p.name, read);
        method(std::string("get_") + p.name, read);
    }
    method("checkProperty", &Controls::checkProperty);
    method("checkByName", &Controls::checkByName);
    method("getActionFromControl", [](Controls& c, const Dynamic& control) {
        return actionValue(c.getActionFromControl(controlOf(control)));
    });
    method("forEachBound", [](Controls& c, const Dynamic& control, const Dynamic& fn) {
        // Converted before the function is checked, so a wrong control name is reported even when
        // there is nothing to call.
        const Control ctl = controlOf(control);
        if (!fn.isFunction()) return;
        c.forEachBound(ctl, [&fn](FlxActionDigital& action, flx::FlxInputState state) {
            // The state goes out as its integer value, the form stateOf turns back for addKeys and
            // addButtons.
            fn.call({actionValue(&action), Dynamic(static_cast<int>(state))});
        });
    });
    method("bindKeys", [](Controls& c, const Dynamic& control, const Dynamic& keys) {
        c.bindKeys(controlOf(control), intList(keys));
    });
    method("unbindKeys", [](Controls& c, const Dynamic& control, const Dynamic& keys) {
        c.unbindKeys(controlOf(control), intList(keys));
    });
    method("bindButtons", [](Controls& c, const Dynamic& control, int id, const Dynamic& buttons) {
        c.bindButtons(controlOf(control), id, intList(buttons));
    });
    method("unbindButtons", [](Controls& c, const Dynamic& control, int id, const Dynamic& buttons) {
        c.unbindButtons(controlOf(control), id, intList(buttons));
    });
    method("addGamepad",
           [](Controls& c, int id, const Dynamic& buttonMap) { c.addGamepad(id, buttonMapOf(buttonMap)); });
    method("addGamepadLiteral", [](Controls& c, int id, const Dynamic& buttonMap) {
        c.addGamepadLiteral(id, buttonMapOf(buttonMap));
    });
    method("addDefaultGamepad", &Controls::addDefaultGamepad);
    // Called without an argument, it uses -1 and so strips the inputs of every gamepad.
    method("removeGamepad", &Controls::removeGamepad, {-1});
    method("removeKeyboard", &Controls::removeKeyboard);
    method("removeDevice", [](Controls& c, const Dynamic& device) { c.removeDevice(deviceOf(device)); });
    method("copyFrom", [](Controls& c, const Dynamic& other, const Dynamic& device) {
        c.copyFrom(controlsOf(other), optionalDevice(device));
    });
    method("copyTo", [](Controls& c, const Dynamic& other, const Dynamic& device) {
        c.copyTo(controlsOf(other), optionalDevice(device));
    });
    method("replaceBinding", [](Controls& c, const Dynamic& control, const Dynamic& device,
                                const Dynamic& toAdd, const Dynamic& toRemove) {
        c.replaceBinding(controlOf(control), deviceOf(device), optionalInt(toAdd), optionalInt(toRemove));
    });
    method("getInputsFor",
           [](Controls& c, const Dynamic& control, const Dynamic& device, const Dynamic& list) {
               return c.getInputsFor(controlOf(control), deviceOf(device), intList(list));
           });
    method("getDialogueNameFromToken", &Controls::getDialogueNameFromToken);
    // reset defaults to true here, so a call with just a scheme replaces the current keys; pass
    // false to add to them.
    method(
        "setKeyboardScheme",
        [](Controls& c, const Dynamic& scheme, bool reset) { c.setKeyboardScheme(schemeOf(scheme), reset); },
        {Dynamic(true)});
    method("mergeKeyboardScheme",
           [](Controls& c, const Dynamic& scheme) { c.mergeKeyboardScheme(schemeOf(scheme)); });
    method("update", [](Controls& c) { c.update(); });
    staticMethod("init", &Controls::init);
    staticMethod("getDialogueName",
                 [](const Dynamic& action) { return Controls::getDialogueName(actionOf(action)); });
    staticMethod("addKeys", [](const Dynamic& action, const Dynamic& keys, const Dynamic& state) {
        Controls::addKeys(actionOf(action), intList(keys), stateOf(state));
    });
    staticMethod("removeKeys", [](const Dynamic& action, const Dynamic& keys) {
        Controls::removeKeys(actionOf(action), intList(keys));
    });
    staticMethod("addButtons",
                 [](const Dynamic& action, const Dynamic& buttons, const Dynamic& state, int id) {
                     Controls::addButtons(actionOf(action), intList(buttons), stateOf(state), id);
                 });
    staticMethod("removeButtons", [](const Dynamic& action, int id, const Dynamic& buttons) {
        Controls::removeButtons(actionOf(action), id, intList(buttons));
    });
    staticMethod("isDevice", [](const Dynamic& input, const Dynamic& device) {
        return Controls::isDevice(inputOf(input), deviceOf(device));
    });
    staticMethod("isGamepad",
                 [](const Dynamic& input, int id) { return Controls::isGamepad(inputOf(input), id); });
}

// The three enumerations by name: each value reads as its name; Duo and
// Gamepad take their one argument.
namespace {
// Empty tag types: they hold no data and give each enumeration's table of statics a class of its
// own to be registered under.
struct ControlValues {};
struct KeyboardSchemeValues {};
struct DeviceValues {};
}  // namespace

FLX_DETAIL_TABLE_AS(Control, "Control", ControlValues, void, ::flx::ClassInfo::Kind::Statics) {
    // The bound includes PAUSE, again relying on it being the last value.
    for (int i = 0; i <= static_cast<int>(Control::PAUSE); ++i) {
        const std::string name = ControlNames::toString(static_cast<Control>(i));
        // Captured by value, since the local string is gone after this turn of the loop. Each
        // value reads as its own name, which controlOf accepts back.
        staticField(name, [name] { return name; });
    }
}

FLX_DETAIL_TABLE_AS(KeyboardScheme, "KeyboardScheme", KeyboardSchemeValues, void,
                    ::flx::ClassInfo::Kind::Statics) {
    staticField("Solo", [] { return KeyboardScheme::Solo().toString(); });
    staticMethod("Duo", [](const Dynamic& first) {
        // Numbers are refused, not converted, so 1 does not count as true.
        if (!first.isBool()) throw std::invalid_argument("KeyboardScheme.Duo takes one Boolean");
        return KeyboardScheme::Duo(first.asBool()).toString();
    });
    staticField("None", [] { return KeyboardScheme::None().toString(); });
    staticField("Custom", [] { return KeyboardScheme::Custom().toString(); });
}

FLX_DETAIL_TABLE_AS(Device, "Device", DeviceValues, void, ::flx::ClassInfo::Kind::Statics) {
    staticField("Keys", [] { return deviceName(Device::Keys()); });
    // Returns text such as "Gamepad(2)", ready to be passed to any method that reads its device
    // through deviceOf.
    staticMethod("Gamepad", [](const Dynamic& id) {
        if (!id.isNumber()) throw std::invalid_argument("Device.Gamepad takes one gamepad id");
        return deviceName(Device::Gamepad(id.asInt()));
    });
}
