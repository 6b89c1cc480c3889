#include "render/TextureCompression.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderFixture.hpp"

namespace flx::test {
namespace {

// The colour half of a DXT block decoded: the 16 pixels' RGB.
std::array<Rgba, 16> decodeColours(const std::uint8_t* block) {
    auto rgb = [](unsigned c) {
        return Rgba{static_cast<int>(((c >> 11) & 31) * 255 / 31), static_cast<int>(((c >> 5) & 63) * 255 / 63),
                    static_cast<int>((c & 31) * 255 / 31), 255};
    };
    const unsigned c0 = block[0] | (block[1] << 8), c1 = block[2] | (block[3] << 8);
    const Rgba a = rgb(c0), b = rgb(c1);
    const Rgba palette[4] = {a, b, {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 255},
                             {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 255}};
    std::array<Rgba, 16> out{};
    const unsigned bits = block[4] | (block[5] << 8) | (block[6] << 16) | (unsigned(block[7]) << 24);
    for (int i = 0; i < 16; ++i) out[static_cast<std::size_t>(i)] = palette[(bits >> (2 * i)) & 3];
    return out;
}

::testing::AssertionResult nearColour(Rgba got, Rgba want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

TEST(TextureCompression, BlocksCoverThePictureAndOpaqueOnesDropAlpha) {
    struct Case {
        int w, h, alpha;
        bool opaque;
        std::size_t bytes;
    } cases[] = {
        {1, 1, 255, true, 8},     {5, 3, 255, true, 2 * 8},  {8, 8, 255, true, 4 * 8},
        {8, 8, 254, false, 4 * 16}, {9, 5, 0, false, 3 * 2 * 16},
    };
    for (const Case& c : cases) {
        Image img(c.w, c.h, {10, 200, 30, c.alpha});
        const CompressedPicture p = compressPicture(img.rgba.data(), c.w, 0, 0, c.w, c.h);
        EXPECT_EQ(p.opaque, c.opaque) << c.w << "x" << c.h;
        EXPECT_EQ(p.blocks.size(), c.bytes) << c.w << "x" << c.h;
        EXPECT_EQ(compressedSize(c.w, c.h, c.opaque), c.bytes);
    }
}

// Half a block seen, in two colours, half transparent black: the seen half
// keeps its colours (fitted together with the black, the block's two
// colours would run through the dark and miss them).
TEST(TextureCompression, TransparentPixelsDoNotPullTheVisibleOnesAstray) {
    const Rgba orange{200, 110, 40, 255}, pale{235, 225, 170, 255};
    Image img(4, 4, {0, 0, 0, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) img.set(x, y, y < 2 ? orange : pale);
    const CompressedPicture p = compressPicture(img.rgba.data(), 4, 0, 0, 4, 4);
    ASSERT_FALSE(p.opaque);
    const auto colours = decodeColours(p.blocks.data() + 8);  // after the alpha half
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE(nearColour(colours[y * 4 + x], y < 2 ? orange : pale, 12)) << x << "," << y;
}

// A region of a larger picture (one tile of it) reads that region only.
TEST(TextureCompression, ARegionReadsOnlyItsOwnPixels) {
    Image img(16, 8, {0, 0, 255, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) img.set(x, y, {255, 255, 0, 255});
    const CompressedPicture p = compressPicture(img.rgba.data(), 16, 8, 0, 8, 8);
    ASSERT_TRUE(p.opaque);
    for (std::size_t b = 0; b < p.blocks.size(); b += 8)
        for (const Rgba& c : decodeColours(p.blocks.data() + b)) EXPECT_TRUE(nearColour(c, {255, 255, 0, 255}, 8));
}

// Handed over in bands, a picture compresses to the same blocks as whole,
// whatever its size, alpha or band height.
TEST(TextureCompression, APictureHandedOverInBandsCompressesAsWhole) {
    struct Case {
        int w, h, band;
        bool opaque;
    } cases[] = {{37, 29, 4, true},  {37, 29, 8, false}, {64, 64, 64, false},
                 {5, 130, 64, true}, {300, 7, 4, false}, {1, 1, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in bands of " +
                     std::to_string(c.band));
        Image img(c.w, c.h, {0, 0, 0, 0});
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                img.set(x, y,
                        {(x * 53 + y * 7) % 256, (x * 3 + y * 41) % 256, (x ^ y) % 256,
                         c.opaque           ? 255
                         : (x * y) % 3 == 0 ? 0
                                            : (x + y) * 9 % 256});
        const CompressedPicture whole = compressPicture(img.rgba.data(), c.w, 0, 0, c.w, c.h);
        // The sink's DXT5 blocks, in place; the colour halves when opaque.
        std::vector<std::uint8_t> dxt5(compressedSize(c.w, c.h, false));
        const std::size_t rowBytes = static_cast<std::size_t>((c.w + 3) / 4) * 16;
        PictureCompressor bands(c.w, c.h, [&](const std::uint8_t* blocks, int blockRow, int blockRows) {
            std::copy(blocks, blocks + blockRows * rowBytes,
                      dxt5.begin() + static_cast<long>(blockRow * rowBytes));
        });
        for (int y = 0; y < c.h; y += c.band)
            bands.addRows(img.rgba.data() + static_cast<std::size_t>(y) * c.w * 4, std::min(c.band, c.h - y));
        const CompressedPicture streamed = bands.finish();
        EXPECT_EQ(streamed.opaque, whole.opaque);
        if (whole.opaque) {
            EXPECT_TRUE(streamed.blocks == whole.blocks);
        } else {
            EXPECT_TRUE(streamed.blocks.empty());
            EXPECT_TRUE(dxt5 == whole.blocks);
        }
    }
}

using CompressedTextureTest = RenderTest;

// A sheet of 16 frames, 256 x 256 each, in four colours on transparent
// ground; every frame shows a square of its colour.
Image sheet() {
    Image img(1024, 1024, {0, 0, 0, 0});
    const Rgba colours[4] = {{230, 30, 30, 255}, {30, 200, 60, 255}, {40, 60, 220, 255}, {240, 220, 40, 255}};
    for (int f = 0; f < 16; ++f)
        for (int y = 32; y < 224; ++y)
            for (int x = 32; x < 224; ++x) img.set((f % 4) * 256 + x, (f / 4) * 256 + y, colours[f % 4]);
    return img;
}

TEST_F(CompressedTextureTest, SheetsOfFramesAreCompressedAndDrawAsBefore) {
    if (!renderer.textureCompression()) GTEST_SKIP() << "no S3TC on this GPU";
    renderer.setTexturePages(false);  // a sheet on a texture of its own
    FilePixels pixels(sheet());
    auto frameOf = [&](int f) {
        const float u = (f % 4) / 4.0f, v = (f / 4) / 4.0f;
        begin(200, 200);
        const auto q = quad(0, 0, 200, 200, 1, 1, 1, 1, u, v, u + 0.25f, v + 0.25f);
        renderer.drawQuad(pixels.source(), nullptr, BlendMode::Normal, q.data());
        finish();
    };
    frameOf(5);
    // One byte a pixel (it has alpha), against four.
    EXPECT_EQ(renderer.textureBytes(), std::size_t(1024) * 1024);
    EXPECT_TRUE(near(pixel(100, 100), {30, 200, 60, 255}, 8));
    EXPECT_TRUE(near(pixel(4, 4), {0, 0, 0, 255}, 2));  // the transparent ground
    frameOf(7);
    EXPECT_TRUE(near(pixel(100, 100), {240, 220, 40, 255}, 8));
    EXPECT_TRUE(near(pixel(196, 100), {0, 0, 0, 255}, 2));
}

// Sheets share a compressed page: frames of two sheets drawn in turn are
// one draw call, a byte a texel and a little room; a
// sheet that changes leaves the page for exact pixels of its own, and the
// other still draws from the page.
TEST_F(CompressedTextureTest, SheetsShareACompressedPage) {
    if (!renderer.textureCompression() || !renderer.sheetPages())
        GTEST_SKIP() << "no S3TC, or no copy of compressed blocks, on this GPU";
    FilePixels first(sheet());
    Image recoloured = sheet();
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            if (recoloured.get(x, y).a) recoloured.set(x, y, {250, 250, 250, 255});
    FilePixels second(recoloured);
    // 100 x 100 of a frame's 256 x 256, at their size, from (x, 0) of the sheet.
    auto part = [](float screenX, float sheetX) {
        return quad(screenX, 0, 100, 100, 1, 1, 1, 1, sheetX / 1024, 0, (sheetX + 100) / 1024, 100.0f / 1024);
    };
    auto frames = [&] {
        begin(300, 100);
        const auto a = part(0, 256);    // frame 1 and its edge: green
        const auto b = part(100, 60);   // frame 0: white
        const auto c = part(200, 572);  // frame 2: blue
        renderer.drawQuad(first.source(), nullptr, BlendMode::Normal, a.data());
        renderer.drawQuad(second.source(), nullptr, BlendMode::Normal, b.data());
        renderer.drawQuad(first.source(), nullptr, BlendMode::Normal, c.data());
        finish();
    };
    frames();  // the page grows for the second sheet: what it had batched goes first
    frames();
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(renderer.texturePages(), 1);
    const std::size_t sheets = std::size_t(2) * 1024 * 1024;
    EXPECT_GE(renderer.textureBytes(), sheets);
    EXPECT_LE(renderer.textureBytes(), sheets * 11 / 10);
    EXPECT_TRUE(near(pixel(50, 50), {30, 200, 60, 255}, 8));
    EXPECT_TRUE(near(pixel(150, 50), {250, 250, 250, 255}, 8));
    EXPECT_TRUE(near(pixel(250, 50), {40, 60, 220, 255}, 8));
    EXPECT_TRUE(near(pixel(4, 4), {0, 0, 0, 255}, 2));  // the frame's transparent edge

    second.image.set(110, 50, {255, 0, 0, 255});
    second.image.version = 2;
    frames();
    EXPECT_EQ(renderer.drawCalls(), 3);
    EXPECT_TRUE(near(pixel(150, 50), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(50, 50), {30, 200, 60, 255}, 8));
    EXPECT_TRUE(near(pixel(250, 50), {40, 60, 220, 255}, 8));
    renderer.releaseTexture(&first);
    renderer.releaseTexture(&second);
    EXPECT_EQ(renderer.texturePages(), 0);
    EXPECT_EQ(renderer.textureBytes(), 0u);
}

// A sheet compressed from its rows never asks for the whole picture and
// draws as one compressed from it; a file that breaks part-way falls back
// to the whole picture; an opaque one ends as DXT1.
TEST_F(CompressedTextureTest, ASheetIsCompressedFromItsRowsWithoutTheWholePicture) {
    if (!renderer.textureCompression()) GTEST_SKIP() << "no S3TC on this GPU";
    renderer.setTexturePages(false);  // a sheet on a texture of its own
    auto drawFrame = [&](FilePixels& p) {
        begin(256, 256);  // the frame at its own size
        const auto q = quad(0, 0, 256, 256, 1, 1, 1, 1, 0.25f, 0.25f, 0.5f, 0.5f);
        renderer.drawQuad(p.source(), nullptr, BlendMode::Normal, q.data());
        finish();
        std::vector<int> out;
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 200; x += 7) {
                const Rgba c = pixel(x, y);
                out.push_back(c.r << 24 | c.g << 16 | c.b << 8 | c.a);
            }
        renderer.releaseTexture(&p);
        return out;
    };
    FilePixels whole(sheet());
    const auto expected = drawFrame(whole);
    StreamedPixels streamed(sheet());
    EXPECT_TRUE(drawFrame(streamed) == expected);
    EXPECT_EQ(streamed.pixelsAsked, 0);
    EXPECT_EQ(streamed.bandsGiven, 1024 / FlxRenderer::STREAM_ROWS);

    StreamedPixels broken(sheet());
    broken.breakAt = 512;
    EXPECT_TRUE(drawFrame(broken) == expected);
    EXPECT_EQ(broken.pixelsAsked, 1);

    // Opaque all through: DXT1, half a byte a pixel, as from the whole picture.
    Image opaqueSheet = sheet();
    for (std::size_t i = 3; i < opaqueSheet.rgba.size(); i += 4) opaqueSheet.rgba[i] = 255;
    FilePixels opaqueWhole(opaqueSheet);
    const auto opaqueExpected = drawFrame(opaqueWhole);
    StreamedPixels opaqueStreamed(opaqueSheet);
    begin(256, 256);
    const auto q = quad(0, 0, 256, 256, 1, 1, 1, 1, 0.25f, 0.25f, 0.5f, 0.5f);
    renderer.drawQuad(opaqueStreamed.source(), nullptr, BlendMode::Normal, q.data());
    finish();
    EXPECT_EQ(renderer.textureBytes(), std::size_t(1024) * 1024 / 2);
    EXPECT_TRUE(drawFrame(opaqueStreamed) == opaqueExpected);
    EXPECT_EQ(opaqueStreamed.pixelsAsked, 0);
}

// A picture held as the blocks of it that show (beams of light) is
// compressed too: a byte a texel of its packed blocks, drawn close to the
// picture whole.
TEST_F(CompressedTextureTest, APictureHeldAsItsBlocksIsCompressedToo) {
    if (!renderer.textureCompression()) GTEST_SKIP() << "no S3TC on this GPU";
    Image beams = beamsPicture();
    beams.smooth = true;
    auto drawIt = [&](const TextureSource& src) {
        begin(320, 240);
        renderer.drawQuad(src, nullptr, BlendMode::Normal, quad(-150.37f, -100.71f, 1024, 600).data());
        finish();
        return pixels;
    };
    const auto expected = drawIt(beams.source());
    renderer.releaseTexture(&beams);
    StreamedPixels file(beamsPicture());
    const auto got = drawIt(file.source());
    int worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - expected[i]));
    EXPECT_LE(worst, 12);
    EXPECT_GT(renderer.textureBytes(), 0u);
    EXPECT_LT(renderer.textureBytes(), std::size_t(1024) * 600 / 2);
    EXPECT_EQ(file.pixelsAsked, 0);
}

TEST_F(CompressedTextureTest, PicturesShownWholeChangedOrWithCompressionOffStayExact) {
    if (!renderer.textureCompression()) GTEST_SKIP() << "no S3TC on this GPU";
    renderer.setTexturePages(false);  // a sheet on a texture of its own
    const std::size_t rgba = std::size_t(1024) * 1024 * 4;
    // At its size (no reduced copy), by `share` of it each way.
    auto drawn = [&](FilePixels& p, float share) {
        begin(200, 200);
        const auto q = quad(0, 0, share * 1024, share * 1024, 1, 1, 1, 1, 0, 0, share, share);
        renderer.drawQuad(p.source(), nullptr, BlendMode::Normal, q.data());
        finish();
        const std::size_t bytes = renderer.textureBytes();
        renderer.releaseTexture(&p);
        return bytes;
    };
    // A background, shown whole.
    FilePixels background(sheet());
    EXPECT_EQ(drawn(background, 1.0f), rgba);
    // Shown by half each way: a quarter of it, still a sheet.
    FilePixels quarter(sheet());
    EXPECT_EQ(drawn(quarter, 0.5f), rgba / 4);

    renderer.setTextureCompression(false);
    FilePixels off(sheet());
    EXPECT_EQ(drawn(off, 0.25f), rgba);
    renderer.setTextureCompression(true);

    // Changed after its first upload: from then on exact pixels.
    FilePixels changing(sheet());
    begin(200, 200);
    const auto q = quad(0, 0, 256, 256, 1, 1, 1, 1, 0, 0, 0.25f, 0.25f);
    renderer.drawQuad(changing.source(), nullptr, BlendMode::Normal, q.data());
    finish();
    EXPECT_EQ(renderer.textureBytes(), rgba / 4);
    changing.image.set(128, 128, {255, 255, 255, 255});
    changing.image.version = 2;
    begin(200, 200);
    renderer.drawQuad(changing.source(), nullptr, BlendMode::Normal, q.data());
    finish();
    EXPECT_EQ(renderer.textureBytes(), rgba);
    EXPECT_TRUE(near(pixel(128, 128), {255, 255, 255, 255}, 0));
}

// Sharp (unfiltered) art is compressed as smooth art is where it is drawn
// at its size or smaller (a stage left unfiltered); drawn enlarged twice or
// more it is pixel art, every texel seen, and stays exact, also when it is
// enlarged only after a first, compressed, upload.
TEST_F(CompressedTextureTest, SharpArtDrawnEnlargedStaysExact) {
    if (!renderer.textureCompression()) GTEST_SKIP() << "no S3TC on this GPU";
    renderer.setTexturePages(false);  // a sheet on a texture of its own
    const std::size_t rgba = std::size_t(1024) * 1024 * 4;
    // The sheet's first frame at `scale` times its size.
    auto draw = [&](FilePixels& p, float scale) {
        TextureSource src = p.source();
        src.smooth = false;
        begin(200, 200);
        const auto q = quad(0, 0, 256 * scale, 256 * scale, 1, 1, 1, 1, 0, 0, 0.25f, 0.25f);
        renderer.drawQuad(src, nullptr, BlendMode::Normal, q.data());
        finish();
    };
    struct Case {
        float scale;
        std::size_t bytes;
    } cases[] = {{1.0f, rgba / 4}, {0.75f, rgba / 4}, {1.9f, rgba / 4}, {2.0f, rgba}, {6.0f, rgba}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        FilePixels p(sheet());
        draw(p, c.scale);
        EXPECT_EQ(renderer.textureBytes(), c.bytes);
        renderer.releaseTexture(&p);
    }

    FilePixels later(sheet());
    draw(later, 1.0f);
    EXPECT_EQ(renderer.textureBytes(), rgba / 4);
    draw(later, 6.0f);
    EXPECT_EQ(renderer.textureBytes(), rgba);
    // The frame's square starts 32 texels in: 192 pixels in at 6 times.
    EXPECT_TRUE(near(pixel(191, 191), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(193, 193), {230, 30, 30, 255}, 0));
    draw(later, 1.0f);
    EXPECT_EQ(renderer.textureBytes(), rgba);  // pixel art from then on
}

}  // namespace
}  // namespace flx::test
