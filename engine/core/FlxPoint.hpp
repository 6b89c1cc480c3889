/*
 * Defines points, rectangles, packed colours and axis choices as plain data with no ownership.
 * Points and rectangles start at zero and compare member by member, exactly, so results of rounded
 * arithmetic may differ where they look equal.
 */
#pragma once
// Plain value types shared by every module.
#include <cstdint>

namespace flx {

struct FlxPoint {
    double x = 0;
    double y = 0;
    FlxPoint() = default;
    FlxPoint(double x_, double y_) : x(x_), y(y_) {}
    void set(double x_, double y_) {
        x = x_;
        y = y_;
    }
    bool operator==(const FlxPoint&) const = default;
};

struct FlxRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    FlxRect() = default;
    FlxRect(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}
    bool operator==(const FlxRect&) const = default;
};

// 0xAARRGGBB, as the framework's colours.
using FlxColor = std::uint32_t;
namespace FlxColors {
// Alpha is the top byte: zero here, 0xFF in the colours below, so a bare 0xRRGGBB value would have
// zero alpha.
inline constexpr FlxColor TRANSPARENT = 0x00000000;
inline constexpr FlxColor WHITE = 0xFFFFFFFF;
inline constexpr FlxColor BLACK = 0xFF000000;
inline constexpr FlxColor GRAY = 0xFF808080;
inline constexpr FlxColor RED = 0xFFFF0000;
inline constexpr FlxColor GREEN = 0xFF008000;
inline constexpr FlxColor LIME = 0xFF00FF00;
inline constexpr FlxColor BLUE = 0xFF0000FF;
inline constexpr FlxColor YELLOW = 0xFFFFFF00;
inline constexpr FlxColor ORANGE = 0xFFFFA500;
inline constexpr FlxColor CYAN = 0xFF00FFFF;
inline constexpr FlxColor MAGENTA = 0xFFFF00FF;
inline constexpr FlxColor PURPLE = 0xFF800080;
inline constexpr FlxColor PINK = 0xFFFFC0CB;
inline constexpr FlxColor BROWN = 0xFF8B4513;
}  // namespace FlxColors

// The values combine as bits: X | Y is 1 | 2 = 3, which is XY.
enum class FlxAxes { X = 1, Y = 2, XY = 3 };

}  // namespace flx
