/*
 * Mixes voices into stereo float buffers, split between a main-thread side that owns the slots and
 * an audio side that runs mix(). Main-thread calls write commands into a ring, commit() makes them
 * visible as one batch, and mix() applies them before adding up the voices. Going back, the audio
 * side posts ends and wraps into a second ring, read by pollEvents(), and publishes positions
 * under a sequence counter. An epoch per slot, raised by each start and seek, lets either side
 * tell current information from stale. A released slot is reused only after the audio side has
 * confirmed it.
 */
#include "sound/Mixer.hpp"

#include <algorithm>
#include <chrono>

#include "core/MainThread.hpp"
#include "core/Trace.hpp"
#include "sound/SoundStream.hpp"

namespace flx {
namespace {

Ref<Mixer>& currentMixer() {
    static Ref<Mixer> m;
    return m;
}

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A voice id holds the slot number plus one in the low 8 bits and the slot's generation above
// them. Slot 2 at generation 5 is 5 * 256 + 3 = 1283. The plus one keeps 0 free to mean "no
// voice".
constexpr int SLOT_BITS = 8;
constexpr std::uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;

// n stereo frames of s added into o, each side at its gain.
inline void addFrames(float* o, const std::int16_t* s, int n, float gl, float gr) noexcept {
    for (int i = 0; i < n; ++i) {
        o[2 * i] += float(s[2 * i]) * gl;
        o[2 * i + 1] += float(s[2 * i + 1]) * gr;
    }
}

}  // namespace

Ref<Mixer> Mixer::current() {
    return currentMixer();
}
void Mixer::setCurrent(Ref<Mixer> mixer) {
    currentMixer() = std::move(mixer);
}

Mixer::Mixer() : commands_(COMMANDS), events_(EVENTS) {}

Mixer::~Mixer() {
    decoder_.reset();  // no decoding into streams while they go
}

StreamDecoder& Mixer::streams() {
    if (!decoder_) decoder_ = std::make_unique<StreamDecoder>();
    return *decoder_;
}

std::size_t Mixer::streamBytes() const {
    std::size_t n = 0;
    for (const MainVoice& m : main_)
        if (m.stream) n += m.stream->memoryBytes();
    return n;
}

// Undoes the packing and rejects ids whose voice was released, even when the slot is playing
// something else by now: 1283 gives slot 2, but once that slot's generation is 6 the result is -1.
// The public calls that take an id rely on this and do nothing, or return 0 or false, for a stale
// one.
int Mixer::slotOf(VoiceId v) const {
    int slot = int(v & SLOT_MASK) - 1;
    if (slot < 0 || slot >= MAX_VOICES) return -1;
    const MainVoice& m = main_[slot];
    if (m.state != MainVoice::InUse || m.generation != (v >> SLOT_BITS)) return -1;
    return slot;
}

bool Mixer::valid(VoiceId v) const {
    return slotOf(v) >= 0;
}

void Mixer::push(const Command& c) {
    FLX_ASSERT_MAIN_THREAD("Mixer (a command)");
    // The last MAX_VOICES entries are kept for releases: a voice is released
    // once and its slot is reused only after the audio side has seen that, so
    // at most MAX_VOICES releases wait at a time and none is ever dropped (a
    // dropped one would keep its voice busy and its sound alive for good).
    const std::uint32_t used = cmdWriteLocal_ - cmdRead_.load(std::memory_order_acquire);
    if (used >= (c.op == Op::Release ? COMMANDS : COMMANDS - MAX_VOICES)) {
#ifdef NDEBUG
        if (!droppedCommands_) FLX_TRACE("sound command queue full; commands dropped");
#else
        FLX_TRACE("sound command queue full; command dropped");
#endif
        droppedCommands_ = true;
        return;
    }
    // Written but not yet visible: the audio side reads up to cmdWrite_, which moves only in
    // commit().
    commands_[cmdWriteLocal_ & (COMMANDS - 1)] = c;
    ++cmdWriteLocal_;
}

// The release store makes the contents of the commands visible together with the new count.
// Dropping the batch clock gives the next group of calls a fresh time stamp.
void Mixer::commit() {
    cmdWrite_.store(cmdWriteLocal_, std::memory_order_release);
    batchClock_.reset();
}

// One time for the whole batch: voices started or moved together stay
// sample-locked even when the audio side mixes between two of the calls.
std::int64_t Mixer::batchClock() {
    if (!batchClock_) batchClock_ = clock();
    return *batchClock_;
}

// Takes a free slot and queues the start, returning the voice id, or 0 without data or a free
// slot. If the first search fails, slots the audio side has let go are reclaimed and the search
// runs once more.
Mixer::VoiceId Mixer::start(Ref<SoundData> data, std::int64_t frame, float volume, float pan, bool looped,
                            bool paused) {
    if (!data) return 0;
    int slot = -1;
    for (int pass = 0; pass < 2 && slot < 0; ++pass) {
        for (int i = 0; i < MAX_VOICES; ++i) {
            if (main_[i].state == MainVoice::Free) {
                slot = i;
                break;
            }
        }
        if (slot < 0) reclaimFreed();  // take back voices released since
    }
    if (slot < 0) {
        if (!warnedBusy_)
            FLX_TRACE("all " << MAX_VOICES << " voices busy; sound not played: " << data->name());
        warnedBusy_ = true;  // once until a voice is free again, not once per refused sound
        return 0;
    }
    warnedBusy_ = false;
    MainVoice& m = main_[slot];
    m.state = MainVoice::InUse;
    // Marks whatever is still published or queued for the slot's earlier use as old, so position()
    // and pollEvents() do not take it for this voice.
    m.epoch++;
    m.requested = std::clamp<std::int64_t>(frame, 0, data->frames());
    m.paused = paused;
    m.looped = looped;
    m.ended = false;
    Command c{};
    c.op = Op::Start;
    c.slot = std::uint8_t(slot);
    c.paused = paused;
    c.looped = looped;
    c.epoch = m.epoch;
    c.frame = m.requested;
    c.stamp = m.stamp = batchClock();
    c.volume = volume;
    c.pan = pan;
    // A bare pointer crosses to the audio side. The reference kept in m.data holds the samples in
    // memory until the slot is reclaimed.
    c.pcm = data->samples();
    c.frames = data->frames();
    if (data->streamed()) {
        m.stream = std::make_shared<SoundStream>(data->source());
        m.stream->setLooped(looped);
        m.stream->request(m.epoch, m.requested);
        c.stream = m.stream.get();
    }
    m.data = std::move(data);
    push(c);
    if (m.stream) streams().add(m.stream);
    return (m.generation << SLOT_BITS) | std::uint32_t(slot + 1);
}

// The raised epoch makes position() count from the requested frame at once, before the audio side
// has seen the command, and makes pollEvents() drop an end or wrap that belongs to the place left
// behind.
void Mixer::seek(VoiceId v, std::int64_t frame) {
    int slot = slotOf(v);
    if (slot < 0) return;
    MainVoice& m = main_[slot];
    m.epoch++;
    m.requested = std::clamp<std::int64_t>(frame, 0, m.data->frames());
    m.ended = false;
    Command c{};
    c.op = Op::Seek;
    c.slot = std::uint8_t(slot);
    c.epoch = m.epoch;
    c.frame = m.requested;
    c.stamp = m.stamp = batchClock();
    push(c);
    if (m.stream) {
        m.stream->request(m.epoch, m.requested);
        streams().wake();
    }
}

void Mixer::setPaused(VoiceId v, bool paused) {
    int slot = slotOf(v);
    if (slot < 0) return;
    main_[slot].paused = paused;
    Command c{};
    c.op = Op::Pause;
    c.slot = std::uint8_t(slot);
    c.paused = paused;
    push(c);
}

void Mixer::setGain(VoiceId v, float volume, float pan) {
    int slot = slotOf(v);
    if (slot < 0) return;
    Command c{};
    c.op = Op::Gain;
    c.slot = std::uint8_t(slot);
    c.volume = volume;
    c.pan = pan;
    push(c);
}

void Mixer::setLooped(VoiceId v, bool looped) {
    int slot = slotOf(v);
    if (slot < 0) return;
    main_[slot].looped = looped;
    if (main_[slot].stream) main_[slot].stream->setLooped(looped);
    Command c{};
    c.op = Op::Loop;
    c.slot = std::uint8_t(slot);
    c.looped = looped;
    push(c);
}

// The id goes stale here, but the slot stays in Releasing, since the audio side may still be
// reading its samples or stream. It becomes Free in reclaimFreed(), after the Release command has
// been carried out.
void Mixer::freeVoice(VoiceId v) {
    int slot = slotOf(v);
    if (slot < 0) return;
    MainVoice& m = main_[slot];
    m.state = MainVoice::Releasing;
    // A stream holds the file it plays from until the audio side lets it go, so the
    // sound itself can leave now (with the state that played it).
    if (m.stream) m.data.reset();
    m.generation = (m.generation + 1) & (0xFFFFFFFFu >> SLOT_BITS);
    if (m.generation == 0) m.generation = 1;
    Command c{};
    c.op = Op::Release;
    c.slot = std::uint8_t(slot);
    push(c);
}

// Reads one slot's published state and the mixer-wide counters as a consistent set. If the
// sequence number changed during the copy, mix() published in between and the copy is thrown away
// and taken again.
Mixer::Snapshot Mixer::snapshot(int slot) const {
    const Published& p = pub_[slot];
    Snapshot s{};
    for (;;) {
        std::uint32_t s1 = pubSeq_.load(std::memory_order_acquire);
        if (s1 & 1) continue;  // the audio side is halfway through publishing
        s.pos = p.pos.load(std::memory_order_relaxed);
        s.frames = p.frames.load(std::memory_order_relaxed);
        s.epoch = p.epoch.load(std::memory_order_relaxed);
        s.running = p.running.load(std::memory_order_relaxed);
        s.looped = p.looped.load(std::memory_order_relaxed);
        s.ended = p.ended.load(std::memory_order_relaxed);
        s.mixNs = lastMixNs_.load(std::memory_order_relaxed);
        s.mixFrames = lastMixFrames_.load(std::memory_order_relaxed);
        s.mixed = framesMixed_.load(std::memory_order_relaxed);
        // Keeps the field loads above from being ordered after the second look at the counter,
        // which would let a torn copy pass the test.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (pubSeq_.load(std::memory_order_relaxed) == s1) return s;
    }
}

// How far "now" lies behind the end of the last mixed buffer (0 or negative): the
// buffer is heard over the time that follows its mixing.
std::int64_t Mixer::extrapolation(const Snapshot& s) const {
    if (!interpolate_ || s.mixFrames <= 0) return 0;
    // With 512 frames in the last buffer and 256 frames' worth of time gone since, the result is
    // 256 - 512 = -256. When the next buffer is late the clamp stops at 0, so positions do not run
    // ahead of what was mixed.
    std::int64_t since = (nowNs() - s.mixNs) * SAMPLE_RATE / 1000000000;
    return std::clamp<std::int64_t>(since, 0, s.mixFrames) - s.mixFrames;
}

// Moves a position by a possibly negative distance. In a loop of 1000 frames, 100 moved by -150
// gives -50 and wraps to 950; without looping it stops at 0. The extra step is needed because %
// keeps the sign in C++.
std::int64_t Mixer::advance(std::int64_t pos, std::int64_t by, std::int64_t frames, bool looped) {
    std::int64_t p = pos + by;
    if (looped && frames > 0) {
        p %= frames;
        return p < 0 ? p + frames : p;
    }
    return std::clamp<std::int64_t>(p, 0, frames);
}

std::int64_t Mixer::clock() const {
    // Any slot would do, as only the mixer-wide fields of the snapshot are used.
    Snapshot s = snapshot(0);
    return s.mixed + extrapolation(s);
}

std::int64_t Mixer::position(VoiceId v) const {
    int slot = slotOf(v);
    if (slot < 0) return 0;
    const MainVoice& m = main_[slot];
    Snapshot s = snapshot(slot);
    std::int64_t late = extrapolation(s);
    if (s.epoch != m.epoch) {
        // Not applied by the audio side yet: where it will be, counted from the request.
        if (m.paused) return m.requested;
        // Requested at frame 1000 with stamp 48000, and now 48512 mixed with 256 still to be
        // heard: 1000 + 48256 - 48000 = 1256. The audio side does the same sum when it applies the
        // command, so the reported time does not jump.
        return advance(m.requested, s.mixed + late - m.stamp, m.data->frames(), m.looped);
    }
    if (!s.running) return s.pos;
    return advance(s.pos, late, s.frames, s.looped);
}

bool Mixer::ended(VoiceId v) const {
    int slot = slotOf(v);
    if (slot < 0) return false;
    const MainVoice& m = main_[slot];
    if (m.ended) return true;
    Snapshot s = snapshot(slot);
    // The epoch test matters after a seek away from the end: until the command is applied, the
    // published flag still describes the old position.
    return s.ended && s.epoch == m.epoch;
}

// Hands queued ends and wraps to fn, then traces stream errors and takes back released slots. An
// event counts only if its slot is in use at the same epoch: an end posted at epoch 4 is dropped
// once a seek has made it 5.
void Mixer::pollEvents(const std::function<void(const Event&)>& fn) {
    for (;;) {
        std::uint32_t r = evRead_.load(std::memory_order_relaxed);
        if (r == evWrite_.load(std::memory_order_acquire)) break;
        AudioEvent e = events_[r & (EVENTS - 1)];
        // Consumed before the callback runs, which may call back into the mixer.
        evRead_.store(r + 1, std::memory_order_release);
        MainVoice& m = main_[e.slot];
        if (m.state != MainVoice::InUse || m.epoch != e.epoch) continue;  // moved or released since
        if (e.kind == Event::Ended) m.ended = true;
        if (fn) fn(Event{e.kind, (m.generation << SLOT_BITS) | std::uint32_t(e.slot + 1)});
    }
    for (MainVoice& m : main_) {
        if (!m.stream) continue;
        const std::string error = m.stream->takeError();
        if (!error.empty()) FLX_TRACE(error);
    }
    reclaimFreed();
}

void Mixer::reclaimFreed() {
    // The acquire pairs with the release in the Release command, so by the time freed reads true
    // the audio side has dropped its pointers and the samples and stream can go. The flag is
    // cleared before the slot turns Free, or the next release would be taken as confirmed too
    // early.
    for (int i = 0; i < MAX_VOICES; ++i) {
        if (main_[i].state == MainVoice::Releasing && pub_[i].freed.load(std::memory_order_acquire)) {
            pub_[i].freed.store(false, std::memory_order_relaxed);
            if (main_[i].stream) {
                // decoder_ exists whenever a slot has a stream, because start() goes through
                // streams() for each one.
                decoder_->remove(main_[i].stream.get());
                main_[i].stream.reset();
            }
            main_[i].data.reset();
            main_[i].state = MainVoice::Free;
        }
    }
}

// Counts slots waiting for the audio side to let go as well as those playing.
int Mixer::busyVoices() const {
    int n = 0;
    for (const MainVoice& m : main_) n += m.state != MainVoice::Free;
    return n;
}

// Mixes on the calling thread and commits first, so pending commands take effect in this call.
// 10000 frames go through as 4096, 4096 and 1808. With a null out the mix lands in scratch_ and is
// discarded, while positions and events still advance.
void Mixer::pull(int frames, float* out) {
    commit();
    constexpr int BLOCK = 4096;
    if (!out && scratch_.size() < std::size_t(BLOCK) * 2) scratch_.resize(std::size_t(BLOCK) * 2);
    while (frames > 0) {
        int n = std::min(frames, BLOCK);
        mix(out ? out : scratch_.data(), n);
        if (out) out += std::size_t(n) * 2;
        frames -= n;
    }
}

// ---- audio side ----

void Mixer::postEvent(Event::Kind kind, int slot, std::uint32_t epoch) noexcept {
    std::uint32_t w = evWrite_.load(std::memory_order_relaxed);
    if (w - evRead_.load(std::memory_order_acquire) >= EVENTS) return;  // main thread stalled: drop
    events_[w & (EVENTS - 1)] = AudioEvent{kind, std::uint8_t(slot), epoch};
    evWrite_.store(w + 1, std::memory_order_release);
}

// Runs at the start of each mix(), in the order the calls were made. The acquire on the write
// count guarantees that the entries up to it are complete.
void Mixer::applyCommands() noexcept {
    std::uint32_t w = cmdWrite_.load(std::memory_order_acquire);
    std::uint32_t r = cmdRead_.load(std::memory_order_relaxed);
    // Frames mixed since each request was stamped move it on, as if it had started then.
    const std::int64_t mixed = framesMixed_.load(std::memory_order_relaxed);
    for (; r != w; ++r) {
        const Command& c = commands_[r & (COMMANDS - 1)];
        AudioVoice& v = audio_[c.slot];
        switch (c.op) {
            case Op::Start:
                v.pcm = c.pcm;
                v.stream = c.stream;
                v.frames = c.frames;
                // Starting at frame 900 of a 1000-frame loop, applied 256 frames after its stamp,
                // pos becomes 156 while read becomes 256: pos wraps within the sound, read counts
                // on from the request. A paused voice has missed nothing and starts exactly at its
                // frame.
                v.pos = c.paused ? c.frame : advance(c.frame, mixed - c.stamp, c.frames, c.looped);
                v.read = c.paused ? 0 : std::max<std::int64_t>(0, mixed - c.stamp);
                v.volume = c.volume;
                v.pan = c.pan;
                v.epoch = c.epoch;
                v.active = true;
                v.paused = c.paused;
                v.looped = c.looped;
                v.ended = false;
                break;
            case Op::Seek:
                v.pos = v.paused ? c.frame : advance(c.frame, mixed - c.stamp, v.frames, v.looped);
                v.read = v.paused ? 0 : std::max<std::int64_t>(0, mixed - c.stamp);
                v.epoch = c.epoch;
                v.ended = false;
                break;
            case Op::Pause:
                v.paused = c.paused;
                break;
            case Op::Gain:
                v.volume = c.volume;
                v.pan = c.pan;
                break;
            case Op::Loop:
                v.looped = c.looped;
                break;
            case Op::Release:
                // The pointers are cleared before freed is set, because the main thread may
                // destroy the data as soon as it sees the flag.
                v = AudioVoice{};
                pub_[c.slot].freed.store(true, std::memory_order_release);
                break;
        }
    }
    cmdRead_.store(r, std::memory_order_release);
}

void Mixer::mix(float* out, int frames) noexcept {
    applyCommands();
    std::fill(out, out + std::size_t(frames) * 2, 0.0f);
    const float master = master_.load(std::memory_order_relaxed);
    for (int slot = 0; slot < MAX_VOICES; ++slot) {
        AudioVoice& v = audio_[slot];
        if (!v.active || v.paused || v.ended) continue;
        // An empty sound ends at once even when looped; the loop below would otherwise wrap for
        // ever without producing a frame.
        if (v.frames <= 0) {
            v.ended = true;
            postEvent(Event::Ended, slot, v.epoch);
            continue;
        }
        if (v.stream) v.stream->beginRead();
        // Brings 16-bit samples into -1..1 with the master volume included. Pan only turns down
        // the far side: 0.5 leaves the right at full and halves the left, and 0 plays both at
        // full.
        const float scale = master / 32768.0f;
        const float gl = v.volume * (v.pan > 0 ? 1 - v.pan : 1) * scale;
        const float gr = v.volume * (v.pan < 0 ? 1 + v.pan : 1) * scale;
        int done = 0;
        while (done < frames) {
            // Reached at the end of the data, either inside this buffer or on entry after a seek
            // to the last position. A voice that does not loop leaves the rest of the buffer as it
            // is.
            if (v.pos >= v.frames) {
                if (!v.looped) break;
                v.pos = 0;
                postEvent(Event::Looped, slot, v.epoch);
            }
            int n = int(std::min<std::int64_t>(frames - done, v.frames - v.pos));
            float* o = out + std::size_t(done) * 2;
            if (v.stream) {
                // What is decoded, then silence for what is not (the voice moves on).
                std::int64_t ready = v.stream->available(v.epoch, v.read);
                int k = 0;
                while (k < n && ready > 0) {
                    const int m =
                        int(std::min({std::int64_t(n - k), ready, SoundStream::contiguous(v.read)}));
                    addFrames(o + std::size_t(k) * 2, v.stream->frame(v.read), m, gl, gr);
                    v.read += m;
                    ready -= m;
                    k += m;
                }
                // Skips the frames that were not ready, so read stays in step with pos. With 512
                // wanted and 200 decoded, 200 are added and read still moves by 512.
                v.read += n - k;
            } else {
                addFrames(o, v.pcm + std::size_t(v.pos) * 2, n, gl, gr);
            }
            v.pos += n;
            done += n;
        }
        if (v.stream) {
            v.stream->consumed(v.epoch, v.read);
            v.stream->endRead();
        }
        // Report the end in the buffer where it happens, not one buffer late.
        if (v.pos >= v.frames) {
            if (v.looped) {
                // Rewound here so that the next buffer does not find pos at the end and report the
                // same wrap twice.
                v.pos = 0;
                postEvent(Event::Looped, slot, v.epoch);
            } else {
                v.ended = true;
                postEvent(Event::Ended, slot, v.epoch);
            }
        }
    }
    // Several loud voices can add up beyond full scale, so the limit is applied to the finished
    // sum and not to each voice.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);

    // An odd count tells snapshot() that publishing is under way, and the next even one that it is
    // done. The fence keeps the field stores from becoming visible before the odd count.
    std::uint32_t seq = pubSeq_.load(std::memory_order_relaxed);
    pubSeq_.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int slot = 0; slot < MAX_VOICES; ++slot) {
        const AudioVoice& v = audio_[slot];
        Published& p = pub_[slot];
        p.pos.store(v.pos, std::memory_order_relaxed);
        p.epoch.store(v.epoch, std::memory_order_relaxed);
        p.running.store(v.active && !v.paused && !v.ended, std::memory_order_relaxed);
        p.ended.store(v.ended, std::memory_order_relaxed);
        p.looped.store(v.looped, std::memory_order_relaxed);
        p.frames.store(v.frames, std::memory_order_relaxed);
    }
    lastMixNs_.store(nowNs(), std::memory_order_relaxed);
    lastMixFrames_.store(frames, std::memory_order_relaxed);
    // Advanced inside the same bracket as the positions, so a snapshot never pairs new positions
    // with an old frame count.
    framesMixed_.store(framesMixed_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    pubSeq_.store(seq + 2, std::memory_order_release);
}

}  // namespace flx
