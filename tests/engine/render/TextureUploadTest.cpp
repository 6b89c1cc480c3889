// How pictures from files reach the GPU: a band of rows at a time, and
// holding only the part of them that is not transparent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "RenderFixture.hpp"
#include "core/Object.hpp"
#include "render/FlxShader.hpp"

namespace flx::test {
namespace {

// A 256 x 128 picture, transparent but for a patch of sharp contrast (and a
// half-transparent rim) at (150, 40), 30 x 20.
Image patchPicture() {
    Image img(256, 128, {0, 0, 0, 0});
    for (int y = 40; y < 60; ++y)
        for (int x = 150; x < 180; ++x) {
            const bool rim = y == 40 || y == 59 || x == 150 || x == 179;
            img.set(x, y, {(x + y) % 2 ? 255 : 20, x * 3 % 256, y * 5 % 256, rim ? 100 : 255});
        }
    return img;
}

// The same scene, quads at fractional places, enlarged, shrunk a little,
// flipped and by a sub-rectangle that cuts through the patch.
// The quads of `src` over a ground of one colour in a w x h window, read back.
std::vector<std::uint8_t> drawQuads(FlxRenderer& renderer, const TextureSource& src,
                                    std::vector<std::uint8_t>& pixels, FlxShader* shader, int w, int h,
                                    FlxColor ground, std::initializer_list<std::array<RenderVertex, 4>> quads) {
    renderer.beginFrame(w, h, FlxRect(0, 0, w, h), w, h);
    renderer.fillRect(FlxRect(0, 0, w, h), ground);
    for (const auto& q : quads) renderer.drawQuad(src, shader, BlendMode::Normal, q.data());
    renderer.endFrame();
    pixels = renderer.readPixels(w, h);
    return pixels;
}

std::vector<std::uint8_t> drawScene(FlxRenderer& renderer, const TextureSource& src,
                                    std::vector<std::uint8_t>& pixels, FlxShader* shader = nullptr) {
    return drawQuads(renderer, src, pixels, shader, 200, 120, 0xFF336699,
                     {quad(-120.37f, -30.71f, 256, 128),
                      quad(-200.2f, 10.4f, 256 * 1.7f, 128 * 1.7f, 1, 0.8f, 0.6f, 0.9f),
                      quad(60.5f, 70.25f, 256 * 0.8f, 128 * 0.8f, 1, 1, 1, 1, 1, 0, 0, 1),
                      quad(5.3f, 5.6f, 60, 40, 1, 1, 1, 1, 0.6f, 0.3f, 0.66f, 0.42f)});
}

int worstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int worst = a.size() == b.size() ? 0 : 255;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// A rectangle made of one colour and never changed (its pixels are known
// without reading them).
struct FilledPixels : FilePixels {
    int pixelsAsked = 0;
    bool filled = true;
    using FilePixels::FilePixels;
    const std::uint8_t* pixelsForUpload() override {
        ++pixelsAsked;
        return FilePixels::pixelsForUpload();
    }
    bool uniformPixel(std::uint8_t rgba[4]) override {
        if (filled) std::memcpy(rgba, image.rgba.data(), 4);
        return filled;
    }
};

// Exact pixels and pictures on textures of their own, so that a picture
// from a file can be set against the same picture whole, in memory.
class TextureUploadTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        renderer.setTextureCompression(false);
        renderer.setTexturePages(false);
        whole.smooth = true;
    }
    Image whole = patchPicture();
};

// A picture from a file comes a band of rows at a time (the whole picture
// is never asked for) and keeps only its patch, in whole blocks of four
// with a texel of transparent ground around it: it draws as the whole
// picture does. Changed, or given a shader of its own, it is whole again.
TEST_F(TextureUploadTest, APictureFromAFileKeepsOnlyWhatShowsAndDrawsTheSame) {
    const auto expected = drawScene(renderer, whole.source(), pixels);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(256) * 128 * 4);

    StreamedPixels file(patchPicture());
    EXPECT_EQ(worstDifference(drawScene(renderer, file.source(), pixels), expected), 0);
    EXPECT_EQ(file.pixelsAsked, 0);
    // 128 rows, STREAM_ROWS at a time, read twice: for where the picture
    // shows, then into a texture of that part's size.
    EXPECT_EQ(file.bandsGiven, 4);
    // Columns 148..183 and rows 36..63: whole blocks around 149..180 x 39..60.
    EXPECT_EQ(renderer.textureBytes(), std::size_t(36) * 28 * 4 + std::size_t(256) * 128 * 4);
    renderer.releaseTexture(&whole);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(36) * 28 * 4);

    // Changed after its first upload: whole from then on.
    StreamedPixels changing(patchPicture());
    drawScene(renderer, changing.source(), pixels);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(36) * 28 * 4 * 2);
    changing.image.set(5, 5, {255, 255, 255, 255});
    changing.image.version = 2;
    drawScene(renderer, changing.source(), pixels);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(36) * 28 * 4 + std::size_t(256) * 128 * 4);
    renderer.releaseTexture(&changing);

    auto plain = make<FlxShader>("void main() { fragColor = flxTexture(vTexCoord); }");
    const auto withShader = drawScene(renderer, whole.source(), pixels, plain.get());
    renderer.releaseTexture(&whole);
    EXPECT_EQ(worstDifference(drawScene(renderer, file.source(), pixels, plain.get()), withShader), 0);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(256) * 128 * 4);
}

// A file that breaks part-way, a picture all transparent, one mostly
// shown and one shown far smaller than its size (a reduced copy, made
// from reduced rows).
TEST_F(TextureUploadTest, BrokenFilesEmptyPicturesAndReducedCopies) {
    const auto expected = drawScene(renderer, whole.source(), pixels);
    renderer.releaseTexture(&whole);

    StreamedPixels broken(patchPicture());
    broken.breakAt = 64;
    EXPECT_EQ(worstDifference(drawScene(renderer, broken.source(), pixels), expected), 0);
    EXPECT_EQ(broken.pixelsAsked, 1);
    renderer.releaseTexture(&broken);

    StreamedPixels empty(Image(256, 128, {255, 255, 255, 0}));
    drawScene(renderer, empty.source(), pixels);
    EXPECT_EQ(renderer.textureBytes(), 0u);
    EXPECT_TRUE(near(pixel(100, 60), {51, 102, 153, 255}, 0));
    renderer.releaseTexture(&empty);

    // Opaque over most of it: too little to gain, kept whole.
    Image mostly(256, 128, {200, 100, 50, 255});
    for (int x = 0; x < 256; ++x) mostly.set(x, 0, {0, 0, 0, 0});
    StreamedPixels most(mostly);
    drawScene(renderer, most.source(), pixels);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(256) * 128 * 4);
    renderer.releaseTexture(&most);

    Image big(1024, 512, {0, 0, 0, 255});
    for (int y = 0; y < big.height; ++y)
        for (int x = 1; x < big.width; x += 2) big.set(x, y, {255, 255, 255, 255});
    StreamedPixels stripes(big);
    begin(256, 128);
    renderer.drawQuad(stripes.source(), nullptr, BlendMode::Normal, quad(0, 0, 256, 128).data());
    finish();
    EXPECT_EQ(stripes.pixelsAsked, 0);
    EXPECT_EQ(stripes.bandsGiven, 0);
    EXPECT_EQ(stripes.reducedBands, 4);  // 128 reduced rows, twice
    EXPECT_EQ(renderer.textureBytes(), std::size_t(256) * 128 * 4);
    EXPECT_TRUE(near(pixel(100, 64), {128, 128, 128, 255}, 2));
}

// A picture of one colour (a fade's black cover) is held as that one pixel,
// on a page or not, and draws as the whole picture does. Given a shader of
// its own, or changed, it is whole again.
TEST_F(TextureUploadTest, APictureOfOneColourIsHeldAsItsOnePixel) {
    Image colour(256, 128, {200, 30, 60, 170});
    colour.smooth = true;
    const auto expected = drawScene(renderer, colour.source(), pixels);
    renderer.releaseTexture(&colour);

    for (const bool pages : {false, true}) {
        renderer.setTexturePages(pages);
        FilledPixels fill(colour);
        EXPECT_EQ(worstDifference(drawScene(renderer, fill.source(), pixels), expected), 0) << pages;
        EXPECT_EQ(fill.pixelsAsked, 0);
        if (pages) {
            EXPECT_EQ(renderer.texturePages(), 1);
        } else {
            EXPECT_EQ(renderer.textureBytes(), 4u);
        }
        renderer.releaseTexture(&fill);
    }
    renderer.setTexturePages(false);

    auto plain = make<FlxShader>("void main() { fragColor = flxTexture(vTexCoord); }");
    const auto withShader = drawScene(renderer, colour.source(), pixels, plain.get());
    renderer.releaseTexture(&colour);
    FilledPixels fill(colour);
    drawScene(renderer, fill.source(), pixels);
    EXPECT_EQ(worstDifference(drawScene(renderer, fill.source(), pixels, plain.get()), withShader), 0);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(256) * 128 * 4);
    renderer.releaseTexture(&fill);

    FilledPixels changing(colour);
    drawScene(renderer, changing.source(), pixels);
    changing.image.set(5, 5, {255, 255, 255, 255});
    changing.image.version = 2;
    changing.filled = false;
    drawScene(renderer, changing.source(), pixels);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(256) * 128 * 4);
    EXPECT_EQ(changing.pixelsAsked, 1);
}

}  // namespace
}  // namespace flx::test

namespace flx::test {
namespace {

std::vector<std::uint8_t> drawBeams(FlxRenderer& renderer, const TextureSource& src, std::vector<std::uint8_t>& pixels,
                                    FlxShader* shader = nullptr) {
    return drawQuads(renderer, src, pixels, shader, 320, 240, 0xFF203040,
                     {quad(-150.37f, -100.71f, 1024, 600),
                      quad(-700.2f, -300.4f, 1024 * 1.3f, 600 * 1.3f, 1, 0.8f, 0.6f, 0.9f),
                      quad(-60.5f, 10.25f, 1024 * 0.9f, 600 * 0.9f, 1, 1, 1, 1, 1, 0, 0, 1),
                      quad(200.3f, 120.6f, 100, 90, 1, 1, 1, 1, 0.1f, 0.2f, 0.3f, 0.45f)});
}

// Beams of light across a picture: held as the blocks of it that show,
// packed into one texture, drawn as the whole picture is (every quad in one
// draw call). With a shader of its own it is whole again.
TEST_F(TextureUploadTest, APictureMostlyTransparentIsHeldAsTheBlocksThatShow) {
    Image beams = beamsPicture();
    beams.smooth = true;
    const std::size_t whole = std::size_t(1024) * 600 * 4;
    const auto expected = drawBeams(renderer, beams.source(), pixels);
    renderer.releaseTexture(&beams);

    StreamedPixels file(beamsPicture());
    EXPECT_LE(worstDifference(drawBeams(renderer, file.source(), pixels), expected), 1);
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(file.pixelsAsked, 0);
    EXPECT_GT(renderer.textureBytes(), 0u);
    EXPECT_LT(renderer.textureBytes(), whole / 2);

    // Shown at a quarter of its size: whole, with mipmaps, as the picture in
    // memory is (mipmaps of packed blocks would mix in their neighbours).
    auto quarter = [&](const TextureSource& src) {
        begin(320, 240);
        renderer.drawQuad(src, nullptr, BlendMode::Normal, quad(10.5f, 20.25f, 256, 150).data());
        finish();
        return pixels;
    };
    drawBeams(renderer, beams.source(), pixels);  // shown whole first, as the file was
    const auto small = quarter(beams.source());
    renderer.releaseTexture(&beams);
    EXPECT_LE(worstDifference(quarter(file.source()), small), 1);
    EXPECT_EQ(renderer.textureBytes(), whole + whole / 3);
    renderer.releaseTexture(&file);

    auto plain = make<FlxShader>("void main() { fragColor = flxTexture(vTexCoord); }");
    const auto withShader = drawBeams(renderer, beams.source(), pixels, plain.get());
    renderer.releaseTexture(&beams);
    EXPECT_EQ(worstDifference(drawBeams(renderer, file.source(), pixels, plain.get()), withShader), 0);
    EXPECT_EQ(renderer.textureBytes(), whole);
}

// A picture from a file first shown a little smaller than its size (a
// character on a stage seen at 0.8) is held at that size, and looks as the
// whole one does there; shown larger by a third, it is made again whole.
// One made at run time is held whole.
TEST_F(TextureUploadTest, APictureFromAFileShownALittleSmallerIsHeldAtThatSize) {
    Image gradient(400, 300, {0, 0, 0, 255});
    for (int y = 0; y < gradient.height; ++y)
        for (int x = 0; x < gradient.width; ++x) gradient.set(x, y, {x * 255 / 399, y * 255 / 299, 128, 255});
    gradient.smooth = true;
    auto drawAt = [&](const TextureSource& src, float scale) {
        begin(320, 240);
        renderer.drawQuad(src, nullptr, BlendMode::Normal, quad(-10.3f, -5.2f, 400 * scale, 300 * scale).data());
        finish();
        return pixels;
    };
    const auto expected = drawAt(gradient.source(), 0.8f);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(400) * 300 * 4);
    renderer.releaseTexture(&gradient);

    StreamedPixels file(gradient);
    EXPECT_LE(worstDifference(drawAt(file.source(), 0.8f), expected), 2);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(320) * 240 * 4);
    EXPECT_EQ(file.pixelsAsked, 0);
    drawAt(file.source(), 0.95f);  // a camera's bump: still the smaller copy
    EXPECT_EQ(renderer.textureBytes(), std::size_t(320) * 240 * 4);
    drawAt(file.source(), 1.2f);  // from the smaller copy once; the finer one is made for the next frame
    const auto larger = drawAt(file.source(), 1.2f);
    EXPECT_EQ(renderer.textureBytes(), std::size_t(400) * 300 * 4);
    renderer.releaseTexture(&file);
    EXPECT_EQ(worstDifference(drawAt(gradient.source(), 1.2f), larger), 0);
}

}  // namespace
}  // namespace flx::test
