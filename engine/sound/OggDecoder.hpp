#pragma once
// Ogg Vorbis decoding to interleaved signed 16-bit PCM: whole files, or piece by piece
// from any point (OggReader, for sounds played while they decode).
#include <cstddef>
#include <cstdint>
#include <memory>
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
// The file's bytes as they are; nothing (traced) when it cannot be read.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);
// The `size` bytes of an open file, from its start; nothing (traced, naming `name`) when
// it no longer holds them.
std::optional<std::vector<std::uint8_t>> readAll(int file, std::int64_t size, const std::string& name);

// Any rate and channel count to interleaved stereo at `targetRate` (linear interpolation;
// mono is copied to both sides, channels past the second are dropped).
std::vector<std::int16_t> toStereo(const DecodedPcm& pcm, int targetRate);
}  // namespace OggDecoder

struct OggInput;

// One decoder over Ogg Vorbis bytes, or an open file, held by the caller (they must
// outlive it). Used by one thread at a time; readers of one file share no position.
class OggReader {
public:
    OggReader();
    ~OggReader();
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    // False when the bytes are not Ogg Vorbis (nothing traced: the caller names the sound).
    bool open(const std::uint8_t* bytes, std::size_t size);
    // The first `size` bytes of file descriptor `file`, read at the reader's own offsets.
    bool openFile(int file, std::int64_t size);
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // Frames the file holds by its own count (its last page); -1 when unknown.
    std::int64_t totalFrames() const { return total_; }
    // Logical streams chained in the file.
    int links() const { return links_; }

    // Moves to frame `frame` exactly; false when the file does not allow it.
    bool seek(std::int64_t frame);
    // Up to `maxFrames` interleaved frames (channels() samples each) into `out`: the count
    // read, 0 at the end, -1 on corrupt data. A gap in the stream is skipped.
    long read(std::int16_t* out, long maxFrames);

private:
    bool open(const OggInput& from);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t total_ = -1;
    int links_ = 0;
};

}  // namespace flx
