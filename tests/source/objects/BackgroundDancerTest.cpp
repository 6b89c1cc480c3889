/*
 * Tests a dancer whose sheet is split into a left and a right half that dance plays in turn. The
 * dancer is created by name, so the registry entry is covered too.
 */
#include "objects/BackgroundDancer.hpp"

#include <gtest/gtest.h>

#include "core/Registry.hpp"
#include "source/objects/BGSpriteFixture.hpp"

namespace {

class BackgroundDancerTest : public BGSpriteFixture {};

TEST_F(BackgroundDancerTest, AlternatesItsHalvesForced) {
    // 30 frames split evenly: 0 to 14 for the left, 15 to 29 for the right.
    sheet("vorrel/vorrelDancer", {"bg dancer sketch PINK"}, 30);
    auto d = flx::refCast<BackgroundDancer>(
        flx::Registry::create("BackgroundDancer", {flx::Dynamic(3), flx::Dynamic(4)}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->animation.name(), "danceLeft");
    EXPECT_EQ(d->animation.getByName("danceLeft")->frames.front(), 0);
    EXPECT_EQ(d->animation.getByName("danceLeft")->numFrames(), 15);
    EXPECT_EQ(d->animation.getByName("danceRight")->frames.front(), 15);
    EXPECT_EQ(d->animation.getByName("danceRight")->numFrames(), 15);
    std::vector<std::string> seen;
    // The dancer starts on danceLeft, so the first call already switches to danceRight.
    for (int i = 0; i < 3; ++i) {
        d->dance();
        seen.push_back(d->animation.name());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"danceRight", "danceLeft", "danceRight"}));
    EXPECT_TRUE(d->danceDir);
    // Moves the animation on, so that frame 0 afterwards shows a restart.
    d->update(0.2);
    d->dance();
    d->dance();  // forced: from its first frame again
    EXPECT_EQ(d->animation.curAnim->curFrame, 0);
}

}  // namespace
