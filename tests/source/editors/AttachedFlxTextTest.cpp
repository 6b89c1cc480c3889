/*
 * Checks that the text stays put without a sprite, then takes the sprite's angle, alpha and
 * position plus its own distances: 100 - 410 = -310 and 50 + 6 = 56.
 */
#include "editors/AttachedFlxText.hpp"

#include <gtest/gtest.h>

using namespace flx;

TEST(AttachedFlxTextTest, FollowsItsSpritePositionAngleAndAlpha) {
    auto note = make<FlxSprite>(100, 50);
    note->angle = 90;
    note->alpha = 0.4;
    auto label = make<AttachedFlxText>(0, 0, 400, "Event: ", 12);
    label->update(0.016);  // no sprite yet: stays
    EXPECT_EQ(label->x, 0);
    label->sprTracker = note;
    label->xAdd = -410;
    label->yAdd = 6;
    label->update(0.016);
    EXPECT_EQ(label->x, -310);
    EXPECT_EQ(label->y, 56);
    EXPECT_EQ(label->angle, 90);
    EXPECT_DOUBLE_EQ(label->alpha, 0.4);
}
