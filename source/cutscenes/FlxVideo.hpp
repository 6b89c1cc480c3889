#pragma once
// Plays one video file over the whole game view and runs finishCallback once
// when it ends, fails or is skipped. Making the object starts the video.
#include <functional>
#include <string>

#include "cutscenes/vlc/VlcBitmap.hpp"
#include "display/FlxBasic.hpp"

class FlxVideo : public flx::FlxBasic {
public:
    // name: a file path relative to the working directory (Paths::video).
    explicit FlxVideo(const std::string& name);
    ~FlxVideo() override;

    std::function<void()> finishCallback;

    // The bitmap of the most recently made video; null before the first.
    static flx::Ref<VlcBitmap> vlcBitmap;

    // The libvlc location of a file path: "file://" and the absolute path,
    // percent-encoded. Empty for a name that is an address (it is refused).
    static std::string checkFile(const std::string& fileName);

    // Ends the video at once and runs finishCallback (once per video).
    void skipVideo();
    void onVLCComplete();
    void onVLCError();
    // Per-frame volume rule: game volume x 0.5 + 0.5, silent when muted or at 0.01 or less.
    void fixVolume();
    // The video's volume for the game's sound settings.
    static double volumeFor(bool muted, double gameVolume);

    // Window focus: pause on a loss, resume on the gain that follows one.
    static void onFocus();
    static void onFocusLost();

    // Stops the video without running finishCallback (its owner is going away).
    void destroy() override;

    bool finished() const { return finished_; }
    // The file this video was made with.
    const std::string& fileName() const { return fileName_; }
    VlcBitmap* bitmap() const { return bitmap_.get(); }

private:
    void finish(bool failed);

    std::string fileName_;
    flx::Ref<VlcBitmap> bitmap_;
    int volumeListener_ = 0;
    bool finished_ = false;
    static bool pausedByFocus_;
};
