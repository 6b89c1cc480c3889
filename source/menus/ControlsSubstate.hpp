#pragma once
// The key bindings page: two keys per action in two columns, rebinding by
// pressing a new key (given up after 5 s), and a row that restores the
// defaults. Edits a copy of the keys; BACK hands it to ClientPrefs.
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.hpp"
#include "display/FlxGroup.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedText.hpp"

class ControlsSubstate : public MusicBeatSubstate {
public:
    // Kept between openings.
    static int curSelected;
    static bool curAlt;  // false: first key column, true: second
    static std::string defaultKey;

    std::vector<std::string> optionShit;
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpOptions;
    // Entry n shows controlArray[n].
    std::vector<flx::Ref<AttachedText>> grpInputs;
    std::vector<int> controlArray;
    int rebindingKey = -1;  // key-list index waiting for a key, -1 when none
    int nextAccept = 5;     // frames during which ACCEPT is ignored
    double bindingTime = 0;

    // How long a rebinding waits for a key, in seconds.
    static constexpr double BINDING_TIMEOUT = 5;

    ControlsSubstate();

    bool unselectableCheck(int num, bool checkDefaultKey = false) const;
    int getSelectedKey() const;
    void changeSelection(int change = 0);
    void changeAlt();
    // The two key texts of one action row's label.
    void addBindTexts(const flx::Ref<Alphabet>& optionText);
    void reloadKeys();

    void update(double elapsed) override;
    void destroy() override;

private:
    void updateAlphas();
    void removeKeyTexts();
};
