/*
 * Owns one libvlc instance with at most one player, and carries its pictures and events from
 * libvlc's threads to the main thread. A start replaces the player, registers the callbacks with
 * this record as their user data, and then plays. Pictures are written into two alternating
 * buffers whose bookkeeping is guarded by frameMutex_, and copyFrame() reads the last finished
 * one. Events only raise atomic flags, which the main thread polls. A player must be stopped
 * before the buffers or the record go away, as its threads use both.
 */
#include "cutscenes/vlc/VlcNativePlayer.hpp"

#include <vlc/vlc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "assets/BitmapData.hpp"

// The same list serves attaching and detaching, so the two always match. A new event also needs a
// case in handleEvent(), or it is dropped there.
const int VlcNativePlayer::ATTACHED_EVENTS[7] = {
    MediaPlayerPlaying,    MediaPlayerTimeChanged,      MediaPlayerPaused,         MediaPlayerStopped,
    MediaPlayerEndReached, MediaPlayerEncounteredError, MediaPlayerSeekableChanged};

// The numbers are passed to libvlc as plain ints and compared with the types it sends back, so a
// mismatch must stop the build.
static_assert(VlcNativePlayer::MediaPlayerPlaying == libvlc_MediaPlayerPlaying);
static_assert(VlcNativePlayer::MediaPlayerPaused == libvlc_MediaPlayerPaused);
static_assert(VlcNativePlayer::MediaPlayerStopped == libvlc_MediaPlayerStopped);
static_assert(VlcNativePlayer::MediaPlayerEndReached == libvlc_MediaPlayerEndReached);
static_assert(VlcNativePlayer::MediaPlayerEncounteredError == libvlc_MediaPlayerEncounteredError);
static_assert(VlcNativePlayer::MediaPlayerTimeChanged == libvlc_MediaPlayerTimeChanged);
static_assert(VlcNativePlayer::MediaPlayerSeekableChanged == libvlc_MediaPlayerSeekableChanged);

std::vector<std::string> VlcNativePlayer::extraArguments;

const std::vector<std::string>& VlcNativePlayer::baseArguments() {
    // --no-lua: VLC's Lua plugin would bind to LuaJIT's symbols in this process.
    // --no-video-title-show: VLC would otherwise paint the file name into the frames.
    static const std::vector<std::string> args = {"--no-lua", "--quiet", "--no-video-title-show"};
    return args;
}

VlcNativePlayer::VlcNativePlayer(VlcApi& api) : api_(api) {
    std::vector<std::string> args = baseArguments();
    args.insert(args.end(), extraArguments.begin(), extraArguments.end());
    std::vector<const char*> argv;
    // The pointers are taken only once args is complete; adding strings later could move them and
    // leave argv dangling.
    for (const std::string& a : args) argv.push_back(a.c_str());
    instance = api_.newInstance(static_cast<int>(argv.size()), argv.data());
}

VlcNativePlayer::~VlcNativePlayer() {
    release();
}

void VlcNativePlayer::releasePlayer() {
    if (!player) return;
    // Stopping joins libvlc's threads for this player, so no callback into this
    // record runs once it returns.
    api_.stop(player);
    // Detaching uses the same callback and user data as attachEvents(), and needs the player
    // alive, since the event manager belongs to it.
    if (eventsAttached_ && eventManager)
        for (int type : ATTACHED_EVENTS)
            api_.eventDetach(eventManager, type, &VlcNativePlayer::onPlayerEvent, this);
    eventsAttached_ = false;
    api_.playerRelease(player);
    player = nullptr;
    media = nullptr;  // only the player held it
    eventManager = nullptr;
}

void VlcNativePlayer::release() {
    if (released_) return;
    // Set first, so the destructor's call after an explicit release does nothing, and setPath()
    // opens nothing more.
    released_ = true;
    releasePlayer();
    if (instance) api_.releaseInstance(instance);
    instance = nullptr;
    // Taken only after the player has stopped. Holding it during the stop could deadlock: the stop
    // waits for libvlc's threads, and those may be waiting for this mutex in a frame callback.
    std::lock_guard<std::mutex> lock(frameMutex_);
    frameBuffer1_.reset();
    frameBuffer2_.reset();
    frameWidth_ = frameHeight_ = framePitch_ = 0;
    hasPicture_ = false;
    writing_ = ready_ = nullptr;
}

void VlcNativePlayer::setPath(const std::string& location) {
    std::cout << "settin' path: " << location << std::endl;
    if (released_ || !instance) return;
    // The old player goes before the new media is opened, so after any failure below player is
    // null and callers can test just that.
    releasePlayer();
    media = api_.mediaNewLocation(instance, location.c_str());
    if (!media) return;
    player = api_.playerNewFromMedia(media);
    // Blocks the calling thread until libvlc has parsed the media. It uses our own reference, so
    // it has to come before the release below.
    api_.mediaParse(media);
    // The player holds its own reference; the handle stays usable through it.
    api_.mediaRelease(media);
    if (!player) {
        // Without a player nothing keeps the media alive, so the handle must not be kept.
        media = nullptr;
        return;
    }
    static const char* const options[] = {":hwdec=vaapi",     ":ffmpeg-hw",        ":avcodec-hw=dxva2.lo",
                                          ":avcodec-hw=any",  ":avcodec-hw=dxva2", "--avcodec-hw=dxva2",
                                          ":avcodec-hw=vaapi"};
    for (const char* o : options) api_.mediaAddOption(media, o);
    // Repeating is fixed per media: a repeatCount of 2 adds "input-repeat=2", and a later change
    // counts only from the next setPath().
    api_.mediaAddOption(media, ("input-repeat=" + std::to_string(repeatCount)).c_str());
}

void VlcNativePlayer::attachEvents() {
    // Starting the same player again must not register the callbacks twice, or libvlc would report
    // each event twice.
    if (!eventManager || eventsAttached_) return;
    for (int type : ATTACHED_EVENTS)
        api_.eventAttach(eventManager, type, &VlcNativePlayer::onPlayerEvent, this);
    eventsAttached_ = true;
}

void VlcNativePlayer::setVolume(float value) {
    // Only the upper end is limited, and the cast drops fractions: 150 becomes 100 and 12.7
    // becomes 12.
    value = std::min(100.0f, value);
    if (!player) return;
    const int result = api_.audioSetVolume(player, static_cast<int>(value));
    if (result != 0) std::cout << "there was an error with volume: " << result << std::endl;
}

std::int64_t VlcNativePlayer::getTime() const {
    return player ? api_.getTime(player) : 0;
}

void VlcNativePlayer::startInBitmap(const std::string& location) {
    setPath(location);
    if (!player) return;
    {
        // setPath() has stopped the old player, so no thread still writes into these buffers.
        // Clearing them keeps the last picture of the previous video from being copied into the
        // new one.
        std::lock_guard<std::mutex> lock(frameMutex_);
        frameBuffer1_.reset();
        frameBuffer2_.reset();
        frameWidth_ = frameHeight_ = framePitch_ = 0;
        hasPicture_ = false;
        writing_ = ready_ = nullptr;
    }
    videoOpened.store(false);
    // The callbacks have to be in place before play(), as libvlc chooses its video output when
    // playback starts.
    api_.setFormatCallbacks(player, &VlcNativePlayer::onVideoFormat, &VlcNativePlayer::onVideoCleanup);
    api_.setCallbacks(player, &VlcNativePlayer::onLockFrame, &VlcNativePlayer::onUnlockFrame,
                      &VlcNativePlayer::onDisplayFrame, this);
    eventManager = api_.eventManager(player);
    attachEvents();
    api_.play(player);
    // Starts silent; VlcBitmap::videoInitComplete() sets the stored volume once playback is
    // reported.
    api_.audioSetVolume(player, 0);
}

void VlcNativePlayer::startInWindow(const std::string* location, bool fullscreen) {
    // A null location plays the present player again. A player fresh from setPath() has no frame
    // callbacks, so libvlc opens its own window and the buffers stay empty.
    if (location) setPath(*location);
    if (!player) return;
    eventManager = api_.eventManager(player);
    attachEvents();
    api_.play(player);
    api_.setFullscreen(player, fullscreen);
}

// --- frames ---------------------------------------------------------------------

VlcNativePlayer::FrameInfo VlcNativePlayer::frameInfo() const {
    // One lock for all four values, so size, pitch and picture flag belong to the same format.
    std::lock_guard<std::mutex> lock(frameMutex_);
    return {frameWidth_, frameHeight_, framePitch_, hasPicture_};
}

bool VlcNativePlayer::flip() const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    return flip_;
}

const std::uint8_t* VlcNativePlayer::lastLockedBuffer() const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    return flip_ ? frameBuffer2_.get() : frameBuffer1_.get();
}
const std::uint8_t* VlcNativePlayer::frameBuffer1() const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    return frameBuffer1_.get();
}
const std::uint8_t* VlcNativePlayer::frameBuffer2() const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    return frameBuffer2_.get();
}

// Copies the part that both sizes share and returns false when no picture is finished. The lock is
// held throughout, so libvlc's thread cannot swap or replace the buffers meanwhile, but it waits
// for the copy at its next frame.
bool VlcNativePlayer::copyFrame(flx::BitmapData& dst) const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    const std::uint8_t* src = ready_;
    if (!src || !hasPicture_ || dst.width <= 0 || dst.height <= 0) return false;
    const std::size_t cols = std::min<std::size_t>(static_cast<std::size_t>(dst.width), frameWidth_);
    const std::size_t rows = std::min<std::size_t>(static_cast<std::size_t>(dst.height), frameHeight_);
    const std::size_t dstPitch = static_cast<std::size_t>(dst.width) * 4;
    const std::span<std::uint8_t> pixels = dst.mutablePixels();
    if (pixels.size() < dstPitch * static_cast<std::size_t>(dst.height)) return false;
    for (std::size_t y = 0; y < rows; ++y) {
        // The two pitches differ when the frame is padded: with 80 x 34 shown as 70 x 30, row 2
        // starts at byte 640 in the source and 560 in the target.
        const std::uint8_t* s = src + y * framePitch_;
        std::uint8_t* d = pixels.data() + y * dstPitch;
        for (std::size_t x = 0; x < cols; ++x, s += 4, d += 4) {
            // RV32 stores blue, green, red, padding, and the bitmap takes red first: 10, 20, 30, 0
            // becomes 30, 20, 10, 255.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 0xFF;  // RV32's fourth byte is padding, not coverage
        }
    }
    dst.touch();
    return true;
}

// --- libvlc's callbacks ------------------------------------------------------------

unsigned VlcNativePlayer::onVideoFormat(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                        unsigned* pitches, unsigned* lines) {
    auto* self = static_cast<VlcNativePlayer*>(*opaque);
    const std::size_t w = *width, h = *height;
    // Returning 0 refuses the format. The sides are checked before the product, so the byte count
    // is only computed for bounded sizes.
    if (w == 0 || h == 0 || w > MAX_FRAME_SIDE || h > MAX_FRAME_SIDE || w * h * 4 > MAX_FRAME_BYTES) return 0;
    std::memcpy(chroma, "RV32", 4);
    // Width and height are left as libvlc proposed them. An 80 x 34 frame has a pitch of 320, 34
    // lines and 10880 bytes in each buffer.
    pitches[0] = static_cast<unsigned>(w * 4);
    lines[0] = static_cast<unsigned>(h);
    const std::size_t bytes = w * h * 4;
    std::lock_guard<std::mutex> lock(self->frameMutex_);
    self->frameBuffer1_ = std::make_unique<std::uint8_t[]>(bytes);
    self->frameBuffer2_ = std::make_unique<std::uint8_t[]>(bytes);
    self->frameWidth_ = static_cast<unsigned>(w);
    self->frameHeight_ = static_cast<unsigned>(h);
    self->framePitch_ = static_cast<unsigned>(w * 4);
    self->hasPicture_ = false;
    // Both pointed into the buffers just replaced; copyFrame() finds no picture until the next
    // unlock.
    self->writing_ = self->ready_ = nullptr;
    self->videoOpened.store(true);
    // libvlc is told of one picture; the switch between two buffers happens in onLockFrame().
    return 1;
}

// The buffers are kept, so the last picture can still be copied after the video output closes.
void VlcNativePlayer::onVideoCleanup(void*) {}

void* VlcNativePlayer::onLockFrame(void* opaque, void** planes) {
    auto* self = static_cast<VlcNativePlayer*>(opaque);
    // The buffers alternate, so the one handed out is never the finished
    // picture the main thread may be copying.
    std::lock_guard<std::mutex> lock(self->frameMutex_);
    // With flip_ false this hands out buffer 2 and flip_ turns true, so the next frame gets buffer
    // 1. lastLockedBuffer() depends on this order.
    planes[0] = self->flip_ ? self->frameBuffer1_.get() : self->frameBuffer2_.get();
    self->writing_ = static_cast<const std::uint8_t*>(planes[0]);
    self->flip_ = !self->flip_;
    return nullptr;
}

void VlcNativePlayer::onUnlockFrame(void* opaque, void*, void* const*) {
    auto* self = static_cast<VlcNativePlayer*>(opaque);
    std::lock_guard<std::mutex> lock(self->frameMutex_);
    // The picture is published only now that libvlc has finished writing it; until then
    // copyFrame() keeps using the previous one.
    self->ready_ = self->writing_;
    self->hasPicture_ = self->ready_ != nullptr;
}

void VlcNativePlayer::onDisplayFrame(void*, void*) {}

void VlcNativePlayer::onPlayerEvent(const libvlc_event_t* event, void* userData) {
    if (!event || !userData) return;
    // The event data is a union, so new_time may be read only for this event type.
    const std::int64_t newTime = event->type == libvlc_MediaPlayerTimeChanged
                                     ? static_cast<std::int64_t>(event->u.media_player_time_changed.new_time)
                                     : 0;
    static_cast<VlcNativePlayer*>(userData)->handleEvent(event->type, newTime);
}

// Runs on libvlc's threads and therefore only stores values: calling back into libvlc from an
// event handler can deadlock.
void VlcNativePlayer::handleEvent(int type, std::int64_t newTime) {
    switch (type) {
        case MediaPlayerPlaying:
            playingFlag.store(1);
            break;
        case MediaPlayerPaused:
            pausedFlag.store(1);
            break;
        case MediaPlayerStopped:
            stoppedFlag.store(1);
            break;
        case MediaPlayerEndReached:
            endReachedFlag.store(1);
            break;
        case MediaPlayerEncounteredError:
            errorFlag.store(1);
            break;
        case MediaPlayerTimeChanged:
            // Keeps the low 32 bits, enough for about 24.8 days of milliseconds before the value
            // turns negative.
            timeValue.store(static_cast<std::int32_t>(static_cast<std::uint32_t>(newTime)));
            break;
        case MediaPlayerSeekableChanged:
            seekableFlag.store(1);
            break;
        default:
            break;
    }
}
