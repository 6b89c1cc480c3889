#pragma once
// A shared texture that small pictures are packed onto: the page keeps the
// outline of what is taken along its width (a skyline), and a picture goes
// where it sits highest up on it, the leftmost of those; so the room beside a
// tall picture fills with short ones stacked, where rows of fixed height
// would leave it empty. Places are not given back one by one: a page starts
// empty again (`clear`) once none of its pictures is left, and those left on
// it after others went are packed anew (`pack`) on a smaller one. It starts
// small, at once as wide and as tall as a larger picture, and grows, keeping
// what is on it, when a picture does not fit: its width doubles while it is
// the shorter side, its height by GROW_ROWS at a time.
// Needs a current GL context.
#include <vector>

namespace flx {

struct TexturePage {
    static constexpr int GROW_ROWS = 128;
    // A page of block-compressed sheets (DXT5) instead of RGBA pictures:
    // made at its first place's size, grown GROW_ROWS at a time along one
    // side or the other; places are whole 4 x 4 blocks, so every corner
    // stays on the block grid.
    bool compressed = false;
    // Columns x .. x + width - 1 are taken from row 0 down to row y - 1.
    struct Span {
        int x = 0, y = 0, width = 0;
    };
    unsigned id = 0;
    int width = 0, height = 0;  // of its texture
    std::vector<Span> skyline;  // left to right, side by side
    int live = 0;  // pictures on it
    const void* group = nullptr;  // whose pictures it takes (see FlxRenderer::setPageGroup)
    // The white texel fills sample (inside a 3 x 3 white place): taken when
    // the texture is made.
    int whiteX = -1, whiteY = -1;
    static constexpr int WHITE_PLACE = 3;
    // Left by some of its pictures: the frame after which it is packed
    // anew, cut down to what it holds then.
    unsigned long trimAfter = 0;

    // Where a w x h place goes on a page of this size, and takes it; false
    // (nothing taken) when it does not fit.
    bool take(int w, int h, int pageW, int pageH, int& x, int& y);
    // Nothing taken any more.
    void clear() { skyline.clear(); }
    // The size, from this one (or `first` a side, for a page not made yet),
    // that takes a w x h place: at least as wide and as tall as it, then the
    // width doubled while it is not the longer side, else GROW_ROWS more rows.
    // False when even `most` a side does not.
    bool sizeFor(int w, int h, int first, int most, int& pageW, int& pageH) const;
    // A w x h place and its corner on the page.
    struct Place {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // Where these places go, in this order, on the least page of the growth
    // grid (from `least` a side, at once as wide as the widest and as tall
    // as the tallest, at most `most`) that takes them all: its size, and
    // each place's corner; false when none does. The outline becomes theirs;
    // the texture is not touched.
    bool pack(std::vector<Place>& places, int least, int most, int& pageW, int& pageH);
    // For a compressed page: the least size, from this one grown along one
    // side in GROW_ROWS steps (a new page: the place's own size), that takes
    // a w x h place (whole blocks); false when none up to `most` does.
    bool sizeForBlocks(int w, int h, int most, int& pageW, int& pageH) const;
    // Makes the texture at this size; false when GL gives none.
    bool make(int pageW, int pageH);
    // The texture made larger, with what is on it; false (the page as it
    // was) when it cannot be. Quads batched from it must be sent first.
    bool grow(int pageW, int pageH);

private:
    // A new texture of pageW x pageH in place of the old one, with the
    // keepW x keepH texels at its corner copied over.
    bool remake(int pageW, int pageH, int keepW, int keepH);
};

}  // namespace flx
