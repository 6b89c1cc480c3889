#pragma once
// The hub between the title screen and the menus: story mode, free play
// (once the save flag "veskWeekDone" is set), credits and options, over a
// background that scrolls slightly with the selection; key 7 opens the
// editors menu.
#include <functional>
#include <string>
#include <vector>

#include "core/Main.hpp"
#include "core/MusicBeatState.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxObject.hpp"
#include "display/FlxSprite.hpp"

class MainMenuState : public MusicBeatState {
public:
    static int curSelected;
    static inline std::string& trelkEngineVersion = Main::trelkEngineVersion;  // "0.4"
    // The page the credits entry opens.
    static std::string creditsAddress;
    // How the credits page is opened (CoolUtil::browserLoad; tests put their own).
    static std::function<void(const std::string&)> openCredits;

    std::vector<std::string> optionShit;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> menuItems;
    flx::Ref<flx::FlxCamera> camGame;
    flx::Ref<flx::FlxSprite> magenta;
    flx::Ref<flx::FlxObject> camFollow;
    flx::Ref<flx::FlxObject> camFollowPos;
    bool selectedSomethin = false;

    MainMenuState();

    void create() override;
    void update(double elapsed) override;
    void changeItem(int huh = 0);

    // The item names for a save with or without the free-play flag.
    static std::vector<std::string> itemsFor(bool veskWeekDone);

private:
    void accept();
    void goTo(const std::string& item);
};
