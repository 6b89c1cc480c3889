#include <cmath>
#include <limits>

#include "InputFixture.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxObject.hpp"

namespace flx {
namespace {

class MouseTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        savedW = FlxG::width;
        savedH = FlxG::height;
        FlxG::width = 1280;
        FlxG::height = 720;
    }
    void TearDown() override {
        FlxG::width = savedW;
        FlxG::height = savedH;
        InputTest::TearDown();
    }
    FlxMouse& mouse() { return *FlxG::mouse; }
    int savedW = 0, savedH = 0;
};

TEST_F(MouseTest, WorldPositionUnderAZoomedScrolledCamera) {
    // A camera on the whole screen at zoom 2 shows 640 x 360 world pixels
    // around its centre; scrolled by (100, 50).
    FlxCamera cam(0, 0, 1280, 720, 2);
    cam.scroll.set(100, 50);
    struct Row {
        int sx, sy;
        double wx, wy;
    };
    const Row rows[] = {
        {640, 360, 740, 410},  // the centre stays the centre
        {0, 0, 420, 230},      // (0 - 640) / 2 + 640 + 100
        {1280, 720, 1060, 590},
        {700, 300, 770, 380},
    };
    for (const auto& r : rows) {
        mouse().onMove(r.sx, r.sy);
        frame();
        const FlxPoint w = mouse().getWorldPosition(&cam);
        EXPECT_DOUBLE_EQ(w.x, r.wx) << r.sx << "," << r.sy;
        EXPECT_DOUBLE_EQ(w.y, r.wy) << r.sx << "," << r.sy;
    }
    // A HUD-like object (scroll factor 0) does not move with the scroll.
    const FlxPoint hud = mouse().getWorldPosition(&cam, {0, 0});
    EXPECT_DOUBLE_EQ(hud.x, 670);
    EXPECT_DOUBLE_EQ(hud.y, 330);
}

TEST_F(MouseTest, ACameraOffTheOriginAndTheDefaultCamera) {
    FlxCamera side(640, 0, 640, 720, 1);
    side.scroll.set(-10, 0);
    mouse().onMove(700, 100);
    frame();
    EXPECT_DOUBLE_EQ(mouse().getWorldPosition(&side).x, 50);
    // No FlxG.cameras: the game screen, unscrolled.
    EXPECT_EQ(mouse().x, 700);
    EXPECT_EQ(mouse().y, 100);
    EXPECT_EQ(mouse().screenX, 700);
}

// A script or an event can set any zoom or scroll on the game camera: the
// mouse's world position stays a number and its integer x and y stay defined
// (the sanitizer run catches an out-of-range float-to-int conversion).
TEST_F(MouseTest, AnyCameraZoomOrScrollGivesADefinedPosition) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double zoom, scrollX;
        int x;  // mouse().x at screen (700, 100)
    };
    const Row rows[] = {
        {0, 0, 700},  // a zoom of 0 reads as 1
        {-0.0, 0, 700},
        {1e-300, 0, 1000000000},  // beyond the int range: held at its edge
        {-1e-300, 0, -1000000000},
        {inf, 0, 640},  // everything at the centre
        {nan, 0, 0},
        {1e308, 0, 640},
        {1, 1e308, 1000000000},
        {1, -inf, -1000000000},
        {1, nan, 0},
    };
    CameraFrontEnd cameras;
    CameraFrontEnd* saved = FlxG::cameras;
    FlxG::cameras = &cameras;
    auto cam = make<FlxCamera>(0, 0, 1280, 720, 1);
    cameras.reset(cam.get());
    auto box = make<FlxObject>(690, 90, 20, 20);
    for (const auto& r : rows) {
        cam->zoom = r.zoom;
        cam->scroll.set(r.scrollX, 0);
        mouse().onMove(700, 100);
        frame();
        EXPECT_EQ(mouse().x, r.x) << r.zoom << " " << r.scrollX;
        EXPECT_EQ(mouse().screenX, 700);
    }
    cam->zoom = 0;
    cam->scroll.set(0, 0);
    frame();
    EXPECT_TRUE(mouse().overlaps(box.get()));  // as at zoom 1
    FlxG::cameras = saved;
}

TEST_F(MouseTest, WindowPixelsMapThroughTheLetterbox) {
    // A 1920 x 1200 window shows the game at 1920 x 1080, 60 px down.
    mouse().setWindowMapping({0, 60, 1920, 1080}, 1280, 720);
    mouse().onMove(960, 600);
    frame();
    EXPECT_EQ(mouse().screenX, 640);
    EXPECT_EQ(mouse().screenY, 360);
    mouse().onMove(3, 61);
    frame();
    EXPECT_EQ(mouse().screenX, 2);  // 3 * 2/3
    EXPECT_EQ(mouse().screenY, 0);
    mouse().onMove(0, 10);  // on the bar above the game
    frame();
    EXPECT_LT(mouse().screenY, 0);
}

TEST_F(MouseTest, ButtonsAndWheelPerFrame) {
    mouse().onButton(MouseButton::Left, true, 5, 5);
    mouse().onButton(MouseButton::Right, true, 5, 5);
    mouse().onWheel(1);
    mouse().onWheel(2);
    frame();
    EXPECT_TRUE(mouse().justPressed());
    EXPECT_TRUE(mouse().justPressedRight());
    EXPECT_FALSE(mouse().pressedMiddle());
    EXPECT_EQ(mouse().wheel, 3);
    frame();
    EXPECT_TRUE(mouse().pressed());
    EXPECT_FALSE(mouse().justPressed());
    EXPECT_EQ(mouse().wheel, 0);
    mouse().onButton(MouseButton::Left, false, 5, 5);
    mouse().onWheel(-1);
    frame();
    EXPECT_TRUE(mouse().justReleased());
    EXPECT_EQ(mouse().wheel, -1);
}

TEST_F(MouseTest, OverlapsObjectsAndGroupsThroughTheirCamera) {
    auto box = make<FlxObject>(100, 100, 40, 40);
    auto hud = make<FlxObject>(100, 100, 40, 40);
    hud->scrollFactor.set(0, 0);
    auto cam = make<FlxCamera>(0, 0, 1280, 720, 1);
    cam->scroll.set(50, 0);
    box->setCamera(cam.get());
    hud->setCamera(cam.get());

    mouse().onMove(60, 110);  // world x 110 through the camera; screen x 60
    frame();
    EXPECT_TRUE(mouse().overlaps(box.get()));
    EXPECT_FALSE(mouse().overlaps(hud.get()));

    mouse().onMove(139, 139);
    frame();
    EXPECT_FALSE(mouse().overlaps(box.get()));  // world x 189
    EXPECT_TRUE(mouse().overlaps(hud.get()));
    mouse().onMove(140, 120);
    frame();
    EXPECT_FALSE(mouse().overlaps(hud.get()));  // the right edge is outside

    // A group: any existing member; members without a camera use the group's.
    auto group = make<FlxGroup>();
    auto a = make<FlxObject>(0, 0, 10, 10);
    auto b = make<FlxObject>(190, 115, 10, 10);
    group->add(a);
    group->add(b);
    group->setCamera(cam.get());
    mouse().onMove(145, 120);  // world (195, 120)
    frame();
    EXPECT_TRUE(mouse().overlaps(group.get()));
    b->exists = false;
    EXPECT_FALSE(mouse().overlaps(group.get()));
    EXPECT_FALSE(mouse().overlaps(nullptr));
}

}  // namespace
}  // namespace flx
