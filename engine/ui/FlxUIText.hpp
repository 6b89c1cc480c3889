#pragma once
// A text of the UI widgets (labels, headers).
#include "display/FlxText.hpp"

namespace flx {

class FlxUIText : public FlxText {
public:
    explicit FlxUIText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = {},
                       int size = 8, bool embeddedFont = true)
        : FlxText(x, y, fieldWidth, text, size, embeddedFont) {}

    std::string name;
};

}  // namespace flx
