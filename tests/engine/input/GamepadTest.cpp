#include "InputFixture.hpp"

namespace flx {
namespace {

namespace G = FlxGamepadInputID;

class GamepadTest : public InputTest {
protected:
    FlxGamepadManager& pads() { return *FlxG::gamepads; }
};

TEST_F(GamepadTest, FixedIds) {
    EXPECT_EQ(G::A, 0);
    EXPECT_EQ(G::B, 1);
    EXPECT_EQ(G::Y, 3);
    EXPECT_EQ(G::START, 7);
    EXPECT_EQ(G::DPAD_UP, 11);
    EXPECT_EQ(G::DPAD_DOWN, 12);
    EXPECT_EQ(G::DPAD_LEFT, 13);
    EXPECT_EQ(G::DPAD_RIGHT, 14);
    EXPECT_EQ(G::LEFT_STICK_DIGITAL_UP, 34);
    EXPECT_EQ(G::LEFT_STICK_DIGITAL_RIGHT, 35);
    EXPECT_EQ(G::LEFT_STICK_DIGITAL_DOWN, 36);
    EXPECT_EQ(G::LEFT_STICK_DIGITAL_LEFT, 37);
    EXPECT_EQ(G::toString(7), "START");
    EXPECT_EQ(G::toString(36), "LEFT_STICK_DIGITAL_DOWN");
    EXPECT_EQ(G::toString(30), "");
    EXPECT_EQ(G::fromString("dpad_left"), 13);
    EXPECT_EQ(G::fromString("nope"), G::NONE);
}

TEST_F(GamepadTest, PadsTakeTheLowestFreeIdAndGiveItBack) {
    EXPECT_EQ(pads().numActiveGamepads(), 0);
    EXPECT_EQ(pads().getByID(0), nullptr);
    EXPECT_EQ(pads().firstActive(), nullptr);
    pads().onPadAdded(7, "first");
    pads().onPadAdded(9, "second");
    pads().onPadAdded(9, "second");  // announced twice
    EXPECT_EQ(pads().numActiveGamepads(), 2);
    ASSERT_NE(pads().getByID(1), nullptr);
    EXPECT_EQ(pads().getByID(1)->name, "second");

    pads().onPadRemoved(7);
    EXPECT_EQ(pads().numActiveGamepads(), 1);
    EXPECT_EQ(pads().getByID(0), nullptr);
    EXPECT_EQ(pads().firstActive(), pads().getByID(1));
    EXPECT_EQ(pads().getFirstActiveGamepadID(), 1);

    pads().onPadAdded(11, "third");
    EXPECT_EQ(pads().getByID(0)->name, "third");
    EXPECT_EQ(pads().getByID(-1), nullptr);
    EXPECT_EQ(pads().getByID(2), nullptr);
}

TEST_F(GamepadTest, ButtonsAreLatchedPerFrame) {
    pads().onPadAdded(1);
    FlxGamepad& pad = *pads().getByID(0);
    pads().onPadButton(1, PadButton::Start, true);
    pads().onPadButton(1, PadButton::DpadLeft, true);
    frame();
    EXPECT_TRUE(pad.justPressed(G::START));
    EXPECT_TRUE(pad.pressed(G::DPAD_LEFT));
    EXPECT_TRUE(pad.anyJustPressed({G::A, G::START}));
    EXPECT_TRUE(pads().anyJustPressed(G::START));
    EXPECT_EQ(pad.firstJustPressedID(), G::START);
    frame();
    EXPECT_FALSE(pad.justPressed(G::START));
    EXPECT_TRUE(pad.pressed(G::START));
    pads().onPadButton(1, PadButton::Start, false);
    frame();
    EXPECT_TRUE(pad.justReleased(G::START));
    EXPECT_TRUE(pads().anyJustReleased(G::START));
}

TEST_F(GamepadTest, SticksAndTriggersReadAsDirectionsPastTheDeadZone) {
    pads().onPadAdded(1);
    FlxGamepad& pad = *pads().getByID(0);
    struct Row {
        PadAxis axis;
        double value;
        int id;        // the direction that reads pressed, or NONE
        int opposite;  // one that must not
    };
    const Row rows[] = {
        {PadAxis::LeftY, -0.9, G::LEFT_STICK_DIGITAL_UP, G::LEFT_STICK_DIGITAL_DOWN},
        {PadAxis::LeftY, 0.5, G::LEFT_STICK_DIGITAL_DOWN, G::LEFT_STICK_DIGITAL_UP},
        {PadAxis::LeftX, -0.3, G::LEFT_STICK_DIGITAL_LEFT, G::LEFT_STICK_DIGITAL_RIGHT},
        {PadAxis::LeftX, 1.0, G::LEFT_STICK_DIGITAL_RIGHT, G::LEFT_STICK_DIGITAL_LEFT},
        {PadAxis::LeftX, 0.1, G::NONE, G::LEFT_STICK_DIGITAL_RIGHT},  // inside the dead zone
        {PadAxis::RightY, -1.0, G::RIGHT_STICK_DIGITAL_UP, G::LEFT_STICK_DIGITAL_UP},
        {PadAxis::TriggerLeft, 0.8, G::LEFT_TRIGGER, G::RIGHT_TRIGGER},
        {PadAxis::TriggerLeft, 0.0, G::NONE, G::LEFT_TRIGGER},
    };
    for (const auto& r : rows) {
        pads().onPadAxis(1, r.axis, r.value);
        frame();
        if (r.id != G::NONE) {
            EXPECT_TRUE(pad.pressed(r.id)) << r.id << " at " << r.value;
        }
        EXPECT_FALSE(pad.pressed(r.opposite)) << r.opposite << " at " << r.value;
    }
    EXPECT_DOUBLE_EQ(pad.axis(PadAxis::RightY), -1.0);
    EXPECT_DOUBLE_EQ(pad.axis(PadAxis::LeftX), 0.0);  // 0.1 reads as rest
}

TEST_F(GamepadTest, LastActiveIsThePadThatLastHadInput) {
    pads().onPadAdded(1);
    pads().onPadAdded(2);
    frame();
    EXPECT_EQ(pads().lastActive(), nullptr);
    pads().onPadButton(2, PadButton::A, true);
    frame();
    EXPECT_EQ(pads().lastActive(), pads().getByID(1));
    pads().onPadAxis(1, PadAxis::LeftX, 0.7);
    frame();
    EXPECT_EQ(pads().lastActive(), pads().getByID(0));
    pads().onPadRemoved(1);
    EXPECT_EQ(pads().lastActive(), nullptr);
}

TEST_F(GamepadTest, EventsOfUnknownPadsAreDropped) {
    pads().onPadButton(42, PadButton::A, true);
    pads().onPadRemoved(42);
    frame();
    EXPECT_EQ(pads().numActiveGamepads(), 0);
    EXPECT_FALSE(pads().anyPressed(G::A));
}

}  // namespace
}  // namespace flx
