/*
 * Covers four display helpers: the bar, the gradient, the flicker and the trail. The bar and the
 * trail are stepped by calling their own update, while the flicker runs on the global timer
 * manager, which its fixture steps and clears. Expected pixels and positions are worked out by
 * hand from small sizes and round steps.
 */
#include <gtest/gtest.h>

#include "display/FlxBar.hpp"
#include "display/FlxFlicker.hpp"
#include "display/FlxGradient.hpp"
#include "display/FlxTrail.hpp"
#include "tween/FlxTimer.hpp"

namespace flx {
namespace {

TEST(Bar, FillFollowsTheValueGetterInDivisions) {
    double health = 1;
    // The getter captures health by reference, so a later change reaches the bar at its next
    // update.
    FlxBar bar(
        0, 0, FlxBarFillDirection::RIGHT_TO_LEFT, 200, 10, [&] { return health; }, 0, 2);
    // The empty colour comes first and the fill second: column 99 is still empty, and the fill
    // starts at column 100.
    bar.createFilledBar(0xFFFF0000, 0xFF00FF00);
    EXPECT_EQ(bar.percent(), 50);
    EXPECT_EQ(bar.filledRect(), FlxRect(100, 0, 100, 10)) << "right to left fills from the right";
    EXPECT_EQ(bar.pixels()->getPixel32(99, 5), 0xFFFF0000u);
    EXPECT_EQ(bar.pixels()->getPixel32(100, 5), 0xFF00FF00u);

    health = 2.6;  // kept within the range
    bar.update(0);
    EXPECT_EQ(bar.value(), 2);
    EXPECT_EQ(bar.percent(), 100);
    // 0.399 of 2 is 19.95 percent, which is cut to 19 and not rounded to 20.
    health = 0.399;
    bar.update(0);
    EXPECT_EQ(bar.percent(), 19) << "whole percents, rounded down";

    // 4 divisions: the fill moves in quarters.
    bar.numDivisions = 4;
    // 0.9 of 2 is 45 percent, or 1.8 of the 4 divisions. One whole division is filled, 50 of the
    // 200 pixels, starting at x = 150.
    health = 0.9;
    bar.update(0);
    EXPECT_EQ(bar.filledRect(), FlxRect(150, 0, 50, 10));
}

TEST(Bar, LeftToRightAndEmpty) {
    // Without a getter the value comes from setValue, which redraws the bar with no update call.
    FlxBar bar(0, 0, FlxBarFillDirection::LEFT_TO_RIGHT, 100, 4, nullptr, 0, 1);
    bar.createFilledBar(0xFF000000, 0xFFFFFFFF);
    bar.setValue(0.25);
    EXPECT_EQ(bar.filledRect(), FlxRect(0, 0, 25, 4));
    EXPECT_EQ(bar.pixels()->getPixel32(24, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bar.pixels()->getPixel32(25, 0), 0xFF000000u);
    // Below the range, so it is held at 0 and even the first column is empty.
    bar.setValue(-3);
    EXPECT_EQ(bar.percent(), 0);
    EXPECT_EQ(bar.pixels()->getPixel32(0, 0), 0xFF000000u);
}

TEST(Gradient, VerticalRunsFromTheFirstColourAtTheTop) {
    // Eleven rows put row 5 exactly halfway. Alpha falls from 255 to 0 while the colour channels
    // rise from 0 to 255, so both come to 127.5 there, hence the tolerance of 1.
    auto s = FlxGradient::createGradientFlxSprite(4, 11, {0xFF000000, 0x00FFFFFF});
    ASSERT_TRUE(s->pixels());
    EXPECT_EQ(s->pixels()->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(s->pixels()->getPixel32(3, 10), 0x00FFFFFFu);
    FlxColor mid = s->pixels()->getPixel32(2, 5);
    EXPECT_NEAR((mid >> 24) & 0xFF, 128, 1);
    EXPECT_NEAR(mid & 0xFF, 128, 1);
    EXPECT_EQ(s->width, 4);
}

class Flicker : public ::testing::Test {
protected:
    // The manager is global, so a timer left over from one test would go on running in the next.
    void TearDown() override { FlxTimer::globalManager.clear(); }
    void run(double seconds, double step) {
        // The small margin absorbs rounding: eight additions of 0.1 come to just under 0.8, and
        // without it a ninth step would run.
        for (double t = 0; t < seconds - 1e-9; t += step) FlxTimer::globalManager.update(step);
    }
};

TEST_F(Flicker, TogglesEachIntervalAndEndsWithTheRequestedVisibility) {
    auto s = make<FlxSprite>();
    int done = 0;
    FlxFlicker::flicker(s, 1, 0.1, false, true, [&](FlxFlicker*) { ++done; });
    EXPECT_TRUE(FlxFlicker::isFlickering(s.get()));
    FlxTimer::globalManager.update(0.1);
    EXPECT_FALSE(s->visible);
    FlxTimer::globalManager.update(0.1);
    EXPECT_TRUE(s->visible);
    // Completes the full second. Ten plain toggles would leave the sprite visible, so the hidden
    // end comes from the requested visibility.
    run(0.8, 0.1);
    EXPECT_FALSE(s->visible) << "ends hidden";
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(FlxFlicker::isFlickering(s.get()));
}

TEST_F(Flicker, RestartAndStop) {
    auto s = make<FlxSprite>();
    int first = 0;
    auto a = FlxFlicker::flicker(s, 1, 0.1, true, true, [&](FlxFlicker*) { ++first; });
    // The new duration and interval are ignored and the running flicker is returned.
    EXPECT_EQ(FlxFlicker::flicker(s, 5, 0.5, true, false), a) << "not forced: the running one";
    auto b = FlxFlicker::flicker(s, 0.2, 0.1, true, true);
    EXPECT_NE(a, b);
    // Long enough for the first flicker to have ended too, had it not been replaced, so its
    // callback would show up in the count.
    run(1, 0.1);
    EXPECT_EQ(first, 0) << "a restarted flicker does not call back";
    EXPECT_TRUE(s->visible);

    // A duration of 0 means no end, so it is still running after the 3 seconds below.
    FlxFlicker::flicker(s, 0, 0.1, false);  // until stopped
    run(3, 0.1);
    EXPECT_TRUE(FlxFlicker::isFlickering(s.get()));
    FlxFlicker::stopFlickering(s.get());
    // Stopping applies the end visibility that was asked for at the start, here hidden.
    EXPECT_FALSE(s->visible);
    EXPECT_FALSE(FlxFlicker::isFlickering(s.get()));

    // Timers cleared with a state end the flicker with them.
    FlxFlicker::flicker(s, 0, 0.1);
    FlxTimer::globalManager.clear();
    EXPECT_FALSE(FlxFlicker::isFlickering(s.get()));
}

TEST(Trail, CopiesShowEarlierPlacesEveryDelayFrames) {
    auto target = make<FlxSprite>(0, 0);
    target->makeGraphic(10, 10);
    target->offset.set(2, 0);
    // Four copies, a record every 2 frames, alpha 0.3 for the first and 0.069 less for each one
    // after it, so the fourth has 0.093.
    FlxTrail trail(target, {}, 4, 2, 0.3, 0.069);
    ASSERT_EQ(trail.length(), 4);
    EXPECT_NEAR(trail.members()[0]->alpha, 0.3, 1e-9);
    EXPECT_NEAR(trail.members()[3]->alpha, 0.3 - 3 * 0.069, 1e-9);

    for (int frame = 1; frame <= 6; ++frame) {
        target->x = frame * 10;
        trail.update(1.0 / 60);
    }
    // Records on frames 2, 4 and 6: newest first, less the target's offset.
    const auto& ms = trail.members();
    // The target was at 60, 40 and 20 when recorded; less its offset of 2 that gives 58, 38 and
    // 18.
    EXPECT_EQ(ms[0]->x, 58);
    EXPECT_EQ(ms[1]->x, 38);
    EXPECT_EQ(ms[2]->x, 18);
    EXPECT_FALSE(ms[3]->exists) << "nothing recorded for it yet";
    EXPECT_TRUE(ms[2]->exists);
}

}  // namespace
}  // namespace flx
