/*
 * Ties the music, the sound list and the master volume to one mixer and moves them on once a
 * frame. update() keeps a fixed order: saved prefs, volume keys, sounds, mixer, finished sounds
 * and fades, tray. Volume and mute changes both end in applyMasterGain(), so the mixer's gain
 * follows volume_ and muted_. An open device pulls the mixer; without one update() does, if
 * autoPull is on.
 */
#include "sound/SoundFrontEnd.hpp"

#include <algorithm>
#include <cmath>

#include "core/FlxG.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "platform/AudioDevice.hpp"
#include "save/FlxSave.hpp"

namespace flx {
namespace {

void fillFromMixer(void* user, float* out, int frames) {
    static_cast<Mixer*>(user)->mix(out, frames);
}

}  // namespace

SoundFrontEnd::SoundFrontEnd()
    : list(make<FlxTypedGroup<FlxSound>>()),
      muteKeys{FlxKey::ZERO, FlxKey::NUMPADZERO},
      volumeUpKeys{FlxKey::PLUS, FlxKey::NUMPADPLUS},
      volumeDownKeys{FlxKey::MINUS, FlxKey::NUMPADMINUS},
      mixer_(make<Mixer>()),
      previousMixer_(Mixer::current()) {
    Mixer::setCurrent(mixer_);
    loadSavedPrefs();
}

SoundFrontEnd::~SoundFrontEnd() {
    // The device holds a bare pointer to the mixer, so it is closed before the sounds and the
    // mixer go.
    closeDevice();
    destroy(true);
    // Put back only if still current: a front end made later may have set its own mixer.
    if (Mixer::current() == mixer_) Mixer::setCurrent(previousMixer_);
}

bool SoundFrontEnd::openDevice() {
    if (device_) return true;
    auto dev = std::make_unique<AudioDevice>();
    mixer_->commit();
    // On failure device_ stays null, so update() goes on pulling the mixer and a later call can
    // try again.
    if (!dev->open(&fillFromMixer, mixer_.get())) return false;
    mixer_->setInterpolation(true);
    device_ = std::move(dev);
    return true;
}

void SoundFrontEnd::closeDevice() {
    if (!device_) return;
    device_->close();
    device_.reset();
    mixer_->setInterpolation(false);
}

bool SoundFrontEnd::deviceOpen() const {
    return device_ != nullptr;
}

void SoundFrontEnd::applyMasterGain() {
    mixer_->setMasterGain(muted_ ? 0.0f : float(volume_));
}

void SoundFrontEnd::setVolume(double v) {
    // std::clamp would let NaN through; infinities also become 0, not full volume.
    if (!std::isfinite(v)) v = 0;
    // Tenths, so that ten key presses land on exactly 0 or 1.
    volume_ = std::clamp(std::round(v * 10) / 10, 0.0, 1.0);
    applyMasterGain();
}

void SoundFrontEnd::setMuted(bool m) {
    muted_ = m;
    applyMasterGain();
}

void SoundFrontEnd::toggleMuted() {
    setMuted(!muted_);
    showSoundTray(true);
}

void SoundFrontEnd::changeVolume(double amount) {
    setMuted(false);
    // Rounding absorbs the float error: 0.3 - 0.1 gives 0.19999999999999998, stored as 0.2.
    setVolume(volume_ + amount);
    showSoundTray(amount > 0);
}

void SoundFrontEnd::showSoundTray(bool up) {
    if (!soundTrayEnabled) return;
    soundTray.show(up, volume_, muted_);
    if (FlxG::save) {
        FlxG::save->data.set("volume", volume_);
        FlxG::save->data.set("mute", muted_);
        FlxG::save->flush();
    }
}

void SoundFrontEnd::loadSavedPrefs() {
    if (!FlxG::save) return;
    // Noted even when the slot holds neither value, so update() does not read it again every
    // frame.
    prefsSlot_ = FlxG::save->file();
    Dynamic v = FlxG::save->data.get("volume");
    if (v.isNumber()) setVolume(v.asFloat());
    Dynamic m = FlxG::save->data.get("mute");
    if (m.isBool()) setMuted(m.asBool());
}

void SoundFrontEnd::playMusic(const Dynamic& source, double volume, bool looped) {
    if (!music) {
        music = make<FlxSound>();
    } else {
        music->stop();
    }
    music->loadEmbedded(source, looped);
    music->setVolume(volume);
    music->persist = true;
    music->play();
}

Ref<FlxSound> SoundFrontEnd::load(const Dynamic& source, double volume, bool looped, bool autoDestroy,
                                  bool autoPlay, std::function<void()> onComplete) {
    Ref<FlxSound> s = make<FlxSound>();
    // With a null source the sound joins the list unloaded, and looped, autoDestroy and onComplete
    // go unused.
    if (!source.isNull()) s->loadEmbedded(source, looped, autoDestroy, std::move(onComplete));
    s->setVolume(volume);
    list->add(s);
    if (autoPlay) s->play();
    return s;
}

Ref<FlxSound> SoundFrontEnd::play(const Dynamic& source, double volume, bool looped, bool autoDestroy,
                                  std::function<void()> onComplete) {
    return load(source, volume, looped, autoDestroy, true, std::move(onComplete));
}

void SoundFrontEnd::pause() {
    if (music && music->exists && music->active) music->pause();
    for (auto& s : list->members)
        if (s && s->exists && s->active) s->pause();
}

void SoundFrontEnd::resume() {
    if (music && music->exists) music->resume();
    for (auto& s : list->members)
        if (s && s->exists) s->resume();
}

void SoundFrontEnd::onFocusLost() {
    if (music && music->exists) music->onFocusLost();
    for (auto& s : list->members)
        if (s && s->exists) s->onFocusLost();
}

void SoundFrontEnd::onFocus() {
    if (music && music->exists) music->onFocus();
    for (auto& s : list->members)
        if (s && s->exists) s->onFocus();
}

void SoundFrontEnd::destroy(bool forceDestroy) {
    if (music && (forceDestroy || !music->persist)) {
        music->destroy();
        music = nullptr;
    }
    // Walks a copy, since remove() changes the list's own members.
    std::vector<Ref<FlxSound>> members = list->members;
    for (auto& s : members) {
        if (s && (forceDestroy || !s->persist)) {
            s->destroy();
            list->remove(s, true);
        }
    }
}

void SoundFrontEnd::update(double elapsed) {
    // Before the keys, so that a key press steps from the new slot's volume.
    if (FlxG::save && FlxG::save->file() != prefsSlot_) loadSavedPrefs();
    if (FlxG::keys && FlxG::keys->enabled) {
        if (FlxG::keys->anyJustReleased(muteKeys)) {
            toggleMuted();
        } else if (FlxG::keys->anyJustReleased(volumeUpKeys)) {
            changeVolume(0.1);
        } else if (FlxG::keys->anyJustReleased(volumeDownKeys)) {
            changeVolume(-0.1);
        }
    }

    if (music && music->active) music->update(elapsed);
    if (list->active) list->update(elapsed);

    mixer_->commit();
    if (!device_ && autoPull && elapsed > 0) {
        // The fraction of a frame is carried over: at 44100 Hz, 0.0125 s is 551.25 frames, so
        // three updates pull 551 and the fourth 552.
        double want = elapsed * Mixer::SAMPLE_RATE + pullCarry_;
        auto frames = std::int64_t(std::floor(want));
        pullCarry_ = want - double(frames);
        while (frames > 0) {
            // Capped so the count fits an int: 60 s, or 2646000 frames, goes as 1048576, 1048576
            // and 548848.
            int n = int(std::min<std::int64_t>(frames, 1 << 20));
            mixer_->pull(n);
            frames -= n;
        }
    }
    // After the pull, so that sounds ending within this frame's audio can be reported in the same
    // update.
    FlxSound::dispatchEvents(*mixer_);
    FlxSound::advanceFades(elapsed);
    // Commits what the callbacks and fades changed, rather than leaving it to the next update.
    mixer_->commit();

    // One-shots that ended are gone for good: drop them so the list does not grow.
    std::vector<Ref<FlxSound>> members = list->members;
    for (auto& s : members)
        if (s && s->destroyed()) list->remove(s, true);
    soundTray.update(elapsed);
}

}  // namespace flx
