#include <gtest/gtest.h>

#include "platform/FocusFilter.hpp"
#include "platform/PlatformWindow.hpp"

namespace flx {
namespace {

TEST(FocusFilter, GainWithoutLossBeforeItIsDropped) {
    FocusFilter f;
    EXPECT_FALSE(f.accept(true));  // the window's first activation
    EXPECT_FALSE(f.accept(true));
    EXPECT_TRUE(f.accept(false));
    EXPECT_TRUE(f.accept(true));
    EXPECT_FALSE(f.accept(true));  // a second gain after the pair
    EXPECT_TRUE(f.accept(false));
    EXPECT_TRUE(f.accept(false));
    EXPECT_TRUE(f.accept(true));  // one gain answers any number of losses
    EXPECT_FALSE(f.accept(true));
}

struct Box {
    int winW, winH, gameW, gameH;
    FlxRect expected;
};

TEST(Letterbox, KeepsTheGamesAspectCentred) {
    const Box rows[] = {
        {1280, 720, 1280, 720, {0, 0, 1280, 720}},
        {1920, 1080, 1280, 720, {0, 0, 1920, 1080}},
        {1280, 1024, 1280, 720, {0, 152, 1280, 720}},   // bars above and below
        {2560, 1080, 1280, 720, {320, 0, 1920, 1080}},  // bars left and right
        {800, 600, 1280, 720, {0, 75, 800, 450}},
        {1281, 720, 1280, 720, {0, 0, 1280, 720}},  // an odd pixel: the bar on the right is 1
        {1366, 768, 1280, 720, {0, 0, 1365, 768}},
        {640, 720, 1280, 960, {0, 120, 640, 480}},
        {0, 0, 1280, 720, {0, 0, 0, 0}},  // minimised
    };
    for (const auto& r : rows) {
        EXPECT_EQ(letterboxViewport(r.winW, r.winH, r.gameW, r.gameH), r.expected)
            << r.winW << "x" << r.winH << " for " << r.gameW << "x" << r.gameH;
    }
}

}  // namespace
}  // namespace flx
