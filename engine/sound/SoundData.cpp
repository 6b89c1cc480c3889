#include "sound/SoundData.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Trace.hpp"
#include "sound/OggDecoder.hpp"

namespace flx {

OggSource::~OggSource() {
    if (file >= 0) ::close(file);
}

namespace {

// Streamed only when the file gives its exact length and plays as one link:
// otherwise the whole decode finds both out. Its length at the mixer's rate, or 0.
std::int64_t streamableFrames(const OggReader& reader) {
    if (reader.links() != 1 || reader.totalFrames() <= 0 ||
        reader.totalFrames() > std::int64_t(reader.sampleRate()) * 3600)
        return 0;
    const std::int64_t rate = reader.sampleRate();
    const std::int64_t total = reader.totalFrames();
    return rate == SoundData::SAMPLE_RATE ? total : (total * SoundData::SAMPLE_RATE + rate - 1) / rate;
}

bool worthStreaming(SoundData::Storage storage, std::int64_t frames) {
    return frames > 0 && (storage == SoundData::Storage::Streamed ||
                          frames * SoundData::CHANNELS * 2 > SoundData::STREAM_BYTES);
}

}  // namespace

Ref<SoundData> SoundData::streamedFrom(std::shared_ptr<OggSource> source, const OggReader& probe) {
    source->frames = streamableFrames(probe);
    source->sourceFrames = probe.totalFrames();
    source->sourceRate = probe.sampleRate();
    source->channels = probe.channels();
    auto s = Ref<SoundData>::adopt(new SoundData);
    s->name_ = source->name;
    s->source_ = std::move(source);
    return s;
}

Ref<SoundData> SoundData::decodedFrom(const std::uint8_t* bytes, std::size_t size, const std::string& name) {
    auto pcm = OggDecoder::decode(bytes, size, name);
    if (!pcm) return nullptr;
    auto s = Ref<SoundData>::adopt(new SoundData);
    s->samples_ = OggDecoder::toStereo(*pcm, SAMPLE_RATE);
    pcm.reset();
    s->name_ = name;
    return s;
}

Ref<SoundData> SoundData::fromBytes(std::vector<std::uint8_t> bytes, const std::string& name,
                                    Storage storage) {
    if (storage != Storage::Decoded) {
        OggReader reader;
        if (reader.open(bytes.data(), bytes.size()) && worthStreaming(storage, streamableFrames(reader))) {
            auto source = std::make_shared<OggSource>();
            source->bytes = std::move(bytes);
            source->name = name;
            return streamedFrom(std::move(source), reader);
        }
    }
    return decodedFrom(bytes.data(), bytes.size(), name);
}

Ref<SoundData> SoundData::fromFile(const std::string& path, Storage storage) {
    // A streamed sound reads its file as it plays, through this descriptor: a song's
    // tracks are then not in memory at all (the system's file cache holds what it
    // will), and the file stays the one opened even if it is replaced meanwhile.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (file < 0 || ::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (file >= 0) ::close(file);
        FLX_TRACE("sound file not found: " << path);
        return nullptr;
    }
    auto source = std::make_shared<OggSource>();
    source->file = file;  // closed with the source, whichever way this goes
    source->fileSize = st.st_size;
    source->name = path;
    if (storage != Storage::Decoded) {
        OggReader reader;
        if (reader.openFile(file, st.st_size) && worthStreaming(storage, streamableFrames(reader)))
            return streamedFrom(std::move(source), reader);
    }
    auto bytes = OggDecoder::readAll(file, st.st_size, path);
    if (!bytes) return nullptr;
    return decodedFrom(bytes->data(), bytes->size(), path);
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
    std::optional<DecodedPcm> pcm;
    if (source_->file >= 0) {
        if (auto bytes = OggDecoder::readAll(source_->file, source_->fileSize, name_))
            pcm = OggDecoder::decode(bytes->data(), bytes->size(), name_);
    } else {
        pcm = OggDecoder::decode(source_->bytes.data(), source_->bytes.size(), name_);
    }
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
