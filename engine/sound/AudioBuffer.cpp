/*
 * Turns a decoded Ogg Vorbis file into raw little-endian bytes in fromFile(), which sample() joins
 * back into signed values by frame and channel.
 */
#include "sound/AudioBuffer.hpp"

#include <cstring>

#include "sound/OggDecoder.hpp"

namespace flx {

Ref<AudioBuffer> AudioBuffer::fromFile(const std::string& path) {
    auto pcm = OggDecoder::decodeFile(path);
    if (!pcm) return nullptr;
    Ref<AudioBuffer> b = make<AudioBuffer>();
    b->sampleRate = pcm->sampleRate;
    b->channels = pcm->channels;
    b->data.resize(pcm->samples.size() * 2);
    for (std::size_t i = 0; i < pcm->samples.size(); ++i) {
        auto v = std::uint16_t(pcm->samples[i]);
        b->data[2 * i] = std::uint8_t(v & 0xFF);
        b->data[2 * i + 1] = std::uint8_t(v >> 8);
    }
    return b;
}

// Each sample takes two bytes, so in stereo frame 3, channel 1 starts at byte (3 * 2 + 1) * 2 =
// 14.
std::int16_t AudioBuffer::sample(std::int64_t frame, int channel) const {
    if (frame < 0 || channel < 0 || channel >= channels) return 0;
    std::size_t at = (std::size_t(frame) * std::size_t(channels) + std::size_t(channel)) * 2;
    if (at + 1 >= data.size()) return 0;
    return std::int16_t(std::uint16_t(data[at] | (data[at + 1] << 8)));
}

}  // namespace flx
