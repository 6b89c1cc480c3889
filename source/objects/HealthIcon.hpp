#pragma once
// A character's two-frame health icon (normal, losing) cut from a 150 x 150
// grid under images/icons/; the owner picks the face by setting the frame of
// its single animation, which never advances by itself.
#include <string>

#include "display/FlxSprite.hpp"

class HealthIcon : public flx::FlxSprite {
public:
    flx::Ref<flx::FlxSprite> sprTracker;
    bool isOldIcon = false;
    bool isPlayer = false;
    std::string char_;  // "char" by name: the id loaded now

    explicit HealthIcon(const std::string& character = "bf", bool isPlayer = false);

    void swapOldIcon();
    void changeIcon(const std::string& character);
    std::string getCharacter() const { return char_; }

    void update(double elapsed) override;
};
