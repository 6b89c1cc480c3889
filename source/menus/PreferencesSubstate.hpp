#pragma once
// The preferences page: on/off options with check boxes and two number
// options (frame rate, note delay), under three section headers. Changes go
// into ClientPrefs at once; the options menu saves them when the page closes.
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxText.hpp"
#include "menus/CheckboxThingie.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedText.hpp"
#include "objects/Character.hpp"

class PreferencesSubstate : public MusicBeatSubstate {
public:
    static std::vector<std::string> options;
    static std::vector<std::string> unselectableOptions;
    static std::vector<std::string> noCheckbox;
    static int curSelected;

    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpOptions;
    std::vector<flx::Ref<CheckboxThingie>> checkboxArray;
    std::vector<int> checkboxNumber;  // row of each check box
    flx::Ref<flx::FlxTypedGroup<AttachedText>> grpTexts;
    std::vector<int> textNumber;  // row of each value text
    flx::Ref<flx::FlxTypedGroup<Character>> characterLayer;
    flx::Ref<Character> showCharacter;
    flx::Ref<flx::FlxText> descText;
    // A dark band behind the description: the rows it lies over read as behind it.
    flx::Ref<flx::FlxSprite> descBox;
    int nextAccept = 5;
    double holdTime = 0;

    PreferencesSubstate();

    void changeSelection(int change = 0);
    void reloadValues();
    bool unselectableCheck(int num) const;

    void update(double elapsed) override;
    void destroy() override;

    // The setting an on/off row edits (null for headers and number rows).
    static bool* boolSetting(const std::string& label);
    // The text shown under the list for a row ("" when it has none).
    static std::string description(const std::string& label);
    // Applies a frame rate to the game: the rate that rises is set first, so
    // the draw rate never falls below the update rate.
    static void applyFramerate(int rate);
};
