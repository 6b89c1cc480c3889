/*
 * Drives one libvlc video from the main thread and shows it as a bitmap. Joining the stage creates
 * the native record and two stage listeners; from then on a stage frame first turns the flags
 * raised on libvlc's threads into callbacks, then copies the newest picture if enough time has
 * passed. The first playing event completes the setup, so sizes, duration and the stored volume
 * are in place before onVideoReady runs. A start therefore needs the bitmap on the stage first,
 * and dispose ends its use for good.
 */
#include "cutscenes/vlc/VlcBitmap.hpp"

#include <algorithm>
#include <chrono>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "cutscenes/vlc/VideoStage.hpp"
#include "render/FlxRenderer.hpp"

std::function<std::int64_t()> VlcBitmap::getTimer = [] {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed, so the pacing in render()
    // stays even.
    return static_cast<std::int64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
};

VlcBitmap::VlcBitmap() {
    init();
}

VlcBitmap::~VlcBitmap() = default;

double VlcBitmap::set_width(double value) {
    _width = value;
    return value;
}

double VlcBitmap::set_height(double value) {
    _height = value;
    return value;
}

void VlcBitmap::init() {
    // Nothing to listen for yet: the stage calls onAddedToStage when the
    // bitmap joins it.
}

void VlcBitmap::onAddedToStage() {
    // A second join must not replace the record of a running video or add more listeners. The flag
    // is not cleared by dispose either, so a disposed bitmap gets no new record.
    if (onStage_) return;
    onStage_ = true;
    libvlc = std::make_unique<VlcNativePlayer>();
    VideoStage& stage = VideoStage::current();
    // Both listeners own a reference, so the bitmap stays alive while they are registered;
    // dispose() removes them.
    flx::Ref<VlcBitmap> self(this);
    resizeId_ = stage.addResizeListener([self] { self->onResize(); });
    enterFrameId_ = stage.addEnterFrameListener([self] { self->vLoop(); });
}

void VlcBitmap::onResize() {
    // Fills the stage height with a 16:9 picture whatever the video's own shape, replacing any
    // size set earlier: a height of 720 gives a width of about 1280.
    const double h = VideoStage::current().stageHeight();
    set_height(h);
    set_width(h * 1.7777777777777777);
}

void VlcBitmap::play(const std::optional<std::string>& source) {
    if (libvlc && !libvlc->released()) {
        // The record reads repeatCount while it builds the media, so it has to be set before the
        // start.
        libvlc->repeatCount = repeat;
        if (inWindow)
            libvlc->startInWindow(source ? &*source : nullptr, fullscreen);
        else if (source)
            libvlc->startInBitmap(*source);
        else if (libvlc->player)
            libvlc->api().play(libvlc->player);
        // No instance (libvlc or its plugins missing) or no media: libvlc
        // raises nothing, so the start ends with an error here, not never.
        if (source && !libvlc->player) {
            // A start drops the old player before it opens the new media, so a null player here
            // means that this start failed, not an earlier one.
            FLX_TRACE("libvlc could not open " << *source);
            playFailed();
        }
    }
    // Runs for a failed start too, and before any error is polled; it tells that play was called,
    // not that pictures are coming.
    call(onPlay);
}

// With a record the error waits in the flag for the next checkFlags(), so onError does not run
// inside play(). Without a record no poll would pick it up, so onError runs at once.
void VlcBitmap::playFailed() {
    if (libvlc)
        libvlc->errorFlag.store(1);
    else
        statusOnError();
}

void VlcBitmap::pause() {
    isPlaying = false;
    if (libvlc && libvlc->player) libvlc->api().pause(libvlc->player);
    call(onPause);
}

void VlcBitmap::resume() {
    // Set here because statusOnPlaying() ignores playing events once the setup is complete, and
    // render() copies nothing while this is false.
    isPlaying = true;
    if (libvlc && libvlc->player) libvlc->api().pause(libvlc->player);  // the same toggle
    call(onResume);
}

void VlcBitmap::stop() {
    isPlaying = false;
    if (libvlc && libvlc->player) libvlc->api().stop(libvlc->player);
    call(onStop);
}

// The position is libvlc's fraction of the whole, not a time: 0.5 is the middle. onSeek runs even
// when there is no player to move.
void VlcBitmap::seek(double position) {
    if (libvlc && libvlc->player) libvlc->api().setPosition(libvlc->player, static_cast<float>(position));
    call(onSeek);
}

void VlcBitmap::setVolume(double value) {
    if (ready()) libvlc->setVolume(static_cast<float>(value * 100));
}

double VlcBitmap::set_volume(double value) {
    // Before the video is ready this call does nothing, but volume_ keeps the value and
    // videoInitComplete() applies it later. A value of 0.5 reaches libvlc as 50.
    setVolume(value);
    volume_ = value;
    return value;
}

double VlcBitmap::getVolume() const {
    return ready() && libvlc->player ? libvlc->api().audioGetVolume(libvlc->player) : 0;
}

int VlcBitmap::getTime() const {
    return ready() ? static_cast<int>(libvlc->getTime()) : 0;
}

double VlcBitmap::getFPS() const {
    return ready() && libvlc->player ? libvlc->api().getFps(libvlc->player) : 0;
}

// The record is released but not destroyed, because a callback may call this while checkFlags()
// still holds a reference to it.
void VlcBitmap::dispose() {
    VideoStage& stage = VideoStage::current();
    stage.removeEnterFrameListener(enterFrameId_);
    stage.removeResizeListener(resizeId_);
    enterFrameId_ = resizeId_ = 0;
    // Stops the player and lets go of it, the instance and the frame buffers.
    if (libvlc) libvlc->release();
    isPlaying = false;
    texture = nullptr;
    // Callbacks often capture their owner, so clearing them lets go of those captures. One that is
    // running right now survives, since call() runs a copy.
    onVideoReady = onComplete = onPause = onPlay = onResume = onSeek = onStop = onBuffer = onProgress =
        onError = nullptr;
    isDisposed = true;
}

void VlcBitmap::vLoop() {
    flx::Ref<VlcBitmap> keep(this);  // a callback may drop the last other holder
    checkFlags();
    render();
}

namespace {
// Takes a raised flag (1 -> -1); false when it was not raised.
bool consume(std::atomic<std::int32_t>& flag) {
    // Test and reset are one atomic step, so an event raised by a libvlc thread in between is not
    // lost. Two equal events before a poll give one callback.
    std::int32_t expected = 1;
    return flag.compare_exchange_strong(expected, -1);
}
}  // namespace

// Flags are handled in this fixed order, not in the order the events came. A callback may dispose
// the bitmap, hence the test after each step.
void VlcBitmap::checkFlags() {
    if (isDisposed || !libvlc) return;
    VlcNativePlayer& n = *libvlc;
    if (consume(n.playingFlag)) statusOnPlaying();
    if (isDisposed) return;
    if (consume(n.pausedFlag)) statusOnPaused();
    if (isDisposed) return;
    if (consume(n.stoppedFlag)) statusOnStopped();
    if (isDisposed) return;
    if (consume(n.endReachedFlag)) statusOnEndReached();
    if (isDisposed) return;
    // The time is read but not taken, so once libvlc has reported one, onProgress runs on each
    // poll, changed or not; -1 means none yet.
    const std::int32_t t = n.timeValue.load();
    if (t != -1) statusOnTimeChanged(t);
    if (isDisposed) return;
    if (consume(n.errorFlag)) statusOnError();
    if (isDisposed) return;
    if (consume(n.seekableFlag)) statusOnSeekableChanged(1);
}

// The poll has no flag for opening or buffering, so this and statusOnBuffering() run only when
// called directly or by their registered names.
void VlcBitmap::statusOnOpening() {
    call(onOpening);
}

void VlcBitmap::statusOnBuffering() {
    FLX_TRACE("buffering");
    call(onBuffer);
}

void VlcBitmap::statusOnPlaying() {
    // Only the first playing event does the setup; those that follow a pause or a repeat must not
    // run onVideoReady again.
    if (initComplete) return;
    isPlaying = true;
    initComplete = true;
    videoInitComplete();
}

void VlcBitmap::statusOnPaused() {
    isPlaying = false;
    call(onPause);
}

void VlcBitmap::statusOnStopped() {
    isPlaying = false;
    call(onStop);
}

void VlcBitmap::statusOnEndReached() {
    isPlaying = false;
    call(onComplete);
}

void VlcBitmap::statusOnError() {
    FLX_TRACE("VLC ERROR - File not found?");
    call(onError);
}

void VlcBitmap::statusOnTimeChanged(int newTime) {
    time = newTime;
    call(onProgress);
}

void VlcBitmap::statusOnSeekableChanged(int) {
    call(onSeek);
}

void VlcBitmap::videoInitComplete() {
    if (libvlc && libvlc->player) {
        VlcApi& api = libvlc->api();
        unsigned w = 0, h = 0;
        api.videoSize(libvlc->player, w, h);
        videoWidth = static_cast<int>(w);
        videoHeight = static_cast<int>(h);
        if (libvlc->media) duration = static_cast<double>(api.mediaGetDuration(libvlc->media));
        length = static_cast<double>(api.getLength(libvlc->player));
    }
    texture = nullptr;
    texture2 = nullptr;
    ensureBitmapData();
    smoothing = true;
    // A size set before the video was ready wins over the video's own.
    set_width(_width ? *_width : videoWidth);
    set_height(_height ? *_height : videoHeight);
    if (libvlc && initComplete) libvlc->setVolume(static_cast<float>(volume_ * 100));
    initComplete = true;
    call(onVideoReady);
}

void VlcBitmap::ensureBitmapData() {
    if (!libvlc) return;
    // The size libvlc reports is known once its video output exists; until
    // then nothing is drawn.
    if ((videoWidth <= 0 || videoHeight <= 0) && libvlc->player) {
        unsigned w = 0, h = 0;
        if (libvlc->api().videoSize(libvlc->player, w, h)) {
            videoWidth = static_cast<int>(w);
            videoHeight = static_cast<int>(h);
        }
    }
    const VlcNativePlayer::FrameInfo info = libvlc->frameInfo();
    // No format has been negotiated yet, so the size is unknown; render() tries again on a later
    // frame.
    if (info.width == 0 || info.height == 0) return;
    // libvlc pads the frame (a 70 x 30 clip arrives as 80 x 34): show only the
    // picture, never more than the buffer holds.
    const int w =
        videoWidth > 0 ? std::min(videoWidth, static_cast<int>(info.width)) : static_cast<int>(info.width);
    const int h = videoHeight > 0 ? std::min(videoHeight, static_cast<int>(info.height))
                                  : static_cast<int>(info.height);
    if (bitmapData && bitmapData->width == w && bitmapData->height == h) return;
    // The renderer knows the texture by the bitmap's address, so it has to go before the old
    // bitmap does.
    if (bitmapData && flx::FlxG::renderer) flx::FlxG::renderer->releaseTexture(bitmapData.get());
    bitmapData = flx::BitmapData::create(w, h, 0x00000000);
    frameRect = flx::FlxRect{0, 0, static_cast<double>(w), static_cast<double>(h)};
    // Four bytes per pixel: a 70 x 30 picture gives 8400.
    frameSize = w * h * 4;
}

void VlcBitmap::render() {
    const std::int64_t t = getTimer();
    // With oldTime at 1000, a call at 1028 is skipped and one at 1029 goes on. The time is stored
    // even when nothing is copied below.
    if (t - oldTime <= 28) return;
    oldTime = t;
    if (!isPlaying || !initComplete || !libvlc || isDisposed) return;
    ensureBitmapData();
    if (!bitmapData) return;
    // Counts copies, not distinct pictures: the same finished frame is copied again if libvlc has
    // not delivered a newer one.
    if (libvlc->copyFrame(*bitmapData)) ++framesCopied_;
}

// The strings are the names dynamic code uses, so renaming a member must leave its string alone.
FLX_CLASS(VlcBitmap, void) {
    alias("vlc.VlcBitmap");
    field("videoWidth", &VlcBitmap::videoWidth);
    field("videoHeight", &VlcBitmap::videoHeight);
    field("repeat", &VlcBitmap::repeat);
    field("duration", &VlcBitmap::duration);
    field("length", &VlcBitmap::length);
    field("inWindow", &VlcBitmap::inWindow);
    field("fullscreen", &VlcBitmap::fullscreen);
    field("initComplete", &VlcBitmap::initComplete);
    field("volume", &VlcBitmap::get_volume, &VlcBitmap::set_volume);
    field("isPlaying", &VlcBitmap::isPlaying);
    field("isDisposed", &VlcBitmap::isDisposed);
    field("time", &VlcBitmap::time);
#define VLC_CALLBACK_FIELD(NAME) field(#NAME, &VlcBitmap::NAME)
    VLC_CALLBACK_FIELD(onVideoReady);
    VLC_CALLBACK_FIELD(onPlay);
    VLC_CALLBACK_FIELD(onStop);
    VLC_CALLBACK_FIELD(onPause);
    VLC_CALLBACK_FIELD(onResume);
    VLC_CALLBACK_FIELD(onSeek);
    VLC_CALLBACK_FIELD(onBuffer);
    VLC_CALLBACK_FIELD(onProgress);
    VLC_CALLBACK_FIELD(onOpening);
    VLC_CALLBACK_FIELD(onComplete);
    VLC_CALLBACK_FIELD(onError);
#undef VLC_CALLBACK_FIELD
    field("frameSize", &VlcBitmap::frameSize);
    // Exposed as a double, which holds millisecond counts exactly up to 2^53.
    field(
        "oldTime", [](VlcBitmap& b) { return static_cast<double>(b.oldTime); },
        [](VlcBitmap& b, double v) { b.oldTime = static_cast<std::int64_t>(v); });
    field("width", &VlcBitmap::get_width, &VlcBitmap::set_width);
    field("height", &VlcBitmap::get_height, &VlcBitmap::set_height);
    field("x", &VlcBitmap::x);
    field("y", &VlcBitmap::y);
    field("visible", &VlcBitmap::visible);
    field("smoothing", &VlcBitmap::smoothing);
    // The source defaults to null, which becomes an empty optional and so restarts the current
    // player instead of opening a new location.
    method("play",
           [](VlcBitmap& b, const flx::Dynamic& source) {
               b.play(source.isNull() ? std::nullopt : std::optional<std::string>(source.asString()));
           },
           {flx::Dynamic()});
    method("pause", &VlcBitmap::pause);
    method("resume", &VlcBitmap::resume);
    method("stop", &VlcBitmap::stop);
    method("seek", &VlcBitmap::seek);
    method("setVolume", &VlcBitmap::setVolume);
    method("getVolume", &VlcBitmap::getVolume);
    method("getTime", &VlcBitmap::getTime);
    method("getFPS", &VlcBitmap::getFPS);
    method("dispose", &VlcBitmap::dispose);
    method("statusOnOpening", &VlcBitmap::statusOnOpening);
    method("statusOnBuffering", &VlcBitmap::statusOnBuffering);
    method("statusOnPlaying", &VlcBitmap::statusOnPlaying);
    method("statusOnPaused", &VlcBitmap::statusOnPaused);
    method("statusOnStopped", &VlcBitmap::statusOnStopped);
    method("statusOnEndReached", &VlcBitmap::statusOnEndReached);
    method("statusOnError", &VlcBitmap::statusOnError);
    method("statusOnTimeChanged", &VlcBitmap::statusOnTimeChanged);
    method("statusOnSeekableChanged", &VlcBitmap::statusOnSeekableChanged);
    method("statusOnForward", &VlcBitmap::statusOnForward);
    method("statusOnBackward", &VlcBitmap::statusOnBackward);
    method("statusOnPositionChanged", &VlcBitmap::statusOnPositionChanged);
    constructor<>();
}
