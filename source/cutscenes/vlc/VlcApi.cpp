/*
 * Forwards the video glue's calls to the libvlc functions behind them and holds no state of its
 * own, so handles, ownership and error codes pass through as libvlc gives them. A few calls adapt
 * their arguments or result: event types arrive as int and are cast back, the fullscreen bool
 * becomes 1 or 0, and the picture size query folds its checks into one bool. The single forwarding
 * object is built on first use, and `current` points to it until something replaces it.
 */
#include "cutscenes/vlc/VlcApi.hpp"

#include <vlc/vlc.h>

libvlc_instance_t* VlcApi::newInstance(int argc, const char* const* argv) {
    return libvlc_new(argc, argv);
}
void VlcApi::releaseInstance(libvlc_instance_t* instance) {
    libvlc_release(instance);
}

libvlc_media_t* VlcApi::mediaNewLocation(libvlc_instance_t* instance, const char* location) {
    return libvlc_media_new_location(instance, location);
}
void VlcApi::mediaParse(libvlc_media_t* media) {
    // The synchronous parse of libvlc 3 (deprecated there, still the one that waits).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    libvlc_media_parse(media);
#pragma GCC diagnostic pop
}
void VlcApi::mediaRelease(libvlc_media_t* media) {
    libvlc_media_release(media);
}
void VlcApi::mediaAddOption(libvlc_media_t* media, const char* option) {
    libvlc_media_add_option(media, option);
}
std::int64_t VlcApi::mediaGetDuration(libvlc_media_t* media) {
    return libvlc_media_get_duration(media);
}

libvlc_media_player_t* VlcApi::playerNewFromMedia(libvlc_media_t* media) {
    return libvlc_media_player_new_from_media(media);
}
void VlcApi::playerRelease(libvlc_media_player_t* player) {
    libvlc_media_player_release(player);
}
void VlcApi::setFormatCallbacks(libvlc_media_player_t* player, FormatCb format, CleanupCb cleanup) {
    libvlc_video_set_format_callbacks(player, format, cleanup);
}
void VlcApi::setCallbacks(libvlc_media_player_t* player, LockCb lock, UnlockCb unlock, DisplayCb display,
                          void* opaque) {
    libvlc_video_set_callbacks(player, lock, unlock, display, opaque);
}
libvlc_event_manager_t* VlcApi::eventManager(libvlc_media_player_t* player) {
    return libvlc_media_player_event_manager(player);
}
// The type must carry libvlc's own event number, since it is only cast here. Detaching has to
// repeat the same type, callback and user data, because libvlc finds the registration by those.
int VlcApi::eventAttach(libvlc_event_manager_t* manager, int type, EventCb callback, void* userData) {
    return libvlc_event_attach(manager, static_cast<libvlc_event_type_t>(type), callback, userData);
}
void VlcApi::eventDetach(libvlc_event_manager_t* manager, int type, EventCb callback, void* userData) {
    libvlc_event_detach(manager, static_cast<libvlc_event_type_t>(type), callback, userData);
}

int VlcApi::play(libvlc_media_player_t* player) {
    return libvlc_media_player_play(player);
}
// A toggle in libvlc: on a paused player it plays again, which VlcBitmap::resume relies on.
void VlcApi::pause(libvlc_media_player_t* player) {
    libvlc_media_player_pause(player);
}
void VlcApi::stop(libvlc_media_player_t* player) {
    libvlc_media_player_stop(player);
}
void VlcApi::setPosition(libvlc_media_player_t* player, float position) {
    libvlc_media_player_set_position(player, position);
}
std::int64_t VlcApi::getTime(libvlc_media_player_t* player) {
    return libvlc_media_player_get_time(player);
}
std::int64_t VlcApi::getLength(libvlc_media_player_t* player) {
    return libvlc_media_player_get_length(player);
}
float VlcApi::getFps(libvlc_media_player_t* player) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return libvlc_media_player_get_fps(player);
#pragma GCC diagnostic pop
}
bool VlcApi::videoSize(libvlc_media_player_t* player, unsigned& width, unsigned& height) {
    // Cleared first, so a failed query leaves 0 x 0 instead of the caller's old values.
    width = height = 0;
    return libvlc_video_get_size(player, 0, &width, &height) == 0 && width > 0 && height > 0;
}
int VlcApi::audioSetVolume(libvlc_media_player_t* player, int volume) {
    return libvlc_audio_set_volume(player, volume);
}
int VlcApi::audioGetVolume(libvlc_media_player_t* player) {
    return libvlc_audio_get_volume(player);
}
void VlcApi::setFullscreen(libvlc_media_player_t* player, bool on) {
    libvlc_set_fullscreen(player, on ? 1 : 0);
}

VlcApi& VlcApi::real() {
    // A function-local static is built on the first call, so it is ready when the initialiser of
    // `current` asks for it.
    static VlcApi api;
    return api;
}

// Set during static initialisation; an initialiser in another source file that runs earlier would
// still read null here.
VlcApi* VlcApi::current = &VlcApi::real();
