// A mostly transparent picture held as the blocks of it that show.
#include "render/SparsePicture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace flx {
namespace {

struct Picture {
    int w, h;
    std::vector<std::uint8_t> rgba;
    Picture(int width, int height) : w(width), h(height), rgba(static_cast<std::size_t>(width) * height * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

std::set<std::pair<int, int>> shownBlocks(Picture& p, int block, int maxSize, int& texW, int& texH) {
    BlockCoverage cover(p.w, p.h, block);
    for (int y = 0; y < p.h; y += 5) cover.addRows(p.at(0, y), y, std::min(5, p.h - y));
    std::set<std::pair<int, int>> shown;
    for (const SparseBlock& b : cover.layout(maxSize, 0, texW, texH)) shown.insert({b.x / block, b.y / block});
    return shown;
}

// A block shows when a pixel in it or in the texel around it does; the
// places of the blocks in the texture do not overlap and fit in it.
TEST(SparsePicture, TheBlocksThatShowAreThoseFilteringWouldRead) {
    Picture p(100, 70);     // blocks of 16: 7 x 5, the last ones short
    p.at(20, 20)[3] = 1;    // inside block (1, 1)
    p.at(47, 5)[3] = 255;   // at block (2, 0)'s right edge: (3, 0) reads it too
    p.at(99, 64)[3] = 9;    // at block (6, 4)'s top edge: (6, 3) reads it too
    int texW = 0, texH = 0;
    EXPECT_EQ(shownBlocks(p, 16, 4096, texW, texH),
              (std::set<std::pair<int, int>>{{1, 1}, {2, 0}, {3, 0}, {6, 3}, {6, 4}}));
    EXPECT_EQ(texW, 3 * 18);
    EXPECT_EQ(texH, 2 * 18);

    BlockCoverage cover(p.w, p.h, 16);
    cover.addRows(p.rgba.data(), 0, p.h);
    std::set<std::pair<int, int>> places;
    for (const SparseBlock& b : cover.layout(4096, 0, texW, texH)) {
        EXPECT_TRUE(places.insert({b.texX, b.texY}).second);
        EXPECT_GE(b.texX, 1);
        EXPECT_GE(b.texY, 1);
        EXPECT_LE(b.texX + 17, texW);
        EXPECT_LE(b.texY + 17, texH);
    }
    // Nothing that shows, or no room: no layout.
    Picture empty(100, 70);
    EXPECT_TRUE(shownBlocks(empty, 16, 4096, texW, texH).empty());
    EXPECT_TRUE(shownBlocks(p, 16, 40, texW, texH).empty());
}

// Each block comes with its neighbours' texels around it (the picture's own
// edge texels repeated at its edges), whatever bands the rows come in.
TEST(SparsePicture, EachBlockComesWithTheTexelsAroundIt) {
    Picture p(150, 70);  // blocks of 64: 3 x 2, the last column and row short
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            std::uint8_t* px = p.at(x, y);
            px[0] = static_cast<std::uint8_t>(x), px[1] = static_cast<std::uint8_t>(y), px[2] = 7, px[3] = 255;
        }
    BlockCoverage cover(p.w, p.h, 64);
    cover.addRows(p.rgba.data(), 0, p.h);
    int texW = 0, texH = 0;
    const std::vector<SparseBlock> blocks = cover.layout(4096, 0, texW, texH);
    ASSERT_EQ(blocks.size(), 6u);
    for (int feed : {1, 7, 64, 70}) {
        SCOPED_TRACE(feed);
        int seen = 0;
        BlockAssembler assembler(p.w, p.h, 64, blocks, [&](const SparseBlock& b, const std::uint8_t* pixels) {
            ++seen;
            for (int y = -1; y <= b.h; ++y)
                for (int x = -1; x <= b.w; ++x) {
                    const int sx = std::clamp(b.x + x, 0, p.w - 1), sy = std::clamp(b.y + y, 0, p.h - 1);
                    const std::uint8_t* got = pixels + (static_cast<std::size_t>(y + 1) * (b.w + 2) + x + 1) * 4;
                    ASSERT_EQ(got[0], sx) << b.x << "," << b.y << " at " << x << "," << y;
                    ASSERT_EQ(got[1], sy) << b.x << "," << b.y << " at " << x << "," << y;
                }
        });
        for (int y = 0; y < p.h; y += feed) assembler.addRows(p.at(0, y), std::min(feed, p.h - y));
        EXPECT_EQ(seen, 6);
    }
}

}  // namespace
}  // namespace flx
