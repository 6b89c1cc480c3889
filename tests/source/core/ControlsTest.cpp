/*
 * Drives the control set of a player through simulated key frames and through direct binding
 * calls, then reads back the actions and their inputs. The first tests cover pressing, binding,
 * gamepads, keyboard schemes and sharing between sets. The later ones repeat such operations
 * through the registry, where controls, devices and schemes are passed as text and bad text must
 * throw. The fixture supplies a fresh player one, and sets built locally stay apart from it.
 */
#include "core/InputFormatter.hpp"
#include "core/Registry.hpp"
#include "input/FlxActionInput.hpp"
#include "input/FlxGamepadInputID.hpp"
#include "source/GameTestEnv.hpp"

namespace {

namespace Key = flx::FlxKey;
using ControlsTest = GameTestEnv;

// Counts copies rather than testing presence, because one key can be bound to an action more than
// once. The device is compared too, since gamepad buttons are plain numbers as well.
int countKey(const flx::FlxActionDigital& a, int key) {
    int n = 0;
    for (const auto& in : a.inputs) n += in->device == flx::FlxInputDevice::KEYBOARD && in->inputID == key;
    return n;
}

TEST_F(ControlsTest, SoloSchemeAnswersToLettersArrowsAndSharedKeys) {
    Controls& c = controls();
    EXPECT_EQ(c.name, "player0");
    // One key feeds two controls here. The _P getters are true on the frame of the press, _R on
    // the frame of the release, and the plain getter while the key is held.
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
    // The dialogue name shows just the first bound key, although SPACE and ENTER also trigger
    // ACCEPT.
    EXPECT_EQ(Controls::getDialogueName(*c._accept), "[Z]");
}

TEST_F(ControlsTest, TwoKeysOnOneControl) {
    Controls& c = controls();
    frame({Key::A, Key::LEFT});  // both down in one frame: one press
    EXPECT_TRUE(c.get_NOTE_LEFT_P());
    frame({}, {Key::A});  // one up, the other still held
    // Any one key going up counts as a release, so released and held are both true in this frame.
    EXPECT_TRUE(c.get_NOTE_LEFT_R());
    EXPECT_TRUE(c.get_NOTE_LEFT());
    EXPECT_FALSE(c.get_NOTE_LEFT_P());
}

TEST_F(ControlsTest, BindingRules) {
    Controls& c = controls();
    // -1 stands for no key and is dropped before binding, so the list does not grow.
    c.bindKeys(Control::RESET, {-1, -1});
    EXPECT_EQ(c._reset->inputs.size(), 1u);  // only R
    // Binding does not look for duplicates, so R is now there twice; a single unbind removes both
    // copies.
    c.bindKeys(Control::RESET, {Key::R});
    EXPECT_EQ(countKey(*c._reset, Key::R), 2);
    c.unbindKeys(Control::RESET, {Key::R});
    EXPECT_EQ(countKey(*c._reset, Key::R), 0);

    c.bindButtons(Control::ACCEPT, 0, {-1});  // buttons are not filtered
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::Gamepad(0)), (std::vector<int>{-1}));
    // The last two arguments are the key to add and the key to remove. When they are equal, both
    // absent or both Q, the call does nothing, so Q is not added.
    c.replaceBinding(Control::BACK, Device::Keys(), std::nullopt, std::nullopt);
    c.replaceBinding(Control::BACK, Device::Keys(), Key::Q, Key::Q);
    EXPECT_EQ(c.getInputsFor(Control::BACK, Device::Keys()),
              (std::vector<int>{Key::X, Key::BACKSPACE, Key::ESCAPE}));
}

TEST_F(ControlsTest, GamepadsAddedAndRemoved) {
    Controls& c = controls();
    c.addDefaultGamepad(0);
    // A repeated add is not ignored: the pad is listed twice and each of its buttons is bound
    // twice.
    c.addDefaultGamepad(0);
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 0}));
    EXPECT_EQ(c.getInputsFor(Control::PAUSE, Device::Gamepad(0)),
              (std::vector<int>{flx::FlxGamepadInputID::START, flx::FlxGamepadInputID::START}));
    // Takes off all inputs of pad 0 at once but only one of its two list entries.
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
    // The two halves of a shared keyboard must not overlap: a key of one player may not trigger
    // any of these controls for the other.
    for (Control ctl : {Control::UI_UP, Control::ACCEPT, Control::BACK, Control::PAUSE, Control::RESET}) {
        for (int k : duoA.getInputsFor(ctl, Device::Keys())) {
            for (Control other :
                 {Control::UI_UP, Control::ACCEPT, Control::BACK, Control::PAUSE, Control::RESET})
                EXPECT_EQ(countKey(*duoB.getActionFromControl(other), k), 0) << k;
        }
    }
    EXPECT_EQ(countKey(*duoB._back, Key::P), 1);

    Controls set("c", KeyboardScheme::Solo());
    // Merging into a set that already has a scheme gives Custom, even when both are Solo. A set at
    // None takes over the merged scheme's value instead, as the empty set shows below.
    set.mergeKeyboardScheme(KeyboardScheme::Solo());
    EXPECT_EQ(set.keyboardScheme, KeyboardScheme::Custom());
    Controls empty("d");
    empty.mergeKeyboardScheme(KeyboardScheme::None());
    EXPECT_EQ(empty.keyboardScheme, KeyboardScheme::None());
    empty.mergeKeyboardScheme(KeyboardScheme::Solo());
    EXPECT_EQ(empty.keyboardScheme, KeyboardScheme::Solo());

    // removeKeyboard() leaves the scheme value alone, while removeDevice() with Keys also sets it
    // to None.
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
    // The argument is the source and the object called is the target. The target had no scheme, so
    // it takes Solo.
    b.copyFrom(a, Device::Keys());
    EXPECT_EQ(b.keyboardScheme, KeyboardScheme::Solo());
    // Only the input objects are shared, not the lists holding them, so unbinding in one set
    // leaves the other's Z in place.
    a.unbindKeys(Control::ACCEPT, {Key::Z});
    EXPECT_EQ(countKey(*b._accept, Key::Z), 1);
    // Each copy records the pad again, even though the source has no inputs for it.
    b.copyFrom(a, Device::Gamepad(3));
    b.copyFrom(a, Device::Gamepad(3));
    EXPECT_EQ(b.gamepadsAdded, (std::vector<int>{3, 3}));
    // The token is looked up as a control name; an unknown one throws rather than giving an empty
    // text.
    EXPECT_THROW(a.getDialogueNameFromToken("sideways"), std::invalid_argument);
    EXPECT_EQ(a.getDialogueNameFromToken("back"), "[X]");
}

TEST_F(ControlsTest, PlayersAreCreatedOnce) {
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    Controls* first = PlayerSettings::player1->controls.get();
    // A second init() must keep the existing player, as pointers to its controls may be held
    // elsewhere.
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::player1->controls.get(), first);
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_FALSE(PlayerSettings::player2);
}

// Codes without a name, such as -1 and 5000, give "---". The codes 96 and 48 get different names,
// "#0" and "0", so the two zero keys can be told apart.
TEST(InputFormatter, KeyNames) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {{-1, "---"},  {8, "BckSpc"}, {96, "#0"},  {48, "0"},  {32, "Space"},    {13, "Enter"},
                 {37, "Left"}, {65, "A"},     {112, "F1"}, {222, "'"}, {301, "PrtScrn"}, {5000, "---"}};
    for (const auto& c : cases) EXPECT_EQ(InputFormatter::getKeyName(c.code), c.name) << c.code;
}

}  // namespace

namespace {

using flx::Dynamic;

std::vector<int> ints(const Dynamic& list) {
    std::vector<int> out;
    for (const Dynamic& e : list.items()) out.push_back(e.asInt());
    return out;
}

// The set's members called by name, as scripts and the registry reach them.
Dynamic callByName(Controls& c, const std::string& name, std::vector<Dynamic> args = {}) {
    // The field comes back as a callable tied to this set. It is built from the set's address, so
    // the set must outlive the call.
    return flx::Registry::getField(Dynamic(&c), name).call(args);
}

TEST_F(ControlsTest, OperationsByNameTakeEnumerationValuesByName) {
    Controls a("a", KeyboardScheme::None());
    Controls b("b", KeyboardScheme::Solo());
    EXPECT_EQ(flx::Registry::getField(Dynamic(&a), "keyboardScheme"), Dynamic("None"));

    // A value with an argument is written as its name with the argument in brackets, and reads
    // back in the same form.
    callByName(a, "setKeyboardScheme", {"Duo(true)"});
    EXPECT_EQ(a.keyboardScheme, KeyboardScheme::Duo(true));
    EXPECT_EQ(flx::Registry::getField(Dynamic(&a), "keyboardScheme"), Dynamic("Duo(true)"));
    EXPECT_EQ(countKey(*a._accept, Key::G), 1);

    // The second argument turns off clearing the old keys. Z is then there twice, once from each
    // scheme, because binding keeps duplicates.
    callByName(a, "setKeyboardScheme", {"Solo", false});  // no reset: G stays
    EXPECT_EQ(countKey(*a._accept, Key::G), 1);
    EXPECT_EQ(countKey(*a._accept, Key::Z), 2);

    callByName(a, "removeDevice", {"Keys"});
    EXPECT_TRUE(a._accept->inputs.empty());
    EXPECT_EQ(a.keyboardScheme, KeyboardScheme::None());

    callByName(a, "copyFrom", {Dynamic(&b), "Keys"});
    EXPECT_EQ(a.keyboardScheme, KeyboardScheme::Solo());
    // Compares the objects themselves, so an equal but separate input would fail.
    EXPECT_EQ(a._accept->inputs.front(), b._accept->inputs.front());  // the same input objects

    // Arguments are the control, the pad id and the buttons. The -1 is kept, as it is for a direct
    // call.
    callByName(a, "bindButtons", {"ACCEPT", 2, Dynamic::array({0, -1})});
    EXPECT_EQ(ints(callByName(a, "getInputsFor", {"ACCEPT", "Gamepad(2)"})), (std::vector<int>{0, -1}));
    // A pad id of -1 matches any pad, so the button goes from pad 2 as well.
    callByName(a, "unbindButtons", {"ACCEPT", -1, Dynamic::array({-1})});
    EXPECT_EQ(ints(callByName(a, "getInputsFor", {"ACCEPT", "Gamepad(2)"})), (std::vector<int>{0}));

    // The record is the pad's button map by control name, here with a single button for BACK.
    callByName(a, "addGamepad", {3, Dynamic::record({{"BACK", Dynamic::array({1})}})});
    EXPECT_EQ(a.gamepadsAdded, (std::vector<int>{3}));
    EXPECT_EQ(ints(callByName(a, "getInputsFor", {"BACK", "Gamepad(3)"})), (std::vector<int>{1}));
    // An empty value as the last argument means there is no key to remove, so this only adds Q.
    callByName(a, "replaceBinding", {"BACK", "Keys", Key::Q, Dynamic()});
    EXPECT_EQ(countKey(*a._back, Key::Q), 1);

    EXPECT_EQ(callByName(a, "getActionFromControl", {"NOTE_UP"}), Dynamic(a._note_up));
    int calls = 0;
    callByName(a, "forEachBound", {"UI_LEFT", Dynamic::function([&](const std::vector<Dynamic>& args) {
                                       EXPECT_EQ(args.size(), 2u);
                                       ++calls;
                                       return Dynamic();
                                   })});
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(flx::Registry::getField(Dynamic(&a), "byName").entries().size(), 28u);
    EXPECT_EQ(flx::Registry::getStatic("Controls", "getDialogueName").call({Dynamic(b._accept)}),
              Dynamic("[Z]"));
    EXPECT_EQ(
        flx::Registry::getStatic("Controls", "isDevice").call({Dynamic(b._accept->inputs.front()), "Keys"}),
        Dynamic(true));
    // Through the registry, a scheme or device built with an argument is returned as its text
    // form.
    EXPECT_EQ(flx::Registry::getStatic("KeyboardScheme", "Duo").call({false}), Dynamic("Duo(false)"));
    EXPECT_EQ(flx::Registry::getStatic("Device", "Gamepad").call({1}), Dynamic("Gamepad(1)"));
}

TEST_F(ControlsTest, AValueThatNamesNoEnumerationValueIsAnError) {
    Controls a("a", KeyboardScheme::Solo());
    // Each row fails in its own way: an unknown name, a missing argument, an argument of the wrong
    // kind, or the number 12 where a control name is required.
    const std::vector<std::pair<std::string, std::vector<Dynamic>>> bad = {
        {"setKeyboardScheme", {"Trio"}},          {"setKeyboardScheme", {"Duo"}},  // Duo needs its argument
        {"setKeyboardScheme", {"Duo(maybe)"}},    {"removeDevice", {"Gamepad"}},   // Gamepad needs its id
        {"removeDevice", {"Gamepad(x)"}},         {"bindKeys", {"NOTE_SIDEWAYS", Dynamic::array({65})}},
        {"bindKeys", {12, Dynamic::array({65})}},
    };
    for (const auto& [name, args] : bad)
        EXPECT_THROW(callByName(a, name, args), std::invalid_argument) << name;
    // Names are matched with their case, so "solo" is not Solo.
    EXPECT_THROW(flx::Registry::setField(Dynamic(&a), "keyboardScheme", "solo"), std::invalid_argument);
    // The values with an argument need it.
    EXPECT_THROW(flx::Registry::getStatic("KeyboardScheme", "Duo").call({}), std::invalid_argument);
    EXPECT_THROW(flx::Registry::getStatic("KeyboardScheme", "Duo").call({"yes"}), std::invalid_argument);
    EXPECT_THROW(flx::Registry::getStatic("Device", "Gamepad").call({}), std::invalid_argument);
    // None of the rejected calls may have changed the scheme on its way to the error.
    EXPECT_EQ(a.keyboardScheme, KeyboardScheme::Solo());
    // A map of actions written by name with a hole reads false, never a crash.
    flx::Registry::setField(Dynamic(&a), "byName", Dynamic::record({{"accept", Dynamic()}}));
    EXPECT_FALSE(a.checkByName("accept"));
    // The record replaced the whole map, so "back" is now absent, and an absent action reads false
    // like an empty one.
    EXPECT_FALSE(a.checkByName("back"));
}

TEST_F(ControlsTest, AvatarSignalsStartEmptyAndCallTheirListenersInOrder) {
    ASSERT_TRUE(PlayerSettings::onAvatarAdd);
    ASSERT_TRUE(PlayerSettings::onAvatarRemove);
    EXPECT_EQ(PlayerSettings::onAvatarAdd->numListeners(), 0);
    auto signal = flx::make<AvatarSignal>();
    std::vector<int> order;
    // Adds a number that tells whose listener ran: with player id 0 it is 0 * 10 + 1 = 1. The
    // returned id is needed to remove the listener later.
    const int first = signal->add([&](PlayerSettings* p) { order.push_back(p ? p->id * 10 + 1 : 1); });
    signal->add([&](PlayerSettings*) { order.push_back(2); });
    // An empty listener is not added, and 0 is returned in place of an id.
    EXPECT_EQ(signal->add(nullptr), 0);
    signal->dispatch(PlayerSettings::player1.get());
    signal->remove(first);
    signal->dispatch(nullptr);
    // The first dispatch gives 1 then 2; after the removal only the second listener is left and
    // adds another 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
    // Going through the player must reach the same set that controls() returns, so clearing one
    // empties the other.
    flx::Registry::getField(Dynamic(PlayerSettings::player1), "setKeyboardScheme").call({"None"});
    EXPECT_TRUE(controls()._accept->inputs.empty());
}

}  // namespace
