#pragma once
// A text that follows a sprite: its position (plus xAdd, yAdd), angle and alpha.
#include "display/FlxText.hpp"

class AttachedFlxText : public flx::FlxText {
public:
    explicit AttachedFlxText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = {},
                             int size = 8, bool embeddedFont = true);

    flx::Ref<flx::FlxSprite> sprTracker;
    double xAdd = 0;
    double yAdd = 0;

    void update(double elapsed) override;
};
