/*
 * Turns a file path into a percent-encoded file location, plays it through a VlcBitmap on the
 * shared VideoStage, and reports the end to the owner. The constructor hooks up the bitmap's
 * callbacks and a per-frame volume listener before it starts playback. Completion, errors and
 * skips meet in finish(), which tears the video down and then runs finishCallback; destroy() has
 * its own teardown without the callback. finished_ lets just one of these teardowns run. Focus
 * handling is static and acts on the most recently made bitmap.
 */
#include "cutscenes/FlxVideo.hpp"

#include <cctype>
#include <filesystem>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "cutscenes/vlc/VideoStage.hpp"
#include "sound/SoundFrontEnd.hpp"

flx::Ref<VlcBitmap> FlxVideo::vlcBitmap;
bool FlxVideo::pausedByFocus_ = false;

namespace {

// "scheme:" with a scheme of two or more characters (one letter is a drive).
bool looksLikeAddress(const std::string& name) {
    if (name.find("://") != std::string::npos) return true;
    const std::size_t colon = name.find(':');
    // C:/v.mp4 has its colon at index 1 and passes as a path; http:x has it at index 4 and goes on
    // to the character test.
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Everything but unreserved characters and separators becomes %XX, so that
// "?", "#" and "%" in a file name stay part of the path.
std::string encodePath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep both hex indexes within 0 to 15. A space (0x20) becomes %20.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':' ||
            c == '\\') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string FlxVideo::checkFile(const std::string& fileName) {
    if (fileName.empty() || looksLikeAddress(fileName)) return {};
    std::string path;
    const bool drive =
        fileName.size() >= 2 && fileName[1] == ':' && std::isalpha(static_cast<unsigned char>(fileName[0]));
    if (drive || (!fileName.empty() && fileName[0] == '/')) {
        path = fileName;
    } else {
        std::string cwd = std::filesystem::current_path().string();
        if (cwd.empty() || cwd.back() != '/') cwd += '/';
        path = cwd + fileName;
    }
    if (path[0] != '/') path = "/" + path;  // file:///D:/v.mp4
    return "file://" + encodePath(path);
}

FlxVideo::FlxVideo(const std::string& name) : fileName_(name) {
    bitmap_ = flx::make<VlcBitmap>();
    vlcBitmap = bitmap_;
    // A flag left set by an earlier video would make onFocusLost ignore the first loss during this
    // one.
    pausedByFocus_ = false;
    VideoStage& stage = VideoStage::current();
    const double h = stage.stageHeight();
    bitmap_->set_height(h);
    // A stage 720 high gives a picture 1280 wide.
    bitmap_->set_width(h * 1.7777777777777777);

    // The bitmap holds these until the video finishes; then they are cleared.
    flx::Ref<FlxVideo> self(this);
    bitmap_->onComplete = [self] { self->onVLCComplete(); };
    bitmap_->onError = [self] { self->onVLCError(); };
    volumeListener_ = stage.addEnterFrameListener([self] { self->fixVolume(); });

    bitmap_->repeat = 0;
    bitmap_->inWindow = false;
    bitmap_->fullscreen = false;
    fixVolume();

    stage.addChildBelowMouse(bitmap_);
    const std::string location = checkFile(name);
    if (location.empty()) {
        FLX_TRACE("Refusing to play a video from an address: " + name);
        bitmap_->playFailed();
    } else {
        bitmap_->play(location);
    }
}

FlxVideo::~FlxVideo() = default;

double FlxVideo::volumeFor(bool muted, double gameVolume) {
    // The result jumps at the threshold: 0.01 gives 0, 0.02 gives 0.51, and 1 gives 1.
    if (muted || gameVolume <= 0.01) return 0;
    return gameVolume * 0.5 + 0.5;
}

void FlxVideo::fixVolume() {
    if (!bitmap_) return;
    const bool muted = flx::FlxG::sound ? flx::FlxG::sound->muted() : false;
    const double gameVolume = flx::FlxG::sound ? flx::FlxG::sound->volume() : 1.0;
    const double v = volumeFor(muted, gameVolume);
    // Only a change reaches libvlc, not a zero-then-value pair every frame.
    if (v != bitmap_->get_volume() || !bitmap_->initComplete) bitmap_->set_volume(v);
}

void FlxVideo::finish(bool failed) {
    // A skip, an end and an error may all be reported for one video; the first one decides and the
    // rest do nothing.
    if (finished_) return;
    finished_ = true;
    if (bitmap_) {
        if (!failed) bitmap_->stop();
        bitmap_->dispose();
        VideoStage::current().removeChild(bitmap_.get());
    }
    VideoStage::current().removeEnterFrameListener(volumeListener_);
    volumeListener_ = 0;
    if (finishCallback) {
        // The callback may destroy this video, drop the owner's reference to it or assign a new
        // finishCallback, as VeskEndStateNew does. The copy keeps the running function alive and
        // the extra reference keeps the object alive until it returns.
        std::function<void()> cb = finishCallback;
        flx::Ref<FlxVideo> keep(this);
        cb();
    }
}

void FlxVideo::onVLCComplete() {
    // libvlc "plays" a text file, or one cut before its first picture, to its
    // end without an error: an end without any video output is a failure.
    if (bitmap_ && !bitmap_->inWindow && !bitmap_->videoOpened()) {
        onVLCError();
        return;
    }
    finish(false);
}

void FlxVideo::onVLCError() {
    FLX_TRACE(
        "An error has occured while trying to load the video.\nPlease, check if the file you're loading "
        "exists.");
    // Missing, empty, cut short or not a video: the owner goes on as after its end.
    FLX_TRACE("Could not play the video " << fileName_ << "; going on without it");
    finish(true);
}

void FlxVideo::skipVideo() {
    // Goes straight to finish(), so a skip before the first picture is not taken for a failure.
    if (bitmap_) finish(false);
}

void FlxVideo::destroy() {
    if (!finished_) {
        // Set before the teardown, so that a late end or error report finds the video finished and
        // cannot run finishCallback.
        finished_ = true;
        if (bitmap_) {
            bitmap_->dispose();
            VideoStage::current().removeChild(bitmap_.get());
        }
        VideoStage::current().removeEnterFrameListener(volumeListener_);
        volumeListener_ = 0;
    }
    // The states' callbacks hold a reference to the state, which holds this video; clearing the
    // callback breaks that cycle.
    finishCallback = nullptr;
    FlxBasic::destroy();
}

void FlxVideo::onFocus() {
    if (!vlcBitmap || !pausedByFocus_) return;
    pausedByFocus_ = false;
    vlcBitmap->resume();
}

void FlxVideo::onFocusLost() {
    if (!vlcBitmap || pausedByFocus_) return;
    pausedByFocus_ = true;
    vlcBitmap->pause();
}

FLX_CLASS(FlxVideo, flx::FlxBasic) {
    field("finishCallback", &FlxVideo::finishCallback);
    staticField("vlcBitmap", &FlxVideo::vlcBitmap);
    staticMethod("checkFile", &FlxVideo::checkFile);
    method("skipVideo", &FlxVideo::skipVideo);
    method("onVLCComplete", &FlxVideo::onVLCComplete);
    method("onVLCError", &FlxVideo::onVLCError);
    method("fixVolume", &FlxVideo::fixVolume);
    staticMethod("onFocus", &FlxVideo::onFocus);
    staticMethod("onFocusLost", &FlxVideo::onFocusLost);
    constructor<std::string>();
}
