#pragma once
// The options menu: three entries, each opening its page as a sub-state. The
// settings and key bindings are saved whenever a page closes.
#include <string>
#include <vector>

#include "core/MusicBeatState.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxSprite.hpp"
#include "objects/Alphabet.hpp"

class OptionsState : public MusicBeatState {
public:
    std::vector<std::string> options{"Notes", "Controls", "Preferences"};
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpOptions;

    // The entry last selected, kept for the next visit.
    static int curSelected;
    // The open menu's background (the preferences page re-smooths it); null
    // once that menu is gone.
    static flx::Ref<flx::FlxSprite> menuBG;

    OptionsState();

    void create() override;
    void update(double elapsed) override;
    void closeSubState() override;
    void changeSelection(int change = 0);
    void destroy() override;
};
