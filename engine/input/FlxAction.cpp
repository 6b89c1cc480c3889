/*
 * Turns key and gamepad states into named actions. Each frame the manager's update() runs the
 * active sets, a set checks its actions, and an action asks its inputs in turn until one is in its
 * trigger state, then runs its callback. Sets, actions and inputs are held by Ref, and destruction
 * passes down: a set destroys its actions, an action its inputs. An action can also be checked
 * directly, since its answer is kept for the frame.
 */
#include "input/FlxAction.hpp"

#include <algorithm>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "input/FlxActionManager.hpp"
#include "input/FlxGamepadManager.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/InputFrontEnd.hpp"

namespace flx {

FlxActionInputDigitalKeyboard::FlxActionInputDigitalKeyboard(int key, FlxInputState trigger_)
    : FlxActionInputDigital(FlxInputDevice::KEYBOARD, FlxInputDeviceID::ALL, key, trigger_) {}

bool FlxActionInputDigitalKeyboard::check() const {
    return FlxG::keys && FlxG::keys->checkStatus(inputID, trigger);
}

FlxActionInputDigitalGamepad::FlxActionInputDigitalGamepad(int inputID_, FlxInputState trigger_,
                                                           int gamepadID)
    : FlxActionInputDigital(FlxInputDevice::GAMEPAD, gamepadID, inputID_, trigger_) {}

bool FlxActionInputDigitalGamepad::check() const {
    auto* pads = FlxG::gamepads;
    if (!pads) return false;
    if (deviceID == FlxInputDeviceID::ALL) {
        for (auto* p : pads->getActiveGamepads())
            if (p->checkStatus(inputID, trigger)) return true;
        return false;
    }
    // FIRST_ACTIVE is looked up anew at each check, so the input follows whichever pad is first at
    // that moment; no such pad means false.
    auto* pad = deviceID == FlxInputDeviceID::FIRST_ACTIVE ? pads->firstActive() : pads->getByID(deviceID);
    return pad && pad->checkStatus(inputID, trigger);
}

FlxActionDigital::FlxActionDigital(std::string name_, Callback callback_)
    : name(std::move(name_)), callback(std::move(callback_)) {}

bool FlxActionDigital::check() {
    const auto frame = InputFrontEnd::frame();
    if (checkedFrame_ == frame) return triggered_;
    // Stored before the callback runs: a check() of this action from inside the callback then
    // returns the kept answer at once instead of calling the callback again.
    checkedFrame_ = frame;
    triggered_ = false;
    for (auto& in : inputs)
        if (in->check()) {
            triggered_ = true;
            // One match is enough, so two bound keys hit in the same frame still give one
            // callback.
            break;
        }
    if (triggered_ && callback) callback(*this);
    return triggered_;
}

FlxActionDigital& FlxActionDigital::add(const Ref<FlxActionInput>& input) {
    if (input && std::find(inputs.begin(), inputs.end(), input) == inputs.end()) inputs.push_back(input);
    return *this;
}

FlxActionDigital& FlxActionDigital::addKey(int key, FlxInputState trigger) {
    inputs.push_back(make<FlxActionInputDigitalKeyboard>(key, trigger));
    return *this;
}

FlxActionDigital& FlxActionDigital::addGamepad(int inputID, FlxInputState trigger, int gamepadID) {
    inputs.push_back(make<FlxActionInputDigitalGamepad>(inputID, trigger, gamepadID));
    return *this;
}

void FlxActionDigital::remove(FlxActionInput* input, bool destroy) {
    auto it = std::find_if(inputs.begin(), inputs.end(),
                           [&](const Ref<FlxActionInput>& r) { return r.get() == input; });
    if (it == inputs.end()) return;
    // Holds a reference past the erase, which may drop the last other one, so that destroy() is
    // called on a live object.
    Ref<FlxActionInput> keep = *it;
    inputs.erase(it);
    if (destroy) keep->destroy();
}

void FlxActionDigital::removeAll(bool destroy) {
    // The list is emptied before any input is destroyed, so a destroy() that looks at the action
    // finds no inputs.
    auto old = std::move(inputs);
    inputs.clear();
    if (destroy)
        for (auto& in : old) in->destroy();
}

void FlxActionDigital::destroy() {
    removeAll(true);
    // Releases whatever the callback has captured.
    callback = nullptr;
}

FlxActionSet::FlxActionSet(std::string name_, std::vector<Ref<FlxActionDigital>> actions)
    : name(std::move(name_)) {
    for (auto& a : actions) add(a);
}

bool FlxActionSet::add(const Ref<FlxActionDigital>& action) {
    if (!action || std::find(digitalActions.begin(), digitalActions.end(), action) != digitalActions.end())
        return false;
    digitalActions.push_back(action);
    return true;
}

bool FlxActionSet::remove(FlxActionDigital* action, bool destroy) {
    auto it = std::find_if(digitalActions.begin(), digitalActions.end(),
                           [&](const Ref<FlxActionDigital>& r) { return r.get() == action; });
    if (it == digitalActions.end()) return false;
    Ref<FlxActionDigital> keep = *it;
    digitalActions.erase(it);
    if (destroy) keep->destroy();
    return true;
}

void FlxActionSet::update() {
    if (!active) return;
    for (auto& a : digitalActions) a->update();
}

void FlxActionSet::destroy() {
    for (auto& a : digitalActions) a->destroy();
    digitalActions.clear();
}

int FlxActionManager::addSet(const Ref<FlxActionSet>& set) {
    // An index holds until an earlier set is removed: take out set 0 of three and getSet(1)
    // returns what was set 2.
    for (int i = 0; i < int(sets.size()); ++i)
        if (sets[i] == set) return i;
    sets.push_back(set);
    return int(sets.size()) - 1;
}

bool FlxActionManager::removeSet(FlxActionSet* set, bool destroy) {
    auto it =
        std::find_if(sets.begin(), sets.end(), [&](const Ref<FlxActionSet>& r) { return r.get() == set; });
    if (it == sets.end()) return false;
    Ref<FlxActionSet> keep = *it;
    sets.erase(it);
    if (destroy) keep->destroy();
    return true;
}

FlxActionSet* FlxActionManager::getSet(int index) const {
    return index >= 0 && index < int(sets.size()) ? sets[index].get() : nullptr;
}

FlxActionSet* FlxActionManager::getSetByName(const std::string& n) const {
    // Names need not be unique; the first set in the list with this name is returned.
    for (auto& s : sets)
        if (s->name == n) return s.get();
    return nullptr;
}

void FlxActionManager::clearSets(bool destroy) {
    auto old = std::move(sets);
    sets.clear();
    if (destroy)
        for (auto& s : old) s->destroy();
}

void FlxActionManager::update() {
    // Tested here as well as in FlxActionSet::update(), so a derived set that overrides update()
    // is also left alone while inactive.
    for (auto& s : sets)
        if (s->active) s->update();
}

void FlxActionManager::onStateSwitch() {
    // clearSets() destroys by default, so under ALL_SETS the actions lose their inputs and
    // callbacks even when other code still holds a Ref to them.
    if (resetOnStateSwitch == ResetPolicy::ALL_SETS) clearSets();
}

FLX_CLASS(FlxActionDigital, Object) {
    alias("flixel.input.actions.FlxActionDigital");
    field("name", &FlxActionDigital::name);
    method("check", &FlxActionDigital::check);
}

FLX_CLASS(FlxActionSet, Object) {
    alias("flixel.input.actions.FlxActionSet");
    field("name", &FlxActionSet::name);
    field("active", &FlxActionSet::active);
    // Read-only: the set's own code walks these actions every frame.
    field("digitalActions", [](const FlxActionSet& s) { return s.digitalActions; });
    method("update", &FlxActionSet::update);
}

}  // namespace flx
