/*
 * Reaches display objects the way a script does, through the registry by name, and compares the
 * outcome with the C++ side. Objects are wrapped in a Dynamic, then read, written or called by a
 * name or a dotted path. The point is that such access has the same effects as direct use: setters
 * run, default arguments are filled in and objects stay alive while a script holds a part of them.
 */
#include <gtest/gtest.h>

#include "DisplayTestUtil.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxSpriteGroup.hpp"
#include "display/FlxText.hpp"

namespace flx {
namespace {

// Taking an Object* lets callers pass any sprite or camera pointer without a cast.
Dynamic obj(Object* o) {
    return Dynamic(o);
}

TEST(ByName, SpriteFieldsRunTheirSetters) {
    auto s = make<FlxSprite>();
    s->frames = test::sheetFrames();
    s->animation.addByPrefix("idle", "idle", 24);
    s->animation.play("idle");

    Registry::setProperty(obj(s.get()), "alpha", Dynamic(3.5));
    EXPECT_EQ(s->alpha, 1.0) << "clamped through the setter";
    // The path goes into the point and writes x alone, so y stays 1.
    Registry::setProperty(obj(s.get()), "scale.x", Dynamic(2));
    EXPECT_EQ(s->scale, FlxPoint(2, 1));
    EXPECT_EQ(Registry::getProperty(obj(s.get()), "animation.curAnim.name").asString(), "idle");
    // The write passes through the controller to the running animation, and the frame shown
    // changes without an update.
    Registry::setProperty(obj(s.get()), "animation.curAnim.curFrame", Dynamic(2));
    EXPECT_EQ(s->animation.frameName(), "idle0002");
    EXPECT_EQ(Registry::getProperty(obj(s.get()), "frameWidth").asInt(), 10);

    // The scale serves as a handy value that is not null; the test checks that a clip rectangle is
    // set, not its numbers. Writing null then clears it.
    Registry::setProperty(obj(s.get()), "clipRect", Registry::getProperty(obj(s.get()), "scale"));
    ASSERT_TRUE(s->clipRect.has_value());
    Registry::setProperty(obj(s.get()), "clipRect", Dynamic());
    EXPECT_FALSE(s->clipRect.has_value());
}

// Counts living instances, so a test can tell when the sprite is really destroyed.
struct CountedSprite : FlxSprite {
    static inline int alive = 0;
    CountedSprite() { ++alive; }
    ~CountedSprite() override { --alive; }
};

TEST(ByName, TheAnimationControllerKeepsItsSpriteAlive) {
    using Counted = CountedSprite;
    // Declared outside the block so that it outlives the sprite's own reference.
    Dynamic animation;
    {
        Ref<Counted> s = make<Counted>();
        s->frames = test::sheetFrames();
        s->animation.addByPrefix("idle", "idle", 24);
        animation = Registry::getProperty(obj(s.get()), "animation");
    }
    EXPECT_EQ(Counted::alive, 1);
    // The controller still works on its sprite here, so this relies on the sprite having been kept
    // alive.
    Registry::getProperty(animation, "play").call({Dynamic("idle")});
    EXPECT_EQ(Registry::getProperty(animation, "curAnim.name").asString(), "idle");
    // The last reference, and the sprite goes with it.
    animation = Dynamic();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ByName, MethodsTakeDefaults) {
    auto s = make<FlxSprite>();
    // The colour is left out and falls back to white.
    Registry::getProperty(obj(s.get()), "makeGraphic").call({Dynamic(30), Dynamic(20)});
    EXPECT_EQ(s->frameWidth, 30);
    EXPECT_EQ(s->pixels()->getPixel32(0, 0), FlxColors::WHITE);
    // Only a width is given, so the height keeps the proportion: 60 / 30 is a scale of 2, and 20 *
    // 2 makes 40. The hitbox update carries that into height.
    Registry::getProperty(obj(s.get()), "setGraphicSize").call({Dynamic(60)});
    Registry::getProperty(obj(s.get()), "updateHitbox").call({});
    EXPECT_EQ(s->height, 40);
}

TEST(ByName, TextAndCameras) {
    auto t = make<FlxText>(0, 0, 0, "a", 16);
    double before = t->width;
    Registry::setProperty(obj(t.get()), "text", Dynamic("a much longer line"));
    EXPECT_EQ(t->text(), "a much longer line");
    EXPECT_GT(t->width, before) << "the setter lays the text out";

    auto cam = make<FlxCamera>();
    auto s = make<FlxSprite>();
    Registry::setProperty(obj(s.get()), "camera", obj(cam.get()));
    EXPECT_EQ(s->camera(), cam.get());
    Registry::setProperty(obj(cam.get()), "zoom", Dynamic(1.5));
    EXPECT_EQ(cam->zoom, 1.5);
}

TEST(ByName, SpriteGroupsPassWritesOnAndIndexTheirMembers) {
    auto g = make<FlxSpriteGroup>(10, 0);
    // The member is given a position relative to the group, so 5 becomes 15 on the screen; moving
    // the group from 10 to 100 then adds 90, which makes 105.
    auto m = g->add(make<FlxSprite>(5, 0));
    Registry::setProperty(obj(g.get()), "x", Dynamic(100));
    EXPECT_EQ(m->x, 105) << "at once, not at the next frame";
    // A number in a path picks a member by its position. The value is written as the member's own
    // y, and the group stays where it is.
    Registry::setProperty(obj(g.get()), "members.0.y", Dynamic(7));
    EXPECT_EQ(m->y, 7);
    EXPECT_EQ(Registry::getProperty(obj(g.get()), "length").asInt(), 1);
}

}  // namespace
}  // namespace flx
