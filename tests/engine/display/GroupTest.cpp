/*
 * Checks how a sprite group hands its position, alpha, visibility, scroll factor and cameras down
 * to its members, and how it measures its own size from theirs. The tests fill a group with plain
 * boxes, change the group, then read the members back. Setters show in the members at once, while
 * the tests read a plain field write back after a later group call such as update has passed it
 * on.
 */
#include <gtest/gtest.h>

#include "FakeRenderer.hpp"
#include "display/FlxSpriteGroup.hpp"

namespace flx {
namespace {

// The width is cut to a whole number and the height is fixed at 10, so bounds can be worked out
// from x, y and w alone.
Ref<FlxSprite> box(double x, double y, double w = 10) {
    auto s = make<FlxSprite>(x, y);
    s->makeGraphic(static_cast<int>(w), 10);
    return s;
}

TEST(SpriteGroup, MembersArePlacedRelativeToTheGroup) {
    FlxSpriteGroup g(100, 50);
    auto a = g.add(box(0, 0));
    auto b = g.add(box(a->x + a->width, 5));  // laid out from a's world x, as text glyphs are
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(a->y, 50);
    // 100 + 10 from a's world edge, then 100 again for the group.
    EXPECT_EQ(b->x, 210) << "the group's x is added again on add";
    EXPECT_EQ(b->y, 55);
    EXPECT_EQ(g.add(a), a);
    EXPECT_EQ(a->x, 100) << "adding a member twice does nothing";

    g.setX(0);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(b->x, 110);

    // A plain write to the field reaches the members before they are used.
    g.x = 30;
    g.y = 0;
    g.update(0);
    EXPECT_EQ(a->x, 30);
    EXPECT_EQ(b->y, 5);

    // b stands at 140 by now, its own 110 plus the group's 30.
    g.remove(b);
    EXPECT_EQ(b->x, 110) << "removing takes the group's place off again";
    EXPECT_EQ(g.length(), 2) << "the slot stays, empty";
    EXPECT_FALSE(g.members()[1]);
}

TEST(SpriteGroup, AlphaVisibleScrollFactorAndCamerasGoDown) {
    FlxSpriteGroup g;
    auto a = g.add(box(0, 0));
    a->alpha = 0.5;
    g.setAlpha(0.5);
    EXPECT_DOUBLE_EQ(a->alpha, 0.25);
    // The member's own 0.5 has to survive a round trip through the group's alpha.
    g.setAlpha(1);
    EXPECT_DOUBLE_EQ(a->alpha, 0.5);
    auto late = g.add(box(0, 0));
    g.alpha = 0.4;
    g.setScrollFactor(0, 0);
    EXPECT_DOUBLE_EQ(late->alpha, 0.4);
    EXPECT_EQ(late->scrollFactor, FlxPoint(0, 0));

    g.visible = false;
    g.update(0);
    EXPECT_FALSE(a->visible);

    auto cam = make<FlxCamera>();
    g.setCameras({cam});
    EXPECT_EQ(a->camera(), cam.get());
    auto joined = g.add(box(0, 0));
    EXPECT_EQ(joined->camera(), cam.get());
    EXPECT_DOUBLE_EQ(joined->alpha, 0.4);
}

TEST(SpriteGroup, SizeIsTheMembersBoundsAndCentringMovesThem) {
    FlxG::width = 1280;
    FlxSpriteGroup g(0, 0);
    g.add(box(0, 0, 40));
    auto right = g.add(box(60, 20, 40));
    EXPECT_EQ(g.width, 100);
    EXPECT_EQ(g.height, 30);
    g.screenCenter(FlxAxes::X);
    // (1280 - 100) / 2 = 590, and the right box moves along from 60 to 650.
    EXPECT_EQ(g.x, 590);
    EXPECT_EQ(right->x, 650);
}

TEST(SpriteGroup, BoundsGrowWithEachMemberButNotWithARefusedOne) {
    FlxSpriteGroup g(5, 0, 2);
    g.add(box(0, 0, 40));
    EXPECT_EQ(g.width, 40);
    auto left = g.add(box(-30, 15, 10));
    // The boxes now span -25 to 45 across and 0 to 25 down.
    EXPECT_EQ(g.width, 70);
    EXPECT_EQ(g.height, 25);
    auto refused = g.add(box(500, 500));  // the group is full
    EXPECT_EQ(g.length(), 2);
    EXPECT_EQ(refused->x, 500);
    EXPECT_EQ(g.width, 70);
    g.remove(left);
    EXPECT_EQ(g.width, 40);
    EXPECT_EQ(g.height, 10);

    // A member put straight into the container still counts at the next add.
    FlxSpriteGroup h;
    // Adding through the inner container bypasses the sprite group's own add.
    h.group->add(box(100, 0, 10));
    h.add(box(0, 0, 10));
    EXPECT_EQ(h.width, 110);
}

TEST(SpriteGroup, RecycleRevivesADeadMemberBeforeMakingOne) {
    FlxSpriteGroup g(10, 0);
    auto a = g.add(box(0, 0));
    a->kill();
    EXPECT_EQ(g.recycle<FlxSprite>(), a);
    EXPECT_TRUE(a->alive);
    auto made = g.recycle<FlxSprite>();
    EXPECT_NE(made, a);
    EXPECT_EQ(made->x, 10) << "a new member is placed like any added one";
    EXPECT_EQ(g.length(), 2);
}

}  // namespace
}  // namespace flx
