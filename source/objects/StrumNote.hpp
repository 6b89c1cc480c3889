#pragma once
// A receptor: one of a side's four fixed arrows. Its owner gives it frames and
// the animations "static", "pressed" and "confirm"; playAnim tints it with the
// lane's colour setting while pressed or confirming.
#include "display/FlxSprite.hpp"
#include "objects/ColorSwap.hpp"

class StrumNote : public flx::FlxSprite {
public:
    StrumNote(double x, double y, int leData);

    flx::Ref<ColorSwap> colorSwap;
    double resetAnim = 0;  // seconds until "static" plays by itself; 0 or less: none pending
    int noteData = 0;

    void playAnim(const std::string& anim, bool force = false);
    void update(double elapsed) override;
};
