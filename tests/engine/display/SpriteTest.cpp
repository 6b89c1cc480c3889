/*
 * Checks a sprite from its size arithmetic through to the draw calls it causes. The size tests
 * cover scale, hitbox, offset and frame size, which change at separate moments. The quad tests
 * compare the four corners a sprite builds for a camera with values worked out by hand. The
 * drawing tests run whole frames against a recording renderer: sprites queue on their cameras
 * between drawBegin and drawEnd, and the recorded calls show order, culling and what is left out.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "DisplayTestUtil.hpp"
#include "FakeRenderer.hpp"
#include "core/FlxG.hpp"
#include "display/FlxAtlasFrames.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxSprite.hpp"

namespace flx {
namespace {

// A side of 0 follows the other side's scale, and sizes are cut to whole pixels before dividing,
// so 20.9 on a 40 pixel frame gives 20 / 40 = 0.5. If both come out as 0 the scale stays as it
// was.
TEST(SpriteSize, SetGraphicSizeCases) {
    struct Case {
        double w, h;
        FlxPoint wantScale;
    };
    // A 40 x 20 frame.
    const Case cases[] = {
        {80, 0, {2, 2}},        // height 0 keeps the aspect
        {80, 10, {2, 0.5}},     // both given
        {0, 40, {2, 2}},        // width 0 follows the height
        {20.9, 0, {0.5, 0.5}},  // whole pixels only
        {0.5, 0, {1, 1}},       // below 1: nothing happens
        {0, 0, {1, 1}},
    };
    for (const Case& c : cases) {
        // A fresh sprite for each case, since a case that does nothing is recognised by the scale
        // still being 1.
        FlxSprite s;
        s.makeGraphic(40, 20);
        s.setGraphicSize(c.w, c.h);
        EXPECT_EQ(s.scale, c.wantScale) << c.w << " x " << c.h;
        EXPECT_EQ(s.width, 40) << "the hitbox waits for updateHitbox";
    }
}

TEST(SpriteSize, UpdateHitboxAndCenterOffsets) {
    FlxSprite s(10, 20);
    s.makeGraphic(301, 100);
    s.setGraphicSize(150);  // 301 px at 0.5 to whole pixels
    s.updateHitbox();
    EXPECT_DOUBLE_EQ(s.width, 150);
    EXPECT_NEAR(s.height, 100 * 150.0 / 301, 1e-9);
    EXPECT_DOUBLE_EQ(s.offset.x, 75.5);  // -(150 - 301) / 2
    // The origin is the centre of the unscaled frame, 301 / 2 and 100 / 2.
    EXPECT_EQ(s.origin, FlxPoint(150.5, 50));
    EXPECT_EQ(s.x, 10);

    // The hitbox of a trimmed animation frame, re-centred on the frame.
    s.offset.set(0, 0);
    // Half the difference between frame and hitbox is expected: (301 - 101) / 2 = 100 and (100 -
    // 50) / 2 = 25.
    s.width = 101;
    s.height = 50;
    s.centerOffsets();
    EXPECT_EQ(s.offset, FlxPoint(100, 25));
    EXPECT_EQ(s.x, 10);
    // With true the sprite also moves by the new offset, from (10, 20) to (110, 45), so the
    // picture stays where it was drawn with no offset.
    s.centerOffsets(true);
    EXPECT_EQ(s.x, 110);
    EXPECT_EQ(s.y, 45);
}

TEST(SpriteSize, MidpointsAndLoadGraphicGrid) {
    FlxSprite s(100, 50);
    s.loadGraphic(BitmapData::create(600, 150), true, 150, 150);
    EXPECT_EQ(s.numFrames(), 4);
    EXPECT_EQ(s.frameWidth, 150);
    // The top left corner plus half a 150 x 150 frame.
    EXPECT_EQ(s.getGraphicMidpoint(), FlxPoint(175, 125));
    s.setGraphicSize(300);
    s.updateHitbox();
    // The hitbox is 300 on each side by now, so its middle lies 150 from the corner.
    EXPECT_EQ(s.getMidpoint(), FlxPoint(250, 200));
    EXPECT_EQ(s.getGraphicMidpoint(), FlxPoint(175, 125)) << "the frame, not the hitbox";

    // Without sizes an animated load cuts square frames of the picture's height.
    FlxSprite strip;
    strip.loadGraphic(BitmapData::create(90, 30), true);
    EXPECT_EQ(strip.numFrames(), 3);
}

TEST(SpriteSize, FrameSizeFollowsTheShownFrame) {
    FlxSprite s;
    s.frames = test::sheetFrames();
    s.animation.addByPrefix("idle", "idle", 24);
    s.animation.addByPrefix("sing", "sing", 24);
    s.animation.play("idle");
    s.updateHitbox();  // a 10 x 10 hitbox
    s.animation.play("sing");
    EXPECT_EQ(s.frameWidth, 24);
    EXPECT_EQ(s.frameHeight, 16);
    EXPECT_EQ(s.width, 10) << "the hitbox stays until updated";
    s.centerOffsets();
    // (24 - 10) / 2 = 7 and (16 - 10) / 2 = 3, from the new frame and the old hitbox.
    EXPECT_EQ(s.offset, FlxPoint(7, 3));
    // One step of a 24 frames per second animation.
    s.update(1.0 / 24);  // the rotated frame, 20 x 12 upright
    EXPECT_EQ(s.frameWidth, 20);
    EXPECT_EQ(s.frameHeight, 12);
}

// The limit applies at each assignment, compound ones included. Without it the steps would run
// 1.7, 0.2, 0.45 instead of 1, 0, 0.25.
TEST(SpriteAlpha, StaysWithinZeroAndOne) {
    FlxSprite s;
    s.alpha = 1.7;
    EXPECT_EQ(s.alpha, 1.0);
    s.alpha -= 1.5;
    EXPECT_EQ(s.alpha, 0.0);
    s.alpha += 0.25;
    EXPECT_EQ(s.alpha, 0.25);
}

class SpriteQuad : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::width = 200;
        FlxG::height = 100;
    }
};

// Combines scale, rotation, offset, scroll factor and zoom, because the order in which they apply
// changes the result. The origin in view space is 100 - 3 + 10 - 40 * 0.5 = 87 and 50 - 4 + 5 - 20
// = 31. The first corner is 20 left of and 5 above it after scaling, turns to 5 right and 20
// above, and so lies at (92, 11). Zoom and camera position then give (92 - 100) * 2 + 100 + 10 =
// 94 and (11 - 50) * 2 + 50 + 20 = -8.
TEST_F(SpriteQuad, ScaledRotatedScrolledUnderZoom) {
    FlxCamera cam(10, 20, 200, 100);
    cam.zoom = 2;
    cam.scroll.set(40, 20);

    FlxSprite s(100, 50);
    s.makeGraphic(20, 10);
    s.scale.set(2, 1);
    s.angle = 90;
    s.offset.set(3, 4);
    s.scrollFactor.set(0.5, 1);

    RenderVertex v[4];
    ASSERT_TRUE(s.buildQuad(cam, v));
    // Worked by hand: origin (10, 5) sits at (87, 31) in view space; the
    // corners turn a quarter clockwise about it, then the view doubles about
    // its centre (100, 50) and moves to (10, 20).
    const float want[4][4] = {{94, -8, 0, 0}, {94, 72, 1, 0}, {74, 72, 1, 1}, {74, -8, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, want[i][0], 1e-4) << "corner " << i;
        EXPECT_NEAR(v[i].y, want[i][1], 1e-4) << "corner " << i;
        EXPECT_FLOAT_EQ(v[i].u, want[i][2]);
        EXPECT_FLOAT_EQ(v[i].v, want[i][3]);
    }
}

TEST_F(SpriteQuad, TrimmedFlippedClippedFrame) {
    FlxCamera cam(0, 0, 200, 100);
    FlxSprite s(0, 0);
    s.frames = test::sheetFrames();  // 64 x 64 sheet
    s.animation.addByPrefix("sing", "sing0000");
    s.animation.play("sing");
    s.flipX = true;

    RenderVertex v[4];
    ASSERT_TRUE(s.buildQuad(cam, v));
    // 20 x 12 pixels at (2, 3) in a 24 x 16 box; mirrored across the box.
    EXPECT_FLOAT_EQ(v[0].x, 22);
    // Mirroring swaps the edges within the 24 wide box: 2 becomes 22 and 22 becomes 2. The texture
    // coordinates stay with their corners.
    EXPECT_FLOAT_EQ(v[1].x, 2);
    EXPECT_FLOAT_EQ(v[0].y, 3);
    EXPECT_FLOAT_EQ(v[2].y, 15);
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[1].u, 20 / 64.f);

    // Keep only the lower half of the box: 5 rows of the stored pixels remain.
    s.clipRect = FlxRect(0, 8, 24, 8);
    ASSERT_TRUE(s.buildQuad(cam, v));
    EXPECT_FLOAT_EQ(v[0].y, 8);
    EXPECT_FLOAT_EQ(v[3].y, 15);
    // The stored pixels begin at row 10 of the sheet and at row 3 of the box, so a clip starting
    // at row 8 skips 5 of them.
    EXPECT_FLOAT_EQ(v[0].v, (10 + 5) / 64.f);
    EXPECT_FLOAT_EQ(v[3].v, (10 + 12) / 64.f);

    s.clipRect = FlxRect(0, 20, 24, 8);  // below the pixels: nothing to draw
    EXPECT_FALSE(s.buildQuad(cam, v));
}

TEST_F(SpriteQuad, TintAndAlphaGoToTheCorners) {
    FlxCamera cam;
    FlxSprite s;
    s.makeGraphic(4, 4);
    // The top byte is 0, yet the corner alpha below is 0.5: opacity comes from the alpha field and
    // not from the tint.
    s.color = 0x00FF8000;
    s.alpha = 0.5;
    RenderVertex v[4];
    ASSERT_TRUE(s.buildQuad(cam, v));
    EXPECT_FLOAT_EQ(v[2].r, 1);
    EXPECT_NEAR(v[2].g, 128 / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(v[2].b, 0);
    EXPECT_FLOAT_EQ(v[2].a, 0.5);
}

// Points the globals at a recording renderer and a fresh camera list, both owned by the fixture.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::width = 200;
        FlxG::height = 100;
        FlxG::renderer = &renderer;
        FlxG::cameras = &cameras;
        cameras.reset();
    }
    void TearDown() override {
        // Both globals point into the fixture, so they must be cleared before it is destroyed.
        FlxG::renderer = nullptr;
        FlxG::cameras = nullptr;
    }
    // Runs one whole frame. Old calls are cleared first so that a test sees just this frame, and
    // the draws must lie between drawBegin and drawEnd, which sends the queued quads to the
    // renderer.
    void frame(const std::vector<FlxBasic*>& objects) {
        renderer.calls.clear();
        cameras.drawBegin();
        for (auto* o : objects) o->draw();
        cameras.drawEnd();
    }
    test::FakeRenderer renderer;
    CameraFrontEnd cameras;
};

TEST_F(Drawing, CamerasDrawInListOrderWhateverTheObjectOrder) {
    auto game = Ref<FlxCamera>(cameras.main());
    auto hud = cameras.add(make<FlxCamera>(), false);
    hud->bgColor = 0x00000000;

    FlxSprite onHud, onGame;
    onHud.makeGraphic(10, 10, FlxColors::RED);
    onHud.setCamera(hud.get());
    onGame.makeGraphic(10, 10, FlxColors::BLUE);  // no cameras: the defaults (game)
    frame({&onHud, &onGame});

    using C = test::FakeRenderer::Call;
    std::vector<C::Kind> kinds;
    for (auto& c : renderer.calls) kinds.push_back(c.kind);
    // game: clip, black background, its quad; hud: clip, no background (alpha 0), its quad.
    EXPECT_EQ(kinds,
              (std::vector<C::Kind>{C::Clip, C::Fill, C::Quad, C::NoClip, C::Clip, C::Quad, C::NoClip}));
    // Positions 2 and 5 are the two quads in the list above. The game sprite comes first although
    // it was drawn second.
    EXPECT_EQ(renderer.calls[2].texture, onGame.graphic());
    EXPECT_EQ(renderer.calls[5].texture, onHud.graphic());
}

TEST_F(Drawing, AnUnlistedCameraThatWasDrawnToComesLast) {
    auto overlay = make<FlxCamera>();  // an overlay's own camera, never listed
    overlay->bgColor = 0;
    FlxSprite top, plain;
    top.makeGraphic(10, 10, FlxColors::RED);
    top.setCamera(overlay.get());
    plain.makeGraphic(10, 10, FlxColors::BLUE);
    // The second round shows that a camera outside the list has its queue emptied between frames
    // as well.
    for (int frameNo = 0; frameNo < 2; ++frameNo) {
        frame({&top, &plain});
        auto quads = renderer.quads();
        ASSERT_EQ(quads.size(), 2u) << "frame " << frameNo << ": nothing left over from the last one";
        EXPECT_EQ(quads[0]->texture, plain.graphic());
        EXPECT_EQ(quads[1]->texture, top.graphic());
    }
    // Hiding the camera drops what was drawn to it, leaving the plain sprite's quad.
    overlay->visible = false;
    frame({&top, &plain});
    EXPECT_EQ(renderer.quads().size(), 1u);
}

TEST_F(Drawing, GroupCamerasApplyToMembersWithoutTheirOwn) {
    auto hud = cameras.add(make<FlxCamera>(300, 0, 100, 100), false);
    FlxGroup group;
    group.setCamera(hud.get());
    auto member = make<FlxSprite>(0, 0);
    member->makeGraphic(10, 10);
    group.add(member);
    frame({&group});
    auto quads = renderer.quads();
    ASSERT_EQ(quads.size(), 1u);
    // The member sits at 0, and the camera's own x of 300 is added.
    EXPECT_FLOAT_EQ(quads[0]->v[0].x, 300);  // placed by the hud camera
}

TEST_F(Drawing, OffScreenSpritesAreCulled) {
    FlxSprite in(190, 90), out(250, 10), outScrolled(50, 50);
    for (auto* s : {&in, &out, &outScrolled}) s->makeGraphic(20, 20);
    cameras.main()->scroll.set(0, 0);
    outScrolled.scrollFactor.set(0, 0);
    // `in` lands at 190 - 500 = -310 and `out` at -250, both beyond the left edge. A scroll factor
    // of 0 keeps the third at 50.
    cameras.main()->scroll.set(500, 0);  // moves `in` and `out` away, not `outScrolled`
    frame({&in, &out, &outScrolled});
    auto quads = renderer.quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->v[0].x, 50);
}

TEST_F(Drawing, NothingIsDrawnWithoutARenderer) {
    FlxG::renderer = nullptr;
    FlxSprite s;
    s.makeGraphic(10, 10);
    cameras.drawBegin();
    s.draw();
    // Without a renderer the sprite must not even queue, so nothing piles up on the camera.
    EXPECT_TRUE(cameras.main()->queued().empty());
    cameras.drawEnd();
}

}  // namespace
}  // namespace flx

namespace flx {
namespace {

// Atlas files and scripts give any number: sizes stay in int range, never UB.
TEST(Sprite, AbsurdFrameAndGraphicSizesStayInRange) {
    // One size is far beyond int and the other is not a number; converting either straight to int
    // would be undefined behaviour.
    const char* xml = R"(<TextureAtlas imagePath="sheet.png">
  <SubTexture name="huge0000" x="0" y="0" width="10" height="10" frameX="0" frameY="0" frameWidth="1e308" frameHeight="nan"/>
</TextureAtlas>)";
    auto s = make<FlxSprite>();
    s->frames = FlxAtlasFrames::parseSparrow(test::sheetGraphic(), xml);
    EXPECT_GE(s->frameWidth, 0);
    EXPECT_LE(s->frameWidth, 1000000000);
    // Not a number has no nearest size, so it counts as 0.
    EXPECT_EQ(s->frameHeight, 0);

    auto t = make<FlxSprite>();
    t->makeGraphic(10, 10);
    // Huge, hugely negative and not a number: the scale must stay finite for each, as positions
    // are computed from it later.
    for (double size : {1e308, -1e308, std::nan("")}) {
        t->setGraphicSize(size, 0);
        EXPECT_TRUE(std::isfinite(t->scale.x)) << size;
    }
}

}  // namespace
}  // namespace flx
