/*
 * Shows the weeks as a scrolling list with their characters, tracks and best score, and starts the
 * selected one. create() loads the week files, builds the sprites and then calls changeWeek(), so
 * that the later methods can rely on them. changeWeek() and changeDifficulty() keep their index in
 * range, refresh the display and set intendedScore, which update() rolls the shown score towards.
 * selectWeek() hands the playlist and difficulty to PlayState's static fields and leaves the menu.
 * The flags movedBack and selectedWeek shut off input once a move to another state is under way.
 */
#include "menus/StoryMenuState.hpp"

#include <cctype>
#include <cmath>

#include "chart/Song.hpp"
#include "chart/WeekData.hpp"
#include "core/ClientPrefs.hpp"
#include "core/CoolUtil.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Highscore.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "menus/FreeplayState.hpp"
#include "menus/HellmodeSubstate.hpp"
#include "menus/MainMenuState.hpp"
#include "menus/ResetScoreSubState.hpp"
#include "play/LoadingState.hpp"
#include "play/PlayState.hpp"
#include "save/FlxSave.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

int StoryMenuState::curDifficulty = 1;

namespace {

void playSound(const std::string& key, double volume = 1) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(key), volume);
}

std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper() is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool saveFlag(const char* key) {
    return flx::FlxG::save && flx::FlxG::save->data.get(key).asBool();
}

// The k-th character name of a week, null when it has none there.
std::optional<std::string> characterOf(const WeekSpec& week, int k) {
    const flx::Dynamic names = week.get("weekCharacters");
    if (!names.isArray() || k >= names.size() || names.at(k).isNull()) return std::nullopt;
    return names.at(k).asString();
}

std::vector<std::string> songsOf(const WeekSpec& week) {
    std::vector<std::string> out;
    const flx::Dynamic list = week.get("songs");
    if (!list.isArray()) return out;
    // The song's name is the first item of its entry; entries that are empty or not arrays are
    // skipped, so the result can be shorter than the list.
    for (const flx::Dynamic& entry : list.items())
        if (entry.isArray() && entry.size() > 0) out.push_back(entry.at(0).asString());
    return out;
}

}  // namespace

StoryMenuState::StoryMenuState() = default;

int StoryMenuState::weekCount() const {
    return static_cast<int>(WeekData::weeksList.size());
}

std::string StoryMenuState::weekNameAt(int index) const {
    if (index < 0 || index >= weekCount()) return "";
    return WeekData::weeksList[static_cast<std::size_t>(index)];
}

// Returns a copy, or an empty spec when the index is outside the list or the week was not loaded,
// so callers get a spec in either case.
WeekSpec StoryMenuState::weekAt(int index) const {
    auto it = WeekData::weeksLoaded.find(weekNameAt(index));
    return it == WeekData::weeksLoaded.end() ? WeekSpec() : it->second;
}

// A week is open if it is marked as unlocked from the start or names no week before it. Otherwise
// it stays locked until the map holds true for that earlier week; a missing entry counts as not
// completed.
bool StoryMenuState::weekIsLocked(const WeekSpec& week, const std::map<std::string, bool>& completed) {
    if (week.get("startUnlocked").asBool() && week.get("startUnlocked").isBool()) return false;
    const flx::Dynamic before = week.get("weekBefore");
    if (!before.isString() || before.str().empty()) return false;
    auto it = completed.find(before.str());
    return it == completed.end() || !it->second;
}

bool StoryMenuState::weekIsLocked(int week) const {
    return weekIsLocked(weekAt(week), weekCompleted);
}

void StoryMenuState::create() {
    const double W = flx::FlxG::width;
    // The reload has to come first, since weekCount(), weekAt() and the loop over the weeks read
    // the lists it fills. The list may have shrunk since the last visit, hence the range check on
    // curWeek.
    WeekData::reloadWeekFiles(true);
    if (curWeek >= weekCount()) curWeek = 0;

    persistentUpdate = persistentDraw = true;

    // Below the frame counter in the corner.
    scoreText = flx::make<flx::FlxText>(10, 18, 0, "SCORE: 49324858", 36);
    scoreText->setFormat("VCR OSD Mono", 32);

    txtWeekTitle = flx::make<flx::FlxText>(W * 0.7, 10, 0, "", 32);
    txtWeekTitle->setFormat("VCR OSD Mono", 32, flx::FlxColors::WHITE, flx::FlxTextAlign::RIGHT);
    txtWeekTitle->alpha = 0.7;

    const flx::Ref<flx::FlxAtlasFrames> ui_tex = Paths::getSparrowAtlas("campaign_menu_UI_assets");
    // Made here but added only after the titles and the difficulty row, so that it covers titles
    // that scroll up behind it.
    auto bgYellow = flx::make<flx::FlxSprite>(0, 56);
    bgYellow->makeGraphic(static_cast<int>(W), 386, 0xFFF9CF51);
    bgSprite = flx::make<flx::FlxSprite>(0, 56);
    bgSprite->antialiasing = ClientPrefs::globalAntialiasing;

    grpWeekText = flx::make<flx::FlxTypedGroup<MenuItem>>();
    add(grpWeekText);

    // The locks scroll with their titles, so the top bar covers both.
    grpLocks = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(grpLocks);

    auto blackBarThingie = flx::make<flx::FlxSprite>();
    blackBarThingie->makeGraphic(static_cast<int>(W), 56, 0xFF000000);
    add(blackBarThingie);

    grpWeekCharacters = flx::make<flx::FlxTypedGroup<MenuCharacter>>();

    DiscordClient::changePresence("In the Menus", std::nullopt);

    for (int i = 0; i < weekCount(); ++i) {
        auto weekThing = flx::make<MenuItem>(0, 56 + 396, weekNameAt(i));
        weekThing->y += (weekThing->height + 20) * i;
        weekThing->targetY = i;
        grpWeekText->add(weekThing);
        weekThing->screenCenter(flx::FlxAxes::X);
        weekThing->antialiasing = ClientPrefs::globalAntialiasing;
        if (weekIsLocked(i)) {
            auto lock = flx::make<flx::FlxSprite>(weekThing->x);
            lock->loadGraphic(Paths::image("storymenu/week2crossed"));
            lock->ID = i;
            lock->antialiasing = ClientPrefs::globalAntialiasing;
            grpLocks->add(lock);
        }
    }

    const WeekSpec firstWeek = weekAt(0);
    for (int k = 0; k < 3; ++k) {
        std::optional<std::string> name = characterOf(firstWeek, k);
        // Puts three figures a quarter of the width apart: at a width of 1280 the x values are
        // 170, 490 and 810. They start with the first week's names, and changeWeek() near the end
        // of create() swaps in those of curWeek.
        auto weekCharacterThing = flx::make<MenuCharacter>(W * 0.25 * (1 + k) - 150, name);
        weekCharacterThing->y += 70;
        grpWeekCharacters->add(weekCharacterThing);
    }

    difficultySelectors = flx::make<flx::FlxGroup>();
    add(difficultySelectors);

    // The arrows sit beside the first week's title as it was placed; with no
    // week at all they take the title row's place.
    double arrowX = W / 2 + 10, arrowY = 56 + 396 + 10;
    if (!grpWeekText->members.empty() && grpWeekText->members[0]) {
        const MenuItem& first = *grpWeekText->members[0];
        arrowX = first.x + first.width + 10;
        arrowY = first.y + 10;
    }
    leftArrow = flx::make<flx::FlxSprite>(arrowX, arrowY);
    leftArrow->setFrames(ui_tex);
    leftArrow->animation.addByPrefix("idle", "arrow left", 30);
    leftArrow->animation.addByPrefix("press", "arrow push left", 30);
    leftArrow->animation.play("idle");
    leftArrow->antialiasing = ClientPrefs::globalAntialiasing;
    difficultySelectors->add(leftArrow);

    sprDifficultyGroup = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    for (int i = 0; i < CoolUtil::difficultyStuff.size(); ++i) {
        auto sprDifficulty = flx::make<flx::FlxSprite>(leftArrow->x + 60, leftArrow->y);
        sprDifficulty->loadGraphic(Paths::image(
            "menudifficulties/" + flx::toLowerAscii(CoolUtil::difficultyStuff.at(i).at(0).asString())));
        // Centres the picture in a slot 308 pixels wide that starts 60 right of the left arrow; a
        // 200-pixel picture moves (308 - 200) / 2 = 54. The right arrow at 376 lies 8 past the
        // slot, since 60 + 308 = 368.
        sprDifficulty->x += (308 - sprDifficulty->width) / 2;
        sprDifficulty->ID = i;
        sprDifficulty->antialiasing = ClientPrefs::globalAntialiasing;
        sprDifficultyGroup->add(sprDifficulty);
    }
    // Must follow the left arrow and the loop above: it places the picture by the arrow and hides
    // all but the current one.
    changeDifficulty();
    difficultySelectors->add(sprDifficultyGroup);

    rightArrow = flx::make<flx::FlxSprite>(leftArrow->x + 376, leftArrow->y);
    rightArrow->setFrames(ui_tex);
    rightArrow->animation.addByPrefix("idle", "arrow right", 30);
    rightArrow->animation.addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation.play("idle");
    rightArrow->antialiasing = ClientPrefs::globalAntialiasing;
    difficultySelectors->add(rightArrow);

    add(bgYellow);
    add(bgSprite);
    add(grpWeekCharacters);

    auto tracksSprite = flx::make<flx::FlxSprite>(W * 0.07, bgSprite->y + 435);
    tracksSprite->loadGraphic(Paths::image("Menu_Tracks"));
    tracksSprite->antialiasing = ClientPrefs::globalAntialiasing;
    add(tracksSprite);

    txtTracklist = flx::make<flx::FlxText>(W * 0.05, tracksSprite->y + 60, 0, "", 32);
    txtTracklist->setAlignment(flx::FlxTextAlign::CENTER);
    txtTracklist->setFont(Paths::font("vcr.ttf"));
    txtTracklist->color = 0xFFE55777;
    add(txtTracklist);
    add(scoreText);
    add(txtWeekTitle);

    errorText = flx::make<flx::FlxText>(10, flx::FlxG::height - 34, W - 20, "", 18);
    errorText->setFormat(Paths::font("vcr.ttf"), 18, 0xFFFF4040, flx::FlxTextAlign::LEFT,
                         flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    errorText->visible = false;
    add(errorText);

    changeWeek();
    MusicBeatState::create();
}

void StoryMenuState::closeSubState() {
    // Undoes the pause set when the reset dialog opened. changeWeek() with 0 then reads the score
    // again, since the dialog may have erased it.
    persistentUpdate = true;
    changeWeek();
    MusicBeatState::closeSubState();
}

void StoryMenuState::update(double elapsed) {
    // Moves half the way each update at 60 a second (30 / 60 = 0.5): from 0 to 1000 it shows 500,
    // 750, 875, 937 and so on. The snap below 10 is needed because rounding down would otherwise
    // stop the count short, as 999 + 0.5 goes back to 999.
    lerpScore = static_cast<int>(
        std::floor(lerpScore + CoolUtil::boundTo(elapsed * 30, 0, 1) * (intendedScore - lerpScore)));
    if (std::abs(intendedScore - lerpScore) < 10) lerpScore = intendedScore;
    scoreText->setText("WEEK SCORE:" + std::to_string(lerpScore));

    difficultySelectors->visible = weekCount() > 0 && !weekIsLocked(curWeek);

    Controls* c = controls();
    if (c && !movedBack && !selectedWeek) {
        if (c->get_UI_UP_P()) {
            changeWeek(-1);
            playSound("scrollMenu");
        }
        if (c->get_UI_DOWN_P()) {
            changeWeek(1);
            playSound("scrollMenu");
        }
        rightArrow->animation.play(c->get_UI_RIGHT() ? "press" : "idle");
        leftArrow->animation.play(c->get_UI_LEFT() ? "press" : "idle");
        if (c->get_UI_RIGHT_P()) changeDifficulty(1);
        if (c->get_UI_LEFT_P()) changeDifficulty(-1);

        if (c->get_ACCEPT()) {
            // The entry at index 1, whatever week stands there, also needs this save flag; without
            // it the menu only shakes and plays a sound.
            if (curWeek != 1 || saveFlag("quorvelWeekDone")) {
                selectWeek();
            } else {
                playSound("Incorrect");
                if (flx::FlxG::cameras) flx::FlxG::cameras->shake(0.02, 0.5);
            }
        } else if (c->get_RESET()) {
            // Stops this menu from updating under the dialog, so the same keys do not act on both.
            // closeSubState() turns it on again.
            persistentUpdate = false;
            openSubState(flx::make<ResetScoreSubState>("", curDifficulty, "", curWeek));
            playSound("scrollMenu");
        }
    }

    if (c && c->get_BACK() && !movedBack && !selectedWeek) {
        playSound("cancelMenu");
        movedBack = true;
        MusicBeatState::switchState(flx::make<MainMenuState>());
    }

    MusicBeatState::update(elapsed);

    // Runs after the base update, which updates the titles, so a lock takes its title's height
    // from this frame and does not trail behind.
    grpLocks->forEach([this](const flx::Ref<flx::FlxSprite>& lock) {
        if (lock->ID >= 0 && lock->ID < grpWeekText->length() && grpWeekText->members[lock->ID])
            lock->y = grpWeekText->members[lock->ID]->y;
    });
}

void StoryMenuState::selectWeek() {
    // No week, or a week without songs: nothing to start.
    const std::vector<std::string> playlist = songsOf(weekAt(curWeek));
    if (weekCount() == 0 || playlist.empty() || weekIsLocked(curWeek)) {
        playSound("cancelMenu");
        return;
    }

    MenuItem* title = curWeek < grpWeekText->length() ? grpWeekText->members[curWeek].get() : nullptr;
    MenuCharacter* middle = grpWeekCharacters->length() > 1 ? grpWeekCharacters->members[1].get() : nullptr;
    // Keeps the sound and the flash to one go; the catch block below clears it so that a second
    // try gets them again.
    if (!stopspamming) {
        playSound("confirmMenu");
        if (title) title->startFlashing();
        if (middle) middle->animation.play("confirm");
        stopspamming = true;
    }

    PlayState::storyPlaylist = playlist;
    PlayState::isStoryMode = true;
    selectedWeek = true;

    // Item 1 of a difficulty is the suffix of its chart name, and null means none. A first song
    // "Foo" with the suffix "-hard" leads to loadFromJson("foo-hard", "foo").
    const flx::Dynamic suffix = CoolUtil::difficultyStuff.at(curDifficulty).at(1);
    const std::string diffic = suffix.isNull() ? "" : suffix.asString();
    PlayState::storyDifficulty = curDifficulty;

    // Difficulty 3 goes to its own state instead: the playlist, story mode and difficulty are set
    // by now, but the chart is not loaded here, and storyWeek and the campaign totals are left as
    // they were.
    if (curDifficulty == 3) {
        MusicBeatState::switchState(flx::make<HellmodeSubstate>());
        return;
    }

    const std::string first = flx::toLowerAscii(playlist[0]);
    try {
        PlayState::SONG = Song::loadFromJson(first + diffic, first);
    } catch (const std::exception& e) {
        // A missing or broken chart: say so and let the player choose again.
        FLX_TRACE("Could not load the chart: " << e.what());
        playSound("cancelMenu");
        errorText->setText(std::string("Could not load the chart: ") + e.what());
        errorText->visible = true;
        // Clearing this opens the menu to input again; the title's flashing and the middle
        // character's animation are put back to rest as well.
        selectedWeek = false;
        stopspamming = false;
        if (title) {
            title->isFlashing = false;
            title->flashingInt = 0;
        }
        if (middle) middle->animation.play("idle", true);
        return;
    }
    PlayState::storyWeek = curWeek;
    PlayState::campaignScore = 0;
    PlayState::campaignMisses = 0;
    // Waits one second, which leaves time for the flash and the confirm animation, while
    // selectedWeek keeps input off. The callback captures nothing, so it does not depend on this
    // menu object.
    flx::make<flx::FlxTimer>()->start(1, [](flx::FlxTimer*) {
        MusicBeatState::switchState(LoadingState::getNextState(flx::make<PlayState>(), true));
        FreeplayState::destroyFreeplayVocals();
    });
}

void StoryMenuState::changeDifficulty(int change) {
    const int count = CoolUtil::difficultyStuff.size();
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = count - 1;
    if (curDifficulty >= count) curDifficulty = 0;

    sprDifficultyGroup->forEach([this](const flx::Ref<flx::FlxSprite>& spr) {
        spr->visible = false;
        if (spr->ID == curDifficulty) {
            spr->visible = true;
            spr->alpha = 0;
            spr->y = leftArrow->y - 15;
            // Slides 30 pixels down while fading in, from 15 above the arrow's top to 15 below it.
            flx::FlxTween::tween(spr, {{"y", leftArrow->y + 15}, {"alpha", 1}}, 0.07);
        }
    });
    intendedScore = Highscore::getWeekScore(weekNameAt(curWeek), curDifficulty);
}

void StoryMenuState::changeWeek(int change) {
    const int count = weekCount();
    curWeek += change;
    if (curWeek >= count) curWeek = 0;
    // With no weeks at all, a step either way ends at 0; without the test, count - 1 would make it
    // -1.
    if (curWeek < 0) curWeek = count > 0 ? count - 1 : 0;

    const WeekSpec week = weekAt(curWeek);
    txtWeekTitle->setText(upper(week.get("storyName").isNull() ? "" : week.get("storyName").asString()));
    // Right-aligned by hand with a 10-pixel margin, after setText() because the width depends on
    // the text.
    txtWeekTitle->x = flx::FlxG::width - (txtWeekTitle->width + 10);

    const bool unlocked = count > 0 && !weekIsLocked(curWeek);
    int i = 0;
    for (auto& item : grpWeekText->members) {
        if (!item) continue;
        item->targetY = i - curWeek;
        item->alpha = item->targetY == 0 && unlocked ? 1 : 0.6;
        ++i;
    }

    bgSprite->visible = true;
    const flx::Dynamic background = week.get("weekBackground");
    if (!background.isString() || background.str().empty())
        bgSprite->visible = false;
    else
        bgSprite->loadGraphic(Paths::image("menubackgrounds/menu_" + background.str()));
    updateText();
}

void StoryMenuState::updateText() {
    const WeekSpec week = weekAt(curWeek);
    for (int k = 0; k < grpWeekCharacters->length() && k < 3; ++k)
        if (grpWeekCharacters->members[k])
            grpWeekCharacters->members[k]->changeCharacter(characterOf(week, k));

    std::string text;
    for (const std::string& song : songsOf(week)) text += song + "\n";
    txtTracklist->setText(upper(text));
    txtTracklist->screenCenter(flx::FlxAxes::X);
    // Centring comes first, once the new text has set the width; the shift then puts the middle of
    // the list at 15% of the screen width. At 1280 that is 640 - 448 = 192.
    txtTracklist->x -= flx::FlxG::width * 0.35;

    intendedScore = Highscore::getWeekScore(weekNameAt(curWeek), curDifficulty);
}

FLX_CLASS(StoryMenuState, MusicBeatState) {
    field("scoreText", &StoryMenuState::scoreText);
    field("txtWeekTitle", &StoryMenuState::txtWeekTitle);
    field("bgSprite", &StoryMenuState::bgSprite);
    field("txtTracklist", &StoryMenuState::txtTracklist);
    field("grpWeekText", &StoryMenuState::grpWeekText);
    field("grpWeekCharacters", &StoryMenuState::grpWeekCharacters);
    field("grpLocks", &StoryMenuState::grpLocks);
    field("difficultySelectors", &StoryMenuState::difficultySelectors);
    field("sprDifficultyGroup", &StoryMenuState::sprDifficultyGroup);
    field("leftArrow", &StoryMenuState::leftArrow);
    field("rightArrow", &StoryMenuState::rightArrow);
    field("movedBack", &StoryMenuState::movedBack);
    field("selectedWeek", &StoryMenuState::selectedWeek);
    field("stopspamming", &StoryMenuState::stopspamming);
    field("lerpScore", &StoryMenuState::lerpScore);
    field("intendedScore", &StoryMenuState::intendedScore);
    method("changeWeek", &StoryMenuState::changeWeek, {0});
    method("changeDifficulty", &StoryMenuState::changeDifficulty, {0});
    method("updateText", &StoryMenuState::updateText);
    method("selectWeek", &StoryMenuState::selectWeek);
    // weekIsLocked has two overloads, so the lambda picks the one that takes an index.
    method("weekIsLocked", [](const StoryMenuState& s, int week) { return s.weekIsLocked(week); });
    staticField("curWeek", &StoryMenuState::curWeek);
    staticField("curDifficulty", &StoryMenuState::curDifficulty);
    staticField("weekCompleted", &StoryMenuState::weekCompleted);
    constructor<>();
}
