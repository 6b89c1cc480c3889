/*
 * Keeps one flx digital action per control and phase, and answers polls on them. A getter forwards
 * straight to check() on its action, while the by-name lookups reach the same actions through
 * strings. Binding calls take a Control with key or button codes, and the static helpers near the
 * end work on a single action handed to them. Devices are told apart by kind and, for pads, by id,
 * so one player's bindings can be copied, replaced or removed per device.
 */
#pragma once
// A player's input: the twelve controls as held, just-pressed and just-released
// digital actions, with keys and pad buttons bound to them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Control.hpp"
#include "core/Device.hpp"
#include "core/KeyboardScheme.hpp"
#include "input/FlxAction.hpp"
#include "input/FlxActionSet.hpp"

class Controls : public flx::FlxActionSet {
public:
    using Action = flx::Ref<flx::FlxActionDigital>;
    using State = flx::FlxInputState;

    // The scheme defaults to None(), so a caller that wants keys bound from the start has to name
    // one. Being explicit, the constructor keeps a bare string from turning into a Controls.
    explicit Controls(const std::string& name, KeyboardScheme scheme = KeyboardScheme::None());

    // A direction is three separate actions: the plain name is held, P is just pressed and R is
    // just released. A key meant to drive a direction fully must therefore reach all three;
    // get_NOTE_LEFT_P, for instance, looks only at _note_leftP and knows nothing of _note_left.
    Action _ui_up, _ui_left, _ui_right, _ui_down;
    Action _ui_upP, _ui_leftP, _ui_rightP, _ui_downP;
    Action _ui_upR, _ui_leftR, _ui_rightR, _ui_downR;
    Action _note_up, _note_left, _note_right, _note_down;
    Action _note_upP, _note_leftP, _note_rightP, _note_downP;
    Action _note_upR, _note_leftR, _note_rightR, _note_downR;
    // These four have one action apiece, with no held or released partner to poll.
    Action _accept, _back, _pause, _reset;
    std::map<std::string, Action> byName;
    std::vector<int> gamepadsAdded;
    KeyboardScheme keyboardScheme;

    // The getters call through the Ref without testing it, so the action fields must be assigned
    // before the first poll. Nothing is cached here; the answer is whatever check() gives at that
    // moment.
    bool get_UI_UP() { return _ui_up->check(); }
    bool get_UI_LEFT() { return _ui_left->check(); }
    bool get_UI_RIGHT() { return _ui_right->check(); }
    bool get_UI_DOWN() { return _ui_down->check(); }
    bool get_UI_UP_P() { return _ui_upP->check(); }
    bool get_UI_LEFT_P() { return _ui_leftP->check(); }
    bool get_UI_RIGHT_P() { return _ui_rightP->check(); }
    bool get_UI_DOWN_P() { return _ui_downP->check(); }
    bool get_UI_UP_R() { return _ui_upR->check(); }
    bool get_UI_LEFT_R() { return _ui_leftR->check(); }
    bool get_UI_RIGHT_R() { return _ui_rightR->check(); }
    bool get_UI_DOWN_R() { return _ui_downR->check(); }
    bool get_NOTE_UP() { return _note_up->check(); }
    bool get_NOTE_LEFT() { return _note_left->check(); }
    bool get_NOTE_RIGHT() { return _note_right->check(); }
    bool get_NOTE_DOWN() { return _note_down->check(); }
    bool get_NOTE_UP_P() { return _note_upP->check(); }
    bool get_NOTE_LEFT_P() { return _note_leftP->check(); }
    bool get_NOTE_RIGHT_P() { return _note_rightP->check(); }
    bool get_NOTE_DOWN_P() { return _note_downP->check(); }
    bool get_NOTE_UP_R() { return _note_upR->check(); }
    bool get_NOTE_LEFT_R() { return _note_leftR->check(); }
    bool get_NOTE_RIGHT_R() { return _note_rightR->check(); }
    bool get_NOTE_DOWN_R() { return _note_downR->check(); }
    bool get_ACCEPT() { return _accept->check(); }
    bool get_BACK() { return _back->check(); }
    bool get_PAUSE() { return _pause->check(); }
    bool get_RESET() { return _reset->check(); }

    // The 28 read-only properties by name (UI_UP, NOTE_LEFT_P, ACCEPT, ...),
    // in declaration order: the one table the by-name lookup and the script
    // key queries share.
    struct Property {
        // A plain C string, so a lookup must compare the characters and not the pointer.
        const char* name;
        // A pointer to member, not an action: it has to be applied to an instance, as in
        // (this->*p.action)->check(). That lets one static table serve all players, with a row
        // such as UI_UP pointing at _ui_up.
        Action Controls::*action;
    };
    static const std::vector<Property>& properties();
    // The property of that name; false for a name that is none.
    bool checkProperty(const std::string& name) const;

    // By action name ("note_left-press"); false for a name no action has.
    bool checkByName(const std::string& name);
    // The held action of a direction, the single action of the other four.
    flx::FlxActionDigital* getActionFromControl(Control control) const;
    // The callback gets an action together with an input state, the same pair that addKeys and
    // addButtons take, so one Control can be spread over its actions without the caller knowing
    // their fields.
    void forEachBound(Control control, const std::function<void(flx::FlxActionDigital&, State)>& fn) const;

    void bindKeys(Control control, const std::vector<int>& keys);
    void unbindKeys(Control control, const std::vector<int>& keys);
    void bindButtons(Control control, int id, const std::vector<int>& buttons);
    void unbindButtons(Control control, int gamepadID, const std::vector<int>& buttons);

    void addGamepad(int id, const std::map<Control, std::vector<int>>& buttonMap);
    void addGamepadLiteral(int id, const std::map<Control, std::vector<int>>& buttonMap);
    void addDefaultGamepad(int id);
    void removeGamepad(int deviceID = -1);
    void removeKeyboard();
    void removeDevice(Device device);

    void copyFrom(Controls& other, std::optional<Device> device = std::nullopt);
    void copyTo(Controls& other, std::optional<Device> device = std::nullopt);
    // Both codes are optional, so one call can add, remove or swap. An absent code is std::nullopt
    // and not 0, which leaves 0 usable as a real code.
    void replaceBinding(Control control, Device device, std::optional<int> toAdd,
                        std::optional<int> toRemove);
    // The list is taken by value: a caller's own vector stays as it was, and the result must be
    // read from the return value.
    std::vector<int> getInputsFor(Control control, Device device, std::vector<int> list = {}) const;

    static std::string getDialogueName(const flx::FlxActionDigital& action);
    std::string getDialogueNameFromToken(const std::string& token) const;

    void setKeyboardScheme(KeyboardScheme scheme, bool reset = true);
    void mergeKeyboardScheme(KeyboardScheme scheme);

    // Registers an action manager with FlxG.inputs (nothing in the game calls it).
    static void init();
    // The helpers from here on are static and see no player's fields, so the caller chooses the
    // action.
    static void addKeys(flx::FlxActionDigital& action, const std::vector<int>& keys, State state);
    // Takes no state, unlike addKeys: which phase loses the key depends on the action passed in.
    static void removeKeys(flx::FlxActionDigital& action, const std::vector<int>& keys);
    static void addButtons(flx::FlxActionDigital& action, const std::vector<int>& buttons, State state,
                           int id);
    static void removeButtons(flx::FlxActionDigital& action, int gamepadID, const std::vector<int>& buttons);
    static bool isDevice(const flx::FlxActionInput& input, Device device);
    static bool isGamepad(const flx::FlxActionInput& input, int deviceID);
};
