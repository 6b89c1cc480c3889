#pragma once
// Bitmap-font text that every frame moves to its tracker's position plus an
// offset (position only: alpha, angle and visibility stay its own).
#include <string>

#include "objects/Alphabet.hpp"

class AttachedText : public Alphabet {
public:
    double offsetX = 0;
    double offsetY = 0;
    flx::Ref<flx::FlxSprite> sprTracker;
    bool isAlt = false;  // shows an alternative key; read by its users

    explicit AttachedText(const std::string& text = "", double offsetX = 0, double offsetY = 0,
                          bool bold = false);

    void update(double elapsed) override;
};
