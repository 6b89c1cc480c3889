/*
 * Checks a colour-shift object first through its stored values and uniforms, then through pixels
 * read back from the renderer. The setters write one shared vec3 uniform in the order hue,
 * saturation, brightness, so the tests can change it through the object, by name, or directly on
 * its shader. shifted computes the same shift on the CPU, and drawRow puts a row of test colours
 * through the shader for comparison with it or with fixed results. The last two tests cover
 * batching when nothing is set, and the outline flag. Pixels can only be read after the begin,
 * draw, finish sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/Registry.hpp"
#include "engine/render/RenderFixture.hpp"
#include "objects/ColorSwap.hpp"

namespace {

using flx::test::Rgba;

TEST(ColorSwapTest, SettersStoreAndUploadTheShift) {
    auto cs = flx::make<ColorSwap>();
    EXPECT_EQ(cs->shader->uTime(), (std::array<float, 3>{0, 0, 0}));
    EXPECT_TRUE(cs->shader->hasUniform("awesomeOutline"));
    EXPECT_FALSE(cs->shader->awesomeOutline());
    EXPECT_DOUBLE_EQ(cs->set_hue(0.25), 0.25);
    EXPECT_DOUBLE_EQ(cs->set_saturation(-0.5), -0.5);
    EXPECT_DOUBLE_EQ(cs->set_brightness(2), 2);
    // The setters take doubles while the uniform holds floats. Exact comparison works here because
    // 0.25, -0.5 and 2 have exact float forms.
    EXPECT_EQ(cs->shader->uTime(), (std::array<float, 3>{0.25f, -0.5f, 2.0f}));
    EXPECT_DOUBLE_EQ(cs->hue(), 0.25);

    flx::Dynamic byName(cs);
    // Writing the field alone would leave the uniform at 0.25, so the check reads the uniform
    // rather than hue(). The brightness read by path further down must still be 2, which shows
    // that a hue write keeps the other two components.
    flx::Registry::setField(byName, "hue", 1.5);
    EXPECT_FLOAT_EQ(cs->shader->uTime()[0], 1.5f) << "a write by name runs the setter";
    flx::Registry::setProperty(byName, "shader.awesomeOutline", true);
    EXPECT_TRUE(cs->shader->awesomeOutline());
    EXPECT_FLOAT_EQ(static_cast<float>(flx::Registry::getProperty(byName, "shader.uTime.2").asFloat()), 2.0f);
    EXPECT_TRUE(flx::Registry::create("ColorSwap"));
}

// The shift done on the CPU, sector by sector, as a reference for the GPU.
Rgba shifted(Rgba in, double hue, double sat, double brt) {
    const double r = in.r / 255.0, g = in.g / 255.0, b = in.b / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    double h = 0;
    if (d > 0) {
        // Hue is counted in sixths of the circle from the largest channel, then scaled to a turn.
        // For {20, 60, 200} blue is largest: 4 + (20 - 60) / 180 = 3.78, and a sixth of that is
        // 0.63. With red largest and green below blue the result is negative, which the floor step
        // below wraps. Greys have d = 0 and keep hue 0.
        if (mx == r)
            h = (g - b) / d;
        else if (mx == g)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        h /= 6;
    }
    // The tiny term keeps black from dividing 0 by 0. Saturation is clamped here, but value is
    // left free to pass 1 until the final conversion to bytes.
    double s = std::clamp(d / (mx + 1e-10) + sat, 0.0, 1.0);
    const double v = mx * (1 + brt);
    h = h + hue;
    // Wraps a hue of any size or sign into one turn: red shifted by -0.3 becomes 0.7, and a shift
    // of 1 or -1 gives the start colour again.
    h -= std::floor(h);
    const double sector = h * 6;
    // A hue just below 0 can round to exactly 1 when wrapped, which makes the sector 6. The
    // remainder sends it to case 0 instead of letting it fall into the default branch.
    const int i = static_cast<int>(std::floor(sector)) % 6;
    const double f = sector - std::floor(sector);
    // p is the lowest channel, q the falling one and t the rising one within a sector. Unshifted
    // {200, 100, 50} has s = 0.75 and f = 1/3 in sector 0, so p = 200 * 0.25 = 50 and t = 200 * (1
    // - 0.75 * 2/3) = 100, which gives the input back.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double out[3];
    switch (i) {
        case 0:
            out[0] = v, out[1] = t, out[2] = p;
            break;
        case 1:
            out[0] = q, out[1] = v, out[2] = p;
            break;
        case 2:
            out[0] = p, out[1] = v, out[2] = t;
            break;
        case 3:
            out[0] = p, out[1] = q, out[2] = v;
            break;
        case 4:
            out[0] = t, out[1] = p, out[2] = v;
            break;
        default:
            out[0] = v, out[1] = p, out[2] = q;
            break;
    }
    auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    return {byte(out[0]), byte(out[1]), byte(out[2]), in.a};
}

class ColorSwapPixels : public flx::test::RenderTest {
protected:
    void SetUp() override {
        // This has to come before the base SetUp, so that whatever it does with GL reaches this
        // suite's context. The guard skips it while there is no window.
        if (window_) SDL_GL_MakeCurrent(window_, context_);  // another suite may have made its own current
        RenderTest::SetUp();
    }
    // Each texel of a row drawn 4 pixels wide; the colour of texel i back.
    std::vector<Rgba> drawRow(const std::vector<Rgba>& texels, ColorSwap& cs) {
        flx::test::Image row(static_cast<int>(texels.size()), 1, {0, 0, 0, 255});
        row.version = ++uploads;  // a new picture at the same address: upload it again
        for (std::size_t i = 0; i < texels.size(); ++i) row.set(static_cast<int>(i), 0, texels[i]);
        begin(static_cast<int>(texels.size()) * 4, 4);
        draw(row, flx::test::quad(0, 0, static_cast<float>(texels.size()) * 4, 4), cs.shader.get());
        finish();
        std::vector<Rgba> out;
        // Samples near the middle of each 4 x 4 block, away from the edge shared with the next
        // texel. Texel 3 covers x 12 to 15 and is read at 14.
        for (std::size_t i = 0; i < texels.size(); ++i) out.push_back(pixel(static_cast<int>(i) * 4 + 2, 2));
        return out;
    }
    std::uint64_t uploads = 1000;
};

TEST_F(ColorSwapPixels, ShiftsMatchTheReference) {
    const std::vector<Rgba> colours = {{255, 0, 0, 255},     {0, 255, 0, 255},    {20, 60, 200, 255},
                                       {128, 128, 128, 255}, {200, 100, 50, 255}, {255, 255, 255, 255},
                                       {0, 0, 0, 255},       {90, 10, 160, 255}};
    // Whole turns, a negative hue and one of 2.75 exercise the wrap; saturation and brightness of
    // -1 and 1 exercise the clamps. The last entry combines all three.
    struct Shift {
        double hue, sat, brt;
    } shifts[] = {{0, 0, 0},  {0.5, 0, 0}, {1, 0, 0},   {-1, 0, 0}, {0.25, 0, 0}, {-0.3, 0, 0},
                  {0, -1, 0}, {0, 1, 0},   {0, 0.5, 0}, {0, 0, -1}, {0, 0, 1},    {2.75, -0.2, 0.3}};
    auto cs = flx::make<ColorSwap>();
    for (const Shift& s : shifts) {
        cs->set_hue(s.hue);
        cs->set_saturation(s.sat);
        cs->set_brightness(s.brt);
        const std::vector<Rgba> got = drawRow(colours, *cs);
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_TRUE(near(got[i], shifted(colours[i], s.hue, s.sat, s.brt), 3))
                << "colour " << colours[i] << " shift " << s.hue << ", " << s.sat << ", " << s.brt;
    }
}

TEST_F(ColorSwapPixels, KnownResults) {
    auto cs = flx::make<ColorSwap>();
    // These expected colours are written out, so they would also catch a mistake that shifted and
    // the shader had in common. For the grey with saturation 0.5, v stays 128 and p and t are both
    // 128 * 0.5 = 64 at hue 0.
    struct Case {
        double hue, sat, brt;
        Rgba in, want;
    } cases[] = {
        {0.5, 0, 0, {255, 0, 0, 255}, {0, 255, 255, 255}},        // red turns cyan
        {0.5, 0, 0, {128, 128, 128, 255}, {128, 128, 128, 255}},  // grey stays grey
        {0, 0.5, 0, {128, 128, 128, 255}, {128, 64, 64, 255}},    // greys take hue 0
        {0, -1, 0, {200, 100, 50, 255}, {200, 200, 200, 255}},
        {0, 0, -1, {200, 100, 50, 255}, {0, 0, 0, 255}},
        {0, 0, 1, {200, 100, 50, 255}, {255, 200, 100, 255}},  // past 1 shows at full
    };
    for (const auto& c : cases) {
        cs->set_hue(c.hue);
        cs->set_saturation(c.sat);
        cs->set_brightness(c.brt);
        EXPECT_TRUE(near(drawRow({c.in}, *cs)[0], c.want, 3)) << c.in;
    }
}

// With no shift and no outline every pixel comes out as it went in: drawn
// with the default program (no program of its own built), in one call with
// plain sprites. Any change through either way of setting it ends that.
TEST_F(ColorSwapPixels, AtRestItDrawsAsThePlainSprite) {
    flx::test::Image red(4, 4, {255, 0, 0, 255});
    auto cs = flx::make<ColorSwap>();
    auto frame = [&] {
        renderer.setTexturePages(false);
        begin(8, 4);
        // Both quads use the same picture, and only the second has the shader. They can share a
        // draw call only while the shader is at rest, and pixel (6, 2) lies in the second quad.
        draw(red, flx::test::quad(0, 0, 4, 4));
        draw(red, flx::test::quad(4, 0, 4, 4), cs->shader.get());
        finish();
        return pixel(6, 2);
    };
    // The steps run in order on one object, so each starts from the state the previous one left.
    // The outline step shows plain red because the picture is opaque, yet it still needs a second
    // draw call.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool atRest;
        Rgba shown;
    } steps[] = {
        {"made", [] {}, true, {255, 0, 0, 255}},
        {"hue set", [&] { cs->set_hue(0.5); }, false, {0, 255, 255, 255}},
        {"hue back to 0", [&] { cs->set_hue(0); }, true, {255, 0, 0, 255}},
        {"shift set on the shader", [&] { cs->shader->setVec3("uTime", 0, 0, -1); }, false, {0, 0, 0, 255}},
        {"shift cleared on the shader", [&] { cs->shader->setUTime(0, 0, 0); }, true, {255, 0, 0, 255}},
        {"outline on", [&] { cs->shader->setAwesomeOutline(true); }, false, {255, 0, 0, 255}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(cs->shader->atRest(), step.atRest);
        EXPECT_TRUE(near(frame(), step.shown, 3));
        EXPECT_EQ(renderer.drawCalls(), step.atRest ? 1 : 2);
        // Only the first step can check this, since later ones draw with a shift. The name is
        // wrapped in a string to compare text rather than pointers.
        if (std::string(step.name) == "made") {
            EXPECT_FALSE(cs->shader->compiled()) << "no program built at rest";
        }
    }
}

TEST_F(ColorSwapPixels, OutlineWhitensTransparentPixelsThreeTexelsFromOpaqueOnes) {
    flx::test::Image dot(16, 16, {0, 0, 0, 0});
    // The picture is drawn at one pixel per texel, so distances on screen equal distances in
    // texels from (8, 8).
    dot.set(8, 8, {255, 0, 0, 255});
    auto cs = flx::make<ColorSwap>();
    auto frame = [&] {
        begin(16, 16);
        draw(dot, flx::test::quad(0, 0, 16, 16), cs->shader.get());
        finish();
    };
    frame();
    for (auto [x, y] : {std::pair{5, 8}, {11, 8}, {8, 5}, {8, 11}})
        EXPECT_TRUE(near(pixel(x, y), {0, 0, 0, 255})) << "no outline: " << x << "," << y;

    cs->shader->setAwesomeOutline(true);
    frame();
    for (auto [x, y] : {std::pair{5, 8}, {11, 8}, {8, 5}, {8, 11}})
        EXPECT_TRUE(near(pixel(x, y), {255, 255, 255, 255})) << x << "," << y;
    // The outline appears at a distance of exactly three, not up to three: (7, 8) is one away, (8,
    // 6) two and (4, 8) four. The diagonals (5, 5) and (11, 11) stay black as well.
    for (auto [x, y] : {std::pair{5, 5}, {11, 11}, {7, 8}, {8, 6}, {4, 8}, {0, 0}})
        EXPECT_TRUE(near(pixel(x, y), {0, 0, 0, 255})) << "not three texels along an axis: " << x << "," << y;
    EXPECT_TRUE(near(pixel(8, 8), {255, 0, 0, 255})) << "opaque pixels keep their colour";
}

}  // namespace
