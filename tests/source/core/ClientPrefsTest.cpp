/*
 * Saves settings and key bindings, simulates a new launch, loads them back and checks what
 * returns. The fixture puts the static preferences at known values before each test, since they
 * outlive a test. restart() keeps only what is on disk, so a value seen after loadPrefs() must
 * have come through a save. Other tests write odd data into a slot directly and check what loading
 * makes of it.
 */
#include "core/Json.hpp"
#include "source/GameTestEnv.hpp"

namespace {

namespace Key = flx::FlxKey;

class ClientPrefsTest : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        defaults();
    }
    static void defaults() {
        ClientPrefs::downScroll = false;
        ClientPrefs::violence = true;
        ClientPrefs::cursing = true;
        ClientPrefs::framerate = 60;
        ClientPrefs::noteOffset = 0;
        ClientPrefs::subtitles = false;
        ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    }
    // A new run: nothing in memory, the main slot bound again from disk.
    static void restart() {
        // Memory is dropped before the bind below, so the bind has to read the disk.
        flx::FlxSave::resetAll();
        defaults();
        flx::FlxSave::initShared();
        flx::FlxG::save->bind("jamble", "harlowpine77");
        PlayerSettings::reset();
        PlayerSettings::init();
        // Puts the stock keys back, so a custom list seen after loading can only come from the
        // save.
        ClientPrefs::lastControls = ClientPrefs::defaultKeys;
    }
    static std::vector<int> keysOf(Control c) { return controls().getInputsFor(c, Device::Keys()); }
};

TEST_F(ClientPrefsTest, SettingsSurviveARestartWithoutAnotherFlush) {
    ClientPrefs::downScroll = true;
    ClientPrefs::violence = false;
    ClientPrefs::cursing = false;
    ClientPrefs::noteOffset = 120;
    ClientPrefs::subtitles = true;
    ClientPrefs::arrowHSV[2] = {30, -10, 5};
    ClientPrefs::saveSettings();
    restart();  // no flush of the main slot in between
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(ClientPrefs::downScroll);
    EXPECT_FALSE(ClientPrefs::violence);
    EXPECT_FALSE(ClientPrefs::cursing);
    EXPECT_EQ(ClientPrefs::noteOffset, 120);
    // Set to true before saving, yet false here: this setting keeps the value from defaults()
    // across a restart.
    EXPECT_FALSE(ClientPrefs::subtitles);
    EXPECT_EQ(ClientPrefs::arrowHSV[2], (std::vector<int>{30, -10, 5}));
}

TEST_F(ClientPrefsTest, BadSavedValuesLeaveTheDefaults) {
    flx::Dynamic& data = flx::FlxG::save->data;
    data.set("downScroll", "yes");
    data.set("noteOffset", 12.9);
    // Above the allowed range, so loading clamps it to MAX_FRAMERATE.
    data.set("framerate", 100000);
    // Rows of two and one numbers are not full triples, so the first row stays at zeros.
    data.set("arrowHSV", flx::Json::parse("[[1,2],[3]]"));
    ClientPrefs::loadPrefs();
    EXPECT_FALSE(ClientPrefs::downScroll);
    EXPECT_EQ(ClientPrefs::noteOffset, 12);  // fractions truncated
    EXPECT_EQ(ClientPrefs::framerate, ClientPrefs::MAX_FRAMERATE);
    EXPECT_EQ(ClientPrefs::arrowHSV[0], (std::vector<int>{0, 0, 0}));
}

TEST_F(ClientPrefsTest, SavedBindingsReplaceOnlyTheDefaultPairs) {
    std::vector<int> custom = ClientPrefs::defaultKeys;
    // Each control owns two neighbouring entries: 0 and 1 are NOTE_LEFT, 18 and 19 are ACCEPT.
    custom[0] = Key::J;  // NOTE_LEFT: J and LEFT
    custom[18] = -1;     // ACCEPT: nothing of its own
    custom[19] = -1;
    ClientPrefs::lastControls = custom;
    ClientPrefs::saveSettings();
    restart();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::lastControls, custom);
    EXPECT_EQ(keysOf(Control::NOTE_LEFT), (std::vector<int>{Key::J, Key::LEFT}));
    EXPECT_EQ(keysOf(Control::ACCEPT), (std::vector<int>{Key::Z}));  // the scheme's own key stays

    // Reloading takes off the pair bound before and adds the new one: J gives way to A, while
    // SPACE and ENTER go in after Z.
    ClientPrefs::reloadControls(ClientPrefs::defaultKeys);
    EXPECT_EQ(keysOf(Control::NOTE_LEFT), (std::vector<int>{Key::A, Key::LEFT}));
    EXPECT_EQ(keysOf(Control::ACCEPT), (std::vector<int>{Key::Z, Key::SPACE, Key::ENTER}));
}

TEST_F(ClientPrefsTest, ShortSavedBindingsBindKeyZero) {
    flx::Ref<flx::FlxSave> s = flx::make<flx::FlxSave>();
    s->bind("controls", "harlowpine77");
    // Two codes fill only the first pair, 65 for A and 37 for LEFT. Later pairs read 0 for both
    // keys.
    s->data.set("customControls", flx::Json::parse("[65, 37]"));
    ClientPrefs::loadPrefs();
    EXPECT_EQ(keysOf(Control::NOTE_DOWN), (std::vector<int>{0, 0}));
    EXPECT_EQ(keysOf(Control::NOTE_LEFT), (std::vector<int>{Key::A, Key::LEFT}));
}

}  // namespace
