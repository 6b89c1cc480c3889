/*
 * Feeds known pixels to a renderer and hands the drawn frame back as plain integers to compare. A
 * test builds an Image, brackets its draws with begin and finish, then checks single points with
 * pixel and near. Image lends the renderer a direct pointer to its pixels, while FilePixels and
 * StreamedPixels supply theirs through upload callbacks, and the latter counts which route was
 * used. The window and GL context are static and outlive a test; the renderer and the read-back
 * belong to the fixture object, which gtest builds anew for every test.
 */
#pragma once
// A hidden SDL window with a GL 3.3 core context (offscreen driver) shared by
// the render tests, and helpers to draw and read back pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "render/FlxRenderer.hpp"

namespace flx::test {

struct Rgba {
    int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// An image whose pixels the test owns; the address is the texture key.
struct Image {
    int width = 0, height = 0;
    // Not raised by set: a test that changes pixels after an upload raises it itself, as the key
    // stays the same.
    std::uint64_t version = 1;
    std::vector<std::uint8_t> rgba;
    bool smooth = false;

    Image(int w, int h, Rgba fill) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, fill);
    }
    void set(int x, int y, Rgba c) {
        // Rows run from the top, four bytes a pixel: in a picture 1024 wide, (2, 1) starts at byte
        // (1024 + 2) * 4 = 4104. The point must lie inside the picture.
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.b), p[3] = static_cast<std::uint8_t>(c.a);
    }
    Rgba get(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    TextureSource source() const { return {this, version, width, height, rgba.data(), smooth}; }
};

// Corners top-left, top-right, bottom-right, bottom-left.
inline std::array<RenderVertex, 4> quad(float x, float y, float w, float h, float r = 1, float g = 1,
                                        float b = 1, float a = 1, float u0 = 0, float v0 = 0, float u1 = 1,
                                        float v1 = 1) {
    return {{{x, y, u0, v0, r, g, b, a},
             {x + w, y, u1, v0, r, g, b, a},
             {x + w, y + h, u1, v1, r, g, b, a},
             {x, y + h, u0, v1, r, g, b, a}}};
}

// 1024 x 600, transparent but for two slanted beams that fade downwards,
// with soft edges.
inline Image beamsPicture() {
    Image img(1024, 600, {0, 0, 0, 0});
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // The beams lean towards each other and touch from row 542 on; there the second
            // overwrites the first, without blending.
            const float centres[2] = {200 + y * 0.5f, 820 - y * 0.4f};
            for (int b = 0; b < 2; ++b) {
                const float off = std::fabs(x - centres[b]), half = 20 + y * 0.08f;
                // Alpha falls from 110 in the top row to 11 in the last, and ramps out over 3
                // pixels at the sides: in row 0 the first beam has 110 at x = 220 and 73 at x =
                // 221.
                if (off < half + 3)
                    img.set(x, y, {b ? 255 : 140, 210, b ? 120 : 255,
                                   static_cast<int>((off < half ? 1.0f : (half + 3 - off) / 3) * (110 - y / 6))});
            }
        }
    return img;
}

// Pixels from a file, handed over at upload.
struct FilePixels : TexturePixels {
    Image image;
    explicit FilePixels(Image i) : image(std::move(i)) {}
    const std::uint8_t* pixelsForUpload() override { return image.rgba.data(); }
    TextureSource source() {
        // The pixel pointer is null and lazy is set, so the pixels come through the callbacks. The
        // key is this object, not its image, and image.smooth is not consulted.
        TextureSource t{this, image.version, image.width, image.height, nullptr, true};
        t.lazy = this;
        return t;
    }
};

// A source that can hand its rows over a band at a time, as a picture read
// from its file does (reduced too); `breakAt` rows in, the file breaks.
struct StreamedPixels : FilePixels {
    int pixelsAsked = 0, bandsGiven = 0, reducedBands = 0, breakAt = -1;
    using FilePixels::FilePixels;
    const std::uint8_t* pixelsForUpload() override {
        ++pixelsAsked;
        return FilePixels::pixelsForUpload();
    }
    bool fromFile() override { return true; }
    bool rowsForUpload(int band, const RowSink& sink) override {
        for (int y = 0; y < image.height; y += band) {
            // Tested only where a band starts: with bands of 64 and breakAt 500, the band from 448
            // still goes out whole and the next fails. The sink has by then received the earlier
            // bands.
            if (breakAt >= 0 && y >= breakAt) return false;
            sink(image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4,
                 std::min(band, image.height - y));
            ++bandsGiven;
        }
        return true;
    }
    bool reducedRowsForUpload(int f, int band, const RowSink& sink) override {
        // Rounded up, so a partial last cell still gets a pixel: width 10 by a factor of 3 gives
        // 4, the last covering one column.
        const int rw = (image.width + f - 1) / f, rh = (image.height + f - 1) / f;
        std::vector<std::uint8_t> rows;
        for (int ry = 0; ry < rh; ++ry) {
            for (int rx = 0; rx < rw; ++rx) {
                int sum[4] = {0, 0, 0, 0}, n = 0;
                for (int y = ry * f; y < std::min(image.height, ry * f + f); ++y)
                    for (int x = rx * f; x < std::min(image.width, rx * f + f); ++x, ++n) {
                        const Rgba c = image.get(x, y);
                        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                    }
                // Divides by the pixels really covered, fewer at the right and bottom edges, and
                // rounds to nearest: a sum of 10 over 4 gives 3.
                for (int c = 0; c < 4; ++c) rows.push_back(static_cast<std::uint8_t>((sum[c] + n / 2) / n));
            }
            // The last band may be short. The buffer is reused after the call, so the sink has to
            // take the rows before it returns.
            if ((ry + 1) % band == 0 || ry + 1 == rh) {
                sink(rows.data(), static_cast<int>(rows.size() / 4 / static_cast<std::size_t>(rw)));
                rows.clear();
                ++reducedBands;
            }
        }
        return true;
    }
};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (window_) return;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL reads these attributes when the window and context are created, so they have to be
        // set first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("render test", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
    }

    void SetUp() override {
        // A failed ASSERT in SetUpTestSuite merely returns from that function; this stops each
        // test that would run without a context.
        ASSERT_NE(context_, nullptr);
        ASSERT_TRUE(renderer.init());
    }

    // Starts a frame whose game area fills a w x h window.
    void begin(int w, int h) { renderer.beginFrame(w, h, FlxRect(0, 0, w, h), w, h); }

    void draw(const Image& img, const std::array<RenderVertex, 4>& v, FlxShader* shader = nullptr,
              BlendMode blend = BlendMode::Normal) {
        renderer.drawQuad(img.source(), shader, blend, v.data());
    }

    // Ends the frame and reads it back.
    void finish() {
        renderer.endFrame();
        pixels = renderer.readPixels(readW, readH);
    }

    Rgba pixel(int x, int y) const {
        // Needs a finish first, which sets both the bytes and the row width used here.
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * readW + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    static ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 2) {
        // Alpha is not compared, though a failure prints it. The tolerance is per channel: at 2,
        // 253 passes for 255 and 252 does not.
        if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
            std::abs(got.b - want.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << got << ", want " << want;
    }

    FlxRenderer renderer;
    std::vector<std::uint8_t> pixels;
    int readW = 0, readH = 0;

    // Being inline, these are one variable across all the test sources that include this header.
    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
};

}  // namespace flx::test
