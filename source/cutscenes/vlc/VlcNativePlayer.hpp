#pragma once
// The native half of the video bitmap: one libvlc instance, the media and
// player of the current video, two RV32 frame buffers under one mutex, and the
// status flags libvlc's threads raise.
//
// Threads: libvlc's decoder calls onVideoFormat / onLockFrame / onUnlockFrame
// and its event thread onPlayerEvent. Those only store into the atomics below
// or swap the buffers while holding frameMutex: the decoder writes a picture
// into the buffer the lock handed out without the mutex, while the main thread
// copies the other one, the last picture finished. Everything else runs on the
// main thread, which consumes the flags and copies frames once per frame.
//
// Flag protocol: 0 before the first event, 1 once libvlc raised it, -1 once the
// main thread handled it. libvlc's side only ever writes 1.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cutscenes/vlc/VlcApi.hpp"

namespace flx {
class BitmapData;
}

class VlcNativePlayer {
public:
    // libvlc event types the player listens to, in the order they are attached.
    static constexpr int MediaPlayerPlaying = 260;
    static constexpr int MediaPlayerPaused = 261;
    static constexpr int MediaPlayerStopped = 262;
    static constexpr int MediaPlayerEndReached = 265;
    static constexpr int MediaPlayerEncounteredError = 266;
    static constexpr int MediaPlayerTimeChanged = 267;
    static constexpr int MediaPlayerSeekableChanged = 269;
    static const int ATTACHED_EVENTS[7];

    // A format is refused (no video output) when a side is 0 or above
    // MAX_FRAME_SIDE, or a buffer would exceed MAX_FRAME_BYTES.
    static constexpr std::size_t MAX_FRAME_SIDE = 8192;
    static constexpr std::size_t MAX_FRAME_BYTES = std::size_t(64) << 20;

    // Arguments every instance gets, then extraArguments (tests add an audio
    // output that needs no device).
    static const std::vector<std::string>& baseArguments();
    static std::vector<std::string> extraArguments;

    explicit VlcNativePlayer(VlcApi& api = *VlcApi::current);
    ~VlcNativePlayer();
    VlcNativePlayer(const VlcNativePlayer&) = delete;
    VlcNativePlayer& operator=(const VlcNativePlayer&) = delete;

    std::atomic<std::int32_t> playingFlag{0};
    std::atomic<std::int32_t> pausedFlag{0};
    std::atomic<std::int32_t> stoppedFlag{0};
    std::atomic<std::int32_t> endReachedFlag{0};
    std::atomic<std::int32_t> timeValue{0};
    std::atomic<std::int32_t> errorFlag{0};
    std::atomic<std::int32_t> seekableFlag{0};
    // Set once libvlc opened a video output this record accepted, for the
    // current start: a file that reaches its end without one held no picture
    // to show (not a video, cut before its first frame, too large a picture).
    std::atomic<bool> videoOpened{false};

    libvlc_instance_t* instance = nullptr;
    libvlc_media_t* media = nullptr;
    libvlc_media_player_t* player = nullptr;
    libvlc_event_manager_t* eventManager = nullptr;
    std::int32_t repeatCount = 0;

    VlcApi& api() const { return api_; }

    // Prints the location, makes the media and its player (releasing the
    // previous ones) and adds the media options.
    void setPath(const std::string& location);
    void attachEvents();
    // 0..100 scale, capped at 100 (no lower bound); nothing without a player.
    void setVolume(float value);
    // Milliseconds; 0 without a player.
    std::int64_t getTime() const;

    // The start into the frame buffers: path, callbacks, events, play, silent.
    void startInBitmap(const std::string& location);
    // The start into libvlc's own window (no frame callbacks).
    void startInWindow(const std::string* location, bool fullscreen);

    // Stops and lets go of player, instance and buffers; later calls do nothing.
    void release();
    bool released() const { return released_; }

    // --- frames (main thread) ---------------------------------------------------
    struct FrameInfo {
        unsigned width = 0, height = 0, pitch = 0;  // as negotiated; 0 before a format
        bool hasPicture = false;                    // a picture was written since
    };
    FrameInfo frameInfo() const;
    // Copies the newest finished picture (the buffer the last unlock gave back) into dst,
    // as many rows and columns as both hold, BGRA to RGBA with alpha opaque.
    // False when there is no picture to copy.
    bool copyFrame(flx::BitmapData& dst) const;
    // Which buffer the next lock hands out (false: frameBuffer2).
    bool flip() const;
    // Start of the buffer the last lock handed out, for tests: null before a format.
    const std::uint8_t* lastLockedBuffer() const;
    const std::uint8_t* frameBuffer1() const;
    const std::uint8_t* frameBuffer2() const;

    // --- libvlc's callbacks (its threads) ----------------------------------------
    static unsigned onVideoFormat(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                  unsigned* pitches, unsigned* lines);
    static void onVideoCleanup(void* opaque);
    static void* onLockFrame(void* opaque, void** planes);
    static void onUnlockFrame(void* opaque, void* picture, void* const* planes);
    static void onDisplayFrame(void* opaque, void* picture);
    static void onPlayerEvent(const libvlc_event_t* event, void* userData);
    // What onPlayerEvent does with an event's type and new time.
    void handleEvent(int type, std::int64_t newTime);

private:
    void releasePlayer();

    VlcApi& api_;
    mutable std::mutex frameMutex_;
    std::unique_ptr<std::uint8_t[]> frameBuffer1_;
    std::unique_ptr<std::uint8_t[]> frameBuffer2_;
    bool flip_ = false;
    unsigned frameWidth_ = 0, frameHeight_ = 0, framePitch_ = 0;
    bool hasPicture_ = false;
    const std::uint8_t* writing_ = nullptr;  // handed to the decoder by the last lock
    const std::uint8_t* ready_ = nullptr;    // the last picture finished
    bool eventsAttached_ = false;
    bool released_ = false;
};
