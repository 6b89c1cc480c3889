#pragma once
// A named group of actions updated together.
#include <string>
#include <vector>

#include "input/FlxAction.hpp"

namespace flx {

class FlxActionSet : public Object {
public:
    explicit FlxActionSet(std::string name = {}, std::vector<Ref<FlxActionDigital>> digitalActions = {});

    std::string name;
    bool active = true;
    std::vector<Ref<FlxActionDigital>> digitalActions;

    // Appends the action unless it is already in the set; false then.
    bool add(const Ref<FlxActionDigital>& action);
    // Takes the action out; destroys it when asked. False when it was not in the set.
    bool remove(FlxActionDigital* action, bool destroy = true);
    // Checks every action (so callbacks run) while the set is active.
    virtual void update();
    virtual void destroy();
};

}  // namespace flx
