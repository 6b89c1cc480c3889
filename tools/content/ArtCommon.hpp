#pragma once
// Shared look of the pack: lane colours, the arrow shape, glyph rendering.
#include <array>
#include <string>

#include "Canvas.hpp"

namespace content {

constexpr double kPi = 3.14159265358979323846;

// Lane order 0..3 = left, down, up, right.
extern const std::array<const char*, 4> kLaneColourNames;  // purple blue green red
extern const std::array<const char*, 4> kLaneDirNames;     // LEFT DOWN UP RIGHT
Rgba laneColour(int lane);
double laneRotation(int lane);  // radians; the arrow shape points up at 0

// The arrow pointing up, centred on (0, 0), about 128 units across.
Contour arrowShape(double scale = 1.0);

// Draws an arrow of the given body colour centred at (cx, cy).
void drawArrow(Canvas& c, double cx, double cy, double size, double rotation, Rgba body, Rgba outline,
               double outlineWidth, double highlight = 0.35);

// Renders text with a DejaVu face into a fresh canvas sized to the text.
// The glyph pixels are white with coverage as alpha; colour them afterwards.
Canvas renderText(const std::string& text, double pixelHeight, bool bold, bool mono = false);
// Colours a white-alpha text canvas with a vertical gradient and adds an outline.
Canvas styleText(const Canvas& glyphs, Rgba top, Rgba bottom, Rgba outline, int outlineWidth);

}  // namespace content
