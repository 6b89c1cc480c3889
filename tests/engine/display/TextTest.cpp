#include <gtest/gtest.h>

#include "display/FlxText.hpp"

namespace flx {
namespace {

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Columns holding any pixel that is not fully transparent.
std::pair<int, int> inkColumns(const BitmapData& b) {
    int lo = b.width, hi = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if ((b.getPixel32(x, y) >> 24) != 0) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

int countPixels(const BitmapData& b, bool (*pred)(FlxColor)) {
    int n = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) n += pred(b.getPixel32(x, y));
    return n;
}

TEST(TextLayout, AutomaticWidthFollowsTheTextAndLinesStack) {
    FlxText one(0, 0, 0, "Hello", 16);
    one.setFont(kSans);
    FlxText longer(0, 0, 0, "Hello there", 16);
    longer.setFont(kSans);
    EXPECT_GT(longer.width, one.width + 20);
    EXPECT_EQ(one.width, std::ceil(one.textWidth()) + 4);

    FlxText two(0, 0, 0, "Hello\nthere", 16);
    two.setFont(kSans);
    ASSERT_EQ(two.lines().size(), 2u);
    auto font = FontRasterizer::open(kSans, 16);
    ASSERT_TRUE(font);
    EXPECT_EQ(two.height, 2 * font->lineHeight() + 4);
    EXPECT_EQ(one.height, font->lineHeight() + 4);
    EXPECT_EQ(two.frameHeight, two.height);
}

TEST(TextLayout, FieldWidthFixesTheWidthAndWrapsWords) {
    FlxText t(0, 0, 120, "the quick brown fox jumps over the lazy dog", 16);
    t.setFont(kSans);
    EXPECT_EQ(t.width, 120);
    ASSERT_GT(t.lines().size(), 2u);
    auto font = FontRasterizer::open(kSans, 16);
    std::string joined;
    for (const auto& l : t.lines()) {
        EXPECT_LE(font->measure(l), 116) << l;
        EXPECT_NE(l.front(), ' ') << "a wrapped line starts with a word";
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dog");

    // One word wider than the field is cut between letters.
    t.setText("abcdefghijklmnopqrstuvwxyz");
    ASSERT_GT(t.lines().size(), 1u);
    for (const auto& l : t.lines()) EXPECT_LE(font->measure(l), 116) << l;
}

TEST(TextLayout, TabsAreBlank) {
    FlxText tab(0, 0, 0, "\t\t\t", 20);
    tab.setFont(kMono);
    FlxText spaces(0, 0, 0, "   ", 20);
    spaces.setFont(kMono);
    EXPECT_EQ(tab.width, spaces.width);
    tab.regenGraphic();
    EXPECT_EQ(inkColumns(*tab.pixels()).second, -1) << "a tab leaves no mark";
}

TEST(TextLayout, AlignmentPlacesLinesInTheField) {
    struct Case {
        FlxTextAlign align;
        int minLeft, maxLeft;
    };
    for (const Case& c : {Case{FlxTextAlign::LEFT, 0, 6}, Case{FlxTextAlign::CENTER, 85, 100},
                          Case{FlxTextAlign::RIGHT, 170, 200}}) {
        FlxText t(0, 0, 200, "ab", 16);
        t.setFormat(kSans, 16, FlxColors::WHITE, c.align);
        t.regenGraphic();
        int left = inkColumns(*t.pixels()).first;
        EXPECT_GE(left, c.minLeft) << int(c.align);
        EXPECT_LE(left, c.maxLeft) << int(c.align);
    }
    EXPECT_EQ(flxTextAlignFromString("Center"), FlxTextAlign::CENTER);
    EXPECT_EQ(flxTextAlignFromString("nonsense"), FlxTextAlign::LEFT);
}

TEST(TextLayout, OutlineSurroundsTheLettersInTheBorderColour) {
    auto opaqueWhite = [](FlxColor c) { return (c >> 24) > 200 && (c & 0xFFFFFF) > 0xF0F0F0; };
    auto darkInk = [](FlxColor c) { return (c >> 24) > 200 && (c & 0xFFFFFF) < 0x202020; };
    FlxText plain(0, 0, 0, "HI", 32);
    plain.setFormat(kSans, 32, FlxColors::WHITE);
    plain.regenGraphic();
    FlxText outlined(0, 0, 0, "HI", 32);
    outlined.setFormat(kSans, 32, FlxColors::WHITE, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                       FlxColors::BLACK);
    outlined.setBorderSize(2);
    outlined.regenGraphic();
    EXPECT_EQ(countPixels(*plain.pixels(), darkInk), 0);
    EXPECT_GT(countPixels(*outlined.pixels(), darkInk), 50);
    EXPECT_GT(countPixels(*outlined.pixels(), opaqueWhite), 50) << "the letters stay on top";
}

TEST(TextLayout, ColourIsTheLettersNotATint) {
    FlxText t(0, 0, 0, "H", 24);
    t.setFormat(kSans, 24, 0xFFFF0000);
    t.regenGraphic();
    auto red = [](FlxColor c) { return (c >> 24) == 255 && c == 0xFFFF0000; };
    EXPECT_GT(countPixels(*t.pixels(), red), 20);
}

TEST(TextRaster, PixelsAreMadeAgainOnlyAfterAChange) {
    FlxText t(0, 0, 0, "score: 0", 20);
    t.setFont(kSans);
    t.regenGraphic();
    const int first = t.rasterCount();

    t.setText("score: 0");
    t.setFormat(kSans, 20, FlxColors::WHITE);
    t.regenGraphic();
    EXPECT_EQ(t.rasterCount(), first) << "same text and format";

    t.setText("score: 1");
    t.setText("score: 2");
    EXPECT_EQ(t.rasterCount(), first) << "not before the pixels are needed";
    t.regenGraphic();
    t.regenGraphic();
    EXPECT_EQ(t.rasterCount(), first + 1) << "two changes, one rasterisation";

    t.color = 0xFF00FF00;
    t.regenGraphic();
    EXPECT_EQ(t.rasterCount(), first + 2);
    t.setBorderStyle(FlxTextBorderStyle::OUTLINE, FlxColors::BLACK, 2);
    t.regenGraphic();
    EXPECT_EQ(t.rasterCount(), first + 3);
}

TEST(TextFonts, NamesPathsAndUnknownFonts) {
    FlxFontRegistry::registerFont("Mono Test", kMono);
    FlxText byName(0, 0, 0, "iiii", 20), byPath(0, 0, 0, "iiii", 20), unknown(0, 0, 0, "iiii", 20);
    byName.setFont("Mono Test");
    byPath.setFont(kMono);
    unknown.setFont("assets/fonts/missing.ttf");
    EXPECT_EQ(byName.width, byPath.width);
    EXPECT_GT(byName.width, unknown.width) << "monospace i is wider than the default font's";
    EXPECT_GT(unknown.width, 4) << "the default font stands in";
    FlxFontRegistry::unregisterFont("Mono Test");
}

TEST(TextRaster, EmptyTextHasOneLineOfHeight) {
    FlxText t(0, 0, 400, "", 32);
    t.setFont(kSans);
    auto font = FontRasterizer::open(kSans, 32);
    EXPECT_EQ(t.width, 400);
    EXPECT_EQ(t.height, font->lineHeight() + 4);
    t.regenGraphic();
    EXPECT_EQ(inkColumns(*t.pixels()).second, -1);
}

}  // namespace
}  // namespace flx
