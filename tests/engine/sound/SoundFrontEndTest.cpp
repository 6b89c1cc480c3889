/*
 * Drives the sound front end the way a game does and checks volumes, positions and lifetimes to
 * the exact frame. Most tests play constant PCM, pull the mixer by hand through the fixture's
 * frame() and compare times with ms() of the frames mixed. The key and preference tests add a
 * keyboard and a save slot, since the front end reads its volume and mute from FlxG::save and
 * writes the player's changes back. That save has to be bound before the front end is built.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SoundFixture.hpp"
#include "core/Registry.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "save/FlxSave.hpp"

using namespace flx;
using soundtest::ms;

namespace {

class SoundFrontEndTest : public soundtest::SoundFixture {};

TEST_F(SoundFrontEndTest, OneShotsPlayAtOnceAndLeaveTheListWhenTheyEnd) {
    bool done = false;
    Ref<FlxSound> s = snd->play(Dynamic(constant(1000)), 0.5, false, true, [&] { done = true; });
    EXPECT_TRUE(s->playing());
    EXPECT_EQ(s->volume(), 0.5);
    EXPECT_TRUE(snd->list->contains(s));
    // 999 of the 1000 frames are mixed, so the sound must still be listed; the next single frame
    // ends it, which runs the callback and destroys it.
    frame(999);
    EXPECT_TRUE(snd->list->contains(s));
    frame(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(s->destroyed());
    EXPECT_FALSE(snd->list->contains(s));
    EXPECT_EQ(snd->list->length(), 0);
}

TEST_F(SoundFrontEndTest, LoadAddsASoundThatWaits) {
    Ref<FlxSound> s = snd->load(Dynamic(constant(1000)), 0.7);
    EXPECT_TRUE(snd->list->contains(s));
    EXPECT_FALSE(s->playing());
    EXPECT_DOUBLE_EQ(s->volume(), 0.7);
    // Twice the sound's length goes by, yet it was never started, so it neither ends nor leaves
    // the list.
    frame(2000);
    EXPECT_TRUE(snd->list->contains(s)) << "not auto-destroyed";
    Ref<FlxSound> empty = snd->load();
    EXPECT_EQ(empty->length(), 0);
}

TEST_F(SoundFrontEndTest, PlayMusicReusesOneObjectThatPersists) {
    int oldDone = 0;
    snd->playMusic(Dynamic(constant(44100)), 0.4, false);
    Ref<FlxSound> first = snd->music;
    ASSERT_TRUE(first);
    first->onComplete = [&] { ++oldDone; };
    EXPECT_TRUE(first->persist);
    EXPECT_TRUE(first->playing());
    EXPECT_DOUBLE_EQ(first->volume(), 0.4);
    EXPECT_FALSE(first->looped());
    frame(1000);
    snd->playMusic(Dynamic(constant(500)));
    EXPECT_EQ(snd->music, first);
    EXPECT_TRUE(snd->music->looped()) << "music loops by default";
    EXPECT_DOUBLE_EQ(snd->music->volume(), 1);
    // The new 500-frame track loops four times in these 2000 frames. A looped sound calls
    // onComplete at its wraps, so a callback left over from the old track would be counted here.
    frame(2000);
    EXPECT_EQ(oldDone, 0) << "the old track's callback went with it";
    EXPECT_EQ(snd->mixer().busyVoices(), 1);
}

TEST_F(SoundFrontEndTest, AStateSwitchDestroysAllButPersistentSounds) {
    snd->playMusic(Dynamic(constant(44100)));
    Ref<FlxSound> plain = snd->play(Dynamic(constant(44100)));
    // The last argument starts the sound at once, so `kept` is already playing when the state
    // switches.
    Ref<FlxSound> kept = snd->load(Dynamic(constant(44100)), 1, false, false, true);
    kept->persist = true;
    Ref<FlxSound> music = snd->music;
    frame(100);
    snd->onStateSwitch();
    frame(100);
    EXPECT_TRUE(plain->destroyed());
    EXPECT_FALSE(snd->list->contains(plain));
    EXPECT_TRUE(snd->list->contains(kept));
    EXPECT_TRUE(kept->playing());
    EXPECT_EQ(snd->music, music);
    EXPECT_DOUBLE_EQ(music->time(), ms(200));
    // The music and `kept` hold the two voices; the one of `plain` was given up with it.
    EXPECT_EQ(snd->mixer().busyVoices(), 2);

    // The music survives a switch only through its own persist flag; without it the front end
    // destroys the sound and clears its `music` reference as well.
    snd->music->persist = false;
    snd->onStateSwitch();
    EXPECT_FALSE(snd->music);
    EXPECT_TRUE(music->destroyed());
}

TEST_F(SoundFrontEndTest, MasterVolumeAndMuteApplyToTheMix) {
    snd->play(Dynamic(constant(44100)));  // 0.5 at full volume
    EXPECT_FLOAT_EQ(level(), 0.5f);
    snd->setVolume(0.5);
    EXPECT_FLOAT_EQ(level(), 0.25f);
    snd->setMuted(true);
    EXPECT_FLOAT_EQ(level(), 0.0f);
    snd->setMuted(false);
    EXPECT_FLOAT_EQ(level(), 0.25f);
    snd->setVolume(3);
    EXPECT_EQ(snd->volume(), 1);
}

TEST_F(SoundFrontEndTest, PauseAndResumeCoverMusicAndList) {
    snd->playMusic(Dynamic(constant(44100)));
    Ref<FlxSound> s = snd->play(Dynamic(constant(44100)));
    frame(300);
    snd->pause();
    // These 5000 frames are mixed while everything is paused and must not count: 300 before and 10
    // after give 310.
    frame(5000);
    EXPECT_FALSE(snd->music->playing());
    EXPECT_FALSE(s->playing());
    snd->resume();
    frame(10);
    EXPECT_DOUBLE_EQ(snd->music->time(), ms(310));
    EXPECT_DOUBLE_EQ(s->time(), ms(310));
}

// Without a device the frame's elapsed time drives the mixer, fractions carried over.
TEST_F(SoundFrontEndTest, WithoutADeviceUpdateMixesTheElapsedTime) {
    snd->autoPull = true;
    snd->playMusic(Dynamic(constant(44100 * 10)));
    // Each update is worth 0.017 * 44100 = 749.7 frames. A hundred of them make 74970, while
    // dropping the fraction each time would give only 74900.
    for (int i = 0; i < 100; ++i) snd->update(0.017);
    EXPECT_NEAR(snd->music->time(), 1700, ms(1));
    EXPECT_EQ(snd->mixer().framesMixed(), 74970);
}

// The instrumental and the vocals of a song through the game's calls: started in one
// frame, the vocals paused, realigned to the music and played again (a resync), both
// paused and resumed (the pause menu), over minutes of odd-sized device buffers.
TEST_F(SoundFrontEndTest, InstrumentalAndVocalsStayOnTheSameSample) {
    const std::int64_t frames = 44100 * 60 * 3;
    // The two ramps are exact negatives, so their sum is zero on every sample as long as both
    // tracks are on the same frame. A slip of even one frame leaves a non-zero sample.
    Ref<SoundData> inst = SoundData::fromStereoPcm(soundtest::rampPcm(frames, 1));
    Ref<SoundData> voices = SoundData::fromStereoPcm(soundtest::rampPcm(frames, -1));
    Ref<FlxSound> vocals = make<FlxSound>();
    vocals->loadEmbedded(voices);
    snd->list->add(vocals);
    bool finished = false;
    snd->playMusic(Dynamic(inst), 1, false);
    snd->music->onComplete = [&] { finished = true; };
    vocals->play();

    const int sizes[] = {441, 1024, 3, 2047, 999, 512, 4095};
    std::vector<float> out;
    int n = 0, loud = 0;
    while (!finished) {
        int size = sizes[n % 7];
        // Filled with 1.0 so that a sample the mixer failed to write counts as loud instead of
        // passing for silence.
        out.assign(std::size_t(size) * 2, 1.0f);
        snd->mixer().pull(size, out.data());
        snd->update(double(size) / 44100);
        for (float s : out) loud += s != 0.0f;
        if (!finished) {
            ASSERT_EQ(vocals->time(), snd->music->time()) << "buffer " << n;
        }
        ++n;
        // The music is not paused here, so play() must leave its position alone. A restart every
        // 300 buffers (about 390000 frames of 7938000) would keep the track from its end and this
        // loop from finishing.
        if (n % 300 == 0) {
            vocals->pause();
            snd->music->play();
            vocals->setTime(snd->music->time());
            vocals->play();
        }
        if (n % 1000 == 0) {
            snd->music->pause();
            vocals->pause();
            // Mixed with both tracks paused: neither may move, or they come back out of step.
            frame(777);
            snd->music->play();
            vocals->play();
        }
    }
    EXPECT_EQ(loud, 0);
    EXPECT_TRUE(vocals->time() == 0 || !vocals->playing());
}

// One row of the key test: the keys tapped in order, then the volume and mute expected, starting
// from full volume and unmuted.
struct KeyCase {
    const char* name;
    std::vector<int> taps;
    double volume;
    bool muted;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

// Gives a test its own empty save slot and a keyboard, on top of the hand-pulled front end.
class SoundKeysBase : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        FlxSave::resetAll();
        FlxSave::initShared();
        ASSERT_TRUE(FlxG::save->bind(slotName(), "quorvel-sound-tests"));
        // The slot lives on disk and may hold values from an earlier run. It is emptied before the
        // base SetUp builds the front end, which reads volume and mute as it is constructed.
        FlxG::save->erase();
        FlxG::keys = &keys;
        soundtest::SoundFixture::SetUp();
    }
    void TearDown() override {
        soundtest::SoundFixture::TearDown();
        FlxG::keys = nullptr;
        FlxSave::resetAll();
    }
    // One slot per test: ctest runs them side by side.
    static std::string slotName() {
        // A parameterised test's name holds a slash, as in
        // "ChangeTheVolumeAndWriteItToTheSave/minus", which would read as a folder in a file name;
        // it becomes a dash.
        std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : n)
            if (c == '/') c = '-';
        return "soundkeys-" + n;
    }
    // A key pressed and let go: the keys act when released.
    void tap(int key) {
        // The keyboard is updated before the front end in both halves, so the press and the
        // release each get a frame of their own.
        keys.onKeyDown(key);
        keys.update();
        snd->update(1.0 / 60);
        keys.onKeyUp(key);
        keys.update();
        snd->update(1.0 / 60);
    }
    FlxKeyboard keys;
};

class SoundKeys : public SoundKeysBase, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SoundKeys, ChangeTheVolumeAndWriteItToTheSave) {
    const KeyCase& c = GetParam();
    // Taken while the slot is bound; the store is reset further down.
    std::string file = FlxG::save->file();
    for (int k : c.taps) tap(k);
    EXPECT_NEAR(snd->volume(), c.volume, 1e-9);
    EXPECT_EQ(snd->muted(), c.muted);
    EXPECT_NEAR(FlxG::save->data.get("volume").asFloat(), c.volume, 1e-9);
    EXPECT_EQ(FlxG::save->data.get("mute").asBool(), c.muted);
    EXPECT_TRUE(snd->soundTray.visible);

    // Flushed: a fresh store read from disk has the same values.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"volume\""), std::string::npos) << text.str();
    // Drops the values held in memory, so the bind that follows has to take them from disk.
    FlxSave::resetAll();
    FlxSave::initShared();
    ASSERT_TRUE(FlxG::save->bind(slotName(), "quorvel-sound-tests"));
    EXPECT_NEAR(FlxG::save->data.get("volume").asFloat(), c.volume, 1e-9);
    EXPECT_EQ(FlxG::save->data.get("mute").asBool(), c.muted);

    // The tray goes away by itself.
    for (int i = 0; i < 120; ++i) {
        keys.update();
        snd->update(1.0 / 60);
    }
    EXPECT_FALSE(snd->soundTray.visible);
}

// A volume key moves the volume by 0.1, so two taps down from 1.0 give 0.8. The last case taps
// minus eleven times: ten reach 0 and the eleventh must not go below it. Silence reached that way
// is not mute, so `muted` stays false there.
INSTANTIATE_TEST_SUITE_P(
    Sound, SoundKeys,
    ::testing::Values(KeyCase{"minus", {FlxKey::MINUS}, 0.9, false},
                      KeyCase{"numpadMinusTwice", {FlxKey::NUMPADMINUS, FlxKey::MINUS}, 0.8, false},
                      KeyCase{"plusAtTheTop", {FlxKey::PLUS, FlxKey::NUMPADPLUS}, 1.0, false},
                      KeyCase{"mute", {FlxKey::ZERO}, 1.0, true},
                      KeyCase{"muteTwice", {FlxKey::ZERO, FlxKey::NUMPADZERO}, 1.0, false},
                      KeyCase{"volumeKeyUnmutes", {FlxKey::ZERO, FlxKey::MINUS}, 0.9, false},
                      KeyCase{"downToSilence",
                              {FlxKey::MINUS, FlxKey::MINUS, FlxKey::MINUS, FlxKey::MINUS, FlxKey::MINUS,
                               FlxKey::MINUS, FlxKey::MINUS, FlxKey::MINUS, FlxKey::MINUS, FlxKey::MINUS,
                               FlxKey::MINUS},
                              0.0,
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

class SoundPrefs : public SoundKeysBase {};

TEST_F(SoundPrefs, EmptyKeyListsLeaveTheVolumeAlone) {
    snd->muteKeys.clear();
    snd->volumeDownKeys.clear();
    snd->volumeUpKeys.clear();
    for (int k : {FlxKey::ZERO, FlxKey::MINUS, FlxKey::PLUS}) tap(k);
    EXPECT_EQ(snd->volume(), 1);
    EXPECT_FALSE(snd->muted());
    // No key acted, so nothing was written to the save either.
    EXPECT_FALSE(FlxG::save->data.has("volume"));
    snd->volumeUpKeys = {FlxKey::U};
    snd->volumeDownKeys = {FlxKey::D};
    // Two steps down and one up: 1 - 0.1 - 0.1 + 0.1 = 0.9.
    tap(FlxKey::D);
    tap(FlxKey::D);
    tap(FlxKey::U);
    EXPECT_NEAR(snd->volume(), 0.9, 1e-9);
}

// The game binds its main slot in its first state, after the front end exists.
TEST_F(SoundPrefs, BindingTheSaveToAnotherSlotReadsItsVolumeAndMute) {
    // A second FlxSave fills the other slot while FlxG::save stays on the test's own, so the first
    // update must still see volume 1. Once FlxG::save is bound to that slot, the next update picks
    // up 0.4 and mute.
    FlxSave mainSlot;
    ASSERT_TRUE(mainSlot.bind(slotName() + "-main", "quorvel-sound-tests"));
    mainSlot.data.set("volume", 0.4);
    mainSlot.data.set("mute", true);
    snd->update(0);
    EXPECT_EQ(snd->volume(), 1);
    ASSERT_TRUE(FlxG::save->bind(slotName() + "-main", "quorvel-sound-tests"));
    snd->update(0);
    EXPECT_NEAR(snd->volume(), 0.4, 1e-9);
    EXPECT_TRUE(snd->muted());
    // Read once per binding: the player's changes are not undone every frame.
    snd->setMuted(false);
    snd->update(0);
    EXPECT_FALSE(snd->muted());
    // SetUp empties only slotName(), so this extra slot has to be erased here.
    mainSlot.erase();
}

TEST_F(SoundPrefs, ANewFrontEndReadsTheSavedVolumeAndMute) {
    FlxG::save->data.set("volume", 0.3);
    FlxG::save->data.set("mute", true);
    {
        SoundFrontEnd other;
        EXPECT_NEAR(other.volume(), 0.3, 1e-9);
        EXPECT_TRUE(other.muted());
        // Mute wins in the mixer: the gain is 0 although the volume reads 0.3.
        EXPECT_EQ(other.mixer().masterGain(), 0.0f);
    }
    // Values of another kind are not taken.
    FlxG::save->data.set("volume", "loud");
    // A number is not taken as a mute flag, just as a string is not taken as a volume; both fall
    // back to 1 and unmuted.
    FlxG::save->data.set("mute", 1);
    {
        SoundFrontEnd third;
        EXPECT_EQ(third.volume(), 1);
        EXPECT_FALSE(third.muted());
    }
    // Once the extra front ends are gone, sounds play on the first one again.
    Ref<FlxSound> s = snd->play(Dynamic(constant(1000)));
    EXPECT_TRUE(s->playing());
    frame(10);
    EXPECT_DOUBLE_EQ(s->time(), ms(10));
}

}  // namespace

namespace {

TEST_F(SoundFrontEndTest, FocusLossPausesOnlyWhatPlayedAndGivesItBack) {
    snd->playMusic(Dynamic(constant(44100)));
    Ref<FlxSound> heldByGame = snd->play(Dynamic(constant(44100)));
    Ref<FlxSound> playing = snd->play(Dynamic(constant(44100)));
    frame(100);
    // Paused by the game before focus is lost, so regaining focus must leave it paused at frame
    // 100. The other two go on from there to 110, the 1000 frames in between not counting.
    heldByGame->pause();  // e.g. the vocals under a pause menu
    snd->onFocusLost();
    frame(1000);
    EXPECT_FALSE(snd->music->playing());
    EXPECT_FALSE(playing->playing());
    snd->onFocus();
    frame(10);
    EXPECT_DOUBLE_EQ(snd->music->time(), ms(110));
    EXPECT_DOUBLE_EQ(playing->time(), ms(110));
    EXPECT_FALSE(heldByGame->playing());
    EXPECT_DOUBLE_EQ(heldByGame->time(), ms(100));
}

TEST_F(SoundFrontEndTest, FieldsAreReachableByName) {
    Ref<FlxSound> s = snd->load(Dynamic(constant(44100)));
    // The Dynamic refers to the same sound, so what is set by name shows on `s` and the other way
    // round.
    Dynamic root(s);
    Registry::setProperty(root, "volume", Dynamic(0.25));
    EXPECT_DOUBLE_EQ(s->volume(), 0.25);
    Registry::getProperty(root, "play").call({});
    frame(441);
    EXPECT_DOUBLE_EQ(Registry::getProperty(root, "time").asFloat(), 10);
    EXPECT_TRUE(Registry::getProperty(root, "playing").asBool());
    // Times are in milliseconds: 441 frames are 10 ms, so setting 500 and mixing 441 more gives
    // 510.
    Registry::setProperty(root, "time", Dynamic(500));
    frame(441);
    EXPECT_DOUBLE_EQ(s->time(), 510);
    EXPECT_DOUBLE_EQ(Registry::getProperty(root, "length").asFloat(), 1000);
    // The length can be read by name but not set.
    EXPECT_THROW(Registry::setProperty(root, "length", Dynamic(5)), FieldError);
}

}  // namespace
