#pragma once
// The sound output: one SDL audio device, 44.1 kHz stereo, whose callback asks a fill
// function for interleaved float frames. What fills it (our mixer) lives in sound/; this
// file only knows the function.
#include <cstdint>
#include <string>

namespace flx {

class AudioDevice {
public:
    // Runs on the device's thread: write `frames` interleaved stereo frames to `out`.
    using FillFn = void (*)(void* user, float* out, int frames);

    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output and starts pulling. False (with a trace) when there is no
    // usable device; the game then runs silent. `bufferFrames` is the device buffer size.
    bool open(FillFn fill, void* user, int bufferFrames = 512);
    void close();
    bool isOpen() const { return device_ != 0; }
    // What the device actually runs at (SDL converts to it when it differs from ours).
    int bufferFrames() const { return bufferFrames_; }
    const std::string& driverName() const { return driver_; }

private:
    static void callback(void* self, std::uint8_t* stream, int len);

    std::uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    FillFn fill_ = nullptr;
    void* user_ = nullptr;
    int bufferFrames_ = 0;
    std::string driver_;
};

}  // namespace flx
