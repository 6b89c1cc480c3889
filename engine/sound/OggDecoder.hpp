#pragma once
// Whole-file Ogg Vorbis decoding to interleaved signed 16-bit PCM.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flx {

struct DecodedPcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved, samples.size() == frames * channels
    std::int64_t frames() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
};

namespace OggDecoder {
// Both give nothing (and trace why, naming `sourceName`) when the data is not Ogg Vorbis.
std::optional<DecodedPcm> decode(const std::uint8_t* bytes, std::size_t size, const std::string& sourceName);
std::optional<DecodedPcm> decodeFile(const std::string& path);

// Any rate and channel count to interleaved stereo at `targetRate` (linear interpolation;
// mono is copied to both sides, channels past the second are dropped).
std::vector<std::int16_t> toStereo(const DecodedPcm& pcm, int targetRate);
}  // namespace OggDecoder

}  // namespace flx
