// Where the page packer puts pictures and how large it asks its page to be:
// pure arithmetic, no GL needed.
#include <gtest/gtest.h>

#include "render/TexturePage.hpp"

namespace flx {
namespace {

struct Placed {
    int w, h;
    int x, y;  // where it must go
};

// A short picture goes on the shelf with the least height to spare, beside
// taller ones rather than on a shelf of its own; the last shelf grows taller
// for a picture that fits nowhere else; a picture no shelf has the width for
// starts a new one under the rest.
TEST(TexturePageTest, PicturesGoOnTheShelfWithTheLeastHeightToSpare) {
    const Placed order[] = {
        {300, 200, 0, 0},     // shelf 0, 200 tall
        {100, 50, 300, 0},    // beside it: shelf 0 has the room
        {300, 30, 0, 200},    // too wide for shelf 0: shelf 1, 30 tall
        {100, 20, 300, 200},  // both have room: shelf 1 spares less
        {100, 60, 400, 0},    // taller than shelf 1: shelf 0
        {100, 40, 400, 200},  // fits no shelf's height: the last one grows to 40
        {200, 10, 0, 240},    // no shelf has the width: a new one
    };
    TexturePage page;
    for (const Placed& p : order) {
        SCOPED_TRACE(testing::Message() << p.w << "x" << p.h);
        int x = -1, y = -1;
        ASSERT_TRUE(page.take(p.w, p.h, 512, 512, x, y));
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(y, p.y);
    }
    int x = 0, y = 0;
    EXPECT_FALSE(page.take(100, 300, 512, 512, x, y));  // 250 rows used: no room for 300 more
    EXPECT_EQ(page.shelves.size(), 3u);
    EXPECT_FALSE(page.take(600, 10, 512, 512, x, y));  // wider than the page
}

// A page not made yet starts at the first size, at once as wide as a wider
// picture; then its width doubles while it is not the longer side, and its
// height grows GROW_ROWS at a time; nothing larger than `most` a side.
TEST(TexturePageTest, APageAsksForTheSizeThatTakesThePicture) {
    struct Case {
        int w, h;
        int pageW, pageH;  // what it asks for, or 0 when nothing takes it
    } cases[] = {
        {100, 100, 512, 512},     {1200, 20, 2048, 512}, {100, 600, 1024, 512 + TexturePage::GROW_ROWS},
        {2048, 2048, 2048, 2048}, {2049, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const TexturePage fresh;
        int w = 0, h = 0;
        EXPECT_EQ(fresh.sizeFor(c.w, c.h, 512, 2048, w, h), c.pageW != 0);
        if (c.pageW == 0) continue;
        EXPECT_EQ(w, c.pageW);
        EXPECT_EQ(h, c.pageH);
    }
}

}  // namespace
}  // namespace flx
