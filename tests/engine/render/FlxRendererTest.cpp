#include "render/FlxRenderer.hpp"
#include "render/TexturePage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "RenderFixture.hpp"

namespace flx::test {
namespace {

using BatchingTest = RenderTest;
using BlendTest = RenderTest;
using ClipTest = RenderTest;
using TextureTest = RenderTest;

// A sequence of quads described by texture index, shader index (-1 = default),
// blend mode and clip, and the draw calls it must take.
struct QuadPlan {
    int texture;
    int shader;
    BlendMode blend = BlendMode::Normal;
    bool clipped = false;
};
struct BatchCase {
    const char* name;
    std::vector<QuadPlan> quads;
    int drawCalls;
};

TEST_F(BatchingTest, RunsOfEqualStateShareOneDrawCall) {
    Image a(4, 4, {255, 0, 0, 255}), b(4, 4, {0, 255, 0, 255});
    Image* images[] = {&a, &b};
    // s0 and s2 share a program and hold equal values; s1 differs in value,
    // s3 in source.
    const char* tinted = "uniform float k; void main() { fragColor = flxTexture(vTexCoord) * k; }";
    auto s0 = make<FlxShader>(tinted), s1 = make<FlxShader>(tinted), s2 = make<FlxShader>(tinted);
    auto s3 = make<FlxShader>("uniform float k; void main() { fragColor = vec4(k); }");
    s0->setFloat("k", 1), s1->setFloat("k", 0.5f), s2->setFloat("k", 1), s3->setFloat("k", 1);
    FlxShader* shaders[] = {s0.get(), s1.get(), s2.get(), s3.get()};
    const FlxRect clip(0, 0, 8, 8);
    const std::vector<BatchCase> cases = {
        {"one texture", {{0, -1}, {0, -1}, {0, -1}, {0, -1}}, 1},
        {"alternating textures", {{0, -1}, {1, -1}, {0, -1}, {1, -1}}, 4},
        {"two runs", {{0, -1}, {0, -1}, {1, -1}, {1, -1}}, 2},
        {"same shader", {{0, 0}, {0, 0}, {0, 0}}, 1},
        {"alternating uniform values", {{0, 0}, {0, 1}, {0, 0}}, 3},
        {"equal uniform values", {{0, 0}, {0, 2}, {0, 0}}, 1},
        {"other source, same values", {{0, 0}, {0, 3}}, 2},
        {"shader then default", {{0, 0}, {0, -1}}, 2},
        {"blend change", {{0, -1}, {0, -1, BlendMode::Add}, {0, -1, BlendMode::Add}}, 2},
        {"clip change", {{0, -1}, {0, -1, BlendMode::Normal, true}, {0, -1}}, 3},
        {"same clip", {{0, -1, BlendMode::Normal, true}, {0, -1, BlendMode::Normal, true}}, 1},
    };
    // Each picture on a texture of its own: pages would batch the two.
    renderer.setTexturePages(false);
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin(32, 32);
        float x = 0;
        for (const QuadPlan& q : c.quads) {
            renderer.setClip(q.clipped ? &clip : nullptr);
            draw(*images[q.texture], quad(x, 0, 4, 4), q.shader < 0 ? nullptr : shaders[q.shader], q.blend);
            x += 4;
        }
        renderer.setClip(nullptr);
        renderer.endFrame();
        EXPECT_EQ(renderer.drawCalls(), c.drawCalls);
    }
}

// Fills sample a white texel of the page the group draws on (or, with no
// page yet, a white texture of their own).
TEST_F(BatchingTest, FillRectsBatchTogetherAndWithSmallPicturesOnAPage) {
    Image a(2, 2, {255, 0, 0, 255});
    a.smooth = true;
    for (bool pages : {false, true}) {
        SCOPED_TRACE(pages ? "pages" : "no pages");
        renderer.setTexturePages(pages);
        begin(32, 32);
        draw(a, quad(8, 0, 4, 4));
        finish();
        begin(32, 32);
        renderer.fillRect(FlxRect(0, 0, 4, 4), 0xFF00FF00);
        renderer.fillRect(FlxRect(4, 0, 4, 4), 0xFF0000FF);
        draw(a, quad(8, 0, 4, 4));
        renderer.fillRect(FlxRect(12, 0, 4, 4), 0xFFFFFFFF);
        finish();
        EXPECT_EQ(renderer.drawCalls(), pages ? 1 : 3);
        EXPECT_TRUE(near(pixel(1, 1), {0, 255, 0, 255}));
        EXPECT_TRUE(near(pixel(5, 1), {0, 0, 255, 255}));
        EXPECT_TRUE(near(pixel(9, 1), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixel(13, 1), {255, 255, 255, 255}));
    }
}

TEST_F(BatchingTest, DrawCallsReportTheLastFinishedFrame) {
    Image a(2, 2, {255, 0, 0, 255}), b(2, 2, {0, 0, 255, 255});
    renderer.setTexturePages(false);
    begin(16, 16);
    draw(a, quad(0, 0, 2, 2));
    draw(b, quad(2, 0, 2, 2));
    renderer.endFrame();
    begin(16, 16);
    draw(a, quad(0, 0, 2, 2));
    EXPECT_EQ(renderer.drawCalls(), 2);  // this frame is not finished yet
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCalls(), 1);
}

// One texel drawn over a background filled first; the pixel that results.
struct BlendCase {
    const char* name;
    Rgba background;
    Rgba texel;  // straight alpha
    float tint[3];
    float alpha;
    BlendMode blend;
    Rgba expected;
};

TEST_F(BlendTest, TintAlphaAndBlendModesGiveTheExpectedPixel) {
    const std::vector<BlendCase> cases = {
        {"opaque", {0, 0, 0, 255}, {10, 200, 30, 255}, {1, 1, 1}, 1, BlendMode::Normal, {10, 200, 30, 255}},
        {"tint multiplies",
         {0, 0, 0, 255},
         {255, 255, 255, 255},
         {1, 0.5f, 0},
         1,
         BlendMode::Normal,
         {255, 128, 0, 255}},
        {"vertex alpha",
         {255, 0, 0, 255},
         {0, 0, 255, 255},
         {1, 1, 1},
         0.5f,
         BlendMode::Normal,
         {128, 0, 128, 255}},
        {"texel alpha is straight",
         {0, 0, 0, 255},
         {255, 255, 255, 128},
         {1, 1, 1},
         1,
         BlendMode::Normal,
         {128, 128, 128, 255}},
        {"transparent texel leaves no colour",
         {0, 0, 255, 255},
         {255, 255, 0, 0},
         {1, 1, 1},
         1,
         BlendMode::Normal,
         {0, 0, 255, 255}},
        {"texel and vertex alpha combine",
         {0, 0, 0, 255},
         {200, 200, 200, 128},
         {1, 1, 1},
         0.5f,
         BlendMode::Normal,
         {50, 50, 50, 255}},
        {"add", {0, 200, 0, 255}, {200, 0, 0, 255}, {1, 1, 1}, 1, BlendMode::Add, {200, 200, 0, 255}},
        {"add with alpha",
         {0, 100, 0, 255},
         {200, 0, 0, 255},
         {1, 1, 1},
         0.5f,
         BlendMode::Add,
         {100, 100, 0, 255}},
        {"multiply",
         {200, 200, 200, 255},
         {128, 255, 0, 255},
         {1, 1, 1},
         1,
         BlendMode::Multiply,
         {100, 200, 0, 255}},
        {"multiply half alpha",
         {200, 200, 200, 255},
         {0, 0, 0, 255},
         {1, 1, 1},
         0.5f,
         BlendMode::Multiply,
         {100, 100, 100, 255}},
        {"screen", {0, 128, 0, 255}, {128, 128, 0, 255}, {1, 1, 1}, 1, BlendMode::Screen, {128, 192, 0, 255}},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image texel(1, 1, c.texel);
        begin(8, 8);
        FlxColor bg = 0xFF000000u | static_cast<FlxColor>(c.background.r) << 16 |
                      static_cast<FlxColor>(c.background.g) << 8 | static_cast<FlxColor>(c.background.b);
        renderer.fillRect(FlxRect(0, 0, 8, 8), bg);
        draw(texel, quad(2, 2, 4, 4, c.tint[0], c.tint[1], c.tint[2], c.alpha), nullptr, c.blend);
        finish();
        EXPECT_TRUE(near(pixel(4, 4), c.expected));
        EXPECT_TRUE(near(pixel(0, 0), c.background));
        renderer.releaseTexture(&texel);
    }
}

TEST_F(BlendTest, ReadPixelsIsTopDownRgba) {
    begin(4, 3);
    renderer.fillRect(FlxRect(0, 0, 4, 1), 0xFFFF0000);
    renderer.fillRect(FlxRect(0, 2, 4, 1), 0xFF0000FF);
    finish();
    ASSERT_EQ(readW, 4);
    ASSERT_EQ(readH, 3);
    ASSERT_EQ(pixels.size(), 4u * 3 * 4);
    EXPECT_TRUE(near(pixel(3, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(3, 1), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(3, 2), {0, 0, 255, 255}));
}

TEST_F(ClipTest, LetterboxedGameAreaAndClipRectangleMapToTheWindow) {
    // A 60 x 50 game shown at twice its size, centred in a 240 x 100 window.
    renderer.beginFrame(240, 100, FlxRect(60, 0, 120, 100), 60, 50);
    renderer.fillRect(FlxRect(-20, -20, 100, 100), 0xFFFFFFFF);  // spills past the game area
    const FlxRect clip(10, 5, 20, 10);
    renderer.setClip(&clip);
    renderer.fillRect(FlxRect(0, 0, 60, 50), 0xFFFF0000);
    renderer.setClip(nullptr);
    renderer.fillRect(FlxRect(59, 49, 1, 1), 0xFF0000FF);  // the game's bottom-right pixel
    finish();
    ASSERT_EQ(readW, 240);
    struct Probe {
        int x, y;
        Rgba want;
    };
    const Probe probes[] = {
        {59, 50, {0, 0, 0, 255}},        {60, 50, {255, 255, 255, 255}},  {179, 50, {255, 255, 255, 255}},
        {180, 50, {0, 0, 0, 255}},       {79, 10, {255, 255, 255, 255}},  {80, 10, {255, 0, 0, 255}},
        {119, 29, {255, 0, 0, 255}},     {120, 29, {255, 255, 255, 255}}, {100, 9, {255, 255, 255, 255}},
        {100, 30, {255, 255, 255, 255}}, {178, 98, {0, 0, 255, 255}},     {179, 99, {0, 0, 255, 255}},
        {177, 97, {255, 255, 255, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << "window pixel " << p.x << ", " << p.y);
        EXPECT_TRUE(near(pixel(p.x, p.y), p.want));
    }
}

TEST_F(ClipTest, ClipEndsWithTheFrame) {
    const FlxRect clip(0, 0, 2, 2);
    begin(8, 8);
    renderer.setClip(&clip);
    renderer.fillRect(FlxRect(0, 0, 8, 8), 0xFFFF0000);
    renderer.endFrame();
    begin(8, 8);
    renderer.fillRect(FlxRect(0, 0, 8, 8), 0xFF00FF00);
    finish();
    EXPECT_TRUE(near(pixel(6, 6), {0, 255, 0, 255}));
}

TEST_F(TextureTest, UploadsOnceAndAgainWhenTheVersionChanges) {
    Image img(2, 2, {255, 0, 0, 255});
    auto frame = [&] {
        begin(8, 8);
        draw(img, quad(0, 0, 8, 8));
        finish();
        return pixel(4, 4);
    };
    EXPECT_TRUE(near(frame(), {255, 0, 0, 255}));
    EXPECT_EQ(renderer.textureUploads(), 1);
    EXPECT_TRUE(near(frame(), {255, 0, 0, 255}));
    EXPECT_EQ(renderer.textureUploads(), 1);

    img = Image(2, 2, {0, 255, 0, 255});
    img.version = 2;
    EXPECT_TRUE(near(frame(), {0, 255, 0, 255}));
    EXPECT_EQ(renderer.textureUploads(), 2);

    // A new size under the same key is a new image even at the same version.
    img = Image(4, 4, {0, 0, 255, 255});
    img.version = 2;
    EXPECT_TRUE(near(frame(), {0, 0, 255, 255}));

    img.set(0, 0, {255, 255, 255, 255});  // changed without a version bump: the cached copy stays
    renderer.releaseTexture(&img);
    begin(8, 8);
    draw(img, quad(0, 0, 8, 8));
    finish();
    EXPECT_TRUE(near(pixel(0, 0), {255, 255, 255, 255}));
}

TEST_F(TextureTest, ChangeWithinAFrameKeepsEarlierQuadsOnTheOldPixels) {
    Image img(1, 1, {255, 0, 0, 255});
    begin(8, 8);
    draw(img, quad(0, 0, 4, 8));
    img.set(0, 0, {0, 0, 255, 255});
    ++img.version;
    draw(img, quad(4, 0, 4, 8));
    finish();
    EXPECT_TRUE(near(pixel(1, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(6, 4), {0, 0, 255, 255}));
}

// A 10 x 6 image (every pixel different) stored as 4 x 4 tiles, drawn 1:1 with
// different texture mappings; each window pixel must show the right texel.
TEST_F(TextureTest, ImagesLargerThanTheLimitAreDrawnInTiles) {
    renderer.setMaxTextureSizeForTesting(4);
    Image img(10, 6, {0, 0, 0, 255});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) img.set(x, y, {x * 25, y * 40, 255 - x * 10 - y * 5, 255});

    struct Mapping {
        const char* name;
        int w, h;  // drawn size
        std::array<RenderVertex, 4> v;
        int (*srcX)(int x, int y);
        int (*srcY)(int x, int y);
        int drawCalls;
    };
    const Mapping mappings[] = {
        {"plain", 10, 6, quad(0, 0, 10, 6), [](int x, int) { return x; }, [](int, int y) { return y; }, 6},
        {"flipped x", 10, 6, quad(0, 0, 10, 6, 1, 1, 1, 1, 1, 0, 0, 1), [](int x, int) { return 9 - x; },
         [](int, int y) { return y; }, 6},
        // Rotated a quarter turn: the image's columns run down the window.
        {"rotated",
         6,
         10,
         {{{0, 0, 0, 1, 1, 1, 1, 1},
           {6, 0, 0, 0, 1, 1, 1, 1},
           {6, 10, 1, 0, 1, 1, 1, 1},
           {0, 10, 1, 1, 1, 1, 1, 1}}},
         [](int, int y) { return y; },
         [](int x, int) { return 5 - x; },
         6},
        {"sub-rectangle in one tile", 2, 2, quad(0, 0, 2, 2, 1, 1, 1, 1, 0.5f, 0, 0.7f, 2.0f / 6),
         [](int x, int) { return 5 + x; }, [](int, int y) { return y; }, 1},
        {"sub-rectangle across tiles", 4, 3, quad(0, 0, 4, 3, 1, 1, 1, 1, 0.2f, 0.5f, 0.6f, 1.0f),
         [](int x, int) { return 2 + x; }, [](int, int y) { return 3 + y; }, 4},
        // One texel column (u fixed) stretched 3 pixels wide: drawn from the tile holding it.
        {"single column", 3, 6, quad(0, 0, 3, 6, 1, 1, 1, 1, 0.65f, 0, 0.65f, 1), [](int, int) { return 6; },
         [](int, int y) { return y; }, 2},
    };
    for (const Mapping& m : mappings) {
        SCOPED_TRACE(m.name);
        begin(16, 16);
        draw(img, m.v);
        finish();
        EXPECT_EQ(renderer.drawCalls(), m.drawCalls);
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
                ASSERT_TRUE(near(pixel(x, y), img.get(m.srcX(x, y), m.srcY(x, y))));
            }
        EXPECT_TRUE(near(pixel(m.w, 0), {0, 0, 0, 255}));
    }
}

TEST_F(TextureTest, EmptyImagesDrawNothing) {
    Image empty(0, 0, {0, 0, 0, 0});
    begin(4, 4);
    draw(empty, quad(0, 0, 4, 4));
    finish();
    EXPECT_EQ(renderer.drawCalls(), 0);
}

// Pixels handed over on upload only: asked once per upload, told when held.
struct LazyPixels : TexturePixels {
    Image image{4, 4, {0, 0, 255, 255}};
    bool empty = false;
    int asked = 0, told = 0;
    const std::uint8_t* pixelsForUpload() override {
        ++asked;
        return empty ? nullptr : image.rgba.data();
    }
    void uploaded() override { ++told; }
    TextureSource source() {
        TextureSource t{this, image.version, image.width, image.height, nullptr, false};
        t.lazy = this;
        return t;
    }
};

TEST_F(TextureTest, LazyPixelsAreAskedForOnlyWhenUploaded) {
    LazyPixels lazy;
    auto frame = [&] {
        begin(8, 8);
        const auto v = quad(0, 0, 8, 8);
        renderer.drawQuad(lazy.source(), nullptr, BlendMode::Normal, v.data());
        renderer.drawQuad(lazy.source(), nullptr, BlendMode::Normal, v.data());
        finish();
        return pixel(4, 4);
    };
    EXPECT_TRUE(near(frame(), {0, 0, 255, 255}));
    EXPECT_TRUE(near(frame(), {0, 0, 255, 255}));
    EXPECT_EQ(lazy.asked, 1);
    EXPECT_EQ(lazy.told, 1);

    lazy.image = Image(4, 4, {0, 255, 0, 255});
    lazy.image.version = 2;
    EXPECT_TRUE(near(frame(), {0, 255, 0, 255}));
    EXPECT_EQ(lazy.asked, 2);
    EXPECT_EQ(lazy.told, 2);

    // No pixels to give: nothing drawn, asked again next time.
    renderer.releaseTexture(&lazy);
    lazy.empty = true;
    EXPECT_TRUE(near(frame(), {0, 0, 0, 255}));
    EXPECT_EQ(lazy.told, 2);
    lazy.empty = false;
    EXPECT_TRUE(near(frame(), {0, 255, 0, 255}));
    EXPECT_EQ(lazy.told, 3);
}

// Columns of one texel, black and white: drawn at an eighth of its size the
// picture averages to grey with mipmaps; at its size it keeps its columns.
TEST_F(TextureTest, PicturesDrawnSmallerThanHalfTheirSizeGetMipmaps) {
    Image stripes(64, 64, {0, 0, 0, 255});
    stripes.smooth = true;
    for (int y = 0; y < 64; ++y)
        for (int x = 1; x < 64; x += 2) stripes.set(x, y, {255, 255, 255, 255});
    renderer.setTexturePages(true);
    begin(64, 64);
    draw(stripes, quad(0, 0, 64, 64));
    finish();
    EXPECT_EQ(renderer.mipmappedTextures(), 0);
    EXPECT_TRUE(near(pixel(0, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(1, 10), {255, 255, 255, 255}));

    begin(64, 64);
    draw(stripes, quad(0, 0, 8, 8));
    finish();
    EXPECT_EQ(renderer.mipmappedTextures(), 1);
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(near(pixel(x, 4), {128, 128, 128, 255}, 24)) << "x " << x;

    // Drawn small from its first frame on: uploaded as a copy of the size it
    // is shown at (an eighth each way, on a page), which looks the same.
    Image fresh = stripes;
    const std::size_t bytes = renderer.textureBytes();
    begin(64, 64);
    draw(fresh, quad(0, 0, 8, 8));
    finish();
    EXPECT_EQ(renderer.mipmappedTextures(), 1);
    // No texture of its own: only a page again (the last one went when
    // nothing was left on it).
    EXPECT_EQ(renderer.textureBytes(),
              bytes + std::size_t(FlxRenderer::PAGE_FIRST_SIZE) * FlxRenderer::PAGE_FIRST_SIZE * 4);
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(near(pixel(x, 4), {128, 128, 128, 255}, 2)) << "x " << x;

    // Nearest-filtered pixel art is left as it is.
    Image pixelArt = stripes;
    pixelArt.smooth = false;
    begin(64, 64);
    draw(pixelArt, quad(0, 0, 8, 8));
    finish();
    EXPECT_EQ(renderer.mipmappedTextures(), 1);
}

// A large picture (a stage's background) shown at a quarter of its size:
// the GPU keeps a copy a quarter the size each way, which looks as the
// mipmaps did (the columns average to grey); shown at its size again it
// gets its columns back from a full copy.
TEST_F(TextureTest, LargePicturesShownFarSmallerKeepAReducedCopy) {
    Image stripes(1024, 512, {0, 0, 0, 255});
    stripes.smooth = true;
    for (int y = 0; y < stripes.height; ++y)
        for (int x = 1; x < stripes.width; x += 2) stripes.set(x, y, {255, 255, 255, 255});
    begin(256, 128);
    draw(stripes, quad(0, 0, 256, 128));
    finish();
    EXPECT_EQ(renderer.textureBytes(), std::size_t(256) * 128 * 4);
    EXPECT_EQ(renderer.mipmappedTextures(), 0);
    for (int x = 0; x < 256; x += 37) EXPECT_TRUE(near(pixel(x, 64), {128, 128, 128, 255}, 2)) << "x " << x;

    // Somewhat larger, still far below its size: the copy is kept.
    const int uploads = renderer.textureUploads();
    begin(256, 128);
    draw(stripes, quad(0, 0, 300, 150));
    finish();
    EXPECT_EQ(renderer.textureUploads(), uploads);

    // At its size: the frame that first shows it so is drawn from the copy
    // it has, which goes at the frame's end (the two are never held
    // together); the next frame draws from the picture itself.
    begin(256, 128);
    draw(stripes, quad(0, 0, 1024, 512));
    finish();
    EXPECT_TRUE(near(pixel(10, 10), {128, 128, 128, 255}, 2));
    EXPECT_EQ(renderer.textureBytes(), 0u);
    begin(256, 128);
    draw(stripes, quad(0, 0, 1024, 512));
    finish();
    EXPECT_EQ(renderer.textureBytes(), std::size_t(1024) * 512 * 4);
    EXPECT_TRUE(near(pixel(10, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(11, 10), {255, 255, 255, 255}));
}

// Once a large picture is let go, the next frame's first draw waits for the
// driver to finish the frames before (so it frees the picture) and clears
// the window again: the frame looks as any other, letterbox and all.
TEST_F(TextureTest, TheFrameAfterALargePictureGoesLooksAsAnyOther) {
    Image large(1024, 1024, {255, 0, 0, 255});
    Image blue(2, 2, {0, 0, 255, 255});
    auto frame = [&](const Image& img) {
        renderer.beginFrame(240, 100, FlxRect(60, 0, 120, 100), 60, 50);
        renderer.fillRect(FlxRect(0, 0, 60, 50), 0xFF00FF00);
        draw(img, quad(10, 10, 20, 20));
        finish();
    };
    frame(large);
    EXPECT_TRUE(near(pixel(100, 40), {255, 0, 0, 255}));
    renderer.releaseTexture(&large);
    for (int i = 0; i < 2; ++i) {
        frame(blue);
        EXPECT_TRUE(near(pixel(30, 50), {0, 0, 0, 255}));     // the letterbox
        EXPECT_TRUE(near(pixel(70, 40), {0, 255, 0, 255}));   // the game area's fill, beside the picture
        EXPECT_TRUE(near(pixel(100, 40), {0, 0, 255, 255}));  // the picture
        EXPECT_TRUE(near(pixel(210, 50), {0, 0, 0, 255}));
    }
    // Let go of after the frame began drawing: what it drew stays, and the
    // next frame settles.
    Image other(1024, 1024, {255, 0, 0, 255});
    frame(other);
    renderer.beginFrame(240, 100, FlxRect(60, 0, 120, 100), 60, 50);
    renderer.fillRect(FlxRect(0, 0, 60, 50), 0xFF00FF00);
    renderer.releaseTexture(&other);
    draw(blue, quad(10, 10, 20, 20));
    finish();
    EXPECT_TRUE(near(pixel(70, 40), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(100, 40), {0, 0, 255, 255}));
}

// Small pictures of sharp contrast, smooth and not, drawn interleaved at
// their size, enlarged, shrunk (less than half: off the page, with mipmaps),
// at fractional places, flipped and by a sub-rectangle: on shared pages the
// frame is the same, pixel for pixel, as with a texture each, in far fewer
// draw calls.
TEST_F(TextureTest, SmallPicturesOnPagesLookAsOnTheirOwn) {
    std::vector<Image> images;
    for (int i = 0; i < 6; ++i) {
        Image img(5 + i, 7 - i / 2, {0, 0, 0, 255});
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                img.set(x, y, {(x + y + i) % 2 ? 255 : 0, 40 * i, x * 30, (x == 0 || y == 0) ? 128 : 255});
        img.smooth = i % 3 != 0;
        images.push_back(img);
    }
    auto scene = [&] {
        begin(96, 64);
        renderer.fillRect(FlxRect(0, 0, 96, 64), 0xFF203040);
        for (int round = 0; round < 3; ++round)
            for (std::size_t i = 0; i < images.size(); ++i) {
                // Off the texel edges: a pixel centre on one picks either texel.
                const float x = 3.37f + 15 * static_cast<float>(i),
                            y = 2.29f + 20 * static_cast<float>(round);
                const float scale = round == 0 ? 1.0f : round == 1 ? 2.3f : 0.4f;
                const Image& img = images[i];
                auto v = quad(x, y, img.width * scale, img.height * scale);
                if (i == 2) v = quad(x, y, 9, 9, 1, 1, 1, 1, 1, 0, 0, 1);                  // flipped
                if (i == 4) v = quad(x, y, 8, 8, 1, 0.5f, 1, 0.8f, 0.2f, 0.25f, 0.8f, 1);  // part, tinted
                draw(img, v);
                renderer.fillRect(FlxRect(x, y + 16, 2, 2), 0xFFFFFFFF);
            }
        finish();
        return std::make_pair(pixels, renderer.drawCalls());
    };
    renderer.setTexturePages(false);
    const auto [own, ownCalls] = scene();
    renderer.setTexturePages(true);
    const auto [paged, pagedCalls] = scene();
    EXPECT_EQ(renderer.texturePages(), 1);
    ASSERT_EQ(own.size(), paged.size());
    int worst = 0;
    for (std::size_t i = 0; i < own.size(); ++i) worst = std::max(worst, std::abs(own[i] - paged[i]));
    EXPECT_LE(worst, 1);
    EXPECT_GE(ownCalls, 30);
    // Smooth and pixel-art pictures share the page's calls; only the two
    // shrunk pictures (each on a texture of its own) break the run, and the
    // fill right after each, the page being bound before, samples the white
    // texture.
    EXPECT_EQ(pagedCalls, 6);
    // The page, the two shrunk smooth pictures and the white texture; one
    // program.
    EXPECT_EQ(renderer.frameTextures(), 4);
    EXPECT_EQ(renderer.framePrograms(), 1);
}

// Pixel art (a line of text drawn without smoothing) at half-pixel places:
// every pixel centre lies on a texel edge, where nearest filtering of the
// picture's own texture takes the texel to its right. On a page, wherever
// the picture sits on it, each pixel takes the same texel.
TEST_F(TextureTest, PixelArtAtHalfPixelPlacesLooksOnAPageAsOnItsOwn) {
    std::vector<Image> images;
    for (int i = 0; i < 5; ++i) {
        Image img(37 + 13 * i, 6, {0, 0, 0, 0});
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if ((x * 7 + i) % 5 < 2) img.set(x, y, {230, 90, 120, 255});
        images.push_back(img);
    }
    auto scene = [&] {
        begin(320, 64);
        renderer.fillRect(FlxRect(0, 0, 320, 64), 0xFF000000);
        for (std::size_t i = 0; i < images.size(); ++i) {
            const Image& img = images[i];
            draw(img, quad(0.5f + 61.0f * static_cast<float>(i % 5), 3.5f + 9.0f * static_cast<float>(i),
                           static_cast<float>(img.width), static_cast<float>(img.height)));
        }
        finish();
        return pixels;
    };
    renderer.setTexturePages(false);
    const auto own = scene();
    renderer.setTexturePages(true);
    const auto paged = scene();
    ASSERT_EQ(own.size(), paged.size());
    int differing = 0;
    for (std::size_t i = 0; i < own.size(); i += 4) differing += own[i] != paged[i] || own[i + 1] != paged[i + 1];
    EXPECT_EQ(differing, 0);
}

TEST_F(TextureTest, PicturesLeaveThePageWhenResizedOrGivenTheirOwnShader) {
    Image a(3, 3, {255, 0, 0, 255}), b(3, 3, {0, 255, 0, 255});
    auto own = make<FlxShader>("void main() { fragColor = flxTexture(vTexCoord).bgra; }");
    renderer.setTexturePages(true);
    begin(16, 16);
    draw(a, quad(0, 0, 4, 4));
    draw(b, quad(4, 0, 4, 4));
    finish();
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(renderer.texturePages(), 1);

    // A shader of its own sees the picture's own coordinates.
    begin(16, 16);
    draw(a, quad(0, 0, 4, 4), own.get());
    draw(b, quad(4, 0, 4, 4));
    finish();
    EXPECT_TRUE(near(pixel(1, 1), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(5, 1), {0, 255, 0, 255}));

    // A new size: drawn right, from a texture of its own.
    b = Image(6, 2, {0, 0, 255, 255});
    begin(16, 16);
    draw(b, quad(0, 0, 12, 4));
    finish();
    EXPECT_TRUE(near(pixel(11, 3), {0, 0, 255, 255}));
    EXPECT_EQ(renderer.texturePages(), 0);  // neither is on it any more

    // An emptied page takes new pictures from its start.
    Image c(2, 2, {255, 255, 0, 255});
    begin(16, 16);
    draw(c, quad(0, 0, 4, 4));
    finish();
    EXPECT_TRUE(near(pixel(2, 2), {255, 255, 0, 255}));
    EXPECT_EQ(renderer.texturePages(), 1);
    renderer.releaseTexture(&c);
    EXPECT_EQ(renderer.texturePages(), 0);
}

// A state's small pictures go with it: the page they were on gives its
// memory back at the end of the frame, and a new picture gets one again.
TEST_F(TextureTest, AnEmptyPageGivesItsMemoryBackAtTheFrameEnd) {
    renderer.setTexturePages(true);
    Image a(3, 3, {255, 0, 0, 255}), b(3, 3, {0, 0, 255, 255});
    begin(16, 16);
    draw(a, quad(0, 0, 4, 4));
    finish();
    const std::size_t page = std::size_t(FlxRenderer::PAGE_FIRST_SIZE) * FlxRenderer::PAGE_FIRST_SIZE * 4;
    EXPECT_EQ(renderer.textureBytes(), page);
    // Let go of before its frame ends, after a quad of it was batched.
    begin(16, 16);
    draw(a, quad(0, 0, 4, 4));
    renderer.releaseTexture(&a);
    finish();
    EXPECT_TRUE(near(pixel(2, 2), {255, 0, 0, 255}));
    EXPECT_EQ(renderer.textureBytes(), 0u);
    begin(16, 16);
    draw(b, quad(0, 0, 4, 4));
    finish();
    EXPECT_EQ(renderer.textureBytes(), page);
    EXPECT_TRUE(near(pixel(2, 2), {0, 0, 255, 255}));
}

// Each group (a camera) puts its small pictures on pages of its own: the
// world's small picture drawn before a large one and the HUD's drawn over
// both bind two pages once each, not one page twice; fills sample the white
// texel of the group's own page.
TEST_F(TextureTest, EachGroupsSmallPicturesShareAPageOfTheirOwn) {
    Image worldSmall(8, 8, {250, 20, 20, 255}), large(600, 600, {20, 20, 250, 255});
    Image hudA(8, 8, {20, 250, 20, 255}), hudB(8, 8, {250, 250, 20, 255});
    const int world = 0, hud = 0;
    auto frame = [&] {
        begin(64, 64);
        renderer.setPageGroup(&world);
        draw(worldSmall, quad(0, 0, 16, 16));
        draw(large, quad(16, 0, 16, 16));
        renderer.setPageGroup(&hud);
        draw(hudA, quad(32, 0, 16, 16));
        renderer.fillRect(FlxRect(48, 0, 8, 8), 0xFFFFFFFF);
        draw(hudB, quad(32, 16, 16, 16));
        renderer.setPageGroup(nullptr);
        finish();
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        frame();
        EXPECT_EQ(renderer.texturePages(), 2);
        EXPECT_EQ(renderer.drawCalls(), 3);
        EXPECT_EQ(renderer.frameTextures(), 3);
        EXPECT_TRUE(near(pixel(8, 8), {250, 20, 20, 255}));
        EXPECT_TRUE(near(pixel(24, 8), {20, 20, 250, 255}));
        EXPECT_TRUE(near(pixel(40, 8), {20, 250, 20, 255}));
        EXPECT_TRUE(near(pixel(52, 4), {255, 255, 255, 255}));
        EXPECT_TRUE(near(pixel(40, 24), {250, 250, 20, 255}));
    }
}

// A small picture first drawn where its group's page, bound earlier in the
// frame or later in the last one, would be bound again goes on a page of
// its own from its first frame: a stage's light between large pictures and
// the ratings over them later, whichever shows first. A fill between them
// samples a page not bound yet in the frame, not the light's.
TEST_F(TextureTest, APictureFirstDrawnApartFromItsGroupsPageGetsAPageOfItsOwn) {
    Image light(8, 8, {250, 200, 20, 255}), large(600, 600, {20, 20, 250, 255});
    Image rating(8, 8, {20, 250, 20, 255}), digit(8, 8, {250, 20, 250, 255});
    auto frame = [&](bool withLight) {
        begin(64, 64);
        if (withLight) draw(light, quad(0, 0, 16, 16));
        draw(large, quad(16, 0, 16, 16));
        renderer.fillRect(FlxRect(16, 16, 16, 16), 0xFFFA1414);  // samples the ratings' page
        draw(rating, quad(32, 0, 16, 16));
        draw(digit, quad(48, 0, 16, 16));
        finish();
    };
    for (const bool lightFirst : {true, false}) {
        SCOPED_TRACE(lightFirst ? "the light shows first" : "the ratings show first");
        if (!lightFirst) frame(false);
        for (int i = 0; i < 3; ++i) {
            frame(true);
            // The first fill before any page of the ratings samples a white
            // texture of its own.
            const int fill = lightFirst && i == 0 ? 1 : 0;
            EXPECT_EQ(renderer.drawCalls(), 3 + fill);
            EXPECT_EQ(renderer.frameTextures(), 3 + fill) << "each page bound once";
            EXPECT_TRUE(near(pixel(8, 8), {250, 200, 20, 255}));
            EXPECT_TRUE(near(pixel(40, 8), {20, 250, 20, 255}));
            EXPECT_TRUE(near(pixel(56, 8), {250, 20, 250, 255}));
            EXPECT_TRUE(near(pixel(24, 24), {250, 20, 20, 255}));
        }
        EXPECT_EQ(renderer.texturePages(), 2);
        for (Image* picture : {&light, &large, &rating, &digit}) renderer.releaseTexture(picture);
    }
}

// A small picture drawn with others on its page, then alone between large
// ones while the page is bound again later in the frame, gets a texture of
// its own after LONE_FRAMES such frames: the page is then bound once. The
// pictures still drawn together stay on the page.
TEST_F(TextureTest, APictureAloneBetweenLargeOnesLeavesItsPage) {
    Image light(8, 8, {250, 200, 20, 255}), large(600, 600, {20, 20, 250, 255});
    Image rating(8, 8, {20, 250, 20, 255}), digit(8, 8, {250, 20, 250, 255});
    auto frame = [&](bool apart) {
        begin(64, 64);
        draw(light, quad(0, 0, 16, 16));
        if (apart) draw(large, quad(16, 0, 16, 16));
        draw(rating, quad(32, 0, 16, 16));
        draw(digit, quad(48, 0, 16, 16));
        finish();
    };
    frame(false);
    EXPECT_EQ(renderer.drawCalls(), 1);
    for (int i = 0; i < FlxRenderer::LONE_FRAMES; ++i) {
        frame(true);
        EXPECT_EQ(renderer.drawCalls(), 3);
        EXPECT_EQ(renderer.frameTextures(), 2) << "the page, bound twice";
    }
    for (int i = 0; i < 2; ++i) {
        frame(true);
        EXPECT_EQ(renderer.drawCalls(), 3);
        EXPECT_EQ(renderer.frameTextures(), 3);
        EXPECT_TRUE(near(pixel(8, 8), {250, 200, 20, 255}));
        EXPECT_TRUE(near(pixel(40, 8), {20, 250, 20, 255}));
        EXPECT_TRUE(near(pixel(56, 8), {250, 20, 250, 255}));
    }
    EXPECT_EQ(renderer.texturePages(), 1);
}

// A page starts small, doubles its width while that is the shorter side (at
// once as wide as a wider picture), then grows GROW_ROWS rows at a time,
// keeping the pictures already on it where they were. Let go of in a frame
// (a state switch), its memory goes at once and the next pictures get a page
// of the size they need. Left by some of its pictures, it is packed anew
// PAGE_TRIM_FRAMES later on the least page that takes the others, each
// still drawn as it was.
TEST_F(TextureTest, APageGrowsAsPicturesComeAndKeepsThoseOnIt) {
    renderer.setTexturePages(true);
    const std::size_t first = FlxRenderer::PAGE_FIRST_SIZE;
    std::vector<Image> images;
    std::vector<Rgba> colours;
    for (int i = 0; i < 21; ++i) {
        colours.push_back(i < 12 ? Rgba{20 * i, 255 - 20 * i, 100, 255}
                                 : Rgba{255 - 30 * (i - 12), 30 * (i - 12), 200, 255});
        images.emplace_back(200, i < 12 ? 150 : 100, colours.back());
    }
    auto drawAll = [&](std::size_t n) {
        begin(64, 64);
        for (std::size_t i = 0; i < n; ++i) draw(images[i], quad(0, 0, 4, 4));
        finish();
    };
    drawAll(2);
    EXPECT_EQ(renderer.textureBytes(), first * first * 4);
    // Twice as wide (five a row: 3 rows of the taller, and the shorter ones
    // beside the last and under it), then GROW_ROWS taller for the last three.
    drawAll(images.size());
    EXPECT_EQ(renderer.texturePages(), 1);
    EXPECT_EQ(renderer.textureBytes(), first * 2 * (first + TexturePage::GROW_ROWS) * 4);
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        begin(8, 8);
        draw(images[i], quad(0, 0, 8, 8));
        finish();
        EXPECT_TRUE(near(pixel(4, 4), colours[i]));
    }
    EXPECT_EQ(renderer.drawCalls(), 1);

    // All but the last three (the shorter pictures in the rows added last):
    // those go on a first-size page, found where they were drawn.
    for (std::size_t i = 0; i + 3 < images.size(); ++i) renderer.releaseTexture(&images[i]);
    for (int frame = 0; frame <= FlxRenderer::PAGE_TRIM_FRAMES; ++frame) {
        begin(8, 8);
        finish();
        if (frame == 0) {
            EXPECT_EQ(renderer.textureBytes(), first * 2 * (first + TexturePage::GROW_ROWS) * 4);
        }
    }
    EXPECT_EQ(renderer.textureBytes(), first * first * 4);
    for (std::size_t i = images.size() - 3; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        begin(8, 8);
        draw(images[i], quad(0, 0, 8, 8));
        finish();
        EXPECT_TRUE(near(pixel(4, 4), colours[i]));
        EXPECT_TRUE(near(pixel(0, 0), colours[i]));
        EXPECT_TRUE(near(pixel(7, 7), colours[i]));
    }
    for (std::size_t i = images.size() - 3; i < images.size(); ++i) renderer.releaseTexture(&images[i]);
    EXPECT_EQ(renderer.textureBytes(), 0u);
    Image small(20, 20, {1, 2, 3, 255});
    begin(8, 8);
    draw(small, quad(0, 0, 8, 8));
    finish();
    EXPECT_EQ(renderer.textureBytes(), first * first * 4);
    EXPECT_TRUE(near(pixel(4, 4), {1, 2, 3, 255}));
    begin(8, 8);
    draw(small, quad(0, 0, 8, 8));
    finish();
    EXPECT_TRUE(near(pixel(4, 4), {1, 2, 3, 255}));
    renderer.releaseTexture(&small);
    begin(8, 8);
    finish();
    EXPECT_EQ(renderer.textureBytes(), 0u);
    // A bar as wide as the screen: a page that wide, no taller than the first.
    Image wide(1200, 20, {9, 99, 199, 255});
    begin(64, 64);
    draw(wide, quad(0, 0, 60, 4));
    finish();
    EXPECT_EQ(renderer.textureBytes(), std::size_t(2048) * first * 4);
    EXPECT_TRUE(near(pixel(30, 2), {9, 99, 199, 255}));
}

}  // namespace
}  // namespace flx::test
