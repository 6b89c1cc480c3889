#pragma once
// A decoded sound, ready for the mixer: interleaved stereo signed 16-bit PCM at the
// mixer's rate. Immutable once made, so any number of voices can play it at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.hpp"

namespace flx {

class SoundData : public Object {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;

    // Null (with a trace) when the file is missing or is not Ogg Vorbis.
    static Ref<SoundData> fromFile(const std::string& path);
    static Ref<SoundData> fromOggBytes(const std::uint8_t* bytes, std::size_t size,
                                       const std::string& sourceName = "(bytes)");
    // Already interleaved stereo at SAMPLE_RATE (an odd trailing sample is dropped).
    static Ref<SoundData> fromStereoPcm(std::vector<std::int16_t> samples);

    std::int64_t frames() const { return std::int64_t(samples_.size() / CHANNELS); }
    double lengthMs() const { return double(frames()) * 1000.0 / SAMPLE_RATE; }
    const std::int16_t* samples() const { return samples_.data(); }
    // Where it came from (a path or an asset id), for traces.
    const std::string& name() const { return name_; }

private:
    SoundData() = default;
    std::vector<std::int16_t> samples_;
    std::string name_;
};

}  // namespace flx
