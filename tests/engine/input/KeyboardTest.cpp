#include <string>
#include <vector>

#include "InputFixture.hpp"

namespace flx {
namespace {

// One frame: the key events that arrive before it ('d' down, 'r' repeat, 'u'
// up) and what A reads in it: p(ressed), j(ust pressed), r(eleased just), -.
struct Frame {
    const char* events;
    const char* reads;
};

std::string readA(const FlxKeyboard& k) {
    std::string s;
    s += k.pressed(FlxKey::A) ? 'p' : '-';
    s += k.justPressed(FlxKey::A) ? 'j' : '-';
    s += k.justReleased(FlxKey::A) ? 'r' : '-';
    return s;
}

class KeyboardTest : public InputTest {
protected:
    void run(const std::vector<Frame>& frames) {
        int n = 0;
        for (const auto& f : frames) {
            for (const char* e = f.events; *e; ++e) {
                if (*e == 'd') keys().onKeyDown(FlxKey::A);
                if (*e == 'r') keys().onKeyDown(FlxKey::A, true);
                if (*e == 'u') keys().onKeyUp(FlxKey::A);
            }
            frame();
            EXPECT_EQ(readA(keys()), f.reads) << "frame " << n << " after \"" << f.events << "\"";
            ++n;
        }
    }
};

TEST_F(KeyboardTest, JustPressedAndJustReleasedLastOneFrame) {
    run({{"", "---"}, {"d", "pj-"}, {"", "p--"}, {"", "p--"}, {"u", "--r"}, {"", "---"}});
}

TEST_F(KeyboardTest, RepeatsAreIgnored) {
    run({{"d", "pj-"}, {"r", "p--"}, {"rr", "p--"}, {"u", "--r"}, {"r", "---"}});
}

TEST_F(KeyboardTest, ATapWithinOneFrameIsNotLost) {
    run({{"du", "pj-"}, {"", "--r"}, {"", "---"}});
    run({{"dud", "pj-"}, {"", "--r"}, {"", "pj-"}, {"", "p--"}});
}

TEST_F(KeyboardTest, StatesHoldUntilTheNextFrame) {
    frame();
    down(FlxKey::A);
    EXPECT_FALSE(keys().pressed(FlxKey::A));  // queued, not yet latched
    frame();
    up(FlxKey::A);
    EXPECT_TRUE(keys().justPressed(FlxKey::A));  // still this frame's reading
}

TEST_F(KeyboardTest, TwoKeysOfOneCodeReleaseWhenTheLastGoes) {
    down(FlxKey::SHIFT);  // left Shift
    frame();
    down(FlxKey::SHIFT);  // right Shift
    frame();
    EXPECT_TRUE(keys().pressed(FlxKey::SHIFT));
    EXPECT_FALSE(keys().justPressed(FlxKey::SHIFT));
    up(FlxKey::SHIFT);
    frame();
    EXPECT_TRUE(keys().pressed(FlxKey::SHIFT));
    EXPECT_FALSE(keys().justReleased(FlxKey::SHIFT));
    up(FlxKey::SHIFT);
    frame();
    EXPECT_TRUE(keys().justReleased(FlxKey::SHIFT));
}

TEST_F(KeyboardTest, AnyOfAListAndAnyKey) {
    down(FlxKey::S);
    frame();
    EXPECT_TRUE(keys().anyPressed({FlxKey::A, FlxKey::S}));
    EXPECT_TRUE(keys().anyJustPressed({FlxKey::A, FlxKey::S}));
    EXPECT_FALSE(keys().anyJustPressed({FlxKey::A, FlxKey::D}));
    EXPECT_FALSE(keys().anyJustPressed({}));
    EXPECT_TRUE(keys().justPressed(FlxKey::ANY));
    EXPECT_FALSE(keys().anyJustReleased({FlxKey::S}));
    up(FlxKey::S);
    frame();
    EXPECT_TRUE(keys().anyJustReleased({FlxKey::ZERO, FlxKey::S}));
    EXPECT_FALSE(keys().pressed(FlxKey::ANY));
    EXPECT_FALSE(keys().pressed(FlxKey::NONE));
}

TEST_F(KeyboardTest, FirstJustPressedIsMinusOneWhenNoneAndOnlyInThePressFrame) {
    frame();
    EXPECT_EQ(keys().firstJustPressed(), -1);
    down(FlxKey::RIGHT);
    down(FlxKey::ENTER);
    frame();
    EXPECT_EQ(keys().firstJustPressed(), FlxKey::ENTER);
    EXPECT_EQ(keys().firstPressed(), FlxKey::ENTER);
    frame();
    EXPECT_EQ(keys().firstJustPressed(), -1);
    EXPECT_EQ(keys().firstPressed(), FlxKey::ENTER);
    up(FlxKey::ENTER);
    frame();
    EXPECT_EQ(keys().firstJustReleased(), FlxKey::ENTER);
    EXPECT_EQ(keys().firstPressed(), FlxKey::RIGHT);
}

TEST_F(KeyboardTest, KeysWithoutACodeAreIgnored) {
    down(FlxKey::NONE);
    down(5000);
    frame();
    EXPECT_EQ(keys().firstPressed(), -1);
}

TEST_F(KeyboardTest, StateSwitchAndFocusLossReleaseEverything) {
    down(FlxKey::ENTER);
    frame();
    FlxG::inputs->onStateSwitch();
    frame();
    EXPECT_FALSE(keys().pressed(FlxKey::ENTER));
    up(FlxKey::ENTER);  // the key that was held when the state changed
    frame();
    EXPECT_FALSE(keys().justReleased(FlxKey::ENTER));

    down(FlxKey::A);
    FlxG::inputs->onFocusLost();  // queued and never seen
    frame();
    EXPECT_FALSE(keys().pressed(FlxKey::A));
}

TEST_F(KeyboardTest, TypedTextIsPerFrame) {
    keys().onTextInput("h");
    keys().onTextInput("é");
    frame();
    EXPECT_EQ(keys().typedText(), "hé");
    frame();
    EXPECT_EQ(keys().typedText(), "");
}

TEST_F(KeyboardTest, PlatformEventsReachTheQueues) {
    PlatformEvent e;
    e.type = PlatformEvent::Type::KeyDown;
    e.key = FlxKey::W;
    InputFrontEnd::handleEvent(e);
    e.repeat = true;
    InputFrontEnd::handleEvent(e);
    frame();
    EXPECT_TRUE(keys().justPressed(FlxKey::W));
    e.type = PlatformEvent::Type::KeyUp;
    e.repeat = false;
    InputFrontEnd::handleEvent(e);
    frame();
    EXPECT_TRUE(keys().justReleased(FlxKey::W));
}

}  // namespace
}  // namespace flx
