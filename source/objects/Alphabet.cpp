/*
 * Breaks a string into characters and gives each one the font can draw its own glyph in a sprite
 * group. There are two layout paths: addText places the whole text in one pass, while
 * startTypedText has timerCheck place one character per tick, with loopNum, xPos and curRow
 * holding its place between ticks. Both read splitWords, which doSplitWords fills from _finalText,
 * and both carry blanks in consecutiveSpaces until the next drawn glyph. changeText rewinds these
 * counters and lays out again. The timer's callback holds a raw pointer to the text, so the timer
 * has to go before the text does.
 */
#include "objects/Alphabet.hpp"

#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/FlxMath.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "sound/SoundFrontEnd.hpp"

namespace {

// One entry per character: a UTF-8 sequence stays whole, so a non-ASCII
// letter is one dropped character rather than several.
std::vector<std::string> splitCharacters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 0xC3 shifted right by 5 is 0x6, so two
        // bytes. A stray continuation byte counts as one, so i moves on at every pass.
        std::size_t len = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
        if (i + len > s.size()) len = s.size() - i;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

Alphabet::Alphabet(double x_, double y_, const std::string& text_, bool bold, bool typed_,
                   double typingSpeed_, double textSize_)
    : flx::FlxTypedSpriteGroup<AlphaCharacter>(x_, y_) {
    textSize = textSize_;
    _finalText = text_;
    text = text_;
    typed = typed_;
    isBold = bold;

    if (text.empty()) {
        finishedText = true;
        return;
    }
    if (typed)
        startTypedText(typingSpeed_);
    else
        addText();
}

Alphabet::~Alphabet() {
    // The typing timer's callback points at this text.
    if (typeTimer) typeTimer->destroy();
}

void Alphabet::destroy() {
    // The timer goes first: a tick after the group is torn down would add glyphs to it.
    killTheTimer();
    flx::FlxTypedSpriteGroup<AlphaCharacter>::destroy();
}

bool Alphabet::isDrawable(const std::string& c) const {
    if (isBold && AlphaCharacter::isBlank(c)) return false;
    return AlphaCharacter::isNumber(c) || AlphaCharacter::isSymbol(c) || AlphaCharacter::isLetter(c);
}

// Expects a character that passed isDrawable, since whatever is neither number nor symbol is
// treated as a letter. A character found in several classes counts as a number first, then as a
// symbol.
void Alphabet::giveAnimation(AlphaCharacter& glyph, const std::string& c) const {
    const bool number = AlphaCharacter::isNumber(c);
    const bool symbol = !number && AlphaCharacter::isSymbol(c);
    if (isBold) {
        if (number)
            glyph.createBoldNumber(c);
        else if (symbol)
            glyph.createBoldSymbol(c);
        else
            glyph.createBoldLetter(c);
    } else {
        if (number)
            glyph.createNumber(c);
        else if (symbol)
            glyph.createSymbol(c);
        else
            glyph.createLetter(c);
    }
}

void Alphabet::changeText(const std::string& newText, double newTypingSpeed) {
    const std::size_t count = lettersArray.size();
    for (std::size_t i = 0; i < count; ++i) {
        flx::Ref<AlphaCharacter> first = lettersArray.front();
        remove(first);
        lettersArray.erase(lettersArray.begin());
    }
    lettersArray.clear();
    splitWords.clear();
    const double lastX = x;

    finishedText = false;
    lastSprite = nullptr;
    loopNum = 0;
    xPos = 0;
    curRow = 0;
    consecutiveSpaces = 0;
    xPosResetted = false;
    // The new layout runs with the group at x 0; the final setX(lastX) then shifts the group and
    // its new glyphs back together.
    setX(0);

    _finalText = text = newText;
    if (newTypingSpeed != -1) typingSpeed = newTypingSpeed;

    if (text.empty())
        finishedText = true;
    else if (typed)
        startTypedText(typingSpeed);
    else
        addText();
    setX(lastX);
}

void Alphabet::addText() {
    doSplitWords();
    sync();
    double xRun = 0;
    for (const std::string& c : splitWords) {
        if (AlphaCharacter::isBlank(c)) ++consecutiveSpaces;
        if (!isDrawable(c)) continue;
        // The previous glyph's end within the text: taking its world x would
        // count the group's own x once per glyph.
        if (lastSprite) xRun = lastSprite->x - x + lastSprite->width;
        // With the group at x 100, a glyph at world x 100 and 40 wide ends at 40 within the text;
        // two blanks at size 1 move the next glyph to 120. Skipped characters leave the blank
        // count standing.
        if (consecutiveSpaces > 0) xRun += 40 * consecutiveSpaces * textSize;
        consecutiveSpaces = 0;

        auto glyph = flx::make<AlphaCharacter>(xRun, 0, textSize);
        giveAnimation(*glyph, c);
        add(glyph);
        lettersArray.push_back(glyph);
        lastSprite = glyph;
    }
}

void Alphabet::doSplitWords() {
    splitWords = splitCharacters(_finalText);
}

void Alphabet::playTypingSound() {
    if (dialogueSound) dialogueSound->stop();
    dialogueSound = nullptr;
    if (flx::FlxG::sound) dialogueSound = flx::FlxG::sound->play(Paths::sound("dialogue"));
}

void Alphabet::startTypedText(double speed) {
    _finalText = text;
    doSplitWords();

    // With no timer the loop still ends, because each timerCheck call raises loopNum by at least
    // one. The sound plays once for the whole text.
    if (speed <= 0) {
        while (!finishedText) timerCheck();
        playTypingSound();
        return;
    }
    if (typeTimer) typeTimer->destroy();  // a second call must not leave two typists
    typeTimer = flx::make<flx::FlxTimer>();
    // A pause of 0.1 seconds, then a second timer that ticks every `speed` seconds. Its loop count
    // of 0 means no limit, so timerCheck is what ends it.
    typeTimer->start(0.1, [this, speed](flx::FlxTimer*) {
        typeTimer = flx::make<flx::FlxTimer>();
        typeTimer->start(
            speed, [this](flx::FlxTimer* tmr) { timerCheck(tmr); }, 0);
    });
}

void Alphabet::timerCheck(flx::FlxTimer* tmr) {
    auto at = [this](int i) -> std::string {
        return i >= 0 && i < static_cast<int>(splitWords.size()) ? splitWords[static_cast<std::size_t>(i)]
                                                                 : std::string();
    };
    const int n = static_cast<int>(splitWords.size());
    bool newRow = false;
    // The escape is two entries, a backslash and an n. In a text of a, escape, b it is found at
    // index 1, loopNum jumps to 3 and b is placed in the same tick.
    if (loopNum <= n - 2 && at(loopNum) == "\\" && at(loopNum + 1) == "n") {
        if (tmr) tmr->loops -= 2;
        loopNum += 2;
        newRow = true;
    } else if (xPos >= flx::FlxG::width * 0.65 && at(loopNum) == " ") {
        // In a game 1280 wide, the first space met once xPos has reached 832 is swallowed by the
        // row break.
        if (tmr) tmr->loops -= 1;
        loopNum += 1;
        newRow = true;
    }
    if (newRow) {
        yMulti += 1;
        curRow += 1;
        xPosResetted = true;
        xPos = 0;
        if (curRow == 2) setY(y + LONG_TEXT_ADD);
    }

    if (loopNum < n) {
        const std::string c = at(loopNum);
        if (AlphaCharacter::isBlank(c)) ++consecutiveSpaces;
        if (isDrawable(c)) {
            // xPos still holds the last glyph's left edge, so that glyph's width plus 3 pixels
            // leads to the next one. The first glyph of a row skips this and starts from 0.
            if (lastSprite && !xPosResetted) {
                lastSprite->updateHitbox();
                xPos += lastSprite->width + 3;
            } else {
                xPosResetted = false;
            }
            if (consecutiveSpaces > 0) xPos += 20 * consecutiveSpaces * textSize;
            consecutiveSpaces = 0;

            auto glyph = flx::make<AlphaCharacter>(xPos, 55 * yMulti, textSize);
            glyph->row = curRow;
            giveAnimation(*glyph, c);
            glyph->x += 90;
            if (tmr) playTypingSound();
            add(glyph);
            lastSprite = glyph;
        }
    }

    loopNum += 1;
    if (loopNum >= n) {
        if (tmr) {
            // typeTimer may be the last owner, so this reference keeps the timer alive until
            // destroy() has returned.
            flx::Ref<flx::FlxTimer> keep(tmr);
            typeTimer = nullptr;
            tmr->destroy();
        }
        finishedText = true;
    }
}

void Alphabet::killTheTimer() {
    if (typeTimer) typeTimer->destroy();
    typeTimer = nullptr;
}

void Alphabet::update(double elapsed) {
    if (isMenuItem) {
        const double scaled = flx::FlxMath::remapToRange(targetY, 0, 1, 0, 1.3);
        // At 60 frames per second f is 0.16, so each frame covers 16 % of the distance left. The
        // cap at 1 makes a long frame land on the slot instead of overshooting it.
        const double f = CoolUtil::boundTo(elapsed * 9.6, 0, 1);
        // Neighbouring slots are 1.3 * yMult apart, 156 pixels at the default of 120.
        setY(y + (scaled * yMult + 0.48 * flx::FlxG::height + yAdd - y) * f);
        if (forceX == -std::numeric_limits<double>::infinity())
            setX(x + (targetY * 20 + 90 + xAdd - x) * f);
        else
            setX(forceX);
    }
    flx::FlxTypedSpriteGroup<AlphaCharacter>::update(elapsed);
}

FLX_CLASS(Alphabet, flx::FlxSpriteGroupBase) {
    field("delay", &Alphabet::delay);
    field("paused", &Alphabet::paused);
    field("forceX", &Alphabet::forceX);
    field("targetY", &Alphabet::targetY);
    field("yMult", &Alphabet::yMult);
    field("xAdd", &Alphabet::xAdd);
    field("yAdd", &Alphabet::yAdd);
    field("isMenuItem", &Alphabet::isMenuItem);
    field("textSize", &Alphabet::textSize);
    field("text", &Alphabet::text);
    field("_finalText", &Alphabet::_finalText);
    field("yMulti", &Alphabet::yMulti);
    field("lastSprite", &Alphabet::lastSprite);
    field("xPosResetted", &Alphabet::xPosResetted);
    field("splitWords", &Alphabet::splitWords);
    field("isBold", &Alphabet::isBold);
    field("lettersArray", &Alphabet::lettersArray);
    field("finishedText", &Alphabet::finishedText);
    field("typed", &Alphabet::typed);
    field("typingSpeed", &Alphabet::typingSpeed);
    field("loopNum", &Alphabet::loopNum);
    field("xPos", &Alphabet::xPos);
    field("curRow", &Alphabet::curRow);
    field("dialogueSound", &Alphabet::dialogueSound);
    field("consecutiveSpaces", &Alphabet::consecutiveSpaces);
    field("typeTimer", &Alphabet::typeTimer);
    field("LONG_TEXT_ADD", &Alphabet::LONG_TEXT_ADD);
    method("changeText", &Alphabet::changeText, {flx::Dynamic(-1)});
    method("addText", &Alphabet::addText);
    method("doSplitWords", &Alphabet::doSplitWords);
    method("startTypedText", &Alphabet::startTypedText);
    method("timerCheck", &Alphabet::timerCheck, {flx::Dynamic()});
    method("killTheTimer", &Alphabet::killTheTimer);
    constructor<double, double, std::string, bool, bool, double, double>(
        {flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic(""), flx::Dynamic(false), flx::Dynamic(false),
         flx::Dynamic(0.05), flx::Dynamic(1)});
}
