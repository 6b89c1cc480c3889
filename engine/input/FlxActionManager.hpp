#pragma once
// Keeps action sets and updates the active ones every frame, as an input of
// FlxG.inputs.
#include <string>
#include <vector>

#include "input/FlxActionSet.hpp"

namespace flx {

class FlxActionManager : public FlxInputManager {
public:
    enum class ResetPolicy { NONE, ALL_SETS };
    // What a state switch does to the sets: NONE keeps them (the game's
    // action sets live for the whole run), ALL_SETS removes them.
    ResetPolicy resetOnStateSwitch = ResetPolicy::NONE;

    std::vector<Ref<FlxActionSet>> sets;

    // Index of the set (an existing set keeps its index).
    int addSet(const Ref<FlxActionSet>& set);
    bool removeSet(FlxActionSet* set, bool destroy = true);
    FlxActionSet* getSet(int index) const;
    FlxActionSet* getSetByName(const std::string& name) const;
    void clearSets(bool destroy = true);

    void update() override;
    void reset() override {}
    void onFocusLost() override {}
    void onStateSwitch() override;
};

}  // namespace flx
