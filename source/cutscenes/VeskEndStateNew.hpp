#pragma once
// Closes the second story week: two cut-scenes and the credits in a chain,
// each skippable, then the menu music and the story menu. A plain state: no
// fades of its own and no pause when the window loses focus.
#include <string>

#include "app/FlxState.hpp"
#include "cutscenes/FlxVideo.hpp"

class VeskEndStateNew : public flx::FlxState {
public:
    static constexpr const char* CUTSCENE1_KEY = "week2/Week 2 Cutscene 3 GAME";
    static constexpr const char* CUTSCENE1_SUBTITLED_KEY = "week2/subtitles/3";
    static constexpr const char* CUTSCENE2_KEY = "week2/Week 2 Cutscene 4 GAME";
    static constexpr const char* CUTSCENE2_SUBTITLED_KEY = "week2/subtitles/4";
    static constexpr const char* CREDITS_KEY = "week2/Week 2 Credits GAME";

    VeskEndStateNew();

    flx::Ref<FlxVideo> video;
    std::string curVideo;
    bool isVideoCurrentlyPlaying = false;

    void create() override;
    void update(double elapsed) override;
    void playVideo1();
    void playVideo2();
    void playCredits();
    void back2Menu();
    void destroy() override;

private:
    void playStep(const std::string& key, const char* label, void (VeskEndStateNew::*next)());
};
