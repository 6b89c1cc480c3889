#pragma once
// The pause menu over the play state: song, difficulty and death count in the
// top right, the practice and botplay notices, quiet music fading in, and a
// list of bitmap-font items (resume, restart, change the difficulty in place,
// practice mode, botplay, leave for the menus).
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxText.hpp"
#include "objects/Alphabet.hpp"
#include "sound/FlxSound.hpp"

class PauseSubState : public MusicBeatSubstate {
public:
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpMenuShit;
    std::vector<std::string> menuItems;
    std::vector<std::string> menuItemsOG{
        "Resume", "Restart Song", "Change Difficulty", "Toggle Practice Mode", "Botplay", "Exit to menu"};
    std::vector<std::string> difficultyChoices;  // the difficulty names, then "BACK"
    int curSelected = 0;
    flx::Ref<flx::FlxSound> pauseMusic;
    flx::Ref<flx::FlxText> practiceText;
    flx::Ref<flx::FlxText> botplayText;
    // Says why the chart of a chosen difficulty could not be loaded.
    flx::Ref<flx::FlxText> errorText;

    // x and y are not used.
    PauseSubState(double x, double y);

    void changeSelection(int change = 0);
    void regenMenu();
    void update(double elapsed) override;
    void destroy() override;

private:
    void chooseDifficulty(int difficulty);
    // The key that opened the menu is still down on its first frame.
    bool firstFrame_ = true;
};
