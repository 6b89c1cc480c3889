#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "SoundTestUtil.hpp"
#include "sound/Mixer.hpp"

using namespace flx;

namespace {

Ref<SoundData> constant(std::int64_t frames, std::int16_t l, std::int16_t r) {
    return SoundData::fromStereoPcm(soundtest::constantPcm(frames, l, r));
}

struct GainCase {
    const char* name;
    float volume, pan, master;
    float left, right;
};

class MixerGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixerGain, VolumePanAndMasterScaleTheOutput) {
    const GainCase& c = GetParam();
    Ref<Mixer> m = make<Mixer>();
    m->setMasterGain(c.master);
    ASSERT_NE(m->start(constant(1000, 16384, 16384), 0, c.volume, c.pan, false), 0u);
    std::vector<float> out(2 * 100);
    m->pull(100, out.data());
    for (int i = 0; i < 100; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], c.left) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], c.right) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sound, MixerGain,
    ::testing::Values(GainCase{"full", 1, 0, 1, 0.5f, 0.5f}, GainCase{"half", 0.5f, 0, 1, 0.25f, 0.25f},
                      GainCase{"left", 1, -1, 1, 0.5f, 0}, GainCase{"halfRight", 1, 0.5f, 1, 0.25f, 0.5f},
                      GainCase{"master", 1, 0, 0.5f, 0.25f, 0.25f}, GainCase{"muted", 1, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, VoicesAddUpAndClip) {
    Ref<Mixer> m = make<Mixer>();
    m->start(constant(100, 30000, -30000), 0, 1, 0, false);
    m->start(constant(100, 30000, -30000), 0, 1, 0, false);
    m->start(constant(100, 1000, 1000), 0, 1, 0, false);
    std::vector<float> out(2 * 10);
    m->pull(10, out.data());
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
}

TEST(Mixer, PositionCountsFramesAndEndsOnTheLastOne) {
    Ref<Mixer> m = make<Mixer>();
    Mixer::VoiceId v = m->start(constant(10000, 1, 1), 250, 1, 0, false);
    EXPECT_EQ(m->position(v), 250);  // before anything is mixed
    int ended = 0;
    std::int64_t pulled = 0;
    for (int n : {333, 1, 4096, 777, 2000}) {
        m->pull(n);
        pulled += n;
        m->pollEvents([&](const Mixer::Event& e) { ended += e.kind == Mixer::Event::Ended && e.voice == v; });
        EXPECT_EQ(m->position(v), 250 + pulled);
        EXPECT_EQ(ended, 0);
    }
    // 250 + 7207 = 7457; 2543 frames are left.
    m->pull(2542);
    m->pollEvents([&](const Mixer::Event&) { ++ended; });
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(m->ended(v));
    m->pull(1);
    m->pollEvents([&](const Mixer::Event& e) { ended += e.kind == Mixer::Event::Ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(m->ended(v));
    EXPECT_EQ(m->position(v), 10000);
    m->pull(5000);
    m->pollEvents([&](const Mixer::Event&) { ++ended; });
    EXPECT_EQ(ended, 1) << "an ended voice reports once";
}

TEST(Mixer, LoopingWrapsAndReportsEachWrap) {
    Ref<Mixer> m = make<Mixer>();
    Mixer::VoiceId v = m->start(constant(1000, 1, 1), 0, 1, 0, true);
    int wraps = 0;
    std::int64_t total = 0;
    for (int i = 0; i < 40; ++i) {
        int n = 97 + 31 * i;
        m->pull(n);
        total += n;
        m->pollEvents([&](const Mixer::Event& e) { wraps += e.kind == Mixer::Event::Looped; });
        ASSERT_EQ(m->position(v), total % 1000);
        ASSERT_EQ(wraps, total / 1000);
    }
    EXPECT_FALSE(m->ended(v));
}

// The strongest check of sample lock: a track and its exact negation cancel to silence
// on every sample, whatever the buffer sizes, across seeks and pauses made in one batch.
TEST(Mixer, TracksStartedTogetherStaySampleLockedForMinutes) {
    const std::int64_t frames = 44100 * 60 * 4;  // four minutes
    Ref<SoundData> inst = SoundData::fromStereoPcm(soundtest::rampPcm(frames, 1));
    Ref<SoundData> voices = SoundData::fromStereoPcm(soundtest::rampPcm(frames, -1));
    Ref<Mixer> m = make<Mixer>();
    Mixer::VoiceId a = m->start(inst, 0, 1, 0, false);
    Mixer::VoiceId b = m->start(voices, 0, 1, 0, false);
    std::vector<float> out;
    std::int64_t pos = 0, chunk = 0;
    int loudSamples = 0;
    const int sizes[] = {1, 511, 1024, 4093, 733, 2048, 17, 3001};
    while (pos < frames - 10000) {
        int n = sizes[chunk++ % 8];
        out.assign(std::size_t(n) * 2, 1.0f);
        m->pull(n, out.data());
        pos += n;
        for (float s : out) loudSamples += s != 0.0f;
        ASSERT_EQ(m->position(a), pos);
        ASSERT_EQ(m->position(b), pos);
        if (chunk % 500 == 0) {  // both a second back, as a resync does
            pos -= 44100;
            m->seek(a, pos);
            m->seek(b, pos);
        }
        if (chunk % 777 == 0) {  // paused for a while, then both resumed
            m->setPaused(a, true);
            m->setPaused(b, true);
            m->pull(999);
            m->setPaused(a, false);
            m->setPaused(b, false);
        }
    }
    EXPECT_EQ(loudSamples, 0);
}

// With a device the audio side keeps mixing while the main thread decides: a track
// started at another's time must still land on the same sample once it is applied.
TEST(Mixer, StartAtAnotherTracksTimeIsMovedOnByTheFramesMixedMeanwhile) {
    Ref<Mixer> m = make<Mixer>();
    Ref<SoundData> data = SoundData::fromStereoPcm(soundtest::rampPcm(50000, 1));
    Ref<SoundData> neg = SoundData::fromStereoPcm(soundtest::rampPcm(50000, -1));
    std::vector<float> out(2 * 4096);
    Mixer::VoiceId a = m->start(data, 0, 1, 0, false);
    m->commit();
    m->mix(out.data(), 1000);  // the device's thread
    std::int64_t t = m->position(a);
    ASSERT_EQ(t, 1000);
    Mixer::VoiceId b = m->start(neg, t, 1, 0, false);  // queued, not yet seen
    m->mix(out.data(), 300);                           // the device runs before the commit
    EXPECT_EQ(m->position(b), 1300) << "a pending start already counts the frames since";
    m->commit();
    m->mix(out.data(), 4096);
    EXPECT_EQ(m->position(a), 5396);
    EXPECT_EQ(m->position(b), 5396);
    for (float s : out) ASSERT_EQ(s, 0.0f);
}

TEST(Mixer, AllVoicesBusyThenFreedVoicesComeBack) {
    Ref<Mixer> m = make<Mixer>();
    Ref<SoundData> d = constant(100, 1, 1);
    std::vector<Mixer::VoiceId> ids;
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) ids.push_back(m->start(d, 0, 1, 0, true));
    for (auto id : ids) ASSERT_NE(id, 0u);
    EXPECT_EQ(m->start(d, 0, 1, 0, false), 0u);
    m->freeVoice(ids[5]);
    EXPECT_FALSE(m->valid(ids[5]));
    EXPECT_EQ(m->position(ids[5]), 0);
    // Not reusable until the audio side has let go of the data.
    EXPECT_EQ(m->start(d, 0, 1, 0, false), 0u);
    m->pull(1);
    Mixer::VoiceId again = m->start(d, 0, 1, 0, false);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, ids[5]) << "a reused slot gets a new id";
    EXPECT_FALSE(m->valid(ids[5]));
}

TEST(Mixer, ReleasesFindRoomInAFullQueue) {
    // No audio side runs meanwhile (a stalled device): the queue fills up.
    Ref<Mixer> m = make<Mixer>();
    Ref<SoundData> d = constant(100, 1, 1);
    std::vector<Mixer::VoiceId> ids;
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) ids.push_back(m->start(d, 0, 1, 0, true));
    for (int i = 0; i < 10000; ++i) m->setGain(ids[0], 0.5f, 0);
    for (auto id : ids) m->freeVoice(id);
    m->pull(1);
    m->pollEvents(nullptr);
    EXPECT_EQ(m->busyVoices(), 0);
    EXPECT_EQ(d->refCount(), 1) << "every voice let go of the sound";
}

TEST(Mixer, StaleEndsOfMovedVoicesAreDropped) {
    Ref<Mixer> m = make<Mixer>();
    Mixer::VoiceId v = m->start(constant(100, 1, 1), 0, 1, 0, false);
    m->pull(150);    // ends
    m->seek(v, 10);  // moved before the end was seen
    int ended = 0;
    m->pollEvents([&](const Mixer::Event&) { ++ended; });
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(m->ended(v));
    m->pull(20);
    EXPECT_EQ(m->position(v), 30);
}

TEST(Mixer, EmptyDataEndsAtOnce) {
    Ref<Mixer> m = make<Mixer>();
    Mixer::VoiceId v = m->start(SoundData::fromStereoPcm({}), 0, 1, 0, true);
    ASSERT_NE(v, 0u);
    m->pull(64);
    int ended = 0;
    m->pollEvents([&](const Mixer::Event& e) { ended += e.kind == Mixer::Event::Ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(m->start(nullptr, 0, 1, 0, false), 0u);
}

}  // namespace

// The audio side mixes on its own thread while the main thread keeps
// starting, seeking and freeing voices. A track and its negation, always moved
// in one batch, must cancel to silence in every buffer.
TEST(MixerStress, ATrackAndItsNegationStaySilentWhileVoicesChange) {
    Ref<Mixer> m = make<Mixer>();
    std::vector<std::int16_t> up, down;
    for (int i = 0; i < 20000; ++i) {
        const auto v = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
        up.insert(up.end(), {v, v});
        down.insert(down.end(), {static_cast<std::int16_t>(-v), static_cast<std::int16_t>(-v)});
    }
    Ref<SoundData> a = SoundData::fromStereoPcm(up), b = SoundData::fromStereoPcm(down);
    Ref<SoundData> noise = constant(500, 1000, -1000);

    std::atomic<bool> stop{false};
    std::atomic<long> loud{0}, buffers{0};
    std::thread audio([&] {
        std::vector<float> out(2 * 128);
        while (!stop) {
            m->mix(out.data(), 128);
            for (float f : out) loud += f != 0.0f;
            ++buffers;
        }
    });
    for (int round = 0; round < 400; ++round) {
        // Released voices come back only once the audio side has let go of
        // them; a starved audio thread (a loaded or instrumented build) must
        // not make a round start only one of the pair.
        while (m->busyVoices() > Mixer::MAX_VOICES - 3) {
            std::this_thread::yield();
            m->pollEvents(nullptr);
        }
        Mixer::VoiceId x = m->start(a, round % 7 * 100, 1, 0, true);
        Mixer::VoiceId y = m->start(b, round % 7 * 100, 1, 0, true);
        m->commit();
        for (int k = 0; k < 5; ++k) {
            std::this_thread::yield();
            m->seek(x, k * 333);
            m->seek(y, k * 333);
            m->commit();
        }
        // Other voices come and go meanwhile, paused so that they add nothing.
        Mixer::VoiceId z = m->start(noise, 0, 1, 0, false, true);
        m->commit();
        m->freeVoice(x);
        m->freeVoice(y);
        m->freeVoice(z);
        m->commit();
        m->pollEvents(nullptr);
    }
    stop = true;
    audio.join();
    EXPECT_GT(buffers.load(), 0);
    EXPECT_EQ(loud.load(), 0) << "samples that did not cancel";
}

#ifndef NDEBUG
TEST(MixerDeathTest, CommandsFromAnotherThreadAreTrapped) {
    EXPECT_DEATH(
        {
            Ref<Mixer> m = make<Mixer>();
            Ref<SoundData> d = constant(100, 1, 1);
            std::thread([&] { m->start(d, 0, 1, 0, false); }).join();
        },
        "called off the main thread");
}
#endif
