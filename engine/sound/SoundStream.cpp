#include "sound/SoundStream.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace flx {
namespace {

constexpr long READ_FRAMES = 1024;        // frames asked of the decoder at a time
constexpr std::int64_t IN_FRAMES = 8192;  // the window of input frames kept for resampling

}  // namespace

SoundStream::SoundStream(std::shared_ptr<const OggSource> source)
    : source_(std::move(source)), ring_(std::size_t(BUFFER_FRAMES) * 2, 0) {}

SoundStream::~SoundStream() = default;

std::string SoundStream::takeError() {
    const int e = error_.load(std::memory_order_acquire);
    if (e == None || errorTaken_) return {};
    errorTaken_ = true;
    const std::string& name = source_->name;
    switch (e) {
        case Unreadable:
            return "cannot decode the Ogg Vorbis sound " + name + "; it plays as silence";
        case Unseekable:
            return "cannot seek in the Ogg Vorbis sound " + name + "; it plays as silence from there";
        case Corrupt:
            return "corrupt Ogg Vorbis data in " + name + "; it plays as silence from there";
        default:
            return name + " ends before its length; it plays as silence from there";
    }
}

std::size_t SoundStream::memoryBytes() const {
    // Read on the main thread while the decoder may be sizing its vectors: their
    // sizes are fixed once, so the figures are the constants they are sized from.
    const std::size_t channels = std::size_t(std::max(source_->channels, 1));
    return (ring_.size() + std::size_t(IN_FRAMES) * 2 + std::size_t(READ_FRAMES) * channels) *
           sizeof(std::int16_t);
}

void SoundStream::fail(Error e) {
    int expected = None;
    error_.compare_exchange_strong(expected, e, std::memory_order_acq_rel);
}

void SoundStream::seekTo(std::int64_t frame) {
    if (!opened_) {
        opened_ = true;
        if (source_->open(reader_)) {
            raw_.resize(std::size_t(READ_FRAMES) * std::size_t(reader_.channels()));
            in_.resize(std::size_t(IN_FRAMES) * 2);
        } else {
            broken_ = true;
            fail(Unreadable);
        }
    }
    const bool sameRate = source_->sourceRate == SoundData::SAMPLE_RATE;
    const double step = double(source_->sourceRate) / SoundData::SAMPLE_RATE;
    const std::int64_t at = sameRate ? frame : std::int64_t(double(frame) * step);
    // Where the reader is already (just opened, or a voice going on from where the
    // last one stopped) it is not moved: a damaged file may not seek at all.
    const bool there = !broken_ && at == readerAt_;
    inBase_ = at;
    inCount_ = 0;
    inEnd_ = broken_ || at >= source_->sourceFrames;
    if (!inEnd_ && !there && !reader_.seek(at)) {
        fail(Unseekable);
        inEnd_ = true;
    }
    readerAt_ = inEnd_ ? -1 : at;
}

bool SoundStream::readMore(std::int64_t keepFrom) {
    if (inEnd_) return false;
    if (keepFrom > inBase_) {
        const std::int64_t drop = std::min(keepFrom - inBase_, inCount_);
        std::memmove(in_.data(), in_.data() + drop * 2,
                     std::size_t(inCount_ - drop) * 2 * sizeof(std::int16_t));
        inBase_ += drop;
        inCount_ -= drop;
    }
    const long want = long(std::min<std::int64_t>(READ_FRAMES, IN_FRAMES - inCount_));
    if (want <= 0) return false;
    const long got = reader_.read(raw_.data(), want);
    if (got <= 0) {
        inEnd_ = true;
        readerAt_ = -1;
        if (got < 0)
            fail(Corrupt);
        else if (inBase_ + inCount_ < source_->sourceFrames)
            fail(Short);
        return false;
    }
    const int ch = reader_.channels();
    std::int16_t* to = in_.data() + std::size_t(inCount_) * 2;
    for (long f = 0; f < got; ++f) {
        to[2 * f] = raw_[std::size_t(f * ch)];
        to[2 * f + 1] = raw_[std::size_t(f * ch + (ch > 1 ? 1 : 0))];
    }
    inCount_ += got;
    readerAt_ += got;
    return true;
}

void SoundStream::inputFrame(std::int64_t index, std::int64_t keepFrom, int& left, int& right) {
    while (index >= inBase_ + inCount_ && readMore(keepFrom)) {
    }
    if (index < inBase_ || index >= inBase_ + inCount_) {
        left = right = 0;  // past what decodes: silence
        return;
    }
    const std::int16_t* s = in_.data() + std::size_t(index - inBase_) * 2;
    left = s[0];
    right = s[1];
}

// The same samples the whole-file decode gives (OggDecoder::toStereo), frame by frame.
void SoundStream::produce(std::int64_t n) {
    const bool sameRate = source_->sourceRate == SoundData::SAMPLE_RATE;
    const double step = double(source_->sourceRate) / SoundData::SAMPLE_RATE;
    const std::int64_t last = source_->sourceFrames - 1;
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t o = pos_ + k;
        int l, r;
        if (sameRate) {
            inputFrame(o, o, l, r);
        } else {
            const double src = double(o) * step;
            std::int64_t i = std::int64_t(src);
            const double t = src - double(i);
            const std::int64_t j = std::min(i + 1, last);
            i = std::min(i, last);
            int li, ri, lj, rj;
            inputFrame(i, i, li, ri);
            inputFrame(j, i, lj, rj);
            l = int(std::lround(li + (lj - li) * t));
            r = int(std::lround(ri + (rj - ri) * t));
        }
        std::int16_t* d = ring_.data() + std::size_t((written_ + k) & (BUFFER_FRAMES - 1)) * 2;
        d[0] = std::int16_t(l);
        d[1] = std::int16_t(r);
    }
}

bool SoundStream::fill() {
    const std::int64_t frames = source_->frames;
    bool worked = false;
    const std::uint64_t req = request_.load(std::memory_order_acquire);
    if (!started_ || genOf(req) != gen_) {
        started_ = true;
        gen_ = genOf(req);
        written_ = 0;
        pos_ = std::min(countOf(req), frames);
        // The reader stops taking frames of the old request from here on; once it is out
        // of the ring (at most one buffer's mixing) the ring is refilled.
        produced_.store(pack(gen_, 0), std::memory_order_seq_cst);
        while (reading_.load(std::memory_order_seq_cst)) std::this_thread::yield();
        seekTo(pos_);
        worked = true;
    }
    const std::uint64_t cons = consumed_.load(std::memory_order_acquire);
    const std::int64_t read = genOf(cons) == gen_ ? countOf(cons) : 0;
    if (read > written_) {
        // The voice played on past what was ready: go to where it is now.
        const std::int64_t by = read - written_;
        if (looped_.load(std::memory_order_relaxed) && frames > 0)
            pos_ = (pos_ + by) % frames;
        else
            pos_ = std::min(pos_ + by, frames);
        written_ = read;
        seekTo(pos_);
        worked = true;
    }
    const std::int64_t space = BUFFER_FRAMES - (written_ - read);
    if (space <= 0) return worked;
    if (pos_ >= frames) {
        if (!looped_.load(std::memory_order_relaxed) || frames <= 0) return worked;
        pos_ = 0;
        seekTo(0);
    }
    const std::int64_t n = std::min({space, std::int64_t(CHUNK), frames - pos_});
    produce(n);
    written_ += n;
    pos_ += n;
    produced_.store(pack(gen_, written_), std::memory_order_release);
    return true;
}

// ---- the decoder thread ----

StreamDecoder::StreamDecoder() : thread_([this] { run(); }) {}

StreamDecoder::~StreamDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    idle_.notify_all();
    thread_.join();
}

void StreamDecoder::add(std::shared_ptr<SoundStream> stream) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        streams_.push_back(std::move(stream));
        woken_ = true;
    }
    work_.notify_one();
}

void StreamDecoder::remove(const SoundStream* stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    streams_.erase(
        std::remove_if(streams_.begin(), streams_.end(),
                       [stream](const std::shared_ptr<SoundStream>& s) { return s.get() == stream; }),
        streams_.end());
}

void StreamDecoder::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    work_.notify_one();
}

void StreamDecoder::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiters_;
    work_.notify_one();
    // A whole pass begun after this call that found nothing to do.
    const std::uint64_t until = idlePasses_ + 2;
    idle_.wait(lock, [&] { return idlePasses_ >= until || held_ || stop_; });
    --waiters_;
}

void StreamDecoder::hold(bool on) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = on;
        woken_ = true;
    }
    work_.notify_one();
    idle_.notify_all();
}

void StreamDecoder::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<SoundStream>> pass;
    while (!stop_) {
        if (held_) {
            work_.wait(lock, [&] { return !held_ || stop_; });
            continue;
        }
        woken_ = false;
        pass = streams_;
        lock.unlock();
        bool worked = false;
        for (const auto& s : pass) worked |= s->fill();
        pass.clear();  // a stream removed meanwhile goes here, off the audio thread
        lock.lock();
        if (worked) continue;
        ++idlePasses_;
        idle_.notify_all();
        // Every 5 ms the rings are topped up as the mixer drains them (a ring holds
        // about 0.74 s, a device buffer far less); with no stream, until there is one.
        if (woken_ || stop_ || waiters_ > 0) continue;
        if (streams_.empty())
            work_.wait(lock);
        else
            work_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

}  // namespace flx
