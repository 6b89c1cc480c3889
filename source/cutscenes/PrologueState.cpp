/*
 * Shows one video on a black background and then switches to the title state. create() starts
 * videoIntro(), which looks for the file and either hands over at once or makes a FlxVideo whose
 * finishCallback is finishIntro(). A skip key goes through the video's skipVideo(), so a skipped
 * video and one that ends by itself leave by the same path. isVideoCurrentlyPlaying gates the key
 * check in update().
 */
#include "cutscenes/PrologueState.hpp"

#include "assets/FileSystem.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"

// Builds the state from its registered name, so this code needs no header of the title state.
std::function<flx::Ref<flx::FlxState>()> PrologueState::makeTitleState = [] {
    return MusicBeatState::makeState("TitleState");
};

namespace {

bool skipKeyJustPressed() {
    const flx::FlxKeyboard* keys = flx::FlxG::keys;
    return keys && (keys->justPressed(flx::FlxKey::ENTER) || keys->justPressed(flx::FlxKey::SPACE) ||
                    keys->justPressed(flx::FlxKey::ESCAPE));
}

}  // namespace

PrologueState::PrologueState() = default;

void PrologueState::create() {
    MusicBeatState::create();
    videoIntro(VIDEO_KEY);
    auto black = flx::make<flx::FlxSprite>(0, 0);
    black->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    add(black);
}

void PrologueState::videoIntro(const std::string& name) {
    std::string path = Paths::modsVideo(name);
    // A mod's video wins over the one from Paths::video; with neither on disk the title state
    // follows without any FlxVideo being made.
    if (!flx::FileSystem::isFile(path)) path = Paths::video(name);
    if (!flx::FileSystem::isFile(path)) {
        MusicBeatState::switchState(makeTitleState());
        isVideoCurrentlyPlaying = false;
        flx::Registry::setStatic("TitleState", "lol", flx::Dynamic(false));
        return;
    }
    // Three screens wide and high, starting one screen up and left: at width 1280 it spans -1280
    // to 2560. The zero scroll factor keeps it in place when the camera scrolls.
    backdrop_ = flx::make<flx::FlxSprite>(-flx::FlxG::width, -flx::FlxG::height);
    backdrop_->makeGraphic(flx::FlxG::width * 3, flx::FlxG::height * 3, 0xFF000000);
    backdrop_->scrollFactor.set(0, 0);
    add(backdrop_);

    videoCurrentlyPlaying = flx::make<FlxVideo>(path);
    isVideoCurrentlyPlaying = true;
    flx::Ref<PrologueState> self(this);
    videoCurrentlyPlaying->finishCallback = [self] { self->finishIntro(); };
}

void PrologueState::finishIntro() {
    if (backdrop_) remove(backdrop_);
    MusicBeatState::switchState(makeTitleState());
    isVideoCurrentlyPlaying = false;
    flx::Registry::setStatic("TitleState", "lol", flx::Dynamic(false));
}

void PrologueState::update(double elapsed) {
    if (isVideoCurrentlyPlaying && skipKeyJustPressed()) {
        // Cleared before the skip, because skipVideo() runs finishIntro() before it returns.
        isVideoCurrentlyPlaying = false;
        if (videoCurrentlyPlaying) videoCurrentlyPlaying->skipVideo();
    }
    MusicBeatState::update(elapsed);
}

void PrologueState::destroy() {
    // A video still running when the state goes stops with it, without its callback.
    if (videoCurrentlyPlaying) videoCurrentlyPlaying->destroy();
    videoCurrentlyPlaying = nullptr;
    backdrop_ = nullptr;
    MusicBeatState::destroy();
}

FLX_CLASS(PrologueState, MusicBeatState) {
    field("videoCurrentlyPlaying", &PrologueState::videoCurrentlyPlaying);
    field("isVideoCurrentlyPlaying", &PrologueState::isVideoCurrentlyPlaying);
    method("videoIntro", &PrologueState::videoIntro);
    method("finishIntro", &PrologueState::finishIntro);
    constructor<>();
}
