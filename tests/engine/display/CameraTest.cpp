/*
 * Checks how a camera scrolls, zooms and runs its timed effects, and how the list of cameras is
 * kept. Time is stepped by hand through update calls, so the expected alphas follow from the
 * durations given. Several callbacks add different amounts to one counter, so that a single total
 * tells which of them ran. The last case draws through a recording renderer to check the order of
 * the calls.
 */
#include <gtest/gtest.h>

#include "FakeRenderer.hpp"
#include "core/FlxG.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSprite.hpp"

namespace flx {
namespace {

class Cameras : public ::testing::Test {
protected:
    // The expected numbers below rest on this size: the view's centre is at 640, 360.
    void SetUp() override {
        FlxG::width = 1280;
        FlxG::height = 720;
    }
};

TEST_F(Cameras, LockOnFollowCentresTheTarget) {
    FlxCamera cam;
    auto target = make<FlxObject>(1000, 500, 1, 1);
    cam.follow(target, FlxCameraFollowStyle::LOCKON, 1);
    cam.updateCamera(1.0 / 60);
    // The target's middle at the view's centre (a 1 x 1 target sits a quarter
    // of its height below it).
    EXPECT_NEAR(cam.scroll.x + 640, 1000.5, 1e-9);
    EXPECT_NEAR(cam.scroll.y + 360, 500.75, 1e-9);

    // A slower lerp covers that share of the way per 1/60 s.
    FlxCamera slow;
    slow.follow(target, FlxCameraFollowStyle::LOCKON, 0.25);
    slow.updateCamera(1.0 / 60);
    // The scroll starts at 0 and its goal is 1000.5 - 640 = 360.5, so one step at 0.25 gives
    // 90.125.
    EXPECT_NEAR(slow.scroll.x, (1000 - 639.5) * 0.25, 1e-9);
}

TEST_F(Cameras, FocusOnAndZoomKeepTheCentre) {
    FlxCamera cam;
    cam.focusOn({100, 200});
    EXPECT_EQ(cam.scroll, FlxPoint(-540, -160));
    cam.zoom = 1.5;
    // The focused point lies at 100 + 540 = 640 and 200 + 160 = 360 in the view, the one point
    // that zooming must leave where it is.
    FlxPoint centre = cam.viewToGame(100 - cam.scroll.x, 200 - cam.scroll.y);
    EXPECT_EQ(centre, FlxPoint(640, 360));
}

TEST_F(Cameras, FlashFadesOutOverItsDurationThenCallsBack) {
    FlxCamera cam;
    int done = 0;
    cam.flash(FlxColors::WHITE, 0.5, [&] { ++done; });
    cam.updateCamera(0.25);
    EXPECT_NEAR(cam.flashAlpha(), 0.5, 1e-9);
    cam.flash(FlxColors::RED, 2, [&] { done += 100; });  // ignored: one is showing
    cam.updateCamera(0.25);
    EXPECT_EQ(cam.flashAlpha(), 0);
    EXPECT_EQ(done, 1);
    cam.updateCamera(1);
    EXPECT_EQ(done, 1);

    cam.flash(FlxColors::WHITE, 1, [&] { done += 10; });
    cam.flash(
        FlxColors::WHITE, 0.1, [&] { done += 1000; }, true);  // forced: replaces it
    cam.updateCamera(0.1);
    // 1 from the first flash plus 1000 from the forced one; the 10 is missing because a replaced
    // flash does not call back.
    EXPECT_EQ(done, 1001);
}

TEST_F(Cameras, FadeOutStaysCoveredAndFadeInClears) {
    FlxCamera cam;
    int outDone = 0, inDone = 0;
    cam.fade(FlxColors::BLACK, 1, false, [&] { ++outDone; });
    cam.updateCamera(0.5);
    EXPECT_NEAR(cam.fadeAlpha(), 0.5, 1e-5);
    cam.fade(FlxColors::BLACK, 1, true, [&] { ++inDone; });  // ignored while fading
    // 0.5 + 0.6 s runs past the 1 s duration, so the alpha has to stop at exactly 1.
    cam.updateCamera(0.6);
    EXPECT_EQ(cam.fadeAlpha(), 1);
    EXPECT_EQ(outDone, 1);
    cam.updateCamera(5);
    EXPECT_EQ(cam.fadeAlpha(), 1) << "a finished fade out keeps the screen covered";
    cam.fade(FlxColors::BLACK, 0.5, true, [&] { ++inDone; });
    cam.updateCamera(0.5);
    EXPECT_EQ(cam.fadeAlpha(), 0);
    EXPECT_EQ(inDone, 1);
}

TEST_F(Cameras, ShakeEndsAfterItsDurationAndANewOneRestarts) {
    FlxCamera cam;
    int done = 0;
    cam.shake(0.02, 0.2, [&] { ++done; });
    cam.updateCamera(0.15);
    EXPECT_TRUE(cam.shaking());
    EXPECT_LE(std::abs(cam.shakeOffset().x), 0.02 * 1280);
    cam.shake(0.01, 0.2, [&] { done += 10; });  // restarts: a full 0.2 s again
    // 0.3 s have passed since the first shake began, longer than its 0.2 s, so only a restarted
    // timer can still be running.
    cam.updateCamera(0.15);
    EXPECT_TRUE(cam.shaking());
    cam.updateCamera(0.06);
    EXPECT_FALSE(cam.shaking());
    EXPECT_EQ(cam.shakeOffset(), FlxPoint(0, 0));
    EXPECT_EQ(done, 10) << "only the shake that ran to its end calls back";
}

TEST_F(Cameras, FrontEndResetAddRemoveAndDefaults) {
    CameraFrontEnd fe;
    fe.reset();
    ASSERT_EQ(fe.list.size(), 1u);
    // Holding a reference lets destroyed() be read after the list has dropped this camera.
    Ref<FlxCamera> game(fe.main());
    auto hud = fe.add(make<FlxCamera>());
    fe.add(hud);
    EXPECT_EQ(fe.list.size(), 2u) << "a camera is listed once";
    EXPECT_EQ(fe.defaults.size(), 2u);
    fe.defaults = {game};
    fe.remove(hud.get());
    EXPECT_EQ(fe.list.size(), 1u);
    EXPECT_TRUE(hud->destroyed());

    auto fresh = make<FlxCamera>();
    fe.reset(fresh.get());
    EXPECT_EQ(fe.main(), fresh.get());
    EXPECT_TRUE(game->destroyed());
    EXPECT_EQ(fe.defaults.size(), 1u);
}

TEST_F(Cameras, OverlaysAreDrawnOverTheCamerasQuads) {
    test::FakeRenderer r;
    FlxG::renderer = &r;
    CameraFrontEnd fe;
    FlxG::cameras = &fe;
    fe.reset();
    fe.main()->bgColor = 0x00000000;
    fe.main()->flash(0xFFFFFFFF, 1);
    fe.update(0.75);
    FlxSprite s;
    s.makeGraphic(8, 8);
    fe.drawBegin();
    s.draw();
    fe.drawEnd();
    // Both globals point at locals of this test, so they are cleared before the first ASSERT,
    // which may return early.
    FlxG::renderer = nullptr;
    FlxG::cameras = nullptr;
    using C = test::FakeRenderer::Call;
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[1].kind, C::Quad);
    EXPECT_EQ(r.calls[2].kind, C::Fill);
    // 0.75 s of a 1 s flash leaves 0.25 of its alpha: 0.25 * 255 = 63.75, rounded to 64, which is
    // 0x40.
    EXPECT_EQ(r.calls[2].color, 0x40FFFFFFu) << "a quarter of the flash is left";
}

}  // namespace
}  // namespace flx
