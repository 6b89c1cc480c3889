#pragma once
// Our software mixer: a fixed set of voices mixed into interleaved stereo float.
//
// Threads. The main thread owns every call except mix(). mix() runs on the audio
// device's thread (or, in manual mode, on the main thread through pull()). The two sides
// share no lock: the main thread queues commands in a single-producer/single-consumer
// ring and publishes them in batches with commit(); the audio side drains the published
// batch at the start of each mix() and reports back through atomics and an event ring.
// mix() never allocates, never locks and never touches a reference count: a voice's PCM
// stays referenced by the main side until the audio side has acknowledged its release.
//
// Sample lock. Commands of one batch are applied together before any sample of the next
// buffer is mixed, so voices started (or seeked) in the same frame start on the same
// sample and, playing at the same rate, stay sample-locked for as long as they play.
//
// Time. A voice's position is the audio side's sample counter. With a device the main
// thread extrapolates it by the time since the last buffer (at most one buffer), so the
// position moves every frame instead of once per device buffer; in manual mode
// (pull(frames) by hand, no device) it is exact. A start or seek is stamped with the
// mixer's clock when it is asked for and moved on by the frames mixed before it is
// applied, so a track started at another track's time lines up with it exactly.
//
// Streams. A long sound (SoundData::streamed) is decoded ahead of the mix by the mixer's
// decoder thread into a small ring per voice (SoundStream). A voice whose frames are not
// decoded yet plays silence there but moves on all the same, so a song's tracks never
// drift apart; the decoder then skips to where the voice has got.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Object.hpp"
#include "sound/SoundData.hpp"

namespace flx {

class SoundStream;
class StreamDecoder;

class Mixer : public Object {
public:
    static constexpr int SAMPLE_RATE = SoundData::SAMPLE_RATE;
    static constexpr int MAX_VOICES = 64;
    using VoiceId = std::uint32_t;  // 0 = no voice

    Mixer();
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The mixer new sounds play on (the sound front end's); may be null.
    static Ref<Mixer> current();
    static void setCurrent(Ref<Mixer> mixer);

    // ---- main thread ----
    // A new voice at `frame` of `data`; 0 when all voices are busy or data is null.
    VoiceId start(Ref<SoundData> data, std::int64_t frame, float volume, float pan, bool looped,
                  bool paused = false);
    void seek(VoiceId v, std::int64_t frame);
    void setPaused(VoiceId v, bool paused);
    void setGain(VoiceId v, float volume, float pan);
    void setLooped(VoiceId v, bool looped);
    // Gives the voice back; the id is invalid from now on.
    void freeVoice(VoiceId v);
    bool valid(VoiceId v) const;
    // Frames into the voice's data (0 for an invalid id).
    std::int64_t position(VoiceId v) const;
    // Frames mixed so far, as of now (extrapolated like position()).
    std::int64_t clock() const;
    // True once the voice has played to its end (not looping) and nothing moved it since.
    bool ended(VoiceId v) const;

    // Applied to the whole mix (the front end's volume and mute).
    void setMasterGain(float gain) { master_.store(gain, std::memory_order_relaxed); }
    float masterGain() const { return master_.load(std::memory_order_relaxed); }

    // Publishes the commands queued since the last commit as one batch.
    void commit();

    struct Event {
        enum Kind : std::uint8_t { Ended, Looped };
        Kind kind;
        VoiceId voice;
    };
    // Calls `fn` for every voice that reached its end or wrapped around since the last
    // call (stale reports of voices moved or released since are dropped), and takes back
    // voices whose release the audio side has seen.
    void pollEvents(const std::function<void(const Event&)>& fn);

    int busyVoices() const;
    // Memory of the voices' stream buffers (what playing streamed sounds cost).
    std::size_t streamBytes() const;
    // The thread that decodes streamed voices ahead (made on first use).
    StreamDecoder& streams();
    // Extrapolate positions between device buffers (set by whoever opens a device).
    void setInterpolation(bool on) { interpolate_ = on; }

    // ---- manual mode: no device, the caller is the clock ----
    // commit(), then mix `frames` frames into `out` (interleaved stereo; null = discard).
    void pull(int frames, float* out = nullptr);

    // ---- audio thread ----
    void mix(float* out, int frames) noexcept;
    // Frames mixed since the mixer was made (read from any thread).
    std::int64_t framesMixed() const { return framesMixed_.load(std::memory_order_acquire); }

private:
    enum class Op : std::uint8_t { Start, Seek, Pause, Gain, Loop, Release };
    struct Command {
        Op op;
        std::uint8_t slot;
        bool paused, looped;
        std::uint32_t epoch;
        std::int64_t frame;
        std::int64_t stamp;  // clock() when asked
        float volume, pan;
        const std::int16_t* pcm;
        SoundStream* stream;
        std::int64_t frames;
    };
    struct MainVoice {
        Ref<SoundData> data;
        std::shared_ptr<SoundStream> stream;  // shared with the decoder thread
        std::uint32_t generation = 1;
        enum State : std::uint8_t { Free, InUse, Releasing } state = Free;
        std::uint32_t epoch = 0;  // bumped by every command that sets the position
        std::int64_t requested = 0;
        std::int64_t stamp = 0;
        bool paused = false;
        bool looped = false;
        bool ended = false;
    };
    struct AudioVoice {
        const std::int16_t* pcm = nullptr;
        SoundStream* stream = nullptr;
        std::int64_t read = 0;  // frames played under the stream's present request
        std::int64_t frames = 0;
        std::int64_t pos = 0;
        float volume = 1, pan = 0;
        std::uint32_t epoch = 0;
        bool active = false, paused = false, looped = false, ended = false;
    };
    struct Published {
        std::atomic<std::int64_t> pos{0};
        std::atomic<std::uint32_t> epoch{0};
        std::atomic<bool> running{false};  // playing and not paused
        std::atomic<bool> ended{false};
        std::atomic<bool> looped{false};
        std::atomic<std::int64_t> frames{0};
        std::atomic<bool> freed{false};
    };
    struct AudioEvent {
        Event::Kind kind;
        std::uint8_t slot;
        std::uint32_t epoch;
    };

    static constexpr std::uint32_t COMMANDS = 4096;  // powers of two
    static constexpr std::uint32_t EVENTS = 1024;

    int slotOf(VoiceId v) const;
    void push(const Command& c);
    void reclaimFreed();
    void applyCommands() noexcept;
    void postEvent(Event::Kind kind, int slot, std::uint32_t epoch) noexcept;
    static std::int64_t advance(std::int64_t pos, std::int64_t by, std::int64_t frames, bool looped);
    struct Snapshot {
        std::int64_t pos, frames, mixNs, mixFrames, mixed;
        std::uint32_t epoch;
        bool running, looped, ended;
    };
    Snapshot snapshot(int slot) const;
    std::int64_t extrapolation(const Snapshot& s) const;

    // main side
    MainVoice main_[MAX_VOICES];
    std::uint32_t cmdWriteLocal_ = 0;
    bool droppedCommands_ = false;
    bool warnedBusy_ = false;
    bool interpolate_ = false;
    std::vector<float> scratch_;
    std::optional<std::int64_t> batchClock_;  // clock() of the batch being queued
    std::int64_t batchClock();

    // shared
    std::vector<Command> commands_;
    alignas(64) std::atomic<std::uint32_t> cmdWrite_{0};
    alignas(64) std::atomic<std::uint32_t> cmdRead_{0};
    std::vector<AudioEvent> events_;
    alignas(64) std::atomic<std::uint32_t> evWrite_{0};
    alignas(64) std::atomic<std::uint32_t> evRead_{0};
    Published pub_[MAX_VOICES];
    std::atomic<std::uint32_t> pubSeq_{0};  // odd while the audio side writes positions
    std::atomic<std::int64_t> lastMixNs_{0};
    std::atomic<std::int64_t> lastMixFrames_{0};
    std::atomic<std::int64_t> framesMixed_{0};
    std::atomic<float> master_{1.0f};

    // audio side
    AudioVoice audio_[MAX_VOICES];

    // Last, so that it stops before the voices' streams go.
    std::unique_ptr<StreamDecoder> decoder_;
};

}  // namespace flx
