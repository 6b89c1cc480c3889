/*
 * Drives FlxSound through a SoundFrontEnd without a device, so the tests decide exactly how many
 * frames are mixed. The fixture's frame(n, seconds) mixes n frames and then runs the front end's
 * update, which delivers completions and moves fades. A sound's time follows the mixed frames
 * while fades follow the seconds passed to update, so the two can advance at different speeds.
 * Expected times are written as ms(frames), the length of that many frames at 44100 Hz.
 */
#include <gtest/gtest.h>

#include "SoundFixture.hpp"
#include "sound/FlxSound.hpp"

using namespace flx;
using soundtest::ms;

namespace {

class FlxSoundTest : public soundtest::SoundFixture {};

// At 44100 Hz, 22050 frames are 500 ms and 441 more are another 10 ms. No wall clock is involved,
// so the values are exact.
TEST_F(FlxSoundTest, TimeComesFromTheMixedFrames) {
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100 * 2));
    EXPECT_DOUBLE_EQ(s->length(), 2000);
    s->play();
    EXPECT_TRUE(s->playing());
    EXPECT_EQ(s->time(), 0);
    frame(22050);
    EXPECT_DOUBLE_EQ(s->time(), 500);
    frame(441);
    EXPECT_DOUBLE_EQ(s->time(), 510);
}

TEST_F(FlxSoundTest, PauseHoldsTheTimeAndResumeGoesOnFromIt) {
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100));
    s->play();
    frame(1000);
    s->pause();
    EXPECT_FALSE(s->playing());
    EXPECT_DOUBLE_EQ(s->time(), ms(1000));
    // Frames mixed during the pause must not count: after resume, 500 frames lead to 1500, not
    // 6500.
    frame(5000);
    EXPECT_DOUBLE_EQ(s->time(), ms(1000));
    EXPECT_EQ(level(), 0.0f) << "a paused sound is silent";
    s->resume();
    frame(500);
    EXPECT_DOUBLE_EQ(s->time(), ms(1500));
    // play() on a paused sound resumes too, ignoring its start time.
    s->pause();
    s->play(false, 900);
    frame(1);
    EXPECT_DOUBLE_EQ(s->time(), ms(1501));
}

// Where a time written in each state leads.
struct SetTimeCase {
    const char* name;
    bool playFirst, pauseFirst;
    bool thenPlay;  // play() afterwards, else resume()
    // Time in milliseconds once 100 more frames are mixed: 20100 frames if the written time was
    // kept, 100 if play() began at its default start.
    double expectAfter100;
};

class FlxSoundSetTime : public soundtest::SoundFixture, public ::testing::WithParamInterface<SetTimeCase> {};

TEST_P(FlxSoundSetTime, ReadsBackAndPlaysOnFromThere) {
    const SetTimeCase& c = GetParam();
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100));
    if (c.playFirst) {
        s->play();
        frame(3000);
    }
    if (c.pauseFirst) s->pause();
    s->setTime(ms(20000));
    // Nothing has been mixed since the write, so the new time must show at once, in the stopped
    // state too.
    EXPECT_DOUBLE_EQ(s->time(), ms(20000));
    // On a sound that is already playing, play() changes nothing, so the whilePlaying case still
    // continues from frame 20000.
    if (c.thenPlay)
        s->play();
    else
        s->resume();
    frame(100);
    EXPECT_DOUBLE_EQ(s->time(), c.expectAfter100);
}

INSTANTIATE_TEST_SUITE_P(Sound, FlxSoundSetTime,
                         ::testing::Values(SetTimeCase{"whilePlaying", true, false, true, ms(20100)},
                                           SetTimeCase{"whilePausedThenResume", true, true, false, ms(20100)},
                                           SetTimeCase{"whilePausedThenPlay", true, true, true, ms(20100)},
                                           // A sound that is not paused starts at play()'s start time.
                                           SetTimeCase{"whileStoppedThenPlay", false, false, true, ms(100)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second play() must begin at frame 0, so ten frames later the time is ms(10) and not
// ms(7010).
TEST_F(FlxSoundTest, StopRewinds) {
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100));
    s->play();
    frame(7000);
    s->stop();
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(s->time(), 0);
    frame(7000);
    EXPECT_EQ(s->time(), 0);
    s->play();
    frame(10);
    EXPECT_DOUBLE_EQ(s->time(), ms(10));
}

// The unforced play() is ignored along with its start time. Had it been obeyed, 100 ms is frame
// 4410 and the next check would read ms(4411) instead of ms(4001). The forced one moves to frame
// 250 before anything else is mixed.
TEST_F(FlxSoundTest, PlayLeavesAPlayingSoundAloneUnlessForced) {
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100));
    s->play();
    frame(4000);
    s->play(false, 100);
    frame(1);
    EXPECT_DOUBLE_EQ(s->time(), ms(4001));
    s->play(true, ms(250));
    EXPECT_DOUBLE_EQ(s->time(), ms(250));
    frame(50);
    EXPECT_DOUBLE_EQ(s->time(), ms(300));
}

TEST_F(FlxSoundTest, OnCompleteRunsOnceInTheFrameUpdateAfterTheEnd) {
    Ref<FlxSound> s = make<FlxSound>();
    int done = 0;
    // The flags after the source are looped and autoDestroy, followed by the completion callback.
    s->loadEmbedded(constant(1000), false, false, [&] { ++done; });
    s->play();
    frame(999);
    EXPECT_EQ(done, 0);
    // Mixes without an update: 999 + 5 passes the end at frame 1000, yet the callback has to wait
    // for update(), which delivers it even with no time elapsed.
    snd->mixer().pull(5);
    EXPECT_EQ(done, 0) << "not on the mixing side";
    snd->update(0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(s->time(), 0);
    EXPECT_TRUE(s->exists);
    frame(5000);
    EXPECT_EQ(done, 1);
    // It can be played again.
    s->play();
    frame(1000);
    EXPECT_EQ(done, 2);
}

// The local Ref keeps the destroyed object in memory, so its flags can still be read and play()
// called on it.
TEST_F(FlxSoundTest, AutoDestroyDestroysAtTheEnd) {
    Ref<FlxSound> s = make<FlxSound>();
    bool done = false;
    s->loadEmbedded(constant(500), false, true, [&] { done = true; });
    s->play();
    frame(600);
    EXPECT_TRUE(done);
    EXPECT_TRUE(s->destroyed());
    EXPECT_FALSE(s->exists);
    s->play();  // harmless afterwards
    EXPECT_FALSE(s->playing());
}

// Whether to destroy has to be decided after the callback has run. The first end restarts the
// sound, so it survives. The second does not, so it is destroyed there.
TEST_F(FlxSoundTest, OnCompleteMayRestartTheSound) {
    Ref<FlxSound> s = make<FlxSound>();
    int done = 0;
    // Captures s by reference, so the callback stored in the sound holds no counted Ref to that
    // same sound.
    s->loadEmbedded(constant(500), false, true, [&] {
        if (++done == 1) s->play();
    });
    s->play();
    frame(500);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(s->playing()) << "a restarted auto-destroy sound is not destroyed under it";
    frame(500);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(s->destroyed());
}

TEST_F(FlxSoundTest, LoopingKeepsPlayingAndReportsEachWrap) {
    Ref<FlxSound> s = make<FlxSound>();
    int done = 0;
    s->loadEmbedded(constant(1000), true, false, [&] { ++done; });
    s->play();
    // 7 * 700 = 4900 frames pass the 1000-frame end four times and leave the position at 900.
    for (int i = 0; i < 7; ++i) frame(700);
    EXPECT_EQ(done, 4);
    EXPECT_TRUE(s->playing());
    EXPECT_DOUBLE_EQ(s->time(), ms(4900 % 1000));
    // From position 900 the next 700 frames reach the end once more, now as a real end. That is
    // the fifth callback, and the last 700 frames add none.
    s->setLooped(false);
    frame(700);
    frame(700);
    EXPECT_EQ(done, 5);
    EXPECT_FALSE(s->playing());
}

// The failed load is traced, and the sound then acts as an empty one: play() takes no voice, and
// since nothing ever ends, the completion callback does not run.
TEST_F(FlxSoundTest, AMissingFileGivesASilentSoundOfLengthZero) {
    Ref<FlxSound> s = make<FlxSound>();
    int done = 0;
    s->loadEmbedded("assets/sounds/no-such-sound.ogg", false, false, [&] { ++done; });
    EXPECT_TRUE(traced("no-such-sound.ogg"));
    EXPECT_EQ(s->length(), 0);
    s->play();
    EXPECT_FALSE(s->playing());
    frame(1000);
    EXPECT_EQ(s->time(), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(snd->mixer().busyVoices(), 0);
}

// Every control is called with nothing loaded, then after a load of a null Dynamic, and last after
// destroy(). None of them may start playback or change time and length from zero.
TEST_F(FlxSoundTest, AnEmptySoundIsHarmless) {
    Ref<FlxSound> s = make<FlxSound>();
    s->play();
    s->pause();
    s->resume();
    s->setTime(500);
    s->setVolume(0.5);
    s->setLooped(true);
    s->fadeIn(1);
    frame(100, 0.5);
    s->stop();
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(s->time(), 0);
    EXPECT_EQ(s->length(), 0);
    s->loadEmbedded(Dynamic());  // neither a sound nor an id
    s->play(true);
    s->destroy();
    s->play();
    EXPECT_FALSE(s->playing());
}

TEST_F(FlxSoundTest, SoundsLoadFromAFilePathOrADynamicHoldingEither) {
    std::string path = soundtest::makeOgg("stereo44k", 44100, 2, 44100);
    Ref<SoundData> data = SoundData::fromFile(path);
    for (const Dynamic& source : {Dynamic(path), Dynamic(data)}) {
        Ref<FlxSound> s = make<FlxSound>();
        s->loadEmbedded(source);
        EXPECT_DOUBLE_EQ(s->length(), 1000) << source.typeName();
    }
}

TEST_F(FlxSoundTest, VolumeAndPanReachTheMix) {
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100));  // 0.5 at full volume
    s->play();
    EXPECT_FLOAT_EQ(level(), 0.5f);
    s->setVolume(0.5);
    EXPECT_FLOAT_EQ(level(), 0.25f);
    s->setVolume(7);
    // Volume is clamped to the range 0 to 1, so 7 reads back as 1 and -1 as 0.
    EXPECT_EQ(s->volume(), 1);
    s->setVolume(-1);
    EXPECT_EQ(s->volume(), 0);
    EXPECT_FLOAT_EQ(level(), 0.0f);
    // Volume was left at 0 above and must go back to 1, or both channels would be silent and the
    // pan check would prove nothing.
    s->setVolume(1);
    s->setPan(1);
    std::vector<float> out(2);
    // One frame is two floats, left then right. Full right pan silences the left side and leaves
    // the right at its normal 0.5 rather than boosting it.
    snd->mixer().pull(1, out.data());
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

TEST_F(FlxSoundTest, LoadingResetsVolumeAndStopsWhatPlayed) {
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100));
    s->setVolume(0.3);
    s->play();
    frame(100);
    s->loadEmbedded(constant(1000));
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(s->volume(), 1);
    EXPECT_EQ(s->time(), 0);
    // A released voice is free again only after the mixing side has run, so some frames must pass
    // before the count.
    frame(10);
    EXPECT_EQ(snd->mixer().busyVoices(), 0);
}

// fadeOut takes no start value and begins at the current volume, so its cases need startVolume
// equal to from. The fade-in cases start at 1 to show that from replaces it. Values are linear:
// inPartial is at 0.2 + 0.4 * 1/4 = 0.3 after one second and 0.2 + 0.4 * 3/4 = 0.5 after three.
struct FadeCase {
    const char* name;
    bool in;
    double duration, from, to, startVolume;
    double after1s, after3s;
};

class FlxSoundFadeTest : public soundtest::SoundFixture, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FlxSoundFadeTest, VolumeMovesLinearlyAndTheFadeEndsOnce) {
    const FadeCase& c = GetParam();
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100 * 10));
    s->setVolume(c.startVolume);
    int done = 0;
    if (c.in) {
        s->fadeIn(c.duration, c.from, c.to, [&] { ++done; });
        EXPECT_TRUE(s->playing()) << "fadeIn starts the sound";
    } else {
        s->play();
        s->fadeOut(c.duration, c.to, [&] { ++done; });
    }
    // Checked before any update: even a fade of duration 0 still stands at its start value here.
    EXPECT_DOUBLE_EQ(s->volume(), c.from);
    // One second of fade time but only 400 mixed frames, so the ten-second sound cannot end during
    // the test.
    for (int i = 0; i < 4; ++i) frame(100, 0.25);
    EXPECT_NEAR(s->volume(), c.after1s, 1e-9);
    // The constant sample plays at 0.5 on full volume, hence the factor.
    EXPECT_NEAR(level(), 0.5 * c.after1s, 1e-6) << "the fade is heard";
    EXPECT_EQ(done, c.duration <= 1 ? 1 : 0);
    for (int i = 0; i < 8; ++i) frame(100, 0.25);
    EXPECT_NEAR(s->volume(), c.after3s, 1e-9);
    // Three seconds have passed in total. Fades already finished must still count one callback,
    // and only the four-second one is running, with fadeTween still set.
    EXPECT_EQ(done, c.duration <= 3 ? 1 : 0);
    EXPECT_EQ(bool(s->fadeTween), c.duration > 3);
    EXPECT_TRUE(s->playing()) << "a fade-out leaves the sound playing";
}

INSTANTIATE_TEST_SUITE_P(Sound, FlxSoundFadeTest,
                         ::testing::Values(FadeCase{"in", true, 2, 0, 1, 1, 0.5, 1},
                                           FadeCase{"inPartial", true, 4, 0.2, 0.6, 1, 0.3, 0.5},
                                           FadeCase{"out", false, 2, 0.8, 0, 0.8, 0.4, 0},
                                           FadeCase{"outShort", false, 0.5, 1, 0.25, 1, 0.25, 0.25},
                                           FadeCase{"outInstant", false, 0, 1, 0.1, 1, 0.1, 0.1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlxSoundTest, ACancelledFadeStopsWhereItIs) {
    Ref<FlxSound> s = make<FlxSound>();
    s->loadEmbedded(constant(44100 * 10));
    bool done = false;
    s->fadeIn(2, 0, 1, [&] { done = true; });
    // Half a second of a two-second fade from 0 to 1 gives the 0.25 expected below. The
    // five-second step after the cancel would finish the fade if it were still running.
    frame(100, 0.5);
    ASSERT_TRUE(s->fadeTween);
    s->fadeTween->cancel();
    s->fadeTween = nullptr;
    frame(100, 5);
    EXPECT_DOUBLE_EQ(s->volume(), 0.25);
    EXPECT_FALSE(done);
    // A new fade replaces a running one.
    s->fadeOut(1, 0);
    // Keeps the first fade reachable, because fadeIn puts a new one in fadeTween. If both kept
    // running, the old one would pull the volume towards 0.
    Ref<FlxSoundFade> first = s->fadeTween;
    s->fadeIn(1, 0.5, 1);
    EXPECT_TRUE(first->finished);
    frame(100, 1);
    EXPECT_DOUBLE_EQ(s->volume(), 1);
}

// A sound nobody keeps in a list still completes and fades.
TEST_F(FlxSoundTest, SoundsOutsideTheListStillCompleteAndFade) {
    Ref<FlxSound> s = make<FlxSound>();
    bool done = false;
    s->loadEmbedded(constant(44100), false, false, [&] { done = true; });
    s->fadeIn(1, 0, 1);
    EXPECT_FALSE(snd->list->contains(s));
    // A single step both reaches the sound's last frame and completes the one-second fade.
    frame(44100, 1);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(s->volume(), 1);
}

}  // namespace

namespace {

// With every voice taken, a completion that starts another sound must not swallow the
// completions of other sounds that ended in the same buffer.
TEST_F(FlxSoundTest, CompletionsSurviveAFullMixer) {
    std::vector<Ref<FlxSound>> busy;
    // Leaves exactly two voices, for a and b. The others loop, so they never end and give theirs
    // back.
    for (int i = 0; i < Mixer::MAX_VOICES - 2; ++i) {
        busy.push_back(make<FlxSound>());
        busy.back()->loadEmbedded(constant(1000), true);
        busy.back()->play();
    }
    int done = 0;
    Ref<FlxSound> a = make<FlxSound>(), b = make<FlxSound>(), next = make<FlxSound>();
    next->loadEmbedded(constant(1000));
    a->loadEmbedded(constant(300), false, false, [&] {
        ++done;
        next->play();
    });
    b->loadEmbedded(constant(300), false, false, [&] { ++done; });
    a->play();
    b->play();
    // Both 300-frame sounds end inside this one buffer, so their completions are handled in the
    // same update, and a's callback calls play() before b's turn or after it.
    frame(400);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(a->playing());
    EXPECT_FALSE(b->playing());
    // One more mixed frame lets the audio side drop the ended voices, which makes them available
    // to next.
    frame(1);
    next->play();  // a voice came back by now
    frame(10);
    EXPECT_TRUE(next->playing());
}

}  // namespace
