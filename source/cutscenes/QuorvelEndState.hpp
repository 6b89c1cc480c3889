#pragma once
// Closes the first story week with its last cut-scene (the subtitled file when
// ClientPrefs::subtitles is on), then the menu music and the story menu.
#include <functional>
#include <string>

#include "core/MusicBeatState.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "display/FlxSprite.hpp"

class QuorvelEndState : public MusicBeatState {
public:
    static constexpr const char* VIDEO_KEY = "Week 1 Cutscene 4 GAME";
    static constexpr const char* SUBTITLED_VIDEO_KEY = "subtitles/Week 1 Cutscene 4 GAME";
    static constexpr const char* MENU_MUSIC = "menu_variation_0";

    QuorvelEndState();

    flx::Ref<FlxVideo> videoCurrentlyPlaying;
    bool isVideoCurrentlyPlaying = false;

    void create() override;
    void update(double elapsed) override;
    void playCutscene(const std::string& name);
    void backToMenu();
    void destroy() override;

    // The menu music of both end-of-week states, looped at full volume.
    static void playMenuMusic();
    // The story menu both end-of-week states return to.
    static std::function<flx::Ref<flx::FlxState>()> makeStoryMenuState;
    // ENTER, SPACE or ESCAPE this frame.
    static bool skipKeyJustPressed();

private:
    flx::Ref<flx::FlxSprite> backdrop_;
};
