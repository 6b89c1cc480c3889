/*
 * Checks start-up: fitting the game to the window, showing the frame counter, and queueing the
 * asset libraries.
 */
#include <gtest/gtest.h>

#include "core/ClientPrefs.hpp"
#include "core/Main.hpp"
#include "core/ManifestResources.hpp"

namespace {

TEST(Main, FitsTheGameToTheStage) {
    // The zoom is the smaller of the two ratios to 1280x720, and each side is the stage divided by
    // it, rounded up. For 2560x1080 the ratios are 2 and 1.5, so the width is 2560 / 1.5 = 1706.7,
    // giving 1707.
    struct Case {
        int stageW, stageH;
        double zoom;
        int w, h;
    } cases[] = {
        {1280, 720, 1, 1280, 720},         {1920, 1080, 1.5, 1280, 720}, {800, 600, 0.625, 1280, 960},
        {1000, 1000, 0.78125, 1280, 1280}, {2560, 1080, 1.5, 1707, 720}, {1366, 768, 768.0 / 720, 1281, 720},
    };
    for (const auto& c : cases) {
        const Main::Fit fit = Main::fitToStage(c.stageW, c.stageH, 1280, 720);
        EXPECT_DOUBLE_EQ(fit.zoom, c.zoom) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(fit.width, c.w) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(fit.height, c.h) << c.stageW << "x" << c.stageH;
    }
}

TEST(Main, CounterFollowsTheSettingAndStaysSet) {
    const bool saved = ClientPrefs::showFPS;
    // Has to be set before setupGame(), which creates the counter with this visibility.
    ClientPrefs::showFPS = false;
    {
        Main document;
        document.setupGame(1280, 720);
        ASSERT_TRUE(Main::fpsVar);
        EXPECT_FALSE(Main::fpsVar->visible);
        EXPECT_DOUBLE_EQ(Main::fpsVar->x, 10);
        EXPECT_DOUBLE_EQ(Main::fpsVar->y, 3);
    }
    ClientPrefs::showFPS = saved;
}

TEST(ManifestResources, QueuesTheFourLibrariesInOrder) {
    ManifestResources::init();
    // The root path used when no configuration is given; the second init() replaces it.
    EXPECT_EQ(*ManifestResources::rootPath, "./");
    EXPECT_EQ(ManifestResources::preloadLibraryNames,
              (std::vector<std::string>{"videos", "songs", "shared", "default"}));
    ManifestResources::init(flx::Dynamic::record({{"rootPath", "pack/"}}));
    EXPECT_EQ(*ManifestResources::rootPath, "pack/");
}

}  // namespace
