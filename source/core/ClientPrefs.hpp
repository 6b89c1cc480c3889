#pragma once
// The player's settings and key bindings. Settings live in the main save slot,
// bindings in the "controls" slot.
#include <string>
#include <vector>

#include "core/Control.hpp"
#include "core/Dynamic.hpp"

struct ClientPrefs {
    static bool downScroll;
    static bool plimsy;
    static bool middleScroll;
    static bool showFPS;
    static bool flashing;
    static bool globalAntialiasing;
    static bool noteSplashes;
    static bool subtitles;  // for this run only; never saved
    static bool lowQuality;
    static int framerate;
    static bool cursing;
    static bool violence;
    static bool camZooms;
    static bool hideHud;
    static int noteOffset;  // ms
    // Per lane (left, down, up, right): [hue degrees, saturation %, brightness %].
    static std::vector<std::vector<int>> arrowHSV;
    static bool ghostTapping;
    static bool hideTime;

    struct KeyBind {
        Control control;
        std::string label;
    };
    static std::vector<KeyBind> keyBinds;
    // Two key codes per row of keyBinds; -1 = no key.
    static std::vector<int> defaultKeys;
    static std::vector<int> lastControls;

    static void saveSettings();
    static void loadPrefs();
    static void reloadControls(const std::vector<int>& newKeys);
    static void loadControls(const std::vector<int>& controlArray);
    static void removeControls(const std::vector<int>& controlArray);
    // Sets the update and draw rates, raising the one that limits the other first.
    static void applyFramerate(int rate);

    static constexpr int MIN_FRAMERATE = 60;
    static constexpr int MAX_FRAMERATE = 240;
};
