#pragma once
// One line of a script's debug text, top left over everything: lives six
// seconds, fading out during the last one, then leaves its group.
#include <string>

#include "display/FlxGroup.hpp"
#include "display/FlxText.hpp"

class DebugLuaText : public flx::FlxText {
public:
    DebugLuaText(const std::string& text, flx::FlxGroup* parentGroup);

    double disableTime = 6;
    flx::FlxGroup* parentGroup = nullptr;  // not owned: the group owns its lines

    void update(double elapsed) override;

    // Pushes the living lines of the group 20 pixels down and adds a new line
    // at the top (the play state's addTextToDebug).
    static void addTo(flx::FlxGroup* group, const std::string& text);
};
