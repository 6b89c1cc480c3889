/*
 * Turns Ogg Vorbis into interleaved 16-bit PCM through libvorbisfile, either a whole sound in one
 * call or piece by piece through OggReader. Both routes, and readAll, take their bytes through the
 * same read callback over an OggInput, which hides whether they come from memory or from a file
 * descriptor. The whole-sound route sizes its buffer cautiously, appends block after block and
 * keeps what it has when a later part turns out corrupt or changes layout. OggReader has to be
 * opened before it can seek or read, and it keeps its decoder state between calls. toStereo is a
 * separate last step that brings decoded PCM to two channels at the wanted rate.
 */
#include "sound/OggDecoder.hpp"

#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Trace.hpp"

namespace flx {

// What a decoder reads: bytes in memory, or an open file read at its own position
// (pread), so that readers of one file share nothing.
struct OggInput {
    const std::uint8_t* data;
    std::size_t size;
    // Stays within 0..size: readMem clips to what is left and seekMem refuses anything outside, so
    // size - pos cannot wrap.
    std::size_t pos;
    // Negative means the bytes come from data; initialisers that leave this out rely on that
    // default.
    int file = -1;
};

namespace {

// Follows fread: the result counts whole items, while pos moves by the bytes copied. With 10 bytes
// left, a request for 3 items of 4 copies 10 bytes and returns 2.
std::size_t readMem(void* dst, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<OggInput*>(user);
    std::size_t want = size * count;
    std::size_t n = std::min(want, s->size - s->pos);
    if (s->file < 0) {
        if (n) std::memcpy(dst, s->data + s->pos, n);
    } else {
        std::size_t done = 0;
        while (done < n) {
            // pread may return less than asked, so the loop goes on from pos + done; pos itself
            // moves only once the total is known.
            const ssize_t r = ::pread(s->file, static_cast<char*>(dst) + done, n - done, off_t(s->pos + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;  // cut short since it was opened, or unreadable: the end, or an error
            done += std::size_t(r);
        }
        n = done;
    }
    s->pos += n;
    return size ? n / size : 0;
}

// Landing exactly on size is allowed: libvorbisfile seeks to the end and then asks tellMem for the
// position to learn the length. A refused seek leaves pos as it was.
int seekMem(void* user, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggInput*>(user);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(s->pos)
                                            : ogg_int64_t(s->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(s->size)) return -1;
    s->pos = std::size_t(to);
    return 0;
}

long tellMem(void* user) {
    return long(static_cast<OggInput*>(user)->pos);
}

}  // namespace

std::optional<DecodedPcm> OggDecoder::decode(const std::uint8_t* bytes, std::size_t size,
                                             const std::string& sourceName) {
    if (!bytes || size == 0) {
        FLX_TRACE("sound has no data: " << sourceName);
        return std::nullopt;
    }
    OggInput stream{bytes, size, 0};
    // The null entry is the close callback, so ov_clear frees the decoder's state but leaves the
    // source to its owner.
    ov_callbacks cb{readMem, seekMem, nullptr, tellMem};
    OggVorbis_File vf;
    if (ov_open_callbacks(&stream, &vf, nullptr, 0, cb) != 0) {
        FLX_TRACE("not an Ogg Vorbis sound: " << sourceName);
        return std::nullopt;
    }
    // libvorbisfile leaves a chained stream past its first link once opened.
    if (ov_streams(&vf) > 1 && ov_raw_seek(&vf, 0) != 0) {
        FLX_TRACE("cannot rewind the chained Ogg Vorbis sound " << sourceName);
        ov_clear(&vf);
        return std::nullopt;
    }
    vorbis_info* info = ov_info(&vf, 0);
    if (!info || info->channels <= 0 || info->rate <= 0 || info->rate > 384000) {
        FLX_TRACE("unusable Ogg Vorbis header in " << sourceName);
        ov_clear(&vf);
        return std::nullopt;
    }
    DecodedPcm pcm;
    pcm.sampleRate = int(info->rate);
    pcm.channels = info->channels;
    // The length in the last page is the file's own claim: it only sizes the
    // first allocation, within what a file of this size can plausibly hold.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // Counted in samples, not frames. For a 1000-byte file the bound is 16000: a claim of 10000
    // stereo frames reserves 16000 samples instead of 20000, and a claim of a million frames
    // reserves nothing. The vector still grows as needed.
    const std::size_t plausible = size * 16;
    if (total > 0 && total < ogg_int64_t(plausible))
        pcm.samples.reserve(std::min(plausible, std::size_t(total) * std::size_t(pcm.channels)));
    // An hour is more than any song: past it the file is taken as hostile.
    const std::size_t maxSamples = std::size_t(pcm.sampleRate) * 3600 * std::size_t(pcm.channels);

    char buf[16384];
    // ov_read sets this to the link the block came from, which lets the loop compare each block's
    // format with that of the first link.
    int section = 0;
    for (;;) {
        long n = ov_read(&vf, buf, sizeof buf, 0 /* little endian */, 2, 1 /* signed */, &section);
        if (n == OV_HOLE) continue;  // a gap in the stream: keep what follows
        if (n < 0) {
            FLX_TRACE("corrupt Ogg Vorbis data in " << sourceName << " (kept what decoded)");
            break;
        }
        if (n == 0) break;
        vorbis_info* now = ov_info(&vf, section);
        if (!now || now->channels != pcm.channels) {
            // A chained stream that changes its layout: the rest would come out garbled.
            FLX_TRACE("channel count changes inside " << sourceName << "; decoding stopped there");
            break;
        }
        if (now->rate != pcm.sampleRate) {
            // Appended under the first rate it would play at the wrong speed.
            FLX_TRACE("sample rate changes inside " << sourceName << "; decoding stopped there");
            break;
        }
        // ov_read counts bytes over all channels; two bytes make one sample.
        std::size_t count = std::size_t(n) / 2;
        // Tested before appending, so the result never exceeds the limit: 44100 Hz stereo stops at
        // 317,520,000 samples.
        if (pcm.samples.size() + count > maxSamples) {
            FLX_TRACE(sourceName << " decodes to more than an hour; decoding stopped there");
            break;
        }
        std::size_t at = pcm.samples.size();
        pcm.samples.resize(at + count);
        std::memcpy(pcm.samples.data() + at, buf, count * 2);
    }
    ov_clear(&vf);
    // A partial last frame cannot be played.
    pcm.samples.resize(pcm.samples.size() - pcm.samples.size() % std::size_t(pcm.channels));
    // Still returned as a value with no frames, so callers must check for empty PCM as well as for
    // nullopt.
    if (pcm.samples.empty())
        FLX_TRACE("no audio in " << sourceName << " (cut off before its first audio page?)");
    return pcm;
}

std::optional<std::vector<std::uint8_t>> OggDecoder::readFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        FLX_TRACE("sound file not found: " << path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

// Reads from offset 0 through readMem, leaving the descriptor's own position alone. A negative
// size counts as 0 and gives an empty vector.
std::optional<std::vector<std::uint8_t>> OggDecoder::readAll(int file, std::int64_t size, const std::string& name) {
    std::vector<std::uint8_t> bytes(std::size_t(std::max<std::int64_t>(size, 0)));
    OggInput stream{nullptr, bytes.size(), 0, file};
    // The descriptor is tested first because readMem takes a negative one to mean memory, and data
    // is null here.
    if (file < 0 || readMem(bytes.data(), 1, bytes.size(), &stream) != bytes.size()) {
        FLX_TRACE("sound file could not be read: " << name);
        return std::nullopt;
    }
    return bytes;
}

std::optional<DecodedPcm> OggDecoder::decodeFile(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return decode(bytes->data(), bytes->size(), path);
}

struct OggReader::Impl {
    // The decoder keeps a pointer to this member, so it has to stay at one address for as long as
    // vf is open.
    OggInput stream{};
    OggVorbis_File vf{};
    // True only while vf holds state that ov_clear must free; seek and read refuse to work without
    // it.
    bool opened = false;
};

OggReader::OggReader() : impl_(std::make_unique<Impl>()) {}

OggReader::~OggReader() {
    if (impl_->opened) ov_clear(&impl_->vf);
}

bool OggReader::open(const std::uint8_t* bytes, std::size_t size) {
    // Passed on with size 0 so that the previous sound is closed before the call fails.
    if (!bytes || size == 0) return open(OggInput{nullptr, 0, 0});
    return open(OggInput{bytes, size, 0});
}

bool OggReader::openFile(int file, std::int64_t size) {
    return open(OggInput{nullptr, std::size_t(std::max<std::int64_t>(size, 0)), 0, file});
}

bool OggReader::open(const OggInput& from) {
    if (impl_->opened) {
        ov_clear(&impl_->vf);
        impl_->opened = false;
    }
    if (from.size == 0) return false;
    // Copied because the callers pass a temporary, while the callbacks go on using the input long
    // after this returns.
    impl_->stream = from;
    ov_callbacks cb{readMem, seekMem, nullptr, tellMem};
    if (ov_open_callbacks(&impl_->stream, &impl_->vf, nullptr, 0, cb) != 0) return false;
    impl_->opened = true;
    vorbis_info* info = ov_info(&impl_->vf, 0);
    if (!info || info->channels <= 0 || info->rate <= 0 || info->rate > 384000) {
        ov_clear(&impl_->vf);
        impl_->opened = false;
        return false;
    }
    rate_ = int(info->rate);
    channels_ = info->channels;
    links_ = int(ov_streams(&impl_->vf));
    const ogg_int64_t total = ov_pcm_total(&impl_->vf, -1);
    // libvorbisfile reports an unknown length as a negative error code; all of those become -1.
    total_ = total >= 0 ? std::int64_t(total) : -1;
    // libvorbisfile leaves a chained stream past its first link once opened.
    if (links_ > 1 && ov_raw_seek(&impl_->vf, 0) != 0) return false;
    return true;
}

bool OggReader::seek(std::int64_t frame) {
    if (!impl_->opened) return false;
    return ov_pcm_seek(&impl_->vf, ogg_int64_t(frame)) == 0;
}

// May return fewer frames than asked well before the end, since ov_read hands out one decoded
// block at a time. Callers loop until 0 or -1.
long OggReader::read(std::int16_t* out, long maxFrames) {
    if (!impl_->opened || maxFrames <= 0) return 0;
    const long bytesPerFrame = 2L * channels_;
    for (;;) {
        int section = 0;
        // The cap keeps the byte count within int; for stereo it is 262144 frames a call.
        long n = ov_read(&impl_->vf, reinterpret_cast<char*>(out),
                         int(std::min(maxFrames * bytesPerFrame, 1L << 20)), 0 /* little endian */, 2,
                         1 /* signed */, &section);
        if (n == OV_HOLE) continue;
        if (n < 0) return -1;
        return n / bytesPerFrame;
    }
}

std::vector<std::int16_t> OggDecoder::toStereo(const DecodedPcm& pcm, int targetRate) {
    const std::int64_t inFrames = pcm.frames();
    const int ch = pcm.channels;
    std::vector<std::int16_t> out;
    // Unusable input gives an empty result, which also keeps the divisions below from dividing by
    // zero.
    if (inFrames <= 0 || ch <= 0 || pcm.sampleRate <= 0 || targetRate <= 0) return out;
    auto left = [&](std::int64_t f) { return pcm.samples[std::size_t(f * ch)]; };
    // Mono has no second sample, so the right side reads channel 0 again.
    auto right = [&](std::int64_t f) { return pcm.samples[std::size_t(f * ch + (ch > 1 ? 1 : 0))]; };

    if (pcm.sampleRate == targetRate) {
        if (ch == 2) return pcm.samples;
        out.resize(std::size_t(inFrames) * 2);
        for (std::int64_t f = 0; f < inFrames; ++f) {
            out[std::size_t(2 * f)] = left(f);
            out[std::size_t(2 * f + 1)] = right(f);
        }
        return out;
    }
    // Rounded up so the tail is kept: 100 frames from 48000 to 44100 Hz come to 91.875, which
    // makes 92.
    const std::int64_t outFrames = (inFrames * targetRate + pcm.sampleRate - 1) / pcm.sampleRate;
    out.resize(std::size_t(outFrames) * 2);
    const double step = double(pcm.sampleRate) / targetRate;
    for (std::int64_t o = 0; o < outFrames; ++o) {
        double src = o * step;
        std::int64_t i = std::int64_t(src);
        double t = src - double(i);
        // The last input frame has no successor and is blended with itself. Doubling the rate of 3
        // frames puts output frame 5 at 2.5, where i and j are both 2 and the last sample is held.
        std::int64_t j = std::min(i + 1, inFrames - 1);
        i = std::min(i, inFrames - 1);
        // Going from 22050 to 44100 Hz, output frame 1 lies at 0.5, so samples 100 and 200 give
        // 150. The subtraction is done in int and the blend stays between its two neighbours, so
        // the result fits 16 bits.
        out[std::size_t(2 * o)] = std::int16_t(std::lround(left(i) + (left(j) - left(i)) * t));
        out[std::size_t(2 * o + 1)] = std::int16_t(std::lround(right(i) + (right(j) - right(i)) * t));
    }
    return out;
}

}  // namespace flx
