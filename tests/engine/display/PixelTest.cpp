// The whole way from sprites and cameras to pixels, on the offscreen GL driver.
#include "engine/render/RenderFixture.hpp"

#include "core/FlxG.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSprite.hpp"
#include "engine/assets/TestFiles.hpp"

namespace flx {
namespace {

class DisplayPixels : public test::RenderTest {
protected:
    void SetUp() override {
        test::RenderTest::SetUp();
        FlxG::width = 320;
        FlxG::height = 240;
        FlxG::renderer = &renderer;
        FlxG::cameras = &cameras;
        cameras.reset();
    }
    void TearDown() override {
        cameras.reset();
        FlxG::renderer = nullptr;
        FlxG::cameras = nullptr;
    }
    CameraFrontEnd cameras;
};

TEST_F(DisplayPixels, FlippedSpriteUnderAZoomedCameraAndAHudOverIt) {
    // Left half red, right half blue; shown mirrored and ten times larger.
    auto bmp = BitmapData::create(4, 2, 0xFFFF0000);
    bmp->fillRect({2, 0, 2, 2}, 0xFF0000FF);
    FlxSprite s(20, 20);
    s.loadGraphic(bmp);
    s.scale.set(10, 10);
    s.updateHitbox();  // offset keeps the picture where the hitbox is: 40 x 20 at (20, 20)
    s.flipX = true;

    auto hud = cameras.add(make<FlxCamera>(), false);
    hud->bgColor = 0;
    hud->zoom = 2;  // doubles about the centre (160, 120)
    FlxSprite mark(150, 110);
    mark.makeGraphic(10, 10, 0xFF00FF00);
    mark.setCamera(hud.get());

    begin(320, 240);
    cameras.drawBegin();
    mark.draw();  // drawn first, shown last: the HUD camera comes later in the list
    s.draw();
    cameras.drawEnd();
    finish();

    EXPECT_TRUE(near(pixel(25, 30), {0, 0, 255, 255})) << "flipped: blue on the left";
    EXPECT_TRUE(near(pixel(55, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(10, 10), {0, 0, 0, 255})) << "the game camera's black";
    // The 10 x 10 mark at (150, 110) covers (140, 100) to (160, 120) at zoom 2.
    EXPECT_TRUE(near(pixel(141, 101), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(158, 118), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(162, 122), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(138, 98), {0, 0, 0, 255}));
}

// A picture read from a file is held once: after its upload only the texture
// has it, it is drawn again without reading the file, and a reader still gets
// its pixels (read again on demand). One changed by hand stays on the CPU.
TEST_F(DisplayPixels, DecodedPicturesLeaveTheCpuOnceUploaded) {
    test::TempDir dir;
    auto art = BitmapData::create(8, 8, 0xFFFF0000);
    art->fillRect({4, 0, 4, 8}, 0xFF00FF00);
    ASSERT_TRUE(art->savePng(dir / "art.png"));
    auto fromFile = BitmapData::fromFile(dir / "art.png");
    FlxSprite s(0, 0);
    s.loadGraphic(fromFile);
    s.scale.set(4, 4);
    s.updateHitbox();
    auto changed = BitmapData::create(8, 8, 0xFF0000FF);
    changed->setPixel32(0, 0, 0xFFFFFFFF);
    FlxSprite c(100, 0);
    c.loadGraphic(changed);

    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        begin(320, 240);
        cameras.drawBegin();
        s.draw();
        c.draw();
        cameras.drawEnd();
        finish();
        EXPECT_TRUE(near(pixel(5, 16), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixel(25, 16), {0, 255, 0, 255}));
        EXPECT_FALSE(fromFile->hasPixels());
        EXPECT_EQ(fromFile->reloads(), 0);
        EXPECT_TRUE(changed->hasPixels());
    }
    EXPECT_EQ(fromFile->getPixel32(6, 1), 0xFF00FF00u);
    EXPECT_EQ(fromFile->reloads(), 1);
}

}  // namespace
}  // namespace flx
