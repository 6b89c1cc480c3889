#pragma once
// The story menu: pick a week (weeks can be locked behind others, and the
// second week of the list also needs the save flag "quorvelWeekDone") and a
// difficulty, see the week's characters, tracks and best score, and start it.
#include <map>
#include <string>

#include "chart/WeekSpec.hpp"
#include "core/MusicBeatState.hpp"
#include "core/PlaySession.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxText.hpp"
#include "menus/MenuCharacter.hpp"
#include "menus/MenuItem.hpp"

class StoryMenuState : public MusicBeatState {
public:
    static inline int& curWeek = PlaySession::curWeek;
    static int curDifficulty;
    static inline std::map<std::string, bool>& weekCompleted = PlaySession::weekCompleted;

    flx::Ref<flx::FlxText> scoreText;
    flx::Ref<flx::FlxText> txtWeekTitle;
    flx::Ref<flx::FlxSprite> bgSprite;
    flx::Ref<flx::FlxText> txtTracklist;
    flx::Ref<flx::FlxTypedGroup<MenuItem>> grpWeekText;
    flx::Ref<flx::FlxTypedGroup<MenuCharacter>> grpWeekCharacters;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> grpLocks;
    flx::Ref<flx::FlxGroup> difficultySelectors;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> sprDifficultyGroup;
    flx::Ref<flx::FlxSprite> leftArrow;
    flx::Ref<flx::FlxSprite> rightArrow;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    int lerpScore = 0;
    int intendedScore = 0;
    // Says why a chosen week could not be loaded; the menu stays usable.
    flx::Ref<flx::FlxText> errorText;

    StoryMenuState();

    void create() override;
    void update(double elapsed) override;
    void closeSubState() override;

    void changeWeek(int change = 0);
    void changeDifficulty(int change = 0);
    void updateText();
    void selectWeek();
    bool weekIsLocked(int week) const;

    // The lock rule on its own: a week is locked unless "startUnlocked" is
    // true, when it names a non-empty "weekBefore" not completed.
    static bool weekIsLocked(const WeekSpec& week, const std::map<std::string, bool>& completed);

private:
    int weekCount() const;
    WeekSpec weekAt(int index) const;
    std::string weekNameAt(int index) const;
};
