#include "sound/SoundData.hpp"

#include "sound/OggDecoder.hpp"

namespace flx {

Ref<SoundData> SoundData::fromFile(const std::string& path) {
    auto pcm = OggDecoder::decodeFile(path);
    if (!pcm) return nullptr;
    auto s = Ref<SoundData>::adopt(new SoundData);
    s->samples_ = OggDecoder::toStereo(*pcm, SAMPLE_RATE);
    s->name_ = path;
    return s;
}

Ref<SoundData> SoundData::fromOggBytes(const std::uint8_t* bytes, std::size_t size,
                                       const std::string& sourceName) {
    auto pcm = OggDecoder::decode(bytes, size, sourceName);
    if (!pcm) return nullptr;
    auto s = Ref<SoundData>::adopt(new SoundData);
    s->samples_ = OggDecoder::toStereo(*pcm, SAMPLE_RATE);
    s->name_ = sourceName;
    return s;
}

Ref<SoundData> SoundData::fromStereoPcm(std::vector<std::int16_t> samples) {
    auto s = Ref<SoundData>::adopt(new SoundData);
    samples.resize(samples.size() - samples.size() % CHANNELS);
    s->samples_ = std::move(samples);
    s->name_ = "(pcm)";
    return s;
}

}  // namespace flx
