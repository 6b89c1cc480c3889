#pragma once
// FlxG.sound: the music, the global sound list, the master volume with its keys and
// tray, and the mixer everything plays on.
//
// Clock. With an audio device open, the device pulls the mixer. Without one (tests,
// headless runs) update(elapsed) pulls exactly the frames of `elapsed`, so sound time
// follows game time; with autoPull off, nothing is mixed until mixer().pull(n).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Dynamic.hpp"
#include "display/FlxGroup.hpp"
#include "sound/FlxSound.hpp"
#include "sound/FlxSoundTray.hpp"
#include "sound/Mixer.hpp"

namespace flx {

class AudioDevice;

class SoundFrontEnd {
public:
    // Makes its mixer the current one and reads "volume" and "mute" from FlxG::save.
    SoundFrontEnd();
    ~SoundFrontEnd();
    SoundFrontEnd(const SoundFrontEnd&) = delete;
    SoundFrontEnd& operator=(const SoundFrontEnd&) = delete;

    // The current music; kept across state switches.
    Ref<FlxSound> music;
    // Sounds updated every frame; non-persistent ones are destroyed at a state switch.
    Ref<FlxTypedGroup<FlxSound>> list;

    std::vector<int> muteKeys;        // 0, NUMPADZERO
    std::vector<int> volumeUpKeys;    // +, NUMPADPLUS
    std::vector<int> volumeDownKeys;  // -, NUMPADMINUS
    bool soundTrayEnabled = true;
    FlxSoundTray soundTray;

    // `source`: an asset id, a file path or a SoundData (see FlxSound::loadEmbedded).
    // Reuses the music object, which persists.
    void playMusic(const Dynamic& source, double volume = 1, bool looped = true);
    // A new sound in `list`, not playing unless autoPlay.
    Ref<FlxSound> load(const Dynamic& source = {}, double volume = 1, bool looped = false,
                       bool autoDestroy = false, bool autoPlay = false,
                       std::function<void()> onComplete = nullptr);
    // A one-shot: plays now and is destroyed when it ends.
    Ref<FlxSound> play(const Dynamic& source, double volume = 1, bool looped = false, bool autoDestroy = true,
                       std::function<void()> onComplete = nullptr);

    // Master volume 0..1 in steps the keys move by 0.1; applied in the mixer.
    double volume() const { return volume_; }
    void setVolume(double v);
    bool muted() const { return muted_; }
    void setMuted(bool m);
    void toggleMuted();
    // Unmutes, moves the volume and shows the tray.
    void changeVolume(double amount);
    // Shows the tray and stores "volume" and "mute" in FlxG::save (flushed); neither
    // happens while soundTrayEnabled is off.
    void showSoundTray(bool up = false);
    // Reads "volume" and "mute" back from FlxG::save where present. Also run by update()
    // whenever FlxG::save gets bound to another slot, since the game binds its main slot
    // only once its first state is created.
    void loadSavedPrefs();

    // Pauses / resumes the music and every sound of the list.
    void pause();
    void resume();
    // Destroys the music and the list's sounds, the persistent ones only when forced.
    void destroy(bool forceDestroy = false);
    // A state switch: everything not persistent is stopped and destroyed.
    void onStateSwitch() { destroy(false); }
    // The window lost / got back focus: what was playing pauses and resumes; what the
    // game had paused stays paused.
    void onFocusLost();
    void onFocus();

    // One frame: volume keys, the list, the mixer's clock, completions, fades, the tray.
    void update(double elapsed);
    // Draws the tray over everything (call after the cameras have drawn).
    void drawTray() const { soundTray.draw(); }

    Mixer& mixer() { return *mixer_; }
    // Hands the mixer to the audio device; false (silent, frame-driven) without one.
    bool openDevice();
    void closeDevice();
    bool deviceOpen() const;
    // Without a device: mix `elapsed` worth of frames in update().
    bool autoPull = true;

private:
    void applyMasterGain();

    Ref<Mixer> mixer_;
    Ref<Mixer> previousMixer_;  // current again when this front end goes
    std::unique_ptr<AudioDevice> device_;
    double volume_ = 1;
    bool muted_ = false;
    double pullCarry_ = 0;
    std::string prefsSlot_;  // the slot file the prefs were last read from
};

}  // namespace flx
