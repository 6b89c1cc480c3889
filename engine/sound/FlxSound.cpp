/*
 * Plays one sound through a mixer voice that exists only while the sound is heard: play() and
 * resume() take a voice, while pause(), stop() and the end of the data give it back and leave the
 * position in frame_. Volume, pan and looping are kept in the sound as well, so they outlast the
 * voice and are handed to the next one. Mixer reports and fades reach sounds through a global list
 * of live objects, walked by dispatchEvents() and advanceFades(). Both can run user callbacks, so
 * references are held and state is settled before a callback is called.
 */
#include "sound/FlxSound.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "sound/SoundCache.hpp"

namespace flx {
namespace {

// Every FlxSound alive, so that completions and fades run for sounds outside any list.
// Never destroyed, so that sounds held by statics can still unregister at exit.
std::vector<FlxSound*>& liveSounds() {
    static auto* all = new std::vector<FlxSound*>;
    return *all;
}

// Holds a sound across a callback that may drop the caller's last reference.
Ref<FlxSound> hold(FlxSound* s) {
    // A sound with no references yields an empty Ref, so the temporary hold never becomes the
    // first and last owner of such an object.
    return s->refCount() > 0 ? Ref<FlxSound>(s) : Ref<FlxSound>();
}

}  // namespace

FlxSound::FlxSound() {
    liveSounds().push_back(this);
    visible = false;
}

FlxSound::~FlxSound() {
    releaseVoice();
    auto& all = liveSounds();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Brings a reused object back to its starting state before a load, even after destroy(). The old
// fade is cancelled without its callback. persist is left as it was.
void FlxSound::reset() {
    releaseVoice();
    if (fadeTween) fadeTween->cancel();
    fadeTween = nullptr;
    data_ = nullptr;
    frame_ = 0;
    playing_ = paused_ = false;
    volume_ = 1;
    pan_ = 0;
    looped_ = false;
    autoDestroy = false;
    onComplete = nullptr;
    exists = true;
    active = true;
    destroyed_ = false;
}

FlxSound& FlxSound::loadEmbedded(const std::string& source, bool looped, bool autoDestroy_,
                                 std::function<void()> onComplete_) {
    // A missing or broken file is traced by the cache and leaves a silent sound.
    Ref<SoundData> data = SoundCache::get(source);
    if (data) SoundCache::inUse(source);
    return loadEmbedded(std::move(data), looped, autoDestroy_, std::move(onComplete_));
}

// Tries a SoundData object first, then text as an asset id or path. Other values are traced and
// loaded as an empty sound, so the previous sound is still stopped and its settings reset.
FlxSound& FlxSound::loadEmbedded(const Dynamic& source, bool looped, bool autoDestroy_,
                                 std::function<void()> onComplete_) {
    if (Ref<SoundData> d = source.as<SoundData>()) {
        return loadEmbedded(std::move(d), looped, autoDestroy_, std::move(onComplete_));
    }
    if (source.isString()) return loadEmbedded(source.str(), looped, autoDestroy_, std::move(onComplete_));
    FLX_TRACE("not a sound: " << source.asString());
    return loadEmbedded(Ref<SoundData>(), looped, autoDestroy_, std::move(onComplete_));
}

FlxSound& FlxSound::loadEmbedded(Ref<SoundData> data, bool looped, bool autoDestroy_,
                                 std::function<void()> onComplete_) {
    reset();
    data_ = std::move(data);
    looped_ = looped;
    autoDestroy = autoDestroy_;
    onComplete = std::move(onComplete_);
    return *this;
}

// Converts milliseconds to a frame inside the data: 500 ms is SAMPLE_RATE / 2 frames, a negative
// time gives 0 and a time past the end gives frames(). The finite test comes first because llround
// has no usable result for NaN or infinity.
std::int64_t FlxSound::clampFrame(double ms) const {
    if (!data_ || !std::isfinite(ms)) return 0;
    auto f = std::int64_t(std::llround(ms * SoundData::SAMPLE_RATE / 1000.0));
    return std::clamp<std::int64_t>(f, 0, data_->frames());
}

void FlxSound::startVoice(std::int64_t frame) {
    releaseVoice();
    // Stored before the early returns, so time() still reports the requested place when there is
    // no data, no mixer or no free voice.
    frame_ = frame;
    if (!data_) return;
    // The sound keeps its own reference to this mixer, because a voice id means something only to
    // the mixer that issued it and setCurrent() may install another one later.
    mixer_ = Mixer::current();
    if (!mixer_) return;
    voice_ = mixer_->start(data_, frame, float(volume_), float(pan_), looped_);
    playing_ = voice_ != 0;
}

void FlxSound::releaseVoice() {
    if (voice_ && mixer_) mixer_->freeVoice(voice_);
    voice_ = 0;
    playing_ = false;
}

// A forced start drops the paused state first and so begins at startTime. Without force, a paused
// sound goes on from frame_ and startTime is ignored.
FlxSound& FlxSound::play(bool forceRestart, double startTime) {
    if (!exists) return *this;
    if (forceRestart) {
        releaseVoice();
        paused_ = false;
        frame_ = 0;
    } else if (playing_) {
        return *this;
    }
    if (paused_) return resume();
    paused_ = false;
    startVoice(clampFrame(startTime));
    return *this;
}

FlxSound& FlxSound::pause() {
    if (!playing_) return *this;
    // Must be read before the release: once the voice is freed its id is stale and position()
    // would return 0.
    frame_ = mixer_->position(voice_);
    releaseVoice();
    paused_ = true;
    return *this;
}

FlxSound& FlxSound::resume() {
    if (!paused_) return *this;
    paused_ = false;
    startVoice(frame_);
    return *this;
}

FlxSound& FlxSound::stop() {
    releaseVoice();
    paused_ = false;
    frame_ = 0;
    if (autoDestroy) destroy();
    return *this;
}

double FlxSound::time() const {
    std::int64_t f = playing_ ? mixer_->position(voice_) : frame_;
    return double(f) * 1000.0 / SoundData::SAMPLE_RATE;
}

void FlxSound::setTime(double ms) {
    std::int64_t f = clampFrame(ms);
    if (playing_) {
        mixer_->seek(voice_, f);
    } else {
        frame_ = f;
    }
}

double FlxSound::length() const {
    return data_ ? data_->lengthMs() : 0;
}

// Needed only for a live voice; otherwise startVoice() passes the stored volume and pan along.
void FlxSound::applyGain() {
    if (playing_) mixer_->setGain(voice_, float(volume_), float(pan_));
}

void FlxSound::setVolume(double v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    applyGain();
}

void FlxSound::setPan(double p) {
    pan_ = std::isfinite(p) ? std::clamp(p, -1.0, 1.0) : 0.0;
    applyGain();
}

void FlxSound::setLooped(bool on) {
    looped_ = on;
    if (playing_) mixer_->setLooped(voice_, on);
}

void FlxSound::onFocusLost() {
    // Taken before pause() clears playing_. A sound the user had already paused records false here
    // and stays paused when focus returns.
    resumeOnFocus_ = playing_;
    pause();
}

void FlxSound::onFocus() {
    if (resumeOnFocus_) resume();
    resumeOnFocus_ = false;
}

void FlxSound::kill() {
    FlxBasic::kill();
    releaseVoice();
    paused_ = false;
    frame_ = 0;
}

void FlxSound::destroy() {
    releaseVoice();
    paused_ = false;
    frame_ = 0;
    if (fadeTween) fadeTween->cancel();
    fadeTween = nullptr;
    onComplete = nullptr;
    data_ = nullptr;
    active = false;
    FlxBasic::destroy();
}

// The voice is released first, so a callback that calls play() finds the sound stopped and gets a
// new voice. The last test then sees playing_ set and leaves the restarted sound alone despite
// autoDestroy.
void FlxSound::onVoiceEnded() {
    releaseVoice();
    paused_ = false;
    frame_ = 0;
    auto done = onComplete;  // the callback may replace it
    if (done) done();
    if (autoDestroy && !playing_ && !destroyed_) destroy();
}

// Matches a report by voice id and by mixer, since two mixers can issue the same id. A looping
// sound gets onComplete at each reported wrap but keeps its voice; an end goes through
// onVoiceEnded(). A report that matches no sound is ignored.
void FlxSound::dispatchEvents(Mixer& mixer) {
    mixer.pollEvents([&mixer](const Mixer::Event& e) {
        for (FlxSound* s : liveSounds()) {
            if (s->voice_ != e.voice || s->mixer_.get() != &mixer) continue;
            Ref<FlxSound> keep = hold(s);
            if (e.kind == Mixer::Event::Ended) {
                s->onVoiceEnded();
            } else if (auto done = s->onComplete) {
                done();
            }
            return;  // the list may have changed under us
        }
    });
}

// Replaces the running fade, whose callback is then not called, and jumps to the starting volume
// at once instead of waiting for the next advanceFades().
FlxSoundFade& FlxSound::newFade(double duration, double from, double to, std::function<void()> onDone) {
    if (fadeTween) fadeTween->cancel();
    fadeTween = make<FlxSoundFade>();
    fadeTween->duration = duration;
    fadeTween->from = from;
    fadeTween->to = to;
    fadeTween->onComplete = std::move(onDone);
    setVolume(from);
    return *fadeTween;
}

FlxSound& FlxSound::fadeIn(double duration, double from, double to, std::function<void()> onDone) {
    // Starting first is not heard at the old volume: the start and the gain change from newFade()
    // wait in the same command queue until the mixer commits them.
    if (!playing_) play();
    newFade(duration, from, to, std::move(onDone));
    return *this;
}

FlxSound& FlxSound::fadeOut(double duration, double to, std::function<void()> onDone) {
    newFade(duration, volume_, to, std::move(onDone));
    return *this;
}

void FlxSound::advanceFades(double elapsed) {
    // Collected up front because a completion callback may create or destroy sounds, which changes
    // the live list. The references keep the collected sounds alive through the second loop.
    std::vector<Ref<FlxSound>> running;
    for (FlxSound* s : liveSounds()) {
        if (s->fadeTween && s->refCount() > 0) running.emplace_back(s);
    }
    for (auto& s : running) {
        Ref<FlxSoundFade> f = s->fadeTween;
        // Checked again here, as an earlier sound's callback may have cancelled or removed this
        // fade.
        if (!f || !f->active || f->finished) continue;
        f->elapsedTime += elapsed;
        // With from 1, to 0 and a duration of 2 s, 0.5 s elapsed gives t = 0.25 and volume 0.75. A
        // duration of 0 or less finishes on the first update.
        double t = f->duration > 0 ? std::min(1.0, f->elapsedTime / f->duration) : 1.0;
        s->setVolume(f->from + (f->to - f->from) * t);
        if (t >= 1.0) {
            f->finished = true;
            f->active = false;
            // Cleared before the callback, so a new fade started inside it is not wiped out
            // afterwards.
            if (s->fadeTween == f) s->fadeTween = nullptr;
            if (f->onComplete) f->onComplete();
        }
    }
}

// Reachable by name (scripts read and set a song's tracks this way).
FLX_CLASS(FlxSound, FlxBasic) {
    field("volume", &FlxSound::volume, &FlxSound::setVolume);
    field("time", &FlxSound::time, &FlxSound::setTime);
    field("pan", &FlxSound::pan, &FlxSound::setPan);
    field("looped", &FlxSound::looped, &FlxSound::setLooped);
    field("length", &FlxSound::length);
    field("playing", &FlxSound::playing);
    field("persist", &FlxSound::persist);
    field("autoDestroy", &FlxSound::autoDestroy);
    // Returns the sound itself, so that script calls can be chained like the C++ ones.
    auto self = [](FlxSound& s) { return Dynamic(static_cast<Object*>(&s)); };
    method("play", [self](FlxSound& s, bool force, double start) { return self(s.play(force, start)); },
           {Dynamic(false), Dynamic(0)});
    method("pause", [self](FlxSound& s) { return self(s.pause()); });
    method("resume", [self](FlxSound& s) { return self(s.resume()); });
    method("stop", [self](FlxSound& s) { return self(s.stop()); });
    method("fadeIn",
           [self](FlxSound& s, double duration, double from, double to) {
               return self(s.fadeIn(duration, from, to));
           },
           {Dynamic(1), Dynamic(0), Dynamic(1)});
    method("fadeOut",
           [self](FlxSound& s, double duration, double to) { return self(s.fadeOut(duration, to)); },
           {Dynamic(1), Dynamic(0)});
    constructor<>();
}

}  // namespace flx
