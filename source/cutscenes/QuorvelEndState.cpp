/*
 * Plays one closing cut-scene, then starts the menu music and switches to the story menu. create()
 * picks the video and playCutscene() either starts it or, without a file, goes to the menu
 * directly. The video's finishCallback leads to backToMenu(), whether it ended, failed or was
 * skipped. The static music, menu and skip-key helpers are also used by VeskEndStateNew, so a
 * change to them affects both states.
 */
#include "cutscenes/QuorvelEndState.hpp"

#include "assets/FileSystem.hpp"
#include "core/ClientPrefs.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "sound/SoundFrontEnd.hpp"

std::function<flx::Ref<flx::FlxState>()> QuorvelEndState::makeStoryMenuState = [] {
    return MusicBeatState::makeState("StoryMenuState");
};

bool QuorvelEndState::skipKeyJustPressed() {
    // Without a keyboard object no key counts as pressed.
    const flx::FlxKeyboard* keys = flx::FlxG::keys;
    return keys && (keys->justPressed(flx::FlxKey::ENTER) || keys->justPressed(flx::FlxKey::SPACE) ||
                    keys->justPressed(flx::FlxKey::ESCAPE));
}

void QuorvelEndState::playMenuMusic() {
    if (flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music(MENU_MUSIC), 1, true);
}

QuorvelEndState::QuorvelEndState() = default;

void QuorvelEndState::create() {
    MusicBeatState::create();
    // The choice is final: if the subtitled file is not found, playCutscene() goes to the menu and
    // does not try the plain one.
    playCutscene(ClientPrefs::subtitles ? SUBTITLED_VIDEO_KEY : VIDEO_KEY);
}

void QuorvelEndState::playCutscene(const std::string& name) {
    std::string path = Paths::modsVideo(name);
    if (!flx::FileSystem::isFile(path)) path = Paths::video(name);
    if (!flx::FileSystem::isFile(path)) {
        playMenuMusic();
        MusicBeatState::switchState(makeStoryMenuState());
        return;
    }
    // Covers the screen plus one screen on each side, unaffected by camera scrolling.
    backdrop_ = flx::make<flx::FlxSprite>(-flx::FlxG::width, -flx::FlxG::height);
    backdrop_->makeGraphic(flx::FlxG::width * 3, flx::FlxG::height * 3, 0xFF000000);
    backdrop_->scrollFactor.set(0, 0);
    add(backdrop_);

    videoCurrentlyPlaying = flx::make<FlxVideo>(path);
    isVideoCurrentlyPlaying = true;
    flx::Ref<QuorvelEndState> self(this);
    // The callback holds a reference to this state, which lasts until the video's destroy() clears
    // it.
    videoCurrentlyPlaying->finishCallback = [self] { self->backToMenu(); };
}

void QuorvelEndState::backToMenu() {
    if (backdrop_) remove(backdrop_);
    playMenuMusic();
    MusicBeatState::switchState(makeStoryMenuState());
    isVideoCurrentlyPlaying = false;
}

void QuorvelEndState::update(double elapsed) {
    if (isVideoCurrentlyPlaying && skipKeyJustPressed()) {
        // Cleared first, since skipVideo() calls backToMenu() synchronously.
        isVideoCurrentlyPlaying = false;
        if (videoCurrentlyPlaying) videoCurrentlyPlaying->skipVideo();
    }
    MusicBeatState::update(elapsed);
}

void QuorvelEndState::destroy() {
    // Stops a video that is still running without calling backToMenu(), so leaving by another way
    // does not trigger a second switch.
    if (videoCurrentlyPlaying) videoCurrentlyPlaying->destroy();
    videoCurrentlyPlaying = nullptr;
    backdrop_ = nullptr;
    MusicBeatState::destroy();
}

FLX_CLASS(QuorvelEndState, MusicBeatState) {
    field("videoCurrentlyPlaying", &QuorvelEndState::videoCurrentlyPlaying);
    field("isVideoCurrentlyPlaying", &QuorvelEndState::isVideoCurrentlyPlaying);
    method("playCutscene", &QuorvelEndState::playCutscene);
    method("backToMenu", &QuorvelEndState::backToMenu);
    constructor<>();
}
