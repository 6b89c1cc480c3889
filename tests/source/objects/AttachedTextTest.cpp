/*
 * Checks a text sprite that takes its position from a tracker sprite plus fixed offsets and leaves
 * alpha, visibility and angle alone. The tests build it directly or by name through the registry,
 * then read the letters to see that they moved with the whole text.
 */
#include "objects/AttachedText.hpp"

#include <gtest/gtest.h>

#include "core/Registry.hpp"
#include "source/objects/AlphabetFixture.hpp"

namespace {

using flx::make;

class AttachedTextTest : public AlphabetFixture {};

TEST_F(AttachedTextTest, FollowsItsTrackersPositionOnly) {
    auto t = make<AttachedText>("ab", 400, -55);
    EXPECT_FALSE(t->isMenuItem);
    EXPECT_FALSE(t->isAlt);
    ASSERT_EQ(t->lettersArray.size(), 2u);
    t->update(1.0 / 60);  // no tracker: stays
    EXPECT_DOUBLE_EQ(t->x, 0);

    auto tracker = make<flx::FlxSprite>(100, 50);
    tracker->alpha = 0.3;
    tracker->visible = false;
    tracker->angle = 45;
    t->sprTracker = tracker;
    t->update(1.0 / 60);
    // 100 + 400 gives 500 and 50 - 55 gives -5; the second letter starts 20 further right, at 520.
    EXPECT_DOUBLE_EQ(t->x, 500);
    EXPECT_DOUBLE_EQ(t->y, -5);
    EXPECT_DOUBLE_EQ(t->lettersArray[0]->x, 500);
    EXPECT_DOUBLE_EQ(t->lettersArray[1]->x, 520);
    EXPECT_DOUBLE_EQ(t->alpha, 1);
    EXPECT_TRUE(t->visible);
    EXPECT_DOUBLE_EQ(t->angle, 0);

    t->changeText("c");  // a key-name change keeps the text where it follows
    EXPECT_DOUBLE_EQ(t->lettersArray[0]->x, 500);
}

TEST_F(AttachedTextTest, BoldAndByName) {
    // Arguments follow constructor order, so 2 is the vertical offset read back below as offsetY,
    // and true selects the bold glyphs.
    auto made = flx::Registry::create(
        "AttachedText", {flx::Dynamic("a"), flx::Dynamic(1), flx::Dynamic(2), flx::Dynamic(true)});
    auto t = flx::refCast<AttachedText>(made);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isBold);
    EXPECT_EQ(t->lettersArray.at(0)->animation.frameName(), "A bold0000");
    flx::Dynamic d(static_cast<flx::Object*>(t.get()));
    flx::Registry::setField(d, "isAlt", flx::Dynamic(true));
    EXPECT_TRUE(t->isAlt);
    EXPECT_DOUBLE_EQ(flx::Registry::getField(d, "offsetY").asFloat(), 2);
}

}  // namespace
