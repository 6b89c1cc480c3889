#pragma once
// The libvlc calls the video glue makes, behind one interface, so the glue can
// be exercised against a recording fake. `VlcApi::real()` forwards to libvlc;
// records take `VlcApi::current` when they are made.
#include <cstdint>

struct libvlc_instance_t;
struct libvlc_media_t;
struct libvlc_media_player_t;
struct libvlc_event_manager_t;
struct libvlc_event_t;

class VlcApi {
public:
    using FormatCb = unsigned (*)(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                  unsigned* pitches, unsigned* lines);
    using CleanupCb = void (*)(void* opaque);
    using LockCb = void* (*)(void* opaque, void** planes);
    using UnlockCb = void (*)(void* opaque, void* picture, void* const* planes);
    using DisplayCb = void (*)(void* opaque, void* picture);
    using EventCb = void (*)(const libvlc_event_t* event, void* userData);

    virtual ~VlcApi() = default;

    virtual libvlc_instance_t* newInstance(int argc, const char* const* argv);
    virtual void releaseInstance(libvlc_instance_t* instance);

    virtual libvlc_media_t* mediaNewLocation(libvlc_instance_t* instance, const char* location);
    virtual void mediaParse(libvlc_media_t* media);
    virtual void mediaRelease(libvlc_media_t* media);
    virtual void mediaAddOption(libvlc_media_t* media, const char* option);
    virtual std::int64_t mediaGetDuration(libvlc_media_t* media);

    virtual libvlc_media_player_t* playerNewFromMedia(libvlc_media_t* media);
    virtual void playerRelease(libvlc_media_player_t* player);
    virtual void setFormatCallbacks(libvlc_media_player_t* player, FormatCb format, CleanupCb cleanup);
    virtual void setCallbacks(libvlc_media_player_t* player, LockCb lock, UnlockCb unlock, DisplayCb display,
                              void* opaque);
    virtual libvlc_event_manager_t* eventManager(libvlc_media_player_t* player);
    virtual int eventAttach(libvlc_event_manager_t* manager, int type, EventCb callback, void* userData);
    virtual void eventDetach(libvlc_event_manager_t* manager, int type, EventCb callback, void* userData);

    virtual int play(libvlc_media_player_t* player);
    virtual void pause(libvlc_media_player_t* player);
    virtual void stop(libvlc_media_player_t* player);
    virtual void setPosition(libvlc_media_player_t* player, float position);
    virtual std::int64_t getTime(libvlc_media_player_t* player);
    virtual std::int64_t getLength(libvlc_media_player_t* player);
    virtual float getFps(libvlc_media_player_t* player);
    // The picture size of video track 0; false (and 0 x 0) while unknown.
    virtual bool videoSize(libvlc_media_player_t* player, unsigned& width, unsigned& height);
    // 0 on success, -1 on error (as libvlc answers).
    virtual int audioSetVolume(libvlc_media_player_t* player, int volume);
    virtual int audioGetVolume(libvlc_media_player_t* player);
    virtual void setFullscreen(libvlc_media_player_t* player, bool on);

    static VlcApi& real();
    // The calls new records use: real() unless a test put its fake here.
    static VlcApi* current;
};
