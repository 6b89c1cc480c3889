/*
 * Builds checkboxes ticked and unticked and checks how the stored value, the animation and the
 * position keep in step.
 */
#include "menus/CheckboxThingie.hpp"

#include "source/menus/OptionsStateFixture.hpp"

namespace {

using CheckboxThingieTest = OptionsStateFixture;

TEST_F(CheckboxThingieTest, TicksWithItsAnimationAndUnticksAtOnce) {
    auto box = flx::make<CheckboxThingie>(5, 7, true);
    EXPECT_EQ(box->animation.name(), "checked");
    EXPECT_EQ(box->animation.curAnim->curFrame, 0);
    EXPECT_DOUBLE_EQ(box->width, 60);  // 0.6 of the 100-pixel frame

    // One 24th of a second moves the animation on by one frame, so a restart would show as a
    // return to frame 0.
    box->update(1.0 / 24);
    ASSERT_EQ(box->animation.curAnim->curFrame, 1);
    box->set_daValue(true);  // already ticked: the animation goes on
    EXPECT_EQ(box->animation.curAnim->curFrame, 1);

    // The setter hands back the value it has stored, here false.
    EXPECT_FALSE(box->set_daValue(false));
    EXPECT_EQ(box->animation.name(), "static");
    EXPECT_FALSE(box->daValue());
    box->set_daValue(true);
    EXPECT_EQ(box->animation.name(), "checked");
    EXPECT_EQ(box->animation.curAnim->curFrame, 0);
}

TEST_F(CheckboxThingieTest, FollowsItsTracker) {
    auto label = flx::make<flx::FlxSprite>(400, 200);
    auto box = flx::make<CheckboxThingie>();
    EXPECT_EQ(box->animation.name(), "static");
    box->update(0.01);
    EXPECT_DOUBLE_EQ(box->x, 0);
    box->sprTracker = label;
    box->update(0.01);
    // The box sits 130 left of its tracker and 30 below it: 400 - 130 = 270 and 200 + 30 = 230.
    EXPECT_DOUBLE_EQ(box->x, 270);
    EXPECT_DOUBLE_EQ(box->y, 230);
}

TEST_F(CheckboxThingieTest, WithoutItsAtlasItIsStillBuilt) {
    // The atlas has to go before the box is built, since that is when a missing one matters.
    std::filesystem::remove(root / "mods/images/checkboxThingie.xml");
    auto box = flx::make<CheckboxThingie>(0, 0, true);
    EXPECT_TRUE(box->daValue());
    box->update(0.1);
}

}  // namespace
