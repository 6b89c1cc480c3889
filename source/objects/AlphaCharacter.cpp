/*
 * Shows one character of text as an animated sprite from the "alphabet" atlas. The create methods
 * turn a character into an atlas prefix and pass it to playPrefix, which registers and starts the
 * animation; position corrections follow. Bold glyphs get their own shifts, while plain ones go
 * through placeOnLine. The static character sets back the tests that tell letters, numbers and
 * symbols apart.
 */
#include "objects/AlphaCharacter.hpp"

#include <cctype>

#include "core/ClientPrefs.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"

// Lower case is enough, because isLetter lowers its argument first.
std::string AlphaCharacter::alphabet = "abcdefghijklmnopqrstuvwxyz";
std::string AlphaCharacter::numbers = "1234567890";
std::string AlphaCharacter::symbols = "|~#$%()*+-:;<=>@[]^_.,'!?";

namespace {

// This is a substring search, so a run such as "12" also counts as a number. The empty string
// needs its own check because find would report it at position 0.
bool occursIn(const std::string& set, const std::string& c) {
    return !c.empty() && set.find(c) != std::string::npos;
}

std::string lowerAscii(std::string s) {
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // can hold.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string upperAscii(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

bool AlphaCharacter::isNumber(const std::string& c) {
    return occursIn(numbers, c);
}
bool AlphaCharacter::isSymbol(const std::string& c) {
    return occursIn(symbols, c);
}
bool AlphaCharacter::isLetter(const std::string& c) {
    return occursIn(alphabet, lowerAscii(c));
}

AlphaCharacter::AlphaCharacter(double x_, double y_, double textSize_) : flx::FlxSprite(x_, y_) {
    // The frames must be set first, since the scaling below reads the width they give. The product
    // is cut to whole pixels: a 45-pixel frame at 0.7 becomes 31.
    frames = Paths::getSparrowAtlas("alphabet");
    // Sized by the atlas's first frame, whatever glyph is shown later.
    setGraphicSize(static_cast<int>(width * textSize_));
    updateHitbox();
    textSize = textSize_;
    antialiasing = ClientPrefs::globalAntialiasing;
}

// The character itself names the animation. Glyph frames differ in size, so the hitbox is
// refreshed after play; this also resets offset, so callers must set their own offset afterwards.
void AlphaCharacter::playPrefix(const std::string& name, const std::string& prefix) {
    animation.addByPrefix(name, prefix, 24, true);
    animation.play(name);
    updateHitbox();
}

void AlphaCharacter::createBoldLetter(const std::string& letter) {
    // Bold letters have one shape for both cases: "a" and "A" both look up "A bold".
    playPrefix(letter, upperAscii(letter) + " bold");
}

void AlphaCharacter::createBoldNumber(const std::string& letter) {
    // No space here, unlike the bold symbols: "7" becomes "bold7".
    playPrefix(letter, "bold" + letter);
}

void AlphaCharacter::createBoldSymbol(const std::string& letter) {
    if (letter == "!") {
        playPrefix(letter, "EXCLAMATION POINT bold");
    } else if (letter == "'") {
        // Prefixes are matched against the atlas's frame names, so the spelling must agree with
        // the atlas.
        playPrefix(letter, "APOSTRAPHIE bold");
        y -= 20 * textSize;
    } else if (letter == "(") {
        playPrefix(letter, "bold (");
        x -= 65 * textSize;
        y -= 5 * textSize;
        // offset is subtracted when drawing, so the negative value moves the glyph right. At
        // textSize 1 it is drawn 65 - 58 = 7 pixels left of where it started.
        offset.x = -58 * textSize;
    } else if (letter == ")") {
        playPrefix(letter, "bold )");
        // At textSize 0.5 this moves 40 pixels, where multiplying would give 10.
        x -= 20 / textSize;  // divided, unlike every other rule: menus are laid out with it
        y -= 5 * textSize;
        offset.x = 12 * textSize;
    } else if (letter == ".") {
        playPrefix(letter, "PERIOD bold");
    } else if (letter == "?") {
        playPrefix(letter, "QUESTION MARK bold");
    } else {
        playPrefix(letter, "bold " + letter);
        if (letter == "-") y += 20 * textSize;
    }
}

void AlphaCharacter::createLetter(const std::string& letter) {
    // A character equal to its lowered form counts as lowercase: "a" gives "a lowercase", "A"
    // gives "A capital".
    const char* kind = letter == lowerAscii(letter) ? "lowercase" : "capital";
    playPrefix(letter, letter + " " + kind);
    placeOnLine();
}

void AlphaCharacter::createNumber(const std::string& letter) {
    playPrefix(letter, letter);
    placeOnLine();
}

void AlphaCharacter::createSymbol(const std::string& letter) {
    // Symbols not named below use the character itself as prefix.
    std::string prefix = letter;
    if (letter == "!")
        prefix = "exclamation point";
    else if (letter == "#")
        prefix = "hashtag";
    else if (letter == "'")
        prefix = "apostraphie";
    else if (letter == ",")
        prefix = "comma";
    else if (letter == ".")
        prefix = "period";
    else if (letter == "?")
        prefix = "question mark";
    playPrefix(letter, prefix);
    placeOnLine();
    // Applied after placeOnLine and in fixed pixels, not scaled by textSize as in
    // createBoldSymbol.
    if (letter == "'")
        y -= 20;
    else if (letter == "-")
        y -= 16;
}

FLX_CLASS(AlphaCharacter, flx::FlxSprite) {
    field("row", &AlphaCharacter::row);
    field("textSize", &AlphaCharacter::textSize);
    staticField("alphabet", &AlphaCharacter::alphabet);
    staticField("numbers", &AlphaCharacter::numbers);
    staticField("symbols", &AlphaCharacter::symbols);
    method("createBoldLetter", &AlphaCharacter::createBoldLetter);
    method("createBoldNumber", &AlphaCharacter::createBoldNumber);
    method("createBoldSymbol", &AlphaCharacter::createBoldSymbol);
    method("createLetter", &AlphaCharacter::createLetter);
    method("createNumber", &AlphaCharacter::createNumber);
    method("createSymbol", &AlphaCharacter::createSymbol);
    // Default position 0, 0 and textSize 1.
    constructor<double, double, double>({flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic(1)});
}
