/*
 * Opens one SDL output device and forwards its requests for sound to the caller's fill function.
 * open() stores the function, opens the device and unpauses it; from then on callback() runs on
 * SDL's audio thread until close().
 */
#include "platform/AudioDevice.hpp"

#include <SDL.h>

#include <cstring>

#include "core/Trace.hpp"

namespace flx {

AudioDevice::~AudioDevice() {
    close();
}

bool AudioDevice::open(FillFn fill, void* user, int bufferFrames) {
    close();
    // If audio was already started elsewhere, ownsSubsystem_ stays false and close() leaves it
    // running.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            FLX_TRACE("no audio: " << SDL_GetError());
            return false;
        }
        ownsSubsystem_ = true;
    }
    // Set before the device exists, because the callback reads both from another thread.
    fill_ = fill;
    user_ = user;
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = CHANNELS;
    want.samples = Uint16(bufferFrames);
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Rate, format and channels stay ours (SDL converts); only the buffer size may change.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        FLX_TRACE("no audio device: " << SDL_GetError());
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    bufferFrames_ = have.samples;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    // SDL opens devices paused; no sound is requested until this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
    }
}

void AudioDevice::callback(void* self, std::uint8_t* stream, int len) {
    auto* d = static_cast<AudioDevice*>(self);
    // len is in bytes: 4096 bytes / (4 bytes × 2 channels) = 512 frames.
    int frames = len / int(sizeof(float) * CHANNELS);
    if (d->fill_) {
        d->fill_(d->user_, reinterpret_cast<float*>(stream), frames);
    } else {
        std::memset(stream, 0, std::size_t(len));
    }
}

}  // namespace flx
