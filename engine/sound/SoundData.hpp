#pragma once
// A sound ready for the mixer: interleaved stereo signed 16-bit PCM at the mixer's rate.
// Immutable once made, so any number of voices can play it at once.
//
// Short sounds are held decoded. Long ones (songs, menu music) are decoded a little
// ahead of the mixer by each voice playing one (see SoundStream), from their Ogg Vorbis
// file, kept open, or from bytes handed over: a song's tracks cost their decoders
// rather than tens of megabytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Object.hpp"

namespace flx {

class OggReader;

// The compressed file of a streamed sound, shared by the voices that play it: its
// bytes, or the file itself, open for as long as the sound lives (each voice reads it
// at its own offsets, so they share no position).
struct OggSource {
    OggSource() = default;
    ~OggSource();
    OggSource(const OggSource&) = delete;
    OggSource& operator=(const OggSource&) = delete;

    std::vector<std::uint8_t> bytes;  // empty when read from `file`
    int file = -1;                    // a descriptor of the file, or -1
    std::int64_t fileSize = 0;
    std::string name;
    std::int64_t frames = 0;        // at SoundData::SAMPLE_RATE
    std::int64_t sourceFrames = 0;  // at the file's own rate, as the file counts them
    int sourceRate = 0;
    int channels = 0;

    // `reader` on its bytes or its file; false when it is not Ogg Vorbis.
    bool open(OggReader& reader) const;
    // The whole compressed file, for one decode: its bytes, or its file read into
    // `scratch`; nothing (traced) when the file no longer holds them.
    std::optional<std::span<const std::uint8_t>> whole(std::vector<std::uint8_t>& scratch) const;
};

class SoundData : public Object {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;
    // Sounds that would decode to more than this are streamed (about six seconds).
    static constexpr std::int64_t STREAM_BYTES = 1 << 20;

    // Auto decodes a short sound and streams a long one; the other two force either
    // (Streamed still decodes a file that cannot be streamed, such as a chained one).
    enum class Storage { Auto, Decoded, Streamed };

    // Null (with a trace) when the file is missing or is not Ogg Vorbis.
    static Ref<SoundData> fromFile(const std::string& path, Storage storage = Storage::Auto);
    static Ref<SoundData> fromOggBytes(const std::uint8_t* bytes, std::size_t size,
                                       const std::string& sourceName = "(bytes)",
                                       Storage storage = Storage::Auto);
    // Already interleaved stereo at SAMPLE_RATE (an odd trailing sample is dropped).
    static Ref<SoundData> fromStereoPcm(std::vector<std::int16_t> samples);

    std::int64_t frames() const {
        return source_ ? source_->frames : std::int64_t(samples_.size() / CHANNELS);
    }
    double lengthMs() const { return double(frames()) * 1000.0 / SAMPLE_RATE; }
    bool streamed() const { return bool(source_); }
    // The decoded samples; null for a streamed sound (see decodeAll).
    const std::int16_t* samples() const { return streamed() ? nullptr : samples_.data(); }
    // Every sample, frames() frames, decoded now for a streamed sound and not kept: for
    // readers of the whole sound (a waveform), not for playing it.
    std::vector<std::int16_t> decodeAll() const;
    // What it holds in memory: decoded samples and compressed bytes (none for a sound
    // read from its file as it plays).
    std::size_t memoryBytes() const;
    // The compressed file of a streamed sound (null otherwise).
    const std::shared_ptr<const OggSource>& source() const { return source_; }
    // Where it came from (a path or an asset id), for traces.
    const std::string& name() const { return name_; }

private:
    SoundData() = default;
    // Streamed from `source` when it is worth it and can be, else decoded from it.
    static Ref<SoundData> fromSource(std::shared_ptr<OggSource> source, Storage storage);
    std::vector<std::int16_t> samples_;
    std::shared_ptr<const OggSource> source_;
    std::string name_;
};

}  // namespace flx
