#pragma once
// The first state of the game. Every entry reloads the save slot, the
// settings, the best scores and the completed weeks; the first entry of a
// run hands over to the prologue. Then the title music, a beat-scripted
// credits intro over black, the title art and the ENTER prompt; ENTER leads
// to the flashing-lights warning (first start) or the main menu.
#include <string>
#include <vector>

#include "core/MusicBeatState.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxSprite.hpp"

class TitleState : public MusicBeatState {
public:
    static bool initialized;
    static bool lol;
    static bool flashywashyshitalreadyshowed;
    static bool closedState;
    static std::vector<int> muteKeys;
    static std::vector<int> volumeDownKeys;
    static std::vector<int> volumeUpKeys;

    flx::Ref<flx::FlxSprite> quorveltitle;
    flx::Ref<flx::FlxSprite> titleText;
    flx::Ref<flx::FlxSprite> logoSpr;
    flx::Ref<flx::FlxGroup> credGroup;
    flx::Ref<flx::FlxGroup> textGroup;
    flx::Ref<flx::FlxSprite> blackScreen;
    std::vector<std::string> curWacky;
    bool easterEggEnabled = true;
    std::vector<int> easterEggKeyCombination;
    std::vector<int> lastKeysPressed;
    bool transitioning = false;
    bool skippedIntro = false;

    TitleState();

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;

    // The intro pairs of data/introText.txt: one list per line, split at "--".
    std::vector<std::vector<std::string>> getIntroTextShit() const;
    // The same split of a text.
    static std::vector<std::vector<std::string>> splitIntroText(const std::string& text);

    void createCoolText(const std::vector<std::string>& textArray, double offset = 0);
    void addMoreText(const std::string& text, double offset = 0);
    void deleteCoolText();
    void startIntro();
    void skipIntro();

private:
    void accept();
    void easterEgg();
    static void goToNextState();
    static void restartTitle();
};
