/*
 * Keeps the connected pads in a vector indexed by their public id and routes platform events to
 * them through a map from platform id to that index. Each map entry points at a filled slot. Holes
 * may appear between pads, so loops test for null, but the last slot is never left empty after a
 * removal.
 */
#include "input/FlxGamepadManager.hpp"

namespace flx {

int FlxGamepadManager::numActiveGamepads() const {
    int n = 0;
    for (auto& p : pads_)
        if (p) ++n;
    return n;
}

// Null both for an id out of range and for a hole. The pointer is not an owning one; pads_ holds
// the reference.
FlxGamepad* FlxGamepadManager::getByID(int id) const {
    return id >= 0 && id < int(pads_.size()) ? pads_[id].get() : nullptr;
}

std::vector<FlxGamepad*> FlxGamepadManager::getActiveGamepads() const {
    std::vector<FlxGamepad*> out;
    for (auto& p : pads_)
        if (p) out.push_back(p.get());
    return out;
}

std::vector<int> FlxGamepadManager::getActiveGamepadIDs() const {
    std::vector<int> out;
    for (auto& p : pads_)
        if (p) out.push_back(p->id);
    return out;
}

int FlxGamepadManager::getFirstActiveGamepadID() const {
    auto* p = firstActive();
    return p ? p->id : -1;
}

FlxGamepad* FlxGamepadManager::firstActive() const {
    for (auto& p : pads_)
        if (p) return p.get();
    return nullptr;
}

FlxGamepad* FlxGamepadManager::lastActive() const {
    // lastActive_ keeps its pad alive after the slot is emptied, so the connected flag is what
    // hides an unplugged pad.
    return lastActive_ && lastActive_->connected ? lastActive_.get() : nullptr;
}

bool FlxGamepadManager::anyPressed(int inputID) const {
    for (auto& p : pads_)
        if (p && p->pressed(inputID)) return true;
    return false;
}

bool FlxGamepadManager::anyJustPressed(int inputID) const {
    for (auto& p : pads_)
        if (p && p->justPressed(inputID)) return true;
    return false;
}

bool FlxGamepadManager::anyJustReleased(int inputID) const {
    for (auto& p : pads_)
        if (p && p->justReleased(inputID)) return true;
    return false;
}

FlxGamepad* FlxGamepadManager::byPlatform(int platformId) const {
    auto it = slots_.find(platformId);
    return it == slots_.end() ? nullptr : getByID(it->second);
}

void FlxGamepadManager::onPadAdded(int platformId, const std::string& name) {
    if (slots_.count(platformId)) return;
    // Takes the first hole, or the end of the vector. With ids 0 and 2 in use, the new pad gets 1.
    int id = 0;
    while (id < int(pads_.size()) && pads_[id]) ++id;
    if (id == int(pads_.size())) pads_.emplace_back();
    pads_[id] = make<FlxGamepad>(id, name);
    slots_[platformId] = id;
}

void FlxGamepadManager::onPadRemoved(int platformId) {
    auto it = slots_.find(platformId);
    if (it == slots_.end()) return;
    Ref<FlxGamepad>& slot = pads_[it->second];
    // Code still holding a reference to the pad then sees it disconnected with all its inputs
    // released.
    slot->connected = false;
    slot->reset();
    // This empties the slot itself, whereas the call above resets the pad, so the order matters.
    slot.reset();
    // Trailing holes are trimmed next: if 1 is already empty, removing 2 shrinks the vector to
    // just pad 0.
    slots_.erase(it);
    while (!pads_.empty() && !pads_.back()) pads_.pop_back();
}

void FlxGamepadManager::onPadButton(int platformId, PadButton button, bool down) {
    if (auto* p = byPlatform(platformId)) p->onButton(button, down);
}

void FlxGamepadManager::onPadAxis(int platformId, PadAxis axis, double value) {
    if (auto* p = byPlatform(platformId)) p->onAxis(axis, value);
}

void FlxGamepadManager::update() {
    for (auto& p : pads_) {
        if (!p) continue;
        p->update();
        // When several pads had input in the same frame, the highest id wins, as it is visited
        // last.
        if (p->hadInput()) lastActive_ = p;
    }
}

void FlxGamepadManager::reset() {
    for (auto& p : pads_)
        if (p) p->reset();
}

}  // namespace flx
