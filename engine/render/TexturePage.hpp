#pragma once
// A shared texture that small pictures are packed onto: the page keeps the
// outline of what is taken along its width (a skyline), and a picture goes
// where it sits highest up on it, the leftmost of those; so the room beside a
// tall picture fills with short ones stacked, where rows of fixed height
// would leave it empty. Places are not given back one by one: a page starts
// empty again (`clear`) once none of its pictures is left. It starts small
// and grows, keeping what is on it, when a picture does not fit: its width
// doubles while it is the shorter side, its height by GROW_ROWS at a time.
// Needs a current GL context.
#include <vector>

namespace flx {

struct TexturePage {
    static constexpr int GROW_ROWS = 128;
    // Columns x .. x + width - 1 are taken from row 0 down to row y - 1.
    struct Span {
        int x = 0, y = 0, width = 0;
    };
    unsigned id = 0;
    int width = 0, height = 0;  // of its texture
    std::vector<Span> skyline;  // left to right, side by side
    int live = 0;  // pictures on it
    // Filled again from empty (the next state's pictures on the last one's
    // texture): the frame after which it is cut down to what it holds.
    unsigned long trimAfter = 0;

    // Where a w x h place goes on a page of this size, and takes it; false
    // (nothing taken) when it does not fit.
    bool take(int w, int h, int pageW, int pageH, int& x, int& y);
    // Nothing taken any more.
    void clear() { skyline.clear(); }
    // The size, from this one (or `first` a side, for a page not made yet),
    // that takes a w x h place: at least as wide as it, then the width
    // doubled while it is not the longer side, else GROW_ROWS more rows.
    // False when even `most` a side does not.
    bool sizeFor(int w, int h, int first, int most, int& pageW, int& pageH) const;
    // Makes the texture at this size; false when GL gives none.
    bool make(int pageW, int pageH);
    // The texture made larger, with what is on it; false (the page as it
    // was) when it cannot be. Quads batched from it must be sent first.
    bool grow(int pageW, int pageH);
    // The texture cut down to the least size on the growth grid (from
    // `least` a side) that holds what is taken on it, with what is on it;
    // false when that saves nothing or cannot be done. Quads batched from it
    // must be sent first.
    bool trim(int least);

private:
    // A new texture of pageW x pageH in place of the old one, with the
    // keepW x keepH texels at its corner copied over.
    bool remake(int pageW, int pageH, int keepW, int keepH);
};

}  // namespace flx
