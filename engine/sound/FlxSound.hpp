#pragma once
// One playable sound: a voice of the mixer with its own time, volume and completion.
//
// Times are milliseconds. A sound that never loaded anything (or whose file is
// missing) is silent, has length 0 and ignores play/pause/stop, so callers need no
// null tests. Completion (onComplete, autoDestroy) and fades are handled on the main
// thread by the sound front end's update, once per frame, for every live sound,
// whether or not it is in FlxG.sound.list.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Dynamic.hpp"
#include "display/FlxBasic.hpp"
#include "sound/Mixer.hpp"
#include "sound/SoundData.hpp"

namespace flx {

// A running volume fade of one sound (fadeIn / fadeOut). cancel() stops it where it is.
class FlxSoundFade : public Object {
public:
    double duration = 0;  // seconds
    double from = 0, to = 0;
    double elapsedTime = 0;
    bool active = true;     // false: frozen (cancel() also clears it)
    bool finished = false;  // ran to its end or was cancelled
    std::function<void()> onComplete;

    void cancel() {
        active = false;
        finished = true;
    }
};

class FlxSound : public FlxBasic {
public:
    FlxSound();
    ~FlxSound() override;

    // Loads a sound, stopping whatever played before; volume goes back to 1 and pan to
    // 0. `source` is an asset id or a file path (decoded once, then cached).
    FlxSound& loadEmbedded(const std::string& source, bool looped = false, bool autoDestroy = false,
                           std::function<void()> onComplete = nullptr);
    FlxSound& loadEmbedded(const char* source, bool looped = false, bool autoDestroy = false,
                           std::function<void()> onComplete = nullptr) {
        return loadEmbedded(std::string(source), looped, autoDestroy, std::move(onComplete));
    }
    FlxSound& loadEmbedded(Ref<SoundData> data, bool looped = false, bool autoDestroy = false,
                           std::function<void()> onComplete = nullptr);
    // What asset look-ups hand out: a SoundData object or the text id of an asset.
    FlxSound& loadEmbedded(const Dynamic& source, bool looped = false, bool autoDestroy = false,
                           std::function<void()> onComplete = nullptr);

    // Starts from startTime, or resumes a paused sound. Without forceRestart a playing
    // sound goes on undisturbed.
    FlxSound& play(bool forceRestart = false, double startTime = 0);
    // Only a playing sound pauses; it keeps its time.
    FlxSound& pause();
    FlxSound& resume();
    // Stops and rewinds to 0 (destroying the sound when autoDestroy is set).
    FlxSound& stop();

    // Fades the volume from..to over `duration` seconds, starting the sound if needed.
    FlxSound& fadeIn(double duration = 1, double from = 0, double to = 1,
                     std::function<void()> onComplete = nullptr);
    // Fades from the present volume to `to`; the sound keeps playing.
    FlxSound& fadeOut(double duration = 1, double to = 0, std::function<void()> onComplete = nullptr);
    // The running fade, if any (null once it has finished).
    Ref<FlxSoundFade> fadeTween;

    // Position in ms, from the mixer's sample counter while playing. Writable at any time:
    // a playing sound jumps there, a paused one resumes from there.
    double time() const;
    void setTime(double ms);
    double length() const;  // ms; 0 for an empty sound
    bool playing() const { return playing_; }
    bool paused() const { return paused_; }

    double volume() const { return volume_; }
    void setVolume(double v);  // clamped to 0..1
    double pan() const { return pan_; }
    void setPan(double p);  // -1 left .. 1 right
    bool looped() const { return looped_; }
    void setLooped(bool on);

    // Runs on the main thread when the sound plays to its end (and at every wrap of a
    // looping sound).
    std::function<void()> onComplete;
    // Destroyed when it ends or is stopped.
    bool autoDestroy = false;
    // Survives state switches (FlxG.sound.onStateSwitch).
    bool persist = false;

    Ref<SoundData> data() const { return data_; }

    // Window focus: a sound that was playing pauses, and only such a sound resumes.
    void onFocusLost();
    void onFocus();

    void kill() override;
    void destroy() override;

    // ---- run by the sound front end once per frame ----
    // Delivers the mixer's reports (ends, wraps) to the sounds playing on it.
    static void dispatchEvents(Mixer& mixer);
    // Advances every running fade by `elapsed` seconds.
    static void advanceFades(double elapsed);

private:
    void reset();
    void startVoice(std::int64_t frame);
    void releaseVoice();
    void onVoiceEnded();
    void applyGain();
    std::int64_t clampFrame(double ms) const;
    FlxSoundFade& newFade(double duration, double from, double to, std::function<void()> onComplete);

    Ref<SoundData> data_;
    Ref<Mixer> mixer_;
    Mixer::VoiceId voice_ = 0;
    std::int64_t frame_ = 0;  // the time while not playing
    bool playing_ = false;
    bool paused_ = false;
    bool looped_ = false;
    bool resumeOnFocus_ = false;
    double volume_ = 1;
    double pan_ = 0;
};

}  // namespace flx
