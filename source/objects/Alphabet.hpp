#pragma once
// Text drawn with the bitmap font: one AlphaCharacter per drawable character.
// Laid out at once, or typed one character per timer tick with a typing sound
// (rows broken at "\n" escapes and at blanks past 65 % of the game width). As
// a menu item it glides every frame towards the slot of its targetY.
#include <limits>
#include <string>
#include <vector>

#include "display/FlxSpriteGroup.hpp"
#include "objects/AlphaCharacter.hpp"
#include "sound/FlxSound.hpp"
#include "tween/FlxTimer.hpp"

class Alphabet : public flx::FlxTypedSpriteGroup<AlphaCharacter> {
public:
    double delay = 0.05;
    bool paused = false;

    // Menu-item placement.
    double forceX = -std::numeric_limits<double>::infinity();  // -inf: x glides
    double targetY = 0;
    double yMult = 120;
    double xAdd = 0;
    double yAdd = 0;
    bool isMenuItem = false;
    double textSize = 1;

    std::string text;
    std::string _finalText;
    double yMulti = 1;

    flx::Ref<AlphaCharacter> lastSprite;
    bool xPosResetted = false;

    std::vector<std::string> splitWords;

    bool isBold = false;
    // Glyphs of the at-once layout only; typed glyphs are not listed.
    std::vector<flx::Ref<AlphaCharacter>> lettersArray;

    bool finishedText = false;
    bool typed = false;

    double typingSpeed = 0.05;

    int loopNum = 0;
    double xPos = 0;
    int curRow = 0;
    flx::Ref<flx::FlxSound> dialogueSound;
    int consecutiveSpaces = 0;

    flx::Ref<flx::FlxTimer> typeTimer;

    double LONG_TEXT_ADD = -24;

    Alphabet(double x, double y, const std::string& text = "", bool bold = false, bool typed = false,
             double typingSpeed = 0.05, double textSize = 1);
    ~Alphabet() override;

    void changeText(const std::string& newText, double newTypingSpeed = -1);
    void addText();
    void doSplitWords();
    void startTypedText(double speed);
    void timerCheck(flx::FlxTimer* tmr = nullptr);
    void killTheTimer();

    void update(double elapsed) override;
    void destroy() override;

private:
    bool isDrawable(const std::string& c) const;
    void giveAnimation(AlphaCharacter& glyph, const std::string& c) const;
    void playTypingSound();
};
