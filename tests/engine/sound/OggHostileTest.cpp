// Ogg files a mod can ship that lie in their headers, change layout midway or
// stop early: decoding never trusts them and says what was wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SoundTestUtil.hpp"
#include "core/Trace.hpp"
#include "sound/OggDecoder.hpp"

using namespace flx;

namespace {

// One list shared by the trace sink and the checks. It outlives each test, so SetUp has to empty
// it.
std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

bool tracedWith(const std::string& part) {
    for (const auto& l : traced())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// A file that cannot be opened gives an empty vector, not an error, so callers check for that
// before using page offsets.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offsets of the pages ("OggS" capture patterns) of a file.
std::vector<std::size_t> pages(const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> out;
    // Adding to i instead of subtracting from size() matters for inputs under four bytes, where
    // the unsigned difference would wrap to a huge limit.
    for (std::size_t i = 0; i + 4 <= b.size(); ++i)
        if (b[i] == 'O' && b[i + 1] == 'g' && b[i + 2] == 'g' && b[i + 3] == 'S') out.push_back(i);
    return out;
}

// Reads the 64-bit little-endian position at byte 6 of the page header, highest byte first: 44 AC
// followed by six zero bytes gives 0xAC44 = 44100. A field of all ones comes out as -1.
std::int64_t granule(const std::vector<std::uint8_t>& b, std::size_t page) {
    std::uint64_t g = 0;
    for (int i = 7; i >= 0; --i) g = (g << 8) | b[page + 6 + std::size_t(i)];
    return std::int64_t(g);
}

// Recomputes a page's checksum (CRC-32, polynomial 0x04C11DB7, over the page
// with the checksum field zeroed).
void reseal(std::vector<std::uint8_t>& b, std::size_t page) {
    // Byte 26 counts the segments, and the table after the 27-byte header holds their sizes. Two
    // segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes.
    const std::size_t segments = b[page + 26];
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) length += b[page + 27 + i];
    for (int i = 0; i < 4; ++i) b[page + 22 + std::size_t(i)] = 0;
    // This variant starts from 0, takes each byte's top bit first and has no final inversion, so a
    // common zlib-style CRC-32 would not match.
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= std::uint32_t(b[page + i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) b[page + 22 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
}

// The checksum covers this field, so the page is resealed. Otherwise a decoder could discard it as
// damaged and never see the false position.
void setGranule(std::vector<std::uint8_t>& b, std::size_t page, std::uint64_t g) {
    for (int i = 0; i < 8; ++i) b[page + 6 + std::size_t(i)] = std::uint8_t(g >> (8 * i));
    reseal(b, page);
}

// Links of a chain need serial numbers of their own; two files made in the
// same second share one.
void setSerial(std::vector<std::uint8_t>& b, std::uint32_t serial) {
    // The offsets are collected before any change and stay valid, because the bytes are
    // overwritten in place and no page changes length.
    for (std::size_t p : pages(b)) {
        for (int i = 0; i < 4; ++i) b[p + 14 + std::size_t(i)] = std::uint8_t(serial >> (8 * i));
        reseal(b, p);
    }
}

class OggHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        traced().clear();
        setTraceSink([](const std::string& line) { traced().push_back(line); });
    }
    void TearDown() override { setTraceSink(nullptr); }

    // Each decode goes by the same made-up path, which the tests then look for in the traced
    // lines.
    static std::optional<DecodedPcm> decode(const std::vector<std::uint8_t>& b) {
        return OggDecoder::decode(b.data(), b.size(), "mods/songs/x/Inst.ogg");
    }
};

TEST_F(OggHostileTest, AHugeLengthInTheLastPageIsNotTrusted) {
    auto b = bytesOf(soundtest::makeOgg("hostile-length", 44100, 2, 44100));
    ASSERT_FALSE(b.empty());
    const auto p = pages(b);
    // Neither claim can serve as a size: for 16-bit stereo, 2^62 frames * 4 bytes is 2^64, which
    // wraps to 0 in 64 bits. The second is the largest signed value, so adding even one to it
    // overflows.
    for (std::uint64_t claim : {std::uint64_t(1) << 62, std::uint64_t(0x7FFFFFFFFFFFFFFF)}) {
        auto lying = b;
        setGranule(lying, p.back(), claim);
        std::optional<DecodedPcm> pcm;
        ASSERT_NO_THROW(pcm = decode(lying));
        // Only what the audio pages hold comes out.
        if (pcm) EXPECT_LE(pcm->frames(), 44100 + 4096);
    }
}

TEST_F(OggHostileTest, ARateChangeBetweenChainedLinksStopsThere) {
    auto first = bytesOf(soundtest::makeOgg("chain-44k", 44100, 2, 22050));
    auto second = bytesOf(soundtest::makeOgg("chain-48k", 48000, 2, 24000));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Has to happen before the two are joined, since setSerial rewrites every page in the buffer
    // it is given.
    setSerial(first, 1);
    setSerial(second, 2);
    first.insert(first.end(), second.begin(), second.end());
    auto pcm = decode(first);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->sampleRate, 44100);
    // Only the first link's half second comes out; none of the 24000 frames at the other rate are
    // appended.
    EXPECT_EQ(pcm->frames(), 22050);
    EXPECT_TRUE(tracedWith("sample rate changes inside mods/songs/x/Inst.ogg"));
}

TEST_F(OggHostileTest, AFileCutBeforeItsFirstAudioPageIsTraced) {
    const auto b = bytesOf(soundtest::makeOgg("cut-headers", 44100, 2, 44100));
    std::size_t firstAudio = 0;
    // Header pages carry position 0, so the first positive one marks the first page that completes
    // audio.
    for (std::size_t p : pages(b))
        if (granule(b, p) > 0) {
            firstAudio = p;
            break;
        }
    // Also catches a search that found nothing, because offset 0 is where the first header page
    // starts.
    ASSERT_GT(firstAudio, 0u);
    const std::vector<std::uint8_t> cut(b.begin(), b.begin() + std::ptrdiff_t(firstAudio));
    auto pcm = decode(cut);
    // Both outcomes are allowed, no result or a result with zero frames, but the second must come
    // with a trace that says there is no audio.
    if (pcm) EXPECT_EQ(pcm->frames(), 0);
    EXPECT_TRUE(tracedWith("mods/songs/x/Inst.ogg"));
    EXPECT_TRUE(tracedWith("no audio") || !pcm);
}

}  // namespace
