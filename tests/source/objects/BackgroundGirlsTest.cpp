/*
 * Tests a background group that alternates two dance halves and can swap between two sets of
 * frames. The animation names are the same in both sets, so the tests tell the sets apart by the
 * name of the frame on show.
 */
#include "objects/BackgroundGirls.hpp"

#include <gtest/gtest.h>

#include "source/objects/BGSpriteFixture.hpp"

namespace {

class BackgroundGirlsTest : public BGSpriteFixture {
protected:
    void SetUp() override {
        BGSpriteFixture::SetUp();
        sheet("zembo/bgFreaks", {"BG girls group", "BG fangirls dissuaded"}, 30);
    }
    // Cuts off the four-digit frame number, so "BG girls group0014" becomes "BG girls group".
    static std::string set(BackgroundGirls& g) {
        const std::string name = g.animation.frameName();
        return name.substr(0, name.size() - 4);
    }
};

TEST_F(BackgroundGirlsTest, StartsOnTheLeftHalfAndDancesLeftFirst) {
    auto g = flx::make<BackgroundGirls>(0, 0);
    EXPECT_FALSE(g->isPissed);
    EXPECT_TRUE(g->danceDir);
    EXPECT_EQ(g->animation.name(), "danceLeft");
    EXPECT_EQ(set(*g), "BG girls group");
    // The halves are uneven: 14 + 15 uses 29 of the 30 frames.
    EXPECT_EQ(g->animation.getByName("danceLeft")->numFrames(), 14);
    EXPECT_EQ(g->animation.getByName("danceRight")->numFrames(), 15);
    EXPECT_EQ(g->animation.getByName("danceRight")->frames.front(), 15);
    g->dance();
    EXPECT_EQ(g->animation.name(), "danceLeft");
    g->dance();
    EXPECT_EQ(g->animation.name(), "danceRight");
}

TEST_F(BackgroundGirlsTest, SwapDanceTypeTogglesTheSet) {
    auto g = flx::make<BackgroundGirls>(0, 0);
    // The swap must show the other set at once, before the next dance.
    g->swapDanceType();
    EXPECT_TRUE(g->isPissed);
    EXPECT_EQ(set(*g), "BG fangirls dissuaded");
    g->dance();
    EXPECT_EQ(set(*g), "BG fangirls dissuaded");
    g->swapDanceType();
    EXPECT_FALSE(g->isPissed);
    EXPECT_EQ(set(*g), "BG girls group");
}

}  // namespace
