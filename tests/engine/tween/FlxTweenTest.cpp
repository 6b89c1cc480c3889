/*
 * Runs tweens in fixed steps and checks the values they write, the callbacks they make and whether
 * they stay in the manager. Targets come in two forms: objects whose fields are registered by
 * name, and getter/setter pairs around a plain number. Creating a tween places it in the static
 * global manager, and update on that manager then reads the start values, writes new ones and
 * calls back. The fixture empties the manager around each test, since some tweens stay in it after
 * their end.
 */
#include "tween/FlxTween.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Registry.hpp"

using namespace flx;

namespace {

// A small object reachable by name, with a nested value and a colour.
struct Thing : Object {
    double x = 0;
    double alpha = 1;
    FlxPoint scale{1, 1};
    FlxColor color = 0xFFFFFFFF;
    std::string label = "thing";
    // Counts setter calls, so a test can tell a write through the setter from one straight into
    // the field.
    int alphaWrites = 0;
    double getAlpha() const { return alpha; }
    void setAlpha(double a) {
        ++alphaWrites;
        // Clamps to 0..1, a rule that a direct write to the field would bypass.
        alpha = a < 0 ? 0 : (a > 1 ? 1 : a);
    }
};

// No "color" field: a colour tween on it changes nothing.
struct Plain : Object {
    double x = 0;
};

}  // namespace

// These names are what the tweens look up. "scale" is registered as a whole point, so "scale.x"
// has to be resolved in two parts, and "alpha" goes through its accessors instead of the member.
FLX_CLASS(Thing, void) {
    field("x", &Thing::x);
    field("alpha", &Thing::getAlpha, &Thing::setAlpha);
    field("scale", &Thing::scale);
    field("color", &Thing::color);
    field("label", &Thing::label);
}
FLX_CLASS(Plain, void) {
    field("x", &Plain::x);
}

namespace {

// Tweens here often refer to local variables of the test through callbacks and setters, so none
// may remain in the manager for a later test to update.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { FlxTween::globalManager.clear(); }
    void TearDown() override { FlxTween::globalManager.clear(); }
    static void step(double s, int frames = 1) {
        for (int i = 0; i < frames; ++i) FlxTween::globalManager.update(s);
    }
};

// A number behind a getter/setter pair.
struct Box {
    double v = 0;
    TweenProperty prop(double end) {
        // Both functions hold the address of this Box, so it must not be moved or destroyed while
        // a tween on it can still run.
        return {[this] { return v; }, [this](double n) { v = n; }, end};
    }
};

}  // namespace

TEST_F(TweenTest, NestedNameAndSetterByName) {
    auto t = make<Thing>();
    t->alpha = 0;
    int completes = 0;
    FlxTween::tween(t, {{"scale.x", 3}, {"alpha", 1}}, 1.0, {.onComplete = [&](FlxTween*) { ++completes; }});
    step(0.25);
    // The start value 1 is read from the object: 1 + (3 - 1) * 0.25 = 1.5.
    EXPECT_DOUBLE_EQ(t->scale.x, 1.5);
    EXPECT_DOUBLE_EQ(t->scale.y, 1);
    EXPECT_DOUBLE_EQ(t->alpha, 0.25);
    EXPECT_GT(t->alphaWrites, 0);  // went through the setter
    step(0.25, 3);
    EXPECT_DOUBLE_EQ(t->scale.x, 3);
    EXPECT_DOUBLE_EQ(t->alpha, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(FlxTween::globalManager.size(), 0);
    // One more frame shows that a completed tween is not completed a second time.
    step(0.25);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, MissingOrNonNumericPropertyThrows) {
    auto t = make<Thing>();
    EXPECT_THROW(FlxTween::tween(t, {{"nope", 1}}, 1.0), std::runtime_error);
    EXPECT_THROW(FlxTween::tween(t, {{"label", 1}}, 1.0), std::runtime_error);
    EXPECT_THROW(FlxTween::tween(nullptr, {{"x", 1}}, 1.0), std::runtime_error);
    // A refused tween must not be left half set up in the manager, where the next update would run
    // it.
    EXPECT_EQ(FlxTween::globalManager.size(), 0);
}

TEST_F(TweenTest, StartDelayHoldsAndStartValuesAreReadWhenTheRunBegins) {
    auto t = make<Thing>();
    FlxTween::tween(t, {{"x", 100}}, 1.0, {.startDelay = 0.5});
    step(0.25);
    t->x = 50;  // moved during the delay: the tween starts from here
    step(0.25);
    EXPECT_DOUBLE_EQ(t->x, 50);
    // Half of the way from 50 to 100 is 75. Had the start been read at creation, when x was 0, the
    // value would be 50 here.
    step(0.5);
    EXPECT_DOUBLE_EQ(t->x, 75);
    step(0.5);
    EXPECT_DOUBLE_EQ(t->x, 100);
}

TEST_F(TweenTest, EaseShapesTheValues) {
    Box b;
    auto tw = FlxTween::tween({b.prop(10)}, 1.0, {.ease = FlxEase::quadIn});
    step(0.5);
    EXPECT_DOUBLE_EQ(b.v, 2.5);
    EXPECT_DOUBLE_EQ(tw->percent(), 0.5);
    // percent() is the share of the time that has passed, scale() the same after easing: 0.5 * 0.5
    // = 0.25, which makes the value 2.5.
    EXPECT_DOUBLE_EQ(tw->scale(), 0.25);
}

TEST_F(TweenTest, TypesAfterTheEnd) {
    struct Case {
        const char* name;
        int type;
        std::vector<double> values;  // after each 0.5 s step of a 0-to-10, 1 s tween
        int completes;
        int left;  // tweens in the manager at the end
    };
    // The rows differ from the third step on: a looping tween jumps back to 0 and climbs to 5
    // again, a ping-pong tween walks back down from 10. Both count a completion at the end of each
    // pass. BACKWARD is a flag combined with another type and swaps start and end.
    const Case cases[] = {
        {"ONESHOT", FlxTweenType::ONESHOT, {5, 10, 10, 10}, 1, 0},
        {"PERSIST", FlxTweenType::PERSIST, {5, 10, 10, 10}, 1, 1},
        {"LOOPING", FlxTweenType::LOOPING, {5, 10, 5, 10}, 2, 1},
        {"PINGPONG", FlxTweenType::PINGPONG, {5, 10, 5, 0}, 2, 1},
        {"BACKWARD", FlxTweenType::ONESHOT | FlxTweenType::BACKWARD, {5, 0, 0, 0}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three of the types leave their tween in the manager. Without this it would still write
        // to the Box of the previous round, which no longer exists, and would spoil the count.
        FlxTween::globalManager.clear();
        Box b;
        int completes = 0;
        FlxTween::tween({b.prop(10)}, 1.0, {.type = c.type, .onComplete = [&](FlxTween*) { ++completes; }});
        std::vector<double> seen;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            step(0.5);
            seen.push_back(b.v);
        }
        // Exact comparison of doubles works because steps of 0.5 on a 1 s tween have no rounding.
        EXPECT_EQ(seen, c.values);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(FlxTween::globalManager.size(), c.left);
    }
}

TEST_F(TweenTest, PersistTweenStartsOverWithStart) {
    Box b;
    auto tw = FlxTween::tween({b.prop(10)}, 1.0, {.type = FlxTweenType::PERSIST});
    step(1.0);
    EXPECT_TRUE(tw->finished());
    // The ended tween stays in the manager but is switched off, so start() can run it again.
    EXPECT_FALSE(tw->active);
    b.v = 0;
    tw->start();
    step(0.5);
    // Start values were taken on the first run: it goes 0 -> 10 again.
    EXPECT_DOUBLE_EQ(b.v, 5);
}

TEST_F(TweenTest, CancelStopsWithoutCallbackAndLeavesTheValue) {
    Box b;
    int completes = 0;
    auto tw = FlxTween::tween({b.prop(10)}, 1.0, {.onComplete = [&](FlxTween*) { ++completes; }});
    step(0.5);
    tw->cancel();
    step(1.0);
    // Cancelling leaves the value where the last update put it and does not jump to the end.
    EXPECT_DOUBLE_EQ(b.v, 5);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(FlxTween::globalManager.size(), 0);
}

TEST_F(TweenTest, InactiveTweenIsFrozenAndResumes) {
    Box b;
    auto tw = FlxTween::tween({b.prop(10)}, 1.0);
    step(0.5);
    tw->active = false;
    step(1.0);
    EXPECT_DOUBLE_EQ(b.v, 5);
    tw->active = true;
    // The second spent inactive is not made up for: 0.5 + 0.25 of the duration gives 7.5.
    step(0.25);
    EXPECT_DOUBLE_EQ(b.v, 7.5);
}

TEST_F(TweenTest, ClearDropsEverythingWithoutCallbacks) {
    Box b;
    int calls = 0;
    auto target = make<Thing>();
    FlxTween::tween(target, {{"x", 10}}, 1.0, {.onComplete = [&](FlxTween*) { ++calls; }});
    FlxTween::tween({b.prop(10)}, 0.1, {.onUpdate = [&](FlxTween*) { ++calls; }});
    // One reference is the local variable, the other the tween's. Clearing has to give the second
    // one back.
    EXPECT_EQ(target->refCount(), 2);  // the tween holds its target
    FlxTween::globalManager.clear();
    EXPECT_EQ(target->refCount(), 1);
    step(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(FlxTween::globalManager.size(), 0);
}

TEST_F(TweenTest, CallbackCanCancelItsOwnTweenAndStartAnother) {
    Box a, b;
    Ref<FlxTween> second;
    auto first = FlxTween::tween({a.prop(10)}, 1.0, {.onUpdate = [&](FlxTween* self) {
                                     if (a.v >= 5) {
                                         // The manager holds the only reference, so the tween has
                                         // to survive until its own callback returns even though
                                         // it is cancelled here. The call also adds to the manager
                                         // while it is going through its tweens.
                                         self->cancel();
                                         second = FlxTween::tween({b.prop(4)}, 1.0);
                                     }
                                 }});
    first.reset();  // only the manager holds it now
    step(0.5);
    EXPECT_DOUBLE_EQ(a.v, 5);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(b.v, 0);  // started during the pass: runs from the next frame
    step(0.5);
    EXPECT_DOUBLE_EQ(a.v, 5);
    EXPECT_DOUBLE_EQ(b.v, 2);
}

TEST_F(TweenTest, CompletionCanChainANewTween) {
    Box b;
    std::vector<std::string> log;
    FlxTween::tween({b.prop(10)}, 0.5, {.onComplete = [&](FlxTween*) {
                        log.push_back("first");
                        // This tween reads its start once the first has written 10, so halfway
                        // through its 0.5 s it is at 5.
                        FlxTween::tween({b.prop(0)}, 0.5,
                                        {.onComplete = [&](FlxTween*) { log.push_back("second"); }});
                    }});
    step(0.5);
    EXPECT_DOUBLE_EQ(b.v, 10);
    step(0.25);
    EXPECT_DOUBLE_EQ(b.v, 5);
    step(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TweenTest, NumCallsBackWithTheValue) {
    std::vector<double> seen;
    FlxTween::num(10, 20, 1.0, {}, [&](double v) { seen.push_back(v); });
    // Three frames give two values: the start value 10 is not reported, and the third frame finds
    // the tween gone.
    step(0.5, 3);
    EXPECT_EQ(seen, (std::vector<double>{15, 20}));
}

TEST_F(TweenTest, ZeroDurationEndsOnTheFirstFrame) {
    Box b;
    int completes = 0;
    // With no duration there is no share of time to compute by division; the end value has to be
    // written on the first update, along with the completion.
    FlxTween::tween({b.prop(7)}, 0, {.onComplete = [&](FlxTween*) { ++completes; }});
    step(0.016);
    EXPECT_DOUBLE_EQ(b.v, 7);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ColorTweenMovesEveryChannelAndTheAlpha) {
    auto t = make<Thing>();
    FlxTween::color(t, 1.0, 0xFF000000, 0x00FF8040);
    step(0.5);
    // Each byte moves by itself and is cut to a whole number. Halfway, alpha and red are 127.5 and
    // become 0x7F, green is 64 (0x40) and blue 32 (0x20). The object's separate alpha field
    // follows the top byte, as 127 / 255.
    EXPECT_EQ(t->color, 0x7F7F4020u);
    EXPECT_NEAR(t->alpha, 127 / 255.0, 1e-9);
    step(0.5);
    EXPECT_EQ(t->color, 0x00FF8040u);
    EXPECT_DOUBLE_EQ(t->alpha, 0);
}

TEST_F(TweenTest, ColorTweenOnAnObjectWithoutColourStillCompletes) {
    auto p = make<Plain>();
    int completes = 0;
    // A name missing from a tween over named properties throws, but a colour tween passes over it
    // and still runs to its end.
    FlxTween::color(p, 0.5, 0xFFFFFFFF, 0xFFFF0000, {.onComplete = [&](FlxTween*) { ++completes; }});
    step(0.5);
    EXPECT_EQ(completes, 1);
    EXPECT_DOUBLE_EQ(p->x, 0);
}
