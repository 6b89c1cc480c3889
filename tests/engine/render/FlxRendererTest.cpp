#include "render/FlxRenderer.hpp"

#include <gtest/gtest.h>

#include <string>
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

TEST_F(BatchingTest, FillRectsBatchTogetherButNotWithTexturedQuads) {
    Image a(2, 2, {255, 0, 0, 255});
    begin(32, 32);
    renderer.fillRect(FlxRect(0, 0, 4, 4), 0xFF00FF00);
    renderer.fillRect(FlxRect(4, 0, 4, 4), 0xFF0000FF);
    draw(a, quad(8, 0, 4, 4));
    renderer.fillRect(FlxRect(12, 0, 4, 4), 0xFFFFFFFF);
    finish();
    EXPECT_EQ(renderer.drawCalls(), 3);
    EXPECT_TRUE(near(pixel(1, 1), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(5, 1), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(9, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(13, 1), {255, 255, 255, 255}));
}

TEST_F(BatchingTest, DrawCallsReportTheLastFinishedFrame) {
    Image a(2, 2, {255, 0, 0, 255}), b(2, 2, {0, 0, 255, 255});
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

    // Nearest-filtered pixel art is left as it is.
    Image pixelArt = stripes;
    pixelArt.smooth = false;
    begin(64, 64);
    draw(pixelArt, quad(0, 0, 8, 8));
    finish();
    EXPECT_EQ(renderer.mipmappedTextures(), 1);
}

}  // namespace
}  // namespace flx::test
