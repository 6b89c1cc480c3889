/*
 * Checks a wave shader through its uniforms, and by drawing a texture and comparing pixels with a
 * reference computed on the CPU. The texture stores each texel's own position as a colour, frame()
 * draws it through the effect, and expectWave() asks readAt() which texel a pixel should show. The
 * phase handed to it is the speed times the seconds gathered by update(), which setValue() can set
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Registry.hpp"
#include "engine/render/RenderFixture.hpp"
#include "objects/WiggleEffect.hpp"

namespace {

using flx::test::Rgba;

TEST(WiggleEffectTest, SettersWriteUniformsAndTimeAdvances) {
    auto fx = flx::make<WiggleEffect>();
    EXPECT_EQ(fx->effectType(), WiggleEffectType::DREAMY);
    EXPECT_TRUE(fx->shader->hasUniform("uTime"));
    EXPECT_FALSE(fx->shader->hasUniform("uWaveAmplitude")) << "initial values go in without their setters";

    EXPECT_EQ(fx->set_effectType(WiggleEffectType::FLAG), WiggleEffectType::FLAG);
    EXPECT_EQ(fx->shader->getInt("effectType"), 4);
    EXPECT_DOUBLE_EQ(fx->set_waveSpeed(2), 2);
    EXPECT_DOUBLE_EQ(fx->set_waveFrequency(20), 20);
    EXPECT_DOUBLE_EQ(fx->set_waveAmplitude(0.01), 0.01);
    EXPECT_FLOAT_EQ(fx->shader->getFloat("uSpeed"), 2);
    EXPECT_FLOAT_EQ(fx->shader->getFloat("uFrequency"), 20);
    EXPECT_FLOAT_EQ(fx->shader->getFloat("uWaveAmplitude"), 0.01f);

    // uTime gathers plain seconds, 0.25 + 0.25 = 0.5; the speed of 2 set above is not multiplied
    // in here.
    fx->update(0.25);
    fx->update(0.25);
    EXPECT_FLOAT_EQ(fx->shader->getFloat("uTime"), 0.5f);
    fx->setValue(0);
    EXPECT_FLOAT_EQ(fx->shader->getFloat("uTime"), 0);

    flx::Dynamic byName(fx);
    flx::Registry::setField(byName, "effectType",
                            flx::Registry::getStatic("WiggleEffectType", "HEAT_WAVE_VERTICAL"));
    EXPECT_EQ(fx->shader->getInt("effectType"), 3);
    flx::Registry::setField(byName, "waveAmplitude", 0.2);
    EXPECT_FLOAT_EQ(fx->shader->getFloat("uWaveAmplitude"), 0.2f);
    // Time stands at 0 after setValue(0), so one update of 1.5 gives exactly 1.5.
    flx::Registry::getField(byName, "update").call({1.5});
    EXPECT_FLOAT_EQ(static_cast<float>(flx::Registry::getProperty(byName, "shader.uTime").asFloat()), 1.5f);
}

// A 64 x 64 texture whose red is 4 x the column and green 4 x the row, drawn
// 1:1, so each pixel tells which texel the shader read.
class WigglePixels : public flx::test::RenderTest {
protected:
    static constexpr int N = 64;
    // The last column gives 63 * 4 = 252, so each coordinate fits a colour byte without wrapping.
    flx::test::Image grid{N, N, {0, 0, 0, 255}};

    void SetUp() override {
        if (window_) SDL_GL_MakeCurrent(window_, context_);  // another suite may have made its own current
        RenderTest::SetUp();
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) grid.set(x, y, {x * 4, y * 4, 0, 255});
    }
    void frame(WiggleEffect& fx, float alpha = 1) {
        begin(N, N);
        draw(grid, flx::test::quad(0, 0, N, N, 1, 1, 1, alpha), fx.shader.get());
        finish();
    }
    // The reference: where (x, y) reads the texture.
    static std::pair<double, double> readAt(int type, double x, double y, double a, double f, double p) {
        // Coordinates run from 0 to 1 across the texture, and the amplitude a uses the same unit:
        // 0.05 moves a read by up to 0.05 * 64 = 3.2 texels.
        switch (type) {
            case 0:
                return {x + a * std::sin(f * y + p), y};
            case 1:
                return {x, y + a * std::sin(f * x + p)};
            case 2:
                return {x + a * std::sin(f * x + p), y};
            case 3:
                return {x, y + a * std::sin(f * y + p)};
            case 4:
                return {x + a * std::sin(f * x + 5 * y + p), y + a * std::sin(f * y + 10 * x + p)};
            default:
                return {x, y};
        }
    }
    // Pixels checked against the reference, leaving out reads near a texel edge.
    void expectWave(int type, double a, double f, double p) {
        int checked = 0;
        for (int py = 1; py < N; py += 3)
            for (int px = 1; px < N; px += 3) {
                // The half pixel aims at the pixel's centre, where the shader is evaluated.
                auto [sx, sy] = readAt(type, (px + 0.5) / N, (py + 0.5) / N, a, f, p);
                const double tx = sx * N, ty = sy * N;
                // What a read beyond the texture gives depends on wrapping or clamping, so those
                // pixels are left out.
                if (tx < 0.2 || ty < 0.2 || tx > N - 0.2 || ty > N - 0.2) continue;
                // Near a whole number a tiny difference between GPU and CPU arithmetic picks the
                // neighbouring texel.
                if (std::abs(tx - std::round(tx)) < 0.15 || std::abs(ty - std::round(ty)) < 0.15) continue;
                // The cast drops the fraction: a read at 10.6, 5.3 lands in texel 10, 5, whose
                // colour is 40, 20.
                const Rgba want{static_cast<int>(tx) * 4, static_cast<int>(ty) * 4, 0, 255};
                EXPECT_TRUE(near(pixel(px, py), want, 1)) << "type " << type << " at " << px << "," << py;
                ++checked;
            }
        // Steps of 3 give 21 * 21 = 441 samples; this guards against the skips above leaving next
        // to nothing to compare.
        EXPECT_GT(checked, 100);
    }
};

TEST_F(WigglePixels, EachPatternReadsWhereItsWaveSays) {
    for (int type = 0; type <= 5; ++type) {
        auto fx = flx::make<WiggleEffect>();
        fx->set_effectType(static_cast<WiggleEffectType>(type));
        fx->set_waveAmplitude(0.05);
        fx->set_waveFrequency(8);
        fx->set_waveSpeed(2);
        fx->update(0.25);
        fx->update(0.25);
        frame(*fx);
        // Speed 2 times 0.5 s gives the phase 1.0. Type 5 takes the default branch of readAt(),
        // which expects no shift.
        expectWave(type, 0.05, 8, 1.0);
    }
}

TEST_F(WigglePixels, NothingMovesWithoutAmplitudeOrBeforeTheSettersRun) {
    auto fresh = flx::make<WiggleEffect>();
    frame(*fresh);
    expectWave(0, 0, 0, 0);

    auto flat = flx::make<WiggleEffect>();
    flat->set_effectType(WiggleEffectType::FLAG);
    flat->set_waveFrequency(30);
    flat->set_waveSpeed(5);
    flat->update(3);
    frame(*flat);
    // The phase of 5 * 3 = 15 has no effect, since the amplitude of 0 multiplies the whole sine.
    expectWave(4, 0, 30, 15);
}

TEST_F(WigglePixels, StandingWaveAndResetPhase) {
    auto fx = flx::make<WiggleEffect>();
    fx->set_effectType(WiggleEffectType::WAVY);
    fx->set_waveAmplitude(0.04);
    fx->set_waveFrequency(10);
    fx->update(7);  // no speed: the phase stays 0
    frame(*fx);
    expectWave(1, 0.04, 10, 0);

    fx->set_waveSpeed(3);
    fx->update(1);
    // The clock has reached 7 + 1 = 8 s, a phase of 24 at speed 3; setting it to 0 must bring back
    // the wave drawn before.
    fx->setValue(0);
    frame(*fx);
    expectWave(1, 0.04, 10, 0);
}

TEST_F(WigglePixels, SpriteAlphaDoesNotApply) {
    auto fx = flx::make<WiggleEffect>();
    frame(*fx, 0.5f);
    // With no amplitude set the pixel shows its own texel, 40 * 4 and 20 * 4, at full strength
    // although the quad's alpha is 0.5.
    EXPECT_TRUE(near(pixel(40, 20), {160, 80, 0, 255}));
}

}  // namespace
