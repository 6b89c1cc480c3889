#pragma once
// FlxG.gamepads: the connected pads by id. A pad takes the lowest free id
// when it connects and gives it back when it disconnects.
#include <map>
#include <string>
#include <vector>

#include "input/FlxGamepad.hpp"

namespace flx {

class FlxGamepadManager : public FlxInputManager {
public:
    int numActiveGamepads() const;
    FlxGamepad* getByID(int id) const;  // null when no pad has the id
    std::vector<FlxGamepad*> getActiveGamepads() const;
    std::vector<int> getActiveGamepadIDs() const;
    int getFirstActiveGamepadID() const;  // -1 when none
    FlxGamepad* firstActive() const;      // the connected pad with the lowest id
    FlxGamepad* lastActive() const;       // the pad that last had input (null until one has)

    // Over every connected pad.
    bool anyPressed(int inputID) const;
    bool anyJustPressed(int inputID) const;
    bool anyJustReleased(int inputID) const;

    // Fed by the event pump (or a test) with the platform's pad ids.
    void onPadAdded(int platformId, const std::string& name = {});
    void onPadRemoved(int platformId);
    void onPadButton(int platformId, PadButton button, bool down);
    void onPadAxis(int platformId, PadAxis axis, double value);

    void update() override;
    void reset() override;

private:
    FlxGamepad* byPlatform(int platformId) const;

    std::vector<Ref<FlxGamepad>> pads_;  // by id; null where none
    std::map<int, int> slots_;           // platform id -> id
    Ref<FlxGamepad> lastActive_;
};

}  // namespace flx
