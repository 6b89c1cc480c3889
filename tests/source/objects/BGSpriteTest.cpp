/*
 * Tests a stage prop that is either animated, when it gets a list of animation names, or a still
 * picture that is marked inactive. SetUp writes one sheet with two animations and one plain
 * picture, and the tests build props from them directly or through the registry. The first name in
 * the list becomes the idle animation, which is what dance plays.
 */
#include "objects/BGSprite.hpp"

#include <gtest/gtest.h>

#include "core/Registry.hpp"
#include "source/objects/BGSpriteFixture.hpp"

namespace {

using flx::make;

class BGSpriteTest : public BGSpriteFixture {
protected:
    void SetUp() override {
        BGSpriteFixture::SetUp();
        sheet("stage/crowd", {"idle", "hey"}, 4);
        picture("stage/back", 64, 32);
    }
};

TEST_F(BGSpriteTest, AnimatedPropIdlesOnItsFirstAnimation) {
    auto prop =
        make<BGSprite>(std::string("stage/crowd"), 5, 6, 1, 1, std::vector<std::string>{"idle", "hey"});
    ASSERT_TRUE(prop->idleAnim);
    EXPECT_EQ(*prop->idleAnim, "idle");
    EXPECT_EQ(prop->animation.name(), "idle");
    EXPECT_TRUE(prop->active);
    ASSERT_NE(prop->animation.getByName("hey"), nullptr);
    EXPECT_FALSE(prop->animation.getByName("idle")->looped);

    // Two frames at 24 per second take 2/24 s; the extra 1e-6 keeps rounding from stopping just
    // short of frame 2.
    prop->update(2.0 / 24 + 1e-6);
    EXPECT_EQ(prop->animation.curAnim->curFrame, 2);
    prop->dance();  // still playing: goes on
    EXPECT_EQ(prop->animation.curAnim->curFrame, 2);
    // Forcing restarts the idle even though it is still playing.
    prop->dance(true);
    EXPECT_EQ(prop->animation.curAnim->curFrame, 0);

    auto looping =
        make<BGSprite>(std::string("stage/crowd"), 0, 0, 1, 1, std::vector<std::string>{"hey"}, true);
    EXPECT_TRUE(looping->animation.getByName("hey")->looped);
}

TEST_F(BGSpriteTest, StillPropNeverUpdates) {
    auto still = make<BGSprite>(std::string("stage/back"), 10, 20, 0.9, 0.8);
    EXPECT_FALSE(still->active);
    EXPECT_FALSE(still->idleAnim);
    EXPECT_DOUBLE_EQ(still->width, 64);
    EXPECT_DOUBLE_EQ(still->scrollFactor.x, 0.9);
    EXPECT_DOUBLE_EQ(still->scrollFactor.y, 0.8);
    // A still prop has no idle name, so a forced dance must simply return; there is nothing
    // further to check.
    still->dance(true);

    auto empty = make<BGSprite>();
    EXPECT_FALSE(empty->active);
    EXPECT_EQ(empty->numFrames(), 0);
}

TEST_F(BGSpriteTest, UnknownFirstAnimationStillNamesTheIdle) {
    // The sheet has no frames starting with "wave", so that animation is never added. Its name is
    // still kept as the idle, and dance must cope with asking for an animation that does not
    // exist.
    auto prop =
        make<BGSprite>(std::string("stage/crowd"), 0, 0, 1, 1, std::vector<std::string>{"wave", "hey"});
    ASSERT_TRUE(prop->idleAnim);
    EXPECT_EQ(*prop->idleAnim, "wave");
    prop->dance(true);
    EXPECT_EQ(prop->animation.getByName("wave"), nullptr);
}

TEST_F(BGSpriteTest, CreatedByName) {
    // The animation list travels as a dynamic array and has to be turned into a list of strings on
    // the way to the constructor.
    auto made = flx::Registry::create(
        "BGSprite", {flx::Dynamic("stage/crowd"), flx::Dynamic(1), flx::Dynamic(2), flx::Dynamic(0.5),
                     flx::Dynamic(0.5), flx::Dynamic::array({flx::Dynamic("hey")})});
    auto prop = flx::refCast<BGSprite>(made);
    ASSERT_TRUE(prop);
    EXPECT_EQ(prop->animation.name(), "hey");
    flx::Dynamic d(static_cast<flx::Object*>(prop.get()));
    EXPECT_EQ(flx::Registry::getField(d, "idleAnim").asString(), "hey");
    // With just the picture given, the remaining constructor arguments take their defaults, which
    // yields a still prop.
    auto still = flx::refCast<BGSprite>(flx::Registry::create("BGSprite", {flx::Dynamic("stage/back")}));
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->active);
}

}  // namespace
