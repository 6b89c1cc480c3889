#include "sound/SoundData.hpp"

#include "sound/OggDecoder.hpp"

namespace flx {

Ref<SoundData> SoundData::fromBytes(std::vector<std::uint8_t> bytes, const std::string& name,
                                    Storage storage) {
    if (storage != Storage::Decoded) {
        // Streamed only when the file gives its exact length and plays as one link:
        // otherwise the whole decode below finds both out.
        OggReader reader;
        if (reader.open(bytes.data(), bytes.size()) && reader.links() == 1 && reader.totalFrames() > 0 &&
            reader.totalFrames() <= std::int64_t(reader.sampleRate()) * 3600) {
            const std::int64_t rate = reader.sampleRate();
            const std::int64_t total = reader.totalFrames();
            const std::int64_t frames = rate == SAMPLE_RATE ? total : (total * SAMPLE_RATE + rate - 1) / rate;
            if (storage == Storage::Streamed || frames * CHANNELS * 2 > STREAM_BYTES) {
                auto source = std::make_shared<OggSource>();
                source->bytes = std::move(bytes);
                source->name = name;
                source->frames = frames;
                source->sourceFrames = total;
                source->sourceRate = reader.sampleRate();
                source->channels = reader.channels();
                auto s = Ref<SoundData>::adopt(new SoundData);
                s->source_ = std::move(source);
                s->name_ = name;
                return s;
            }
        }
    }
    auto pcm = OggDecoder::decode(bytes.data(), bytes.size(), name);
    if (!pcm) return nullptr;
    bytes = {};
    auto s = Ref<SoundData>::adopt(new SoundData);
    s->samples_ = OggDecoder::toStereo(*pcm, SAMPLE_RATE);
    pcm.reset();
    s->name_ = name;
    return s;
}

Ref<SoundData> SoundData::fromFile(const std::string& path, Storage storage) {
    auto bytes = OggDecoder::readFile(path);
    if (!bytes) return nullptr;
    return fromBytes(std::move(*bytes), path, storage);
}

Ref<SoundData> SoundData::fromOggBytes(const std::uint8_t* bytes, std::size_t size,
                                       const std::string& sourceName, Storage storage) {
    if (!bytes || size == 0) return fromBytes({}, sourceName, Storage::Decoded);  // traced there
    return fromBytes(std::vector<std::uint8_t>(bytes, bytes + size), sourceName, storage);
}

Ref<SoundData> SoundData::fromStereoPcm(std::vector<std::int16_t> samples) {
    auto s = Ref<SoundData>::adopt(new SoundData);
    samples.resize(samples.size() - samples.size() % CHANNELS);
    s->samples_ = std::move(samples);
    s->name_ = "(pcm)";
    return s;
}

std::vector<std::int16_t> SoundData::decodeAll() const {
    if (!source_) return samples_;
    auto pcm = OggDecoder::decode(source_->bytes.data(), source_->bytes.size(), name_);
    if (!pcm) return std::vector<std::int16_t>(std::size_t(frames()) * CHANNELS, 0);
    std::vector<std::int16_t> out = OggDecoder::toStereo(*pcm, SAMPLE_RATE);
    // As long as it plays: silence past a corrupt stretch, nothing past the length.
    out.resize(std::size_t(frames()) * CHANNELS, 0);
    return out;
}

std::size_t SoundData::memoryBytes() const {
    return samples_.capacity() * sizeof(std::int16_t) + (source_ ? source_->bytes.capacity() : 0);
}

}  // namespace flx
