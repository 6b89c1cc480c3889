/*
 * Runs a chain of videos in which the end of each one starts the next, and finishes at the story
 * menu. playStep() does the shared work: it replaces the current video and stores the following
 * step as a member pointer in finishCallback. Ends, errors and skips all advance the chain through
 * that callback.
 */
#include "cutscenes/VeskEndStateNew.hpp"

#include "app/FlxGame.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "cutscenes/QuorvelEndState.hpp"

VeskEndStateNew::VeskEndStateNew() {
    curVideo = "";
}

void VeskEndStateNew::create() {
    flx::FlxState::create();
    playVideo1();
}

void VeskEndStateNew::playStep(const std::string& key, const char* label, void (VeskEndStateNew::*next)()) {
    // No test on disk: a missing file fails in libvlc and its error path goes on.
    if (video) video->destroy();
    video = flx::make<FlxVideo>(Paths::video(key));
    flx::Ref<VeskEndStateNew> self(this);
    video->finishCallback = [self, next] { ((*self).*next)(); };
    curVideo = label;
    // Set again for each step, because a skip clears it.
    isVideoCurrentlyPlaying = true;
}

void VeskEndStateNew::playVideo1() {
    playStep(ClientPrefs::subtitles ? CUTSCENE1_SUBTITLED_KEY : CUTSCENE1_KEY, "cutscene1",
             &VeskEndStateNew::playVideo2);
}

void VeskEndStateNew::playVideo2() {
    playStep(ClientPrefs::subtitles ? CUTSCENE2_SUBTITLED_KEY : CUTSCENE2_KEY, "cutscene2",
             &VeskEndStateNew::playCredits);
}

void VeskEndStateNew::playCredits() {
    playStep(CREDITS_KEY, "credits", &VeskEndStateNew::back2Menu);
}

void VeskEndStateNew::back2Menu() {
    // Replaces the callback that led here, so the chain's last step is no longer attached to the
    // video.
    if (video) video->finishCallback = [] { FLX_TRACE("huh"); };
    QuorvelEndState::playMenuMusic();
    flx::FlxGame::switchState(QuorvelEndState::makeStoryMenuState());
}

void VeskEndStateNew::update(double elapsed) {
    if (isVideoCurrentlyPlaying && QuorvelEndState::skipKeyJustPressed()) {
        // Must come before skipVideo(), which starts the next step synchronously and sets the flag
        // to true again. Clearing it afterwards would leave the next video unskippable.
        isVideoCurrentlyPlaying = false;
        if (video) video->skipVideo();
    }
    flx::FlxState::update(elapsed);
}

void VeskEndStateNew::destroy() {
    if (video) video->destroy();
    video = nullptr;
    flx::FlxState::destroy();
}

FLX_CLASS(VeskEndStateNew, flx::FlxState) {
    field("video", &VeskEndStateNew::video);
    field("curVideo", &VeskEndStateNew::curVideo);
    field("isVideoCurrentlyPlaying", &VeskEndStateNew::isVideoCurrentlyPlaying);
    method("playVideo1", &VeskEndStateNew::playVideo1);
    method("playVideo2", &VeskEndStateNew::playVideo2);
    method("playCredits", &VeskEndStateNew::playCredits);
    method("back2Menu", &VeskEndStateNew::back2Menu);
    constructor<>();
}
