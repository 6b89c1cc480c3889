/*
 * Checks that a sprite attached to another takes over its position, scroll factor, angle and
 * alpha, each with an added amount where there is one, and that it stays where it was put when
 * there is no tracker. The fixture provides a still picture, a three-frame sheet and a tracker
 * sprite. One update call is enough to see the copied values.
 */
#include "objects/AttachedSprite.hpp"

#include <gtest/gtest.h>

#include "core/ClientPrefs.hpp"
#include "source/objects/BGSpriteFixture.hpp"

namespace {

using flx::make;

class AttachedSpriteTest : public BGSpriteFixture {
protected:
    void SetUp() override {
        BGSpriteFixture::SetUp();
        picture("healthBar", 601, 19);
        sheet("bar/shine", {"shine glow"}, 3);
        tracker = make<flx::FlxSprite>(100, 50);
        // The two factors differ, so mixing up the axes would show.
        tracker->scrollFactor.set(0.5, 0.25);
    }
    flx::Ref<flx::FlxSprite> tracker;
};

TEST_F(AttachedSpriteTest, WithoutATrackerItStaysPut) {
    auto s = make<AttachedSprite>(std::string("healthBar"));
    EXPECT_DOUBLE_EQ(s->width, 601);
    s->setPosition(7, 8);
    s->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(s->x, 7);
    EXPECT_DOUBLE_EQ(s->y, 8);
    EXPECT_DOUBLE_EQ(s->scrollFactor.x, 0);
    EXPECT_DOUBLE_EQ(s->scrollFactor.y, 0);
    // With no picture and no tracker, an update must still run, leaving the sprite without frames.
    auto blank = make<AttachedSprite>();
    blank->update(1.0 / 60);
    EXPECT_EQ(blank->numFrames(), 0);
}

TEST_F(AttachedSpriteTest, FollowsItsTrackerInTheSameUpdate) {
    auto s = make<AttachedSprite>(std::string("healthBar"));
    s->sprTracker = tracker;
    s->xAdd = -4;
    s->yAdd = -4;
    s->alphaAdd = 0.2;
    s->angleAdd = 10;
    tracker->alpha = 0.5;
    tracker->angle = 30;
    tracker->visible = false;
    // Expected results are 100 - 4 = 96, 50 - 4 = 46, 0.5 + 0.2 = 0.7 and 30 + 10 = 40.
    s->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(s->x, 96);
    EXPECT_DOUBLE_EQ(s->y, 46);
    EXPECT_DOUBLE_EQ(s->scrollFactor.x, 0.5);
    EXPECT_DOUBLE_EQ(s->scrollFactor.y, 0.25);
    EXPECT_NEAR(s->alpha, 0.7, 1e-12);  // a sum
    EXPECT_DOUBLE_EQ(s->angle, 40);
    EXPECT_TRUE(s->visible);  // copyVisible is off by default

    s->copyVisible = true;
    s->copyAlpha = false;
    s->copyAngle = false;
    // These differ from the copied 0.7 and 40, so a copy made despite the switched-off flags would
    // be noticed.
    s->alpha = 1;
    s->angle = 0;
    s->update(1.0 / 60);
    EXPECT_FALSE(s->visible);
    EXPECT_DOUBLE_EQ(s->alpha, 1);
    EXPECT_DOUBLE_EQ(s->angle, 0);
}

TEST_F(AttachedSpriteTest, AnimatedFromASheet) {
    // Set before the sprite is made, so that the sprite picks the preference up.
    ClientPrefs::globalAntialiasing = false;
    auto s = make<AttachedSprite>(std::string("bar/shine"), std::string("shine glow"), std::nullopt, true);
    // The animation is called "idle" whatever the sheet's own frame name is.
    EXPECT_EQ(s->animation.name(), "idle");
    EXPECT_TRUE(s->animation.getByName("idle")->looped);
    EXPECT_DOUBLE_EQ(s->animation.getByName("idle")->frameRate, 24);
    EXPECT_EQ(s->animation.getByName("idle")->numFrames(), 3);
    EXPECT_FALSE(s->antialiasing);
}

}  // namespace
