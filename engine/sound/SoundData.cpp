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

bool OggSource::open(OggReader& reader) const {
    return file >= 0 ? reader.openFile(file, fileSize) : reader.open(bytes.data(), bytes.size());
}

std::optional<std::span<const std::uint8_t>> OggSource::whole(std::vector<std::uint8_t>& scratch) const {
    if (file < 0) return std::span<const std::uint8_t>(bytes);
    auto read = OggDecoder::readAll(file, fileSize, name);
    if (!read) return std::nullopt;
    scratch = std::move(*read);
    return std::span<const std::uint8_t>(scratch);
}

Ref<SoundData> SoundData::fromSource(std::shared_ptr<OggSource> source, Storage storage) {
    auto s = Ref<SoundData>::adopt(new SoundData);
    s->name_ = source->name;
    if (storage != Storage::Decoded) {
        OggReader reader;
        const std::int64_t frames = source->open(reader) ? streamableFrames(reader) : 0;
        if (worthStreaming(storage, frames)) {
            source->frames = frames;
            source->sourceFrames = reader.totalFrames();
            source->sourceRate = reader.sampleRate();
            source->channels = reader.channels();
            s->source_ = std::move(source);
            return s;
        }
    }
    std::vector<std::uint8_t> scratch;
    const auto file = source->whole(scratch);
    if (!file) return nullptr;
    auto pcm = OggDecoder::decode(file->data(), file->size(), s->name_);
    // The compressed file is not kept beside the decoded samples.
    scratch = {};
    source.reset();
    if (!pcm) return nullptr;
    s->samples_ = OggDecoder::toStereo(*pcm, SAMPLE_RATE);
    return s;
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
    return fromSource(std::move(source), storage);
}

Ref<SoundData> SoundData::fromOggBytes(const std::uint8_t* bytes, std::size_t size,
                                       const std::string& sourceName, Storage storage) {
    auto source = std::make_shared<OggSource>();
    if (bytes && size) source->bytes.assign(bytes, bytes + size);
    source->name = sourceName;
    // No bytes: the decode traces it.
    return fromSource(std::move(source), source->bytes.empty() ? Storage::Decoded : storage);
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
    std::vector<std::uint8_t> scratch;
    const auto file = source_->whole(scratch);
    auto pcm = file ? OggDecoder::decode(file->data(), file->size(), name_) : std::nullopt;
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
