/*
 * Writes short Vorbis files with soundtest::makeOgg and reads them back through two decoders that
 * promise different things. SoundData converts its input to stereo at 44100 Hz, while AudioBuffer
 * keeps the file's own rate and channel count as 16-bit PCM. Lengths are compared exactly, but
 * levels only by RMS within a tolerance, because the codec is lossy. Input that cannot be decoded
 * must give a null Ref from either one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "SoundTestUtil.hpp"
#include "sound/AudioBuffer.hpp"
#include "sound/SoundData.hpp"

using namespace flx;

namespace {

// framesAt44k is the length after conversion, frames * 44100 / rate: 11025 frames at 22050 Hz
// become 22050, and 48000 at 48000 Hz become 44100.
struct Layout {
    const char* name;
    int rate;
    int channels;
    std::int64_t frames;
    std::int64_t framesAt44k;
};

class DecodeLayouts : public ::testing::TestWithParam<Layout> {};

// Vorbis keeps the exact sample count, so lengths come out to the frame.
TEST_P(DecodeLayouts, SoundDataIsStereoAt44100WithTheLengthOfTheFile) {
    const Layout& l = GetParam();
    std::string path = soundtest::makeOgg(l.name, l.rate, l.channels, l.frames);
    ASSERT_FALSE(path.empty());
    Ref<SoundData> s = SoundData::fromFile(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames(), l.framesAt44k);
    // One frame at 44100 Hz lasts about 0.023 ms, so the tolerance allows roughly two frames.
    EXPECT_NEAR(s->lengthMs(), double(l.frames) * 1000 / l.rate, 0.05);
}

TEST_P(DecodeLayouts, AudioBufferKeepsTheFilesRateAndChannels) {
    const Layout& l = GetParam();
    std::string path = soundtest::makeOgg(l.name, l.rate, l.channels, l.frames);
    Ref<AudioBuffer> b = AudioBuffer::fromFile(path);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->sampleRate, l.rate);
    EXPECT_EQ(b->channels, l.channels);
    EXPECT_EQ(b->bitsPerSample, 16);
    EXPECT_EQ(b->frames(), l.frames);
    // Two bytes per sample: the mono44k case gives 22050 * 1 * 2 = 44100 bytes.
    EXPECT_EQ(b->data.size(), std::size_t(l.frames * l.channels * 2));
}

// The name serves both the Ogg file and the test's suffix, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Sound, DecodeLayouts,
                         ::testing::Values(Layout{"stereo44k", 44100, 2, 44100, 44100},
                                           Layout{"mono44k", 44100, 1, 22050, 22050},
                                           Layout{"stereo48k", 48000, 2, 48000, 44100},
                                           Layout{"mono22k", 22050, 1, 11025, 22050}),
                         [](const auto& info) { return std::string(info.param.name); });

// Needs at least one value: an empty vector gives 0 / 0, a NaN, which fails the comparisons made
// with it below.
double rms(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x * x;
    return std::sqrt(sum / double(v.size()));
}

// Left carries a tone, right is silent: both decoders must keep the two apart.
TEST(SoundDecode, ChannelsStayOnTheirSide) {
    std::string path = soundtest::makeOgg("leftonly", 44100, 2, 44100, 440, 0);
    Ref<AudioBuffer> b = AudioBuffer::fromFile(path);
    ASSERT_TRUE(b);
    std::vector<double> left, right;
    // Stays clear of both ends of the 44100 frames. The 39000 frames left hold about 389 periods
    // of 440 Hz, so the unfinished last one hardly moves the RMS.
    for (std::int64_t f = 1000; f < 40000; ++f) {
        left.push_back(b->sample(f, 0));
        right.push_back(b->sample(f, 1));
    }
    // A sine of amplitude 16000 has an RMS of about 11300.
    EXPECT_NEAR(rms(left), 11300, 600);
    EXPECT_LT(rms(right), 300);
    // The raw bytes are little-endian 16-bit: the first value of each 4-byte frame is left.
    std::int64_t f = 12345;
    // The cast restores the sign after the bytes are joined: 0x80 and 0xC1 make 0xC180, which is
    // 49536 as an int and -16000 as 16 bits.
    auto fromBytes = std::int16_t(b->data[std::size_t(f * 4)] | (b->data[std::size_t(f * 4 + 1)] << 8));
    EXPECT_EQ(fromBytes, b->sample(f, 0));

    Ref<SoundData> s = SoundData::fromFile(path);
    ASSERT_TRUE(s);
    std::vector<double> sl, sr;
    for (std::int64_t i = 1000; i < 40000; ++i) {
        sl.push_back(s->samples()[2 * i]);
        sr.push_back(s->samples()[2 * i + 1]);
    }
    EXPECT_NEAR(rms(sl), 11300, 600);
    EXPECT_LT(rms(sr), 300);
}

// Mono is heard on both sides; resampling keeps the tone's level.
TEST(SoundDecode, MonoAndResampledTonesKeepTheirLevel) {
    for (auto [name, rate, ch] : {std::tuple{"mono44k", 44100, 1}, std::tuple{"stereo48k", 48000, 2}}) {
        SCOPED_TRACE(name);
        // Mono gets half a second and stereo a full one, 22050 and 48000 frames, as under the same
        // names in the layout table.
        Ref<SoundData> s = SoundData::fromFile(soundtest::makeOgg(name, rate, ch, rate / (ch == 1 ? 2 : 1)));
        ASSERT_TRUE(s);
        std::vector<double> l, r;
        for (std::int64_t i = 1000; i < s->frames() - 1000; ++i) {
            l.push_back(s->samples()[2 * i]);
            r.push_back(s->samples()[2 * i + 1]);
        }
        EXPECT_NEAR(rms(l), 11300, 600);
        if (ch == 1) {
            EXPECT_NEAR(rms(r), rms(l), 1);
        }
    }
}

// The garbage file starts with a real capture pattern, so a look at the first four bytes is not
// enough to reject it.
TEST(SoundDecode, MissingOrForeignFilesGiveNull) {
    std::string missing = soundtest::dir() + "/no-such-file.ogg";
    std::string garbage = soundtest::dir() + "/garbage.ogg";
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "OggS but not really a vorbis stream at all";
    }
    std::string empty = soundtest::dir() + "/empty.ogg";
    { std::ofstream out(empty, std::ios::binary); }
    for (const std::string& p : {missing, garbage, empty}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(SoundData::fromFile(p));
        EXPECT_FALSE(AudioBuffer::fromFile(p));
    }
    EXPECT_FALSE(SoundData::fromOggBytes(nullptr, 0));
}

TEST(SoundDecode, BytesDecodeLikeTheFile) {
    std::string path = soundtest::makeOgg("stereo44k", 44100, 2, 44100);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ref<SoundData> a = SoundData::fromOggBytes(bytes.data(), bytes.size(), "tone");
    Ref<SoundData> b = SoundData::fromFile(path);
    ASSERT_TRUE(a && b);
    // Must hold before the comparison below, which reads as many samples from b as a has.
    ASSERT_EQ(a->frames(), b->frames());
    EXPECT_TRUE(std::equal(a->samples(), a->samples() + a->frames() * 2, b->samples()));
}

// frames() is one past the last valid index. In mono data an unchecked index for frame 0, channel
// 1 would land on frame 1 instead of giving 0.
TEST(SoundDecode, AudioBufferSampleOutsideTheDataIsZero) {
    Ref<AudioBuffer> b = AudioBuffer::fromFile(soundtest::makeOgg("mono44k", 44100, 1, 22050));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->sample(-1, 0), 0);
    EXPECT_EQ(b->sample(b->frames(), 0), 0);
    EXPECT_EQ(b->sample(0, 1), 0);  // mono has no second channel
}

}  // namespace
