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

// A picture goes where its top edge is highest up on the outline of what is
// taken, the leftmost of those; what it covers of a lower part of the outline
// is given up.
TEST(TexturePageTest, PicturesGoWhereTheyEndHighestUp) {
    const Placed order[] = {
        {300, 200, 0, 0},    // the corner
        {100, 50, 300, 0},   // beside it, at the top
        {300, 30, 0, 200},   // too wide beside it: under it
        {100, 20, 400, 0},   // the top row still has room
        {100, 60, 400, 20},  // under that: 20 rows down beats 50
        {200, 10, 300, 80},  // across the two columns, under the lower one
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
    EXPECT_FALSE(page.take(300, 300, 512, 512, x, y));  // 230 rows taken under any 300 columns
    EXPECT_FALSE(page.take(600, 10, 512, 512, x, y));   // wider than the page
    EXPECT_FALSE(page.take(10, 600, 512, 512, x, y));   // taller than the page
    EXPECT_TRUE(page.take(300, 280, 512, 512, x, y));
    EXPECT_EQ(y, 230);
}

// The room beside a tall picture takes short ones stacked, down to its foot
// (rows as tall as it would have held one row of them); a page made wider
// has its new columns free from the top.
TEST(TexturePageTest, ShortPicturesStackBesideATallOne) {
    TexturePage page;
    int x = -1, y = -1;
    ASSERT_TRUE(page.take(100, 500, 512, 512, x, y));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(page.take(100, 100, 512, 512, x, y));
        EXPECT_EQ(x, 100 + 100 * (i % 4));
        EXPECT_EQ(y, 100 * (i / 4));
    }
    EXPECT_FALSE(page.take(100, 100, 512, 512, x, y));
    ASSERT_TRUE(page.take(100, 100, 1024, 512, x, y));
    EXPECT_EQ(x, 500);  // the old width's last 12 columns, and new ones
    EXPECT_EQ(y, 0);
}

// A page not made yet starts at the first size, at once as wide as a wider
// picture and as tall as a taller one (not first widened for nothing); then
// its width doubles while it is not the longer side, and its height grows
// GROW_ROWS at a time; nothing larger than `most` a side.
TEST(TexturePageTest, APageAsksForTheSizeThatTakesThePicture) {
    struct Case {
        int w, h;
        int pageW, pageH;  // what it asks for, or 0 when nothing takes it
    } cases[] = {
        {100, 100, 512, 512},
        {1200, 20, 2048, 512},
        {100, 600, 512, 512 + TexturePage::GROW_ROWS},
        {600, 600, 1024, 512 + TexturePage::GROW_ROWS},
        {2048, 2048, 2048, 2048},
        {2049, 10, 0, 0},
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
