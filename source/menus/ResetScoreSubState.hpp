#pragma once
// "Reset the score of <name> (<difficulty>)?" with Yes and No, over free play
// (song mode, week -1: score and rating of one song) or the story menu (week
// mode: the score of weeksList[week]). Starts on No.
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"

class ResetScoreSubState : public MusicBeatSubstate {
public:
    flx::Ref<flx::FlxSprite> bg;
    std::vector<flx::Ref<Alphabet>> alphabetArray;
    flx::Ref<HealthIcon> icon;
    bool onYes = false;
    flx::Ref<Alphabet> yesText;
    flx::Ref<Alphabet> noText;
    std::string song;
    int difficulty = 0;
    int week = -1;

    ResetScoreSubState(const std::string& song, int difficulty, const std::string& character, int week = -1);

    void update(double elapsed) override;
    void updateOptions();
};
