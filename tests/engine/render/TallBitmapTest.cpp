// The chart grid and its waveform reach 360 x 10240 pixels at the deepest
// zoom: taller than many GPUs' texture limit, so they must be drawn in tiles.
#include <gtest/gtest.h>

#include "RenderFixture.hpp"

namespace flx::test {
namespace {

using TallBitmapTest = RenderTest;

TEST_F(TallBitmapTest, AChartGridTallerThanTheTextureLimitDrawsWhole) {
    // Below 10240 whatever the GPU allows, so the picture is split in three.
    renderer.setMaxTextureSizeForTesting(4096);
    Image grid(360, 10240, {255, 0, 0, 255});
    for (int y = 4096; y < 10240; ++y)
        for (int x = 0; x < 360; ++x) grid.set(x, y, y < 8192 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255});
    // Shown at 1/160: 360 x 10240 becomes 2.25 x 64; the bands end at 25.6 and 51.2.
    begin(16, 64);
    draw(grid, quad(0, 0, 2.25f, 64));
    finish();
    EXPECT_EQ(renderer.drawCalls(), 3);
    struct Probe {
        int y;
        Rgba want;
    };
    const Probe probes[] = {{2, {255, 0, 0, 255}},  {23, {255, 0, 0, 255}}, {28, {0, 255, 0, 255}},
                            {49, {0, 255, 0, 255}}, {54, {0, 0, 255, 255}}, {62, {0, 0, 255, 255}}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.y);
        EXPECT_TRUE(near(pixel(1, p.y), p.want));
    }
    EXPECT_TRUE(near(pixel(6, 30), {0, 0, 0, 255}));  // nothing past its right edge
}

}  // namespace
}  // namespace flx::test
