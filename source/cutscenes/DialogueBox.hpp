#pragma once
// The pixel dialogue box of the pixel week's three songs: a text box that
// opens, typed text with a shadow, the two speakers' portraits ("dad" on the
// left, "bf" on the right), a tinted backdrop and the week's dialogue music.
//
// Lines come as ":speaker:text", one per entry, shown in order. ACCEPT while
// typing shows the whole line; once typed, the next line, or after the last
// one the closing: everything fades for a second, then finishThing runs once
// and the box kills itself.
//
// The song (PlayState::SONG's "song", lower-cased) picks the box art and the
// music: plenko, sorrath or spindrel. For any other song the box holds only
// its backdrop and never opens.
#include <functional>
#include <string>
#include <vector>

#include "display/FlxSpriteGroup.hpp"
#include "display/FlxText.hpp"
#include "display/FlxTypeText.hpp"
#include "objects/Alphabet.hpp"

class DialogueBox : public flx::FlxTypedSpriteGroup<flx::FlxSprite> {
public:
    flx::Ref<flx::FlxSprite> box;
    std::string curCharacter;
    flx::Ref<Alphabet> dialogue;
    std::vector<std::string> dialogueList;
    flx::Ref<flx::FlxTypeText> swagDialogue;
    flx::Ref<flx::FlxText> dropText;
    std::function<void()> finishThing;
    std::function<void()> nextDialogueThing;
    flx::Ref<flx::FlxSprite> portraitLeft;
    flx::Ref<flx::FlxSprite> portraitRight;
    flx::Ref<flx::FlxSprite> handSelect;
    flx::Ref<flx::FlxSprite> bgFade;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool dialogueEnded = false;
    bool isEnding = false;

    // talkingRight is not used.
    DialogueBox(bool talkingRight, std::vector<std::string> dialogueList);

    // Takes the speaker off the first line: ":bf:Wait: what" -> "bf", "Wait: what".
    void cleanDialog();
    void startDialogue();
    void update(double elapsed) override;
    void destroy() override;

private:
    void startClosing();
    std::string song_;
};
