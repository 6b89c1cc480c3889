/*
 * Checks how font files are opened and shared, and how big and how opaque the rendered lines are.
 */
#include <gtest/gtest.h>

#include "platform/FontRasterizer.hpp"

namespace flx {
namespace {

// The tests need this font installed at this path; without it their ASSERT_TRUE stops them.
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontRasterizer, SharedPerPathAndSizeAndNullForNonFonts) {
    auto a = FontRasterizer::open(kSans, 20);
    ASSERT_TRUE(a);
    EXPECT_EQ(FontRasterizer::open(kSans, 20), a);
    EXPECT_NE(FontRasterizer::open(kSans, 21), a);
    EXPECT_FALSE(FontRasterizer::open("/nonexistent/font.ttf", 20));
    EXPECT_FALSE(FontRasterizer::open(QUORVEL_SOURCE_DIR "/CMakeLists.txt", 20));
}

TEST(FontRasterizer, OutlineGrowsTheLineOnEverySide) {
    auto f = FontRasterizer::open(kSans, 24);
    ASSERT_TRUE(f);
    RasterLine plain = f->render("Ag", 0xFFFFFFFF);
    RasterLine outlined = f->render("Ag", 0xFF000000, 3);
    ASSERT_GT(plain.width, 0);
    EXPECT_EQ(plain.width, f->measure("Ag"));
    // An outline of 3 adds 3 pixels on both sides, so 6 to the width and, below, 6 to the height.
    EXPECT_EQ(outlined.width, plain.width + 6);
    EXPECT_EQ(outlined.height, plain.height + 6);
    EXPECT_EQ(f->render("Ag", 0xFFFFFFFF).width, plain.width) << "the outline is switched off again";
    EXPECT_EQ(f->render("", 0xFFFFFFFF).width, 0);

    // The colour's alpha scales the coverage.
    RasterLine half = f->render("Ag", 0x80FFFFFF);
    int maxA = 0;
    // Each pixel takes four bytes with alpha last, so the walk starts at 3. The highest alpha
    // belongs to a fully covered pixel and should match the colour's 0x80, which is 128.
    for (std::size_t i = 3; i < half.rgba.size(); i += 4) maxA = std::max<int>(maxA, half.rgba[i]);
    EXPECT_NEAR(maxA, 128, 1);
}

}  // namespace
}  // namespace flx
