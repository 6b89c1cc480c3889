/*
 * Updates a menu item by hand, without a game, and checks its glide towards a row and its flashing
 * colours. The flash period comes from the global frame time at construction, while movement uses
 * the time passed to update, so the two can be varied apart. The global is saved and restored
 * around each test.
 */
#include <gtest/gtest.h>

#include "core/FlxG.hpp"
#include "menus/MenuItem.hpp"

namespace {

class MenuItemTest : public ::testing::Test {
protected:
    double savedElapsed = 0;
    void SetUp() override { savedElapsed = flx::FlxG::elapsed; }
    void TearDown() override { flx::FlxG::elapsed = savedElapsed; }

    flx::Ref<MenuItem> itemBuiltAt(double frameTime) {
        // Must be set before the item is made, since the period is fixed from it.
        flx::FlxG::elapsed = frameTime;
        return flx::make<MenuItem>(0, 0, "no-such-week");
    }
};

TEST_F(MenuItemTest, GlidesToItsRowAndStays) {
    struct Case {
        double targetY, restY;
    } cases[] = {{0, 480}, {2, 720}, {-1, 360}};
    for (const auto& c : cases) {
        auto item = itemBuiltAt(1.0 / 60);
        item->targetY = c.targetY;
        for (int i = 0; i < 300; ++i) item->update(1.0 / 60);
        EXPECT_NEAR(item->y, c.restY, 1e-6) << c.targetY;
    }
}

TEST_F(MenuItemTest, OneStepCoversElapsedTimesTenPointTwoOfTheWay) {
    auto item = itemBuiltAt(1.0 / 60);
    // The share is 0.05 * 10.2 = 0.51, starting from y 0.
    item->update(0.05);  // 0.51 of the distance to 480
    EXPECT_NEAR(item->y, 480 * 0.51, 1e-9);
    // Unclamped, 1.0 * 10.2 would overshoot the row about tenfold.
    item->update(1.0);  // clamped to the whole distance
    EXPECT_DOUBLE_EQ(item->y, 480);
}

TEST_F(MenuItemTest, FlashPeriodFollowsTheFrameTimeAndNeverDropsBelowOne) {
    struct Case {
        double frameTime;
        int period;
    } cases[] = {{1.0 / 60, 6}, {1.0 / 240, 24}, {1.0 / 144, 14}, {0.1, 1}, {0.2, 1}, {0.25, 1}, {5.0, 1}};
    for (const auto& c : cases) EXPECT_EQ(itemBuiltAt(c.frameTime)->fakeFramerate, c.period) << c.frameTime;
    // No frame yet: the nominal update rate, not a division by zero.
    EXPECT_GE(itemBuiltAt(0)->fakeFramerate, 1);
    EXPECT_EQ(MenuItem::framesPerFlash(0), 1000000);
    EXPECT_EQ(MenuItem::framesPerFlash(std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST_F(MenuItemTest, FlashesTwoWhiteFramesThenAlternatesEveryThreeAtSixtyHertz) {
    auto item = itemBuiltAt(1.0 / 60);
    item->update(1.0 / 60);
    EXPECT_EQ(item->color, 0xFFFFFFFFu) << "still: count 0";
    item->startFlashing();
    const flx::FlxColor W = 0xFFFFFFFF, C = 0xFF33FFFF;
    // The colours fit a count that rises by one per flashing update, with cyan when count % 6 is
    // at least 3: counts 1 and 2 are white, 3 to 5 cyan, 6 to 8 white.
    const flx::FlxColor expected[] = {W, W, C, C, C, W, W, W, C, C, C, W};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        item->update(1.0 / 60);
        EXPECT_EQ(item->color, expected[i]) << "flashing frame " << i + 1;
    }
}

TEST_F(MenuItemTest, APeriodOfOneFrameIsCyanFlashingOrNot) {
    for (double frameTime : {0.1, 0.5}) {
        auto item = itemBuiltAt(frameTime);
        // With a period of 1 the remainder and the halved period are both 0, so even a count of 0
        // is cyan.
        ASSERT_EQ(item->fakeFramerate, 1);
        item->update(1.0 / 60);
        EXPECT_EQ(item->color, 0xFF33FFFFu);
        item->startFlashing();
        for (int i = 0; i < 3; ++i) {
            item->update(1.0 / 60);
            EXPECT_EQ(item->color, 0xFF33FFFFu);
        }
    }
}

}  // namespace
