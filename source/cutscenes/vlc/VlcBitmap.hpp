#pragma once
// A picture on the video stage that shows a video decoded by libvlc.
//
// Its native record (VlcNativePlayer) decodes on libvlc's threads; the bitmap
// lives on the main thread: once per frame ("enterFrame") it turns the
// record's flags into its callbacks and copies the newest frame into its
// bitmap data, at most once every 29 ms.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assets/BitmapData.hpp"
#include "core/Dynamic.hpp"
#include "core/FlxPoint.hpp"
#include "core/Object.hpp"
#include "cutscenes/vlc/VlcNativePlayer.hpp"

class VlcBitmap : public flx::Object {
public:
    using Callback = std::function<void()>;

    // The millisecond timer the frame copies are paced by (tests replace it).
    static std::function<std::int64_t()> getTimer;

    VlcBitmap();
    ~VlcBitmap() override;

    int videoWidth = 0;
    int videoHeight = 0;
    int repeat = 0;
    double duration = 0;  // ms, of the media
    double length = 0;    // ms, of the played item
    bool inWindow = false;
    bool fullscreen = false;
    bool initComplete = false;
    bool isPlaying = false;
    bool isDisposed = false;
    int time = 0;  // ms, the last play time libvlc reported

    Callback onVideoReady, onPlay, onStop, onPause, onResume, onSeek, onBuffer, onProgress, onOpening,
        onComplete, onError;

    std::unique_ptr<VlcNativePlayer> libvlc;
    int frameSize = 0;
    flx::FlxRect frameRect;
    std::int64_t oldTime = 0;
    std::optional<double> _width, _height;
    flx::Ref<flx::BitmapData> texture, texture2;

    // Display-object side.
    flx::Ref<flx::BitmapData> bitmapData;  // null until the first frame's size is known
    double x = 0, y = 0;
    bool visible = true;
    bool smoothing = true;
    bool onStage() const { return onStage_; }

    double get_width() const { return _width.value_or(0); }
    double set_width(double value);
    double get_height() const { return _height.value_or(0); }
    double set_height(double value);
    double get_volume() const { return volume_; }
    double set_volume(double value);

    void init();
    void onAddedToStage();
    void onResize();
    void play(const std::optional<std::string>& source = std::nullopt);
    // Ends the start with an error on the next poll, as libvlc would for a
    // location it cannot open (a refused location never reaches libvlc).
    void playFailed();
    void pause();
    void resume();
    void stop();
    void seek(double position);
    void setVolume(double value);
    double getVolume() const;
    int getTime() const;
    double getFPS() const;
    // Stops the video and drops the poll, the callbacks and libvlc's player and instance.
    void dispose();

    void vLoop();
    void checkFlags();
    void render();
    void videoInitComplete();

    void statusOnOpening();
    void statusOnBuffering();
    void statusOnPlaying();
    void statusOnPaused();
    void statusOnStopped();
    void statusOnEndReached();
    void statusOnError();
    void statusOnTimeChanged(int newTime);
    void statusOnSeekableChanged(int newSeekable);
    void statusOnForward() {}
    void statusOnBackward() {}
    void statusOnPositionChanged() {}
    void onDisplay() {}

    // libvlc opened a video output for the current start (bitmap mode only).
    bool videoOpened() const { return libvlc && libvlc->videoOpened.load(); }

    // Frames copied so far (tests and the frame gate).
    int framesCopied() const { return framesCopied_; }

private:
    static void call(const Callback& cb) {
        if (cb) {
            Callback keep = cb;  // the callback may clear itself
            keep();
        }
    }
    bool ready() const { return libvlc && initComplete; }
    // Makes the bitmap data once libvlc's negotiated frame size is known.
    void ensureBitmapData();

    double volume_ = 1.0;
    bool onStage_ = false;
    int enterFrameId_ = 0;
    int resizeId_ = 0;
    int framesCopied_ = 0;
};
