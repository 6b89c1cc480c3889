#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SoundFixture.hpp"
#include "platform/AudioDevice.hpp"

using namespace flx;

namespace {

// The tests run on SDL's dummy driver, whose clock is only roughly real time, so this
// checks the device's life cycle, not what it plays.
TEST(AudioDevice, OpensAtOurFormatAndClosesCleanly) {
    AudioDevice dev;
    float sink = 0;
    ASSERT_TRUE(
        dev.open([](void* user, float* out, int frames) { *static_cast<float*>(user) = out[frames - 1]; },
                 &sink, 512));
    EXPECT_TRUE(dev.isOpen());
    EXPECT_GT(dev.bufferFrames(), 0);
    dev.close();
    EXPECT_FALSE(dev.isOpen());
    dev.close();
    EXPECT_TRUE(dev.open(nullptr, nullptr));
}

TEST(AudioDevice, TheFrontEndHandsItsMixerToTheDeviceAndBack) {
    SoundFrontEnd snd;
    Ref<FlxSound> s = snd.play(Dynamic(SoundData::fromStereoPcm(soundtest::constantPcm(44100 * 60, 1, 1))));
    ASSERT_TRUE(snd.openDevice());
    EXPECT_TRUE(snd.deviceOpen());
    EXPECT_TRUE(snd.openDevice()) << "opening twice keeps the one device";
    snd.update(1.0 / 60);
    snd.closeDevice();
    EXPECT_FALSE(snd.deviceOpen());
    // Back on the frame clock: exact again.
    std::int64_t before = snd.mixer().framesMixed();
    snd.update(0.5);
    EXPECT_EQ(snd.mixer().framesMixed() - before, 22050);
}

// Two streamed voices on the device's thread, seeked together from the main thread
// while the decoder thread fills them: they share only atomics (this runs under the
// thread sanitizer too) and stay on the same sample.
TEST(AudioDevice, StreamedSoundsPlayAndSeekWhileTheDeviceMixes) {
    SoundFrontEnd snd;
    Ref<SoundData> data = SoundData::fromFile(soundtest::makeOgg("stream-device", 44100, 2, 44100 * 3),
                                              SoundData::Storage::Streamed);
    ASSERT_TRUE(data && data->streamed());
    Ref<FlxSound> a = snd.play(Dynamic(data), 1, true, false);
    Ref<FlxSound> b = snd.play(Dynamic(data), 1, true, false);
    ASSERT_TRUE(snd.openDevice());
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (i % 10 == 0) {
            a->setTime(2900);
            b->setTime(2900);
        }
        snd.update(0.005);
    }
    snd.closeDevice();
    EXPECT_TRUE(a->playing());
    EXPECT_EQ(a->time(), b->time());
}

}  // namespace
