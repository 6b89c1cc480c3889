#pragma once
// Plays the prologue video once per run, between start-up and the title
// screen; ENTER, SPACE or ESCAPE skips it.
#include <string>

#include "core/MusicBeatState.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "display/FlxSprite.hpp"

class PrologueState : public MusicBeatState {
public:
    static constexpr const char* VIDEO_KEY = "Week 1 Prologue GAME";

    PrologueState();

    flx::Ref<FlxVideo> videoCurrentlyPlaying;
    bool isVideoCurrentlyPlaying = false;

    void create() override;
    void videoIntro(const std::string& name);
    void update(double elapsed) override;
    void finishIntro();
    void destroy() override;

    // What the prologue hands over to (the title screen; tests put their own).
    static std::function<flx::Ref<flx::FlxState>()> makeTitleState;

private:
    flx::Ref<flx::FlxSprite> backdrop_;
};
