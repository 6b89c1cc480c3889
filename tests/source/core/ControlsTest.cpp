#include "core/InputFormatter.hpp"
#include "input/FlxActionInput.hpp"
#include "input/FlxGamepadInputID.hpp"
#include "source/GameTestEnv.hpp"

namespace {

namespace Key = flx::FlxKey;
using ControlsTest = GameTestEnv;

int countKey(const flx::FlxActionDigital& a, int key) {
    int n = 0;
    for (const auto& in : a.inputs) n += in->device == flx::FlxInputDevice::KEYBOARD && in->inputID == key;
    return n;
}

TEST_F(ControlsTest, SoloSchemeAnswersToLettersArrowsAndSharedKeys) {
    Controls& c = controls();
    EXPECT_EQ(c.name, "player0");
    frame({Key::W});
    EXPECT_TRUE(c.get_UI_UP_P());
    EXPECT_TRUE(c.get_NOTE_UP_P());
    EXPECT_TRUE(c.get_UI_UP());
    frame({}, {Key::W});
    EXPECT_TRUE(c.get_UI_UP_R());
    EXPECT_FALSE(c.get_UI_UP());

    frame({Key::ENTER});
    EXPECT_TRUE(c.get_ACCEPT());
    EXPECT_TRUE(c.get_PAUSE());
    frame({}, {Key::ENTER});
    frame({Key::ESCAPE});
    EXPECT_TRUE(c.get_BACK());
    EXPECT_TRUE(c.get_PAUSE());
    EXPECT_FALSE(c.get_ACCEPT());
    EXPECT_EQ(Controls::getDialogueName(*c._accept), "[Z]");
}

TEST_F(ControlsTest, TwoKeysOnOneControl) {
    Controls& c = controls();
    frame({Key::A, Key::LEFT});  // both down in one frame: one press
    EXPECT_TRUE(c.get_NOTE_LEFT_P());
    frame({}, {Key::A});  // one up, the other still held
    EXPECT_TRUE(c.get_NOTE_LEFT_R());
    EXPECT_TRUE(c.get_NOTE_LEFT());
    EXPECT_FALSE(c.get_NOTE_LEFT_P());
}

TEST_F(ControlsTest, BindingRules) {
    Controls& c = controls();
    c.bindKeys(Control::RESET, {-1, -1});
    EXPECT_EQ(c._reset->inputs.size(), 1u);  // only R
    c.bindKeys(Control::RESET, {Key::R});
    EXPECT_EQ(countKey(*c._reset, Key::R), 2);
    c.unbindKeys(Control::RESET, {Key::R});
    EXPECT_EQ(countKey(*c._reset, Key::R), 0);

    c.bindButtons(Control::ACCEPT, 0, {-1});  // buttons are not filtered
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::Gamepad(0)), (std::vector<int>{-1}));
    c.replaceBinding(Control::BACK, Device::Keys(), std::nullopt, std::nullopt);
    c.replaceBinding(Control::BACK, Device::Keys(), Key::Q, Key::Q);
    EXPECT_EQ(c.getInputsFor(Control::BACK, Device::Keys()),
              (std::vector<int>{Key::X, Key::BACKSPACE, Key::ESCAPE}));
}

TEST_F(ControlsTest, GamepadsAddedAndRemoved) {
    Controls& c = controls();
    c.addDefaultGamepad(0);
    c.addDefaultGamepad(0);
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 0}));
    EXPECT_EQ(c.getInputsFor(Control::PAUSE, Device::Gamepad(0)),
              (std::vector<int>{flx::FlxGamepadInputID::START, flx::FlxGamepadInputID::START}));
    c.removeGamepad(0);
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0}));
    EXPECT_TRUE(c.getInputsFor(Control::PAUSE, Device::Gamepad(0)).empty());

    c.addDefaultGamepad(1);
    c.removeGamepad();  // any pad: inputs go, the list stays
    EXPECT_TRUE(c.getInputsFor(Control::ACCEPT, Device::Gamepad(1)).empty());
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 1}));
}

TEST_F(ControlsTest, SchemesAndMerging) {
    Controls duoA("a", KeyboardScheme::Duo(true));
    Controls duoB("b", KeyboardScheme::Duo(false));
    for (Control ctl : {Control::UI_UP, Control::ACCEPT, Control::BACK, Control::PAUSE, Control::RESET}) {
        for (int k : duoA.getInputsFor(ctl, Device::Keys())) {
            for (Control other :
                 {Control::UI_UP, Control::ACCEPT, Control::BACK, Control::PAUSE, Control::RESET})
                EXPECT_EQ(countKey(*duoB.getActionFromControl(other), k), 0) << k;
        }
    }
    EXPECT_EQ(countKey(*duoB._back, Key::P), 1);

    Controls set("c", KeyboardScheme::Solo());
    set.mergeKeyboardScheme(KeyboardScheme::Solo());
    EXPECT_EQ(set.keyboardScheme, KeyboardScheme::Custom());
    Controls empty("d");
    empty.mergeKeyboardScheme(KeyboardScheme::None());
    EXPECT_EQ(empty.keyboardScheme, KeyboardScheme::None());
    empty.mergeKeyboardScheme(KeyboardScheme::Solo());
    EXPECT_EQ(empty.keyboardScheme, KeyboardScheme::Solo());

    set.removeKeyboard();
    EXPECT_EQ(set.keyboardScheme, KeyboardScheme::Custom());
    set.setKeyboardScheme(KeyboardScheme::Solo());
    set.removeDevice(Device::Keys());
    EXPECT_EQ(set.keyboardScheme, KeyboardScheme::None());
    EXPECT_TRUE(set.getInputsFor(Control::ACCEPT, Device::Keys()).empty());
}

TEST_F(ControlsTest, CopyFromSharesInputs) {
    Controls a("a", KeyboardScheme::Solo());
    Controls b("b");
    b.copyFrom(a, Device::Keys());
    EXPECT_EQ(b.keyboardScheme, KeyboardScheme::Solo());
    a.unbindKeys(Control::ACCEPT, {Key::Z});
    EXPECT_EQ(countKey(*b._accept, Key::Z), 1);
    b.copyFrom(a, Device::Gamepad(3));
    b.copyFrom(a, Device::Gamepad(3));
    EXPECT_EQ(b.gamepadsAdded, (std::vector<int>{3, 3}));
    EXPECT_THROW(a.getDialogueNameFromToken("sideways"), std::invalid_argument);
    EXPECT_EQ(a.getDialogueNameFromToken("back"), "[X]");
}

TEST_F(ControlsTest, PlayersAreCreatedOnce) {
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    Controls* first = PlayerSettings::player1->controls.get();
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::player1->controls.get(), first);
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_FALSE(PlayerSettings::player2);
}

TEST(InputFormatter, KeyNames) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {{-1, "---"},  {8, "BckSpc"}, {96, "#0"},  {48, "0"},  {32, "Space"},    {13, "Enter"},
                 {37, "Left"}, {65, "A"},     {112, "F1"}, {222, "'"}, {301, "PrtScrn"}, {5000, "---"}};
    for (const auto& c : cases) EXPECT_EQ(InputFormatter::getKeyName(c.code), c.name) << c.code;
}

}  // namespace
