#pragma once
// A sprite group that is a UI widget: it has a name and says whether the
// events of its widgets reach the state (broadcastToFlxUI).
#include <string>

#include "display/FlxSpriteGroup.hpp"

namespace flx {

class FlxUIGroup : public FlxSpriteGroup {
public:
    explicit FlxUIGroup(double x = 0, double y = 0) : FlxSpriteGroup(x, y) {}

    std::string name;
    bool broadcastToFlxUI = true;

    // Shows or hides the group and its members at once (a widget may keep
    // some of its own members' flags, see FlxUIDropDownMenuCustom).
    virtual void setVisibleUI(bool v) { setVisible(v); }
};

}  // namespace flx
