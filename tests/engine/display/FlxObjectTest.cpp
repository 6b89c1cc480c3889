/*
 * Checks an object's motion under velocity, acceleration, drag and a speed cap, and its placing on
 * screen relative to a camera or the game size. Motion cases call update with hand-picked time
 * steps, so the results can be worked out on paper.
 */
#include "display/FlxObject.hpp"

#include <gtest/gtest.h>

#include "core/FlxG.hpp"
#include "display/FlxCamera.hpp"

using namespace flx;

TEST(FlxObject, VelocityAndAccelerationIntegrateExactlyForConstantAcceleration) {
    FlxObject o(0, 0);
    o.velocity.x = 100;
    o.acceleration.y = 50;
    // Adding the whole speed change before each move would give 27.5 for y, and adding it after
    // would give 22.5. Only the mean speed of each step reaches 25.
    for (int i = 0; i < 10; ++i) o.update(0.1);
    EXPECT_NEAR(o.x, 100, 1e-9);
    EXPECT_NEAR(o.y, 0.5 * 50 * 1 * 1, 1e-9);  // s = a t^2 / 2
    EXPECT_NEAR(o.velocity.y, 50, 1e-9);
}

TEST(FlxObject, DragSlowsToAStopAndMaxVelocityCaps) {
    FlxObject o;
    o.velocity.x = 10;
    o.drag.x = 40;
    o.update(0.1);
    EXPECT_NEAR(o.velocity.x, 6, 1e-9);
    o.update(0.1);
    // 40 * 0.1 takes 4 per step: 10, 6, 2, and then 0 rather than -2.
    o.update(0.1);
    EXPECT_EQ(o.velocity.x, 0);  // never turns round
    o.acceleration.x = 1000;
    o.maxVelocity.x = 20;
    o.update(1);
    EXPECT_EQ(o.velocity.x, 20);
}

TEST(FlxObject, MovesFalseKeepsItStill) {
    FlxObject o;
    o.velocity.x = 100;
    o.moves = false;
    o.update(1);
    EXPECT_EQ(o.x, 0);
}

TEST(FlxObject, ScreenPositionUsesScrollTimesScrollFactor) {
    FlxObject o(100, 50, 10, 10);
    auto cam = make<FlxCamera>();
    cam->scroll.set(40, 20);
    struct Case {
        double sfx, sfy, x, y;
    };
    // For the last case x is 100 - 40 * 0.5 = 80 and y is 50 - 20 * 2 = 10.
    for (auto c : {Case{1, 1, 60, 30}, Case{0, 0, 100, 50}, Case{0.5, 2, 80, 10}}) {
        o.scrollFactor.set(c.sfx, c.sfy);
        EXPECT_EQ(o.getScreenPosition(cam.get()), FlxPoint(c.x, c.y));
    }
    // Without a camera given, its own camera is used.
    o.scrollFactor.set(1, 1);
    o.setCamera(cam.get());
    EXPECT_EQ(o.getScreenPosition(), FlxPoint(60, 30));
}

TEST(FlxObject, ScreenCenterOnTheGameSize) {
    FlxG::width = 1280;
    FlxG::height = 720;
    FlxObject o(5, 5, 100, 20);
    o.screenCenter(FlxAxes::X);
    // (1280 - 100) / 2 = 590, with y left alone.
    EXPECT_EQ(o.x, 590);
    EXPECT_EQ(o.y, 5);
    o.screenCenter(FlxAxes::Y);
    EXPECT_EQ(o.y, 350);
    o.setPosition(0, 0);
    o.screenCenter();
    EXPECT_EQ(o.getMidpoint(), FlxPoint(640, 360));
}
