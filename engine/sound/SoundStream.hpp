#pragma once
// A streamed sound as one voice plays it: its own decoder over the shared compressed
// bytes and a ring of decoded frames that the decoder thread keeps ahead of the mixer.
//
// Threads. The main thread makes the stream and, for every command that sets the voice's
// position, asks for decoding from there under that command's generation (request()).
// The decoder thread (StreamDecoder) answers with frames of that generation in playing
// order: from the asked position to the end, then from 0 again while the sound loops.
// The audio thread reads them (available(), frame()) and reports how far it has got
// (consumed()), counting every frame it played, heard or not: frames it had to play as
// silence because they were not decoded yet are skipped by the decoder, so the sound
// keeps its place. Only atomics are shared; the audio side never waits or allocates.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/OggDecoder.hpp"
#include "sound/SoundData.hpp"

namespace flx {

class SoundStream {
public:
    static constexpr std::int64_t BUFFER_FRAMES = 32768;  // about 0.74 s; a power of two

    explicit SoundStream(std::shared_ptr<const OggSource> source);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    std::int64_t frames() const { return source_->frames; }

    // ---- main thread ----
    void request(std::uint32_t generation, std::int64_t frame) {
        request_.store(pack(generation, frame), std::memory_order_release);
    }
    void setLooped(bool on) { looped_.store(on, std::memory_order_relaxed); }
    // Why the sound could not be decoded to its end, once (empty otherwise).
    std::string takeError();
    // Its buffers and decoder.
    std::size_t memoryBytes() const;

    // ---- audio thread ----
    // Around every look at the ring: a new request refills it from the start, and the
    // decoder waits for the reader to be out of it first (the reader never waits).
    void beginRead() noexcept { reading_.store(true, std::memory_order_seq_cst); }
    void endRead() noexcept { reading_.store(false, std::memory_order_release); }
    // Frames ready from the `read`-th frame played under `generation` on.
    std::int64_t available(std::uint32_t generation, std::int64_t read) const noexcept {
        const std::uint64_t p = produced_.load(std::memory_order_seq_cst);
        if (genOf(p) != (generation & GEN_MASK)) return 0;
        const std::int64_t n = countOf(p) - read;
        return n > 0 ? n : 0;
    }
    // The `index`-th frame played (one of those available), and how many follow it
    // contiguously in the ring.
    const std::int16_t* frame(std::int64_t index) const noexcept {
        return ring_.data() + std::size_t(index & (BUFFER_FRAMES - 1)) * 2;
    }
    static std::int64_t contiguous(std::int64_t index) noexcept {
        return BUFFER_FRAMES - (index & (BUFFER_FRAMES - 1));
    }
    void consumed(std::uint32_t generation, std::int64_t read) noexcept {
        consumed_.store(pack(generation, read), std::memory_order_release);
    }

    // ---- decoder thread ----
    // Decodes one piece ahead of the reader; false when there was nothing to do.
    bool fill();

private:
    static constexpr int GEN_BITS = 24;
    static constexpr std::uint64_t GEN_MASK = (1u << GEN_BITS) - 1;
    static constexpr int COUNT_BITS = 64 - GEN_BITS;
    static constexpr std::uint64_t COUNT_MASK = (std::uint64_t(1) << COUNT_BITS) - 1;
    static constexpr long CHUNK = 4096;  // frames decoded per fill()
    static std::uint64_t pack(std::uint32_t generation, std::int64_t count) {
        return (std::uint64_t(generation & GEN_MASK) << COUNT_BITS) | (std::uint64_t(count) & COUNT_MASK);
    }
    static std::uint32_t genOf(std::uint64_t v) { return std::uint32_t(v >> COUNT_BITS); }
    static std::int64_t countOf(std::uint64_t v) { return std::int64_t(v & COUNT_MASK); }

    enum Error : int { None, Unreadable, Unseekable, Corrupt, Short };
    void fail(Error e);
    void seekTo(std::int64_t frame);
    bool readMore(std::int64_t keepFrom);
    void inputFrame(std::int64_t index, std::int64_t keepFrom, int& left, int& right);
    void produce(std::int64_t n);

    const std::shared_ptr<const OggSource> source_;
    std::vector<std::int16_t> ring_;  // BUFFER_FRAMES interleaved stereo frames
    alignas(64) std::atomic<std::uint64_t> request_{0};
    alignas(64) std::atomic<std::uint64_t> produced_{0};
    alignas(64) std::atomic<std::uint64_t> consumed_{0};
    std::atomic<bool> reading_{false};
    std::atomic<bool> looped_{false};
    std::atomic<int> error_{None};
    bool errorTaken_ = false;  // main thread

    // decoder thread only
    OggReader reader_;
    bool opened_ = false, broken_ = false, started_ = false;
    std::uint32_t gen_ = 0;
    std::int64_t written_ = 0;  // frames of this generation decoded
    std::int64_t pos_ = 0;      // the frame of the sound decoded next
    // Decoded frames at the file's rate, as stereo, from input frame inBase_ on.
    std::vector<std::int16_t> in_;
    std::vector<std::int16_t> raw_;  // one read in the file's own channels
    std::int64_t inBase_ = 0, inCount_ = 0;
    std::int64_t readerAt_ = 0;  // the input frame the reader reads next (-1: unknown)
    bool inEnd_ = false;
};

// The thread that keeps every playing stream of a mixer decoded ahead.
class StreamDecoder {
public:
    StreamDecoder();
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    void add(std::shared_ptr<SoundStream> stream);
    void remove(const SoundStream* stream);
    // Something new was asked for: decode now rather than at the next round.
    void wake();
    // Blocks until every stream is decoded as far ahead as it can be (returns at once
    // while held).
    void waitIdle();
    // While held nothing is decoded (tests: a voice whose data is late).
    void hold(bool on);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable work_, idle_;
    std::vector<std::shared_ptr<SoundStream>> streams_;
    std::uint64_t idlePasses_ = 0;
    int waiters_ = 0;
    bool woken_ = false, held_ = false, stop_ = false;
    std::thread thread_;
};

}  // namespace flx
