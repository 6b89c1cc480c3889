#pragma once
// A whole sound file's samples as it was recorded (rate and channel count kept), for
// tools that look at the data rather than play it, such as a waveform view.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.hpp"

namespace flx {

class AudioBuffer : public Object {
public:
    // Null when the file is missing or is not Ogg Vorbis.
    static Ref<AudioBuffer> fromFile(const std::string& path);

    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 16;
    // Interleaved signed 16-bit little-endian samples.
    std::vector<std::uint8_t> data;

    std::int64_t frames() const {
        return channels > 0 ? std::int64_t(data.size() / (2 * std::size_t(channels))) : 0;
    }
    // Sample `channel` of frame `frame`; 0 outside the data.
    std::int16_t sample(std::int64_t frame, int channel) const;
};

}  // namespace flx
