#pragma once
// One glyph of the bitmap font: a sprite on the "alphabet" atlas, scaled to its
// text's size, playing the looping animation of its character.
#include <string>

#include "display/FlxSprite.hpp"

class AlphaCharacter : public flx::FlxSprite {
public:
    // The character classes (scripts may replace them).
    static std::string alphabet;
    static std::string numbers;
    static std::string symbols;

    int row = 0;  // row of a typed text; 0 when laid out at once
    double textSize = 1;

    AlphaCharacter(double x, double y, double textSize);

    void createBoldLetter(const std::string& letter);
    void createBoldNumber(const std::string& letter);
    void createBoldSymbol(const std::string& letter);
    void createLetter(const std::string& letter);
    void createNumber(const std::string& letter);
    void createSymbol(const std::string& letter);

    // Class tests on one character (a UTF-8 sequence counts as one character).
    static bool isNumber(const std::string& c);
    static bool isSymbol(const std::string& c);
    static bool isLetter(const std::string& c);
    static bool isBlank(const std::string& c) { return c == " " || c == "_"; }

private:
    void playPrefix(const std::string& name, const std::string& prefix);
    void placeOnLine() { y = 110 - height + 60 * row; }
};
