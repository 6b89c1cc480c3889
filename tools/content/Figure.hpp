#pragma once
// The figures of the character recipes, for pictures other than their own
// sheets: dialogue portraits and cut-scene frames.
#include "Canvas.hpp"
#include "Recipe.hpp"

namespace content {

constexpr int kFigureW = 320, kFigureH = 420;

// A pose and face of a figure; the defaults stand at rest, smiling.
struct Pose {
    double lean = 0, dx = 0, dy = 0, squash = 1;
    double armL = 0.28, armR = 0.28, foreL = 0.15, foreR = 0.15;
    double headTilt = 0, lookX = 0, lookY = 0;
    int mouth = 0;  // 0 smile, 1 open, 2 wide, 3 "o", 4 frown, 5 flat
    int eyes = 0;   // 0 open, 1 happy-closed, 2 wide, 3 crosses, 4 sad
    double legSpread = 0.16;
    Rgba tint{1, 1, 1, 1};
    double tintAmount = 0;
    double hairWind = 0;
    double alpha = 1;
    double glow = 0;   // a halo behind the figure
    double flash = 0;  // a muzzle flash at the right hand
};

// The figure of a character recipe standing on its feet (no speaker, no pixel
// look), on a kFigureW x kFigureH canvas; outer places it on a canvas of
// another size, e.g. a scaled close-up.
Canvas drawRecipeFigure(const Recipe& r, const Pose& p, int canvasW = kFigureW, int canvasH = kFigureH,
                        const Xform& outer = {});
// The centre of the figure's head on that canvas, and its radius.
Pt figureHead(const Recipe& r, double* radius);

}  // namespace content
