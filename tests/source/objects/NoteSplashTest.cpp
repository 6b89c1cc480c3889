/*
 * Runs note splashes through their life: loading a sheet, being placed and tinted by
 * setupNoteSplash, playing a burst, and dying so that a pool can hand them out again. The same
 * object is set up repeatedly, so the tests look for state left over from an earlier use as well
 * as for the new state. Skin choice draws on the argument and on the chart in PlayState::SONG,
 * while the burst variant and frame rate come from the shared random generator.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/FlxRandom.hpp"
#include "core/Registry.hpp"
#include "display/FlxGroup.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "source/objects/NoteFixture.hpp"

namespace {

class NoteSplashTest : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        // These atlases must exist before a splash is made, because the constructor already loads
        // "noteSplashes". Their frame sizes differ so that frameWidth tells the skins apart.
        splashAtlas("noteSplashes", 30);
        splashAtlas("otherSplash", 40);
        // A fixed seed makes the random variants and frame rates repeat from run to run.
        flx::FlxG::random.setInitialSeed(4242);
    }
    // Two bursts per lane, two frames each, of size x size.
    void splashAtlas(const std::string& key, int size) {
        std::vector<Frame> frames;
        for (const char* colour : {"purple", "blue", "green", "red"})
            for (int v = 1; v <= 2; ++v)
                for (int f = 0; f < 2; ++f)
                    frames.push_back({std::string("note splash ") + colour + " " + std::to_string(v) + "000" +
                                          std::to_string(f),
                                      size, size});
        atlas(key, frames);
    }
};

TEST_F(NoteSplashTest, PlacedOverTheReceptorAndStarted) {
    auto s = flx::make<NoteSplash>(100, 100, 0);
    s->setupNoteSplash(100, 50, 3, std::nullopt, 0.25, -0.5, 0.5);
    // The splash lands 106.4 left of the given point and 112 above it: 100 - 106.4 = -6.4 and 50 -
    // 112 = -62.
    EXPECT_NEAR(s->x, -6.4, 1e-9);
    EXPECT_DOUBLE_EQ(s->y, -62);
    EXPECT_DOUBLE_EQ(s->offset.x, 10);
    EXPECT_DOUBLE_EQ(s->offset.y, 10);
    EXPECT_DOUBLE_EQ(s->alpha, 0.6);
    // Only the start of the name is compared, since the variant after the dash is random.
    EXPECT_EQ(s->animation.name().rfind("note3-", 0), 0u) << s->animation.name();
    EXPECT_EQ(s->animation.curAnim->curFrame, 0);
    EXPECT_DOUBLE_EQ(s->colorSwap->hue(), 0.25);
    EXPECT_DOUBLE_EQ(s->colorSwap->saturation(), -0.5);
    EXPECT_DOUBLE_EQ(s->colorSwap->brightness(), 0.5);
    EXPECT_EQ(s->shader.get(), s->colorSwap->shader.get());
    // Reused for lane 0 without a shift: untinted.
    s->setupNoteSplash(100, 50, 0);
    EXPECT_EQ(s->animation.name().rfind("note0-", 0), 0u);
    EXPECT_DOUBLE_EQ(s->colorSwap->hue(), 0);
}

TEST_F(NoteSplashTest, TheSheetIsReloadedOnlyForAnotherSkin) {
    auto s = flx::make<NoteSplash>();
    EXPECT_EQ(s->textureLoaded, "noteSplashes");
    // Holding a reference keeps the first sheet alive. Without it a new sheet might reuse the
    // address, and the pointer comparisons would prove nothing.
    flx::Ref<flx::FlxFramesCollection> first = s->frames.ref();
    s->setupNoteSplash(0, 0, 1, std::string("noteSplashes"));
    EXPECT_EQ(s->frames.get(), first.get());
    s->setupNoteSplash(0, 0, 1, std::string("otherSplash"));
    EXPECT_EQ(s->textureLoaded, "otherSplash");
    EXPECT_EQ(s->frameWidth, 40);
    EXPECT_NE(s->frames.get(), first.get());
    // Back to the first skin: its sheet again (shared, not parsed a second time).
    s->setupNoteSplash(0, 0, 1, std::string("noteSplashes"));
    EXPECT_EQ(s->frames.get(), first.get());
    EXPECT_EQ(s->frameWidth, 30);
}

TEST_F(NoteSplashTest, SkinWhenNoneIsGiven) {
    // A skin passed to setupNoteSplash wins over the chart's splashSkin, which in turn wins over
    // the default sheet. The chart value is set before the splash is made.
    struct Case {
        flx::Dynamic splashSkin;
        std::optional<std::string> given;
        const char* loaded;
    } cases[] = {
        {flx::Dynamic(), std::nullopt, "noteSplashes"},
        {"", std::nullopt, "noteSplashes"},
        {"otherSplash", std::nullopt, "otherSplash"},
        {"otherSplash", std::string("noteSplashes"), "noteSplashes"},
        {"", std::string(""), "noteSplashes"},  // a note of that chart hands its empty splash on
    };
    for (const auto& c : cases) {
        PlayState::SONG.set("splashSkin", c.splashSkin);
        auto s = flx::make<NoteSplash>();
        s->setupNoteSplash(0, 0, 2, c.given);
        EXPECT_EQ(s->textureLoaded, c.loaded) << c.splashSkin;
        EXPECT_TRUE(s->alive);
    }
}

TEST_F(NoteSplashTest, VariantsAndFrameRatesVary) {
    auto s = flx::make<NoteSplash>();
    std::map<std::string, int> variants;
    std::set<int> rates;
    for (int i = 0; i < 400; ++i) {
        s->setupNoteSplash(0, 0, 2);
        ++variants[s->animation.name()];
        rates.insert(static_cast<int>(s->animation.curAnim->frameRate));
    }
    // Size is checked before the lookups below, since operator[] would add a missing name. An even
    // split gives about 200 each with a standard deviation of 10, so 140 leaves a wide margin
    // while still catching a lopsided choice.
    EXPECT_EQ(variants.size(), 2u);
    EXPECT_GT(variants["note2-1"], 140);
    EXPECT_GT(variants["note2-2"], 140);
    EXPECT_EQ(rates, (std::set<int>{22, 23, 24, 25, 26}));
}

TEST_F(NoteSplashTest, KillsItselfAfterTheBurstAndIsRecycled) {
    flx::FlxTypedGroup<NoteSplash> pool;
    auto warmUp = pool.add(flx::make<NoteSplash>(100, 100, 0));
    warmUp->alpha = 0;
    // A step of 1/20 s is longer than one frame at even the slowest rate, 1/22 s, so a two-frame
    // burst ends within these updates. The alive check stops the loop once that happens.
    for (int frame = 0; frame < 3 && warmUp->alive; ++frame) {
        EXPECT_DOUBLE_EQ(warmUp->alpha, 0) << "the warm-up stays unseen";
        pool.update(1.0 / 20);
    }
    pool.update(1.0 / 20);
    EXPECT_FALSE(warmUp->alive);

    // recycle prefers a dead member to calling the factory, so the same object returns.
    // setupNoteSplash then has to undo both the kill and the alpha of 0 set above.
    auto reused = pool.recycle<NoteSplash>([] { return flx::make<NoteSplash>(); });
    EXPECT_EQ(reused.get(), warmUp.get());
    reused->setupNoteSplash(200, 60, 1);
    EXPECT_TRUE(reused->alive);
    EXPECT_DOUBLE_EQ(reused->alpha, 0.6);
    // A second hit while the first plays grows the pool.
    auto second = pool.recycle<NoteSplash>([] { return flx::make<NoteSplash>(); });
    EXPECT_NE(second.get(), reused.get());
    EXPECT_EQ(pool.length(), 2);
}

TEST_F(NoteSplashTest, NothingToPlayKillsAtOnce) {
    auto s = flx::make<NoteSplash>();
    // Neither case has a burst to play: the sheet covers lanes 0 to 3 only, and "bare" holds no
    // splash frames. The splash must die here, as no animation would ever finish and end it.
    s->setupNoteSplash(0, 0, 7);
    EXPECT_FALSE(s->alive);
    atlas("bare", {{"nothing0000", 10, 10}});
    auto bare = flx::make<NoteSplash>();
    bare->setupNoteSplash(0, 0, 1, std::string("bare"));
    EXPECT_FALSE(bare->alive);
}

TEST_F(NoteSplashTest, ReachableByName) {
    flx::Ref<flx::Object> made = flx::Registry::create("NoteSplash", {});
    ASSERT_TRUE(made);
    flx::Dynamic s(made);
    EXPECT_EQ(flx::Registry::getField(s, "textureLoaded").str(), "noteSplashes");
    EXPECT_TRUE(flx::Registry::getField(s, "idleAnim").isNull());
    // The call stops after the hue, so saturation has to take its default of 0.
    flx::Registry::getField(s, "setupNoteSplash").call({100, 50, 1, "otherSplash", 0.5});
    EXPECT_EQ(flx::Registry::getField(s, "textureLoaded").str(), "otherSplash");
    EXPECT_DOUBLE_EQ(flx::Registry::getProperty(s, "colorSwap.hue").asFloat(), 0.5);
    EXPECT_DOUBLE_EQ(flx::Registry::getProperty(s, "colorSwap.saturation").asFloat(), 0);
}

}  // namespace
