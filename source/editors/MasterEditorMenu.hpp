#pragma once
// The editors menu: the five content editors as bitmap-font items over a
// tinted background; up and down move the selection (wrapping), accept opens
// the chosen editor with the music turned down to 0, back returns to the main
// menu.
#include <string>
#include <vector>

#include "core/MusicBeatState.hpp"
#include "display/FlxGroup.hpp"
#include "objects/Alphabet.hpp"

class MasterEditorMenu : public MusicBeatState {
public:
    MasterEditorMenu();

    std::vector<std::string> options;
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpTexts;
    int curSelected = 0;

    void create() override;
    void update(double elapsed) override;
    void changeSelection(int change = 0);

    // The editors still to be built show this screen: their class name, and
    // Escape back to this menu with its music.
    static void createStandIn(MusicBeatState& editor, const std::string& className);
    static void updateStandIn();

private:
    void openSelected();
};
