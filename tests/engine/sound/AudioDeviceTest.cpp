#include <gtest/gtest.h>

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

}  // namespace
