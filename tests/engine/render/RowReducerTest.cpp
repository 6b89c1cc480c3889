// Pictures made smaller by factors that are not whole, as their rows come.
#include "render/RowReducer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace flx {
namespace {

struct Reduced {
    std::vector<std::uint8_t> pixels;
    std::vector<int> bands;
};

// `old` (RGBA rows of oldW) fed `feed` rows at a time.
Reduced reduce(const std::vector<std::uint8_t>& old, int oldW, int oldH, int newW, int newH, int band, int feed) {
    Reduced out;
    RowReducer reducer(oldW, oldH, newW, newH, band, [&](const std::uint8_t* rows, int n) {
        out.pixels.insert(out.pixels.end(), rows, rows + static_cast<std::size_t>(n) * newW * 4);
        out.bands.push_back(n);
    });
    for (int y = 0; y < oldH; y += feed)
        reducer.addRows(old.data() + static_cast<std::size_t>(y) * oldW * 4, std::min(feed, oldH - y));
    reducer.finish();
    return out;
}

// Each new pixel averages the area it covers: three pixels into two, each
// new one takes one old pixel and half of the middle one.
TEST(RowReducer, ANewPixelAveragesTheAreaItCovers) {
    const std::vector<std::uint8_t> old = {0, 0, 0, 255, 90, 90, 0, 255, 180, 180, 0, 255};
    const Reduced across = reduce(old, 3, 1, 2, 1, 8, 1);
    EXPECT_EQ(across.pixels, (std::vector<std::uint8_t>{30, 30, 0, 255, 150, 150, 0, 255}));
    // The same down a column.
    const Reduced down = reduce(old, 1, 3, 1, 2, 8, 2);
    EXPECT_EQ(down.pixels, across.pixels);
}

// Over sizes and bands: every new row comes once, in bands of the size asked
// (the last may be short), a picture of one colour stays that colour, and
// the picture's sum of each channel is kept.
TEST(RowReducer, EveryRowComesOnceAndNothingIsLostOrMade) {
    struct Case {
        int oldW, oldH, newW, newH, band, feed;
    };
    for (const Case& c : {Case{100, 90, 90, 81, 64, 64}, Case{311, 257, 280, 231, 16, 7},
                          Case{64, 64, 63, 1, 4, 64}, Case{17, 33, 9, 17, 5, 1}, Case{8, 8, 8, 8, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.oldW << "x" << c.oldH << " -> " << c.newW << "x" << c.newH);
        std::vector<std::uint8_t> flat(static_cast<std::size_t>(c.oldW) * c.oldH * 4);
        for (std::size_t i = 0; i < flat.size(); i += 4) {
            flat[i] = 40, flat[i + 1] = 200, flat[i + 2] = 7, flat[i + 3] = 128;
        }
        const Reduced same = reduce(flat, c.oldW, c.oldH, c.newW, c.newH, c.band, c.feed);
        ASSERT_EQ(same.pixels.size(), static_cast<std::size_t>(c.newW) * c.newH * 4);
        for (std::size_t i = 0; i < same.pixels.size(); i += 4)
            ASSERT_EQ((std::vector<int>{same.pixels[i], same.pixels[i + 1], same.pixels[i + 2], same.pixels[i + 3]}),
                      (std::vector<int>{40, 200, 7, 128}));
        int rows = 0;
        for (std::size_t i = 0; i < same.bands.size(); ++i) {
            rows += same.bands[i];
            if (i + 1 < same.bands.size()) {
                EXPECT_EQ(same.bands[i], c.band);
            }
        }
        EXPECT_EQ(rows, c.newH);

        std::vector<std::uint8_t> noisy(flat.size());
        std::uint32_t seed = 12345;
        double oldSum = 0;
        for (auto& b : noisy) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
            oldSum += b;
        }
        const Reduced r = reduce(noisy, c.oldW, c.oldH, c.newW, c.newH, c.band, c.feed);
        double newSum = 0;
        for (std::uint8_t b : r.pixels) newSum += b;
        const double area = static_cast<double>(c.oldW) * c.oldH / (static_cast<double>(c.newW) * c.newH);
        // Each new value is rounded by half a step at most.
        EXPECT_NEAR(newSum * area, oldSum, 0.5 * area * static_cast<double>(r.pixels.size()));
    }
}

}  // namespace
}  // namespace flx
