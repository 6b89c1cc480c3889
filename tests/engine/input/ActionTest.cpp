#include "InputFixture.hpp"
#include "input/FlxActionManager.hpp"
#include "input/FlxActionSet.hpp"

namespace flx {
namespace {

using S = FlxInputState;

class ActionTest : public InputTest {};

TEST_F(ActionTest, TwoKeysOnOneActionInEachTrigger) {
    // Frames of W and UP: down both together, up W alone, up UP.
    FlxActionDigital held("held"), pressed("pressed"), released("released");
    for (int k : {FlxKey::W, FlxKey::UP}) {
        held.addKey(k, S::PRESSED);
        pressed.addKey(k, S::JUST_PRESSED);
        released.addKey(k, S::JUST_RELEASED);
    }
    frame();
    EXPECT_FALSE(held.check() || pressed.check() || released.check());

    down(FlxKey::W);
    down(FlxKey::UP);
    frame();
    EXPECT_TRUE(held.check());
    EXPECT_TRUE(pressed.check());
    EXPECT_FALSE(released.check());

    frame();
    EXPECT_TRUE(held.check());
    EXPECT_FALSE(pressed.check());

    up(FlxKey::W);
    frame();
    EXPECT_TRUE(held.check());      // UP still down
    EXPECT_TRUE(released.check());  // W came up, though UP is held
    EXPECT_FALSE(pressed.check());

    up(FlxKey::UP);
    frame();
    EXPECT_FALSE(held.check());
    EXPECT_TRUE(released.check());
    frame();
    EXPECT_FALSE(released.check());
}

TEST_F(ActionTest, CheckLooksAtItsInputsOnceAFrame) {
    int calls = 0;
    FlxActionDigital accept("accept", [&](FlxActionDigital&) { ++calls; });
    accept.addKey(FlxKey::ENTER, S::JUST_PRESSED);
    accept.addKey(FlxKey::SPACE, S::JUST_PRESSED);

    down(FlxKey::ENTER);
    frame();
    EXPECT_TRUE(accept.check());
    // An input added after the frame's first check does not change its answer,
    // and the callback runs once however often the action is asked.
    auto escape = make<FlxActionInputDigitalKeyboard>(FlxKey::ESCAPE, S::RELEASED);
    accept.add(escape);
    EXPECT_TRUE(accept.check());
    EXPECT_TRUE(accept.check());
    EXPECT_EQ(calls, 1);

    frame();  // ENTER is now only held; ESCAPE (released) answers
    EXPECT_TRUE(accept.check());
    EXPECT_EQ(calls, 2);

    accept.remove(escape.get());
    EXPECT_TRUE(accept.check());  // still this frame's answer
    frame();
    EXPECT_FALSE(accept.check());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(escape->inputID, FlxKey::ESCAPE);  // removed, not destroyed
}

TEST_F(ActionTest, AddSkipsTheSameInputButAddKeyAlwaysAppends) {
    FlxActionDigital a("a");
    auto in = make<FlxActionInputDigitalKeyboard>(FlxKey::A, S::PRESSED);
    a.add(in).add(in);
    EXPECT_EQ(a.inputs.size(), 1u);
    a.addKey(FlxKey::A, S::PRESSED).addKey(FlxKey::A, S::PRESSED);
    EXPECT_EQ(a.inputs.size(), 3u);
    a.remove(in.get());
    a.remove(in.get());
    EXPECT_EQ(a.inputs.size(), 2u);
    EXPECT_EQ(in->device, FlxInputDevice::KEYBOARD);
    EXPECT_EQ(in->trigger, S::PRESSED);
}

TEST_F(ActionTest, OneKeyOnSeveralActionsTriggersAllInTheSameFrame) {
    FlxActionSet set("player0");
    auto accept = make<FlxActionDigital>("accept");
    auto pause = make<FlxActionDigital>("pause");
    accept->addKey(FlxKey::ENTER, S::JUST_PRESSED);
    pause->addKey(FlxKey::ENTER, S::JUST_PRESSED);
    EXPECT_TRUE(set.add(accept));
    EXPECT_TRUE(set.add(pause));
    EXPECT_FALSE(set.add(accept));
    ASSERT_EQ(set.digitalActions.size(), 2u);
    EXPECT_EQ(set.digitalActions[0], accept);

    down(FlxKey::ENTER);
    frame();
    EXPECT_TRUE(accept->check());
    EXPECT_TRUE(pause->check());
}

TEST_F(ActionTest, GamepadInputsByIdAnyAndFirstActive) {
    auto& pads = *FlxG::gamepads;
    pads.onPadAdded(100);
    pads.onPadAdded(200);
    FlxActionDigital pad0("p0"), pad1("p1"), any("any"), first("first");
    pad0.addGamepad(FlxGamepadInputID::A, S::JUST_PRESSED, 0);
    pad1.addGamepad(FlxGamepadInputID::A, S::JUST_PRESSED, 1);
    any.addGamepad(FlxGamepadInputID::A, S::JUST_PRESSED, FlxInputDeviceID::ALL);
    first.addGamepad(FlxGamepadInputID::A, S::JUST_PRESSED);

    pads.onPadButton(200, PadButton::A, true);
    frame();
    EXPECT_FALSE(pad0.check());
    EXPECT_TRUE(pad1.check());
    EXPECT_TRUE(any.check());
    EXPECT_FALSE(first.check());  // the first active pad is id 0

    FlxActionDigital pad5("p5");
    pad5.addGamepad(FlxGamepadInputID::A, S::RELEASED, 5);
    EXPECT_FALSE(pad5.check());  // no such pad: never triggers
}

TEST_F(ActionTest, ManagerUpdatesActiveSetsAndRegistersOnce) {
    auto manager = make<FlxActionManager>();
    FlxG::inputs->add(manager);
    FlxG::inputs->add(make<FlxActionManager>());  // same class: not added
    int managers = 0;
    for (auto& in : FlxG::inputs->list)
        if (dynamic_cast<FlxActionManager*>(in.get())) ++managers;
    EXPECT_EQ(managers, 1);

    int calls = 0;
    auto set = make<FlxActionSet>("set");
    auto act = make<FlxActionDigital>("act", [&](FlxActionDigital&) { ++calls; });
    act->addKey(FlxKey::Z, S::PRESSED);
    set->add(act);
    EXPECT_EQ(manager->addSet(set), 0);
    EXPECT_EQ(manager->addSet(set), 0);

    down(FlxKey::Z);
    frame();  // the manager is updated after the keyboard in the same frame
    EXPECT_EQ(calls, 1);
    set->active = false;
    frame();
    EXPECT_EQ(calls, 1);
    FlxG::inputs->onStateSwitch();
    EXPECT_EQ(manager->sets.size(), 1u);  // the sets outlive a state
}

}  // namespace
}  // namespace flx
