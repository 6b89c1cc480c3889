#pragma once
// A shared texture that small pictures are packed onto, shelf by shelf, left
// to right; a shelf is as tall as the tallest picture on it. Places are not
// given back one by one: a page starts empty again once none of its
// pictures is left. It starts small and doubles its width or height, keeping
// what is on it, when a picture does not fit. Needs a current GL context.

namespace flx {

struct TexturePage {
    unsigned id = 0;
    int width = 0, height = 0;  // of its texture
    int shelfX = 0, shelfY = 0, shelfH = 0;
    int live = 0;  // pictures on it

    // Whether a w x h place fits in a page of this size (on the open shelf or
    // a new one under it), moving to a new shelf if that is where it fits.
    bool fits(int w, int h, int pageW, int pageH);
    // The size, from this one (or `first` a side, for a page not made yet),
    // that takes a w x h place: at least as wide as it, then doubling the
    // shorter side (the width of a square), so a page stays about square.
    // False when even `most` a side does not.
    bool sizeFor(int w, int h, int first, int most, int& pageW, int& pageH) const;
    // Makes the texture at this size; false when GL gives none.
    bool make(int pageW, int pageH);
    // The texture made larger, with what is on it; false (the page as it
    // was) when it cannot be. Quads batched from it must be sent first.
    bool grow(int pageW, int pageH);
};

// An empty RGBA texture, linear and clamped at its edges; 0 when GL gives none.
unsigned newRgbaTexture(int width, int height);
// Copies the w x h texels of texture `from` at (x, y) to the corner of
// texture `to`, on the GPU; false when `from` cannot be read.
bool copyTexels(unsigned from, int x, int y, int w, int h, unsigned to);

}  // namespace flx
