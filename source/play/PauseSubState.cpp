/*
 * Shows the pause menu over a stopped song and carries out the chosen entry. The constructor
 * builds the dimmed background, the info lines and the rows; changeSelection moves the highlight,
 * and update reads the controls and acts on the selected row's text. The same rows also serve as
 * the difficulty list: menuItems is swapped and regenMenu rebuilds them. Choices that outlast the
 * menu, such as practice mode or the chart, are written to PlayState's static fields, and a
 * restart or a switch of state follows where needed.
 */
#include "play/PauseSubState.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/Song.hpp"
#include "core/ClientPrefs.hpp"
#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Highscore.hpp"
#include "core/MusicBeatState.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "play/PlayState.hpp"
#include "save/FlxSave.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxEase.hpp"
#include "tween/FlxTween.hpp"

namespace {

using flx::Dynamic;
using flx::FlxG;

constexpr int TEXT_SIZE = 32;

flx::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

void playSound(const std::string& key, double volume) {
    if (FlxG::sound) FlxG::sound->play(Paths::sound(key), volume);
}

// A right-aligned info line in the pause font.
flx::Ref<flx::FlxText> infoText(double y, const std::string& text) {
    auto t = flx::make<flx::FlxText>(20, y, 0, text, TEXT_SIZE);
    t->scrollFactor.set(0, 0);
    t->setFormat(Paths::font("vcr.ttf"), TEXT_SIZE);
    // alignRight works from the width, so the hitbox has to match the formatted text before a line
    // is placed.
    t->updateHitbox();
    return t;
}

void alignRight(flx::FlxText& t) {
    t.x = FlxG::width - (t.width + 20);
}

// Botplay on the hardest difficulty ends the game on the spot. The save
// slots are written first, so nothing of this run is lost.
[[noreturn]] void quitGame() {
    flx::FlxSave::flushAll();
    // _Exit runs no destructors or exit handlers and need not flush open streams, so buffered
    // output is written out here.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

PauseSubState::PauseSubState(double, double) {
    // menuItems is a working copy; menuItemsOG stays whole so that "BACK" can restore it.
    menuItems = menuItemsOG;

    const Dynamic& rows = CoolUtil::difficultyStuff;
    // A row's place in this list is its difficulty number, which chooseDifficulty relies on.
    // "BACK" has to stay last, because update leaves the last entry out when it looks for
    // difficulties.
    for (int i = 0; i < rows.size(); ++i) difficultyChoices.push_back(rows.at(i).at(0).asString());
    difficultyChoices.push_back("BACK");

    pauseMusic = flx::make<flx::FlxSound>();
    pauseMusic->loadEmbedded(Paths::music("morvenny"), true, true);
    // Starts silent, and update raises the volume from here.
    pauseMusic->setVolume(0);
    // Begins somewhere in the first half of the track: a length of 60000 gives a start between 0
    // and 30000.
    pauseMusic->play(false, FlxG::random.int_(0, static_cast<int>(std::floor(pauseMusic->length() / 2))));
    if (FlxG::sound) FlxG::sound->list->add(pauseMusic);

    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(FlxG::width, FlxG::height, flx::FlxColors::BLACK);
    // Starts clear; the tween below brings it to 0.6, so the stopped song stays visible behind the
    // menu.
    bg->alpha = 0;
    bg->scrollFactor.set(0, 0);
    add(bg);

    const std::string songName =
        PlayState::SONG.isRecord() ? PlayState::SONG.get("song").asString() : std::string();
    FLX_TRACE("Paused " << songName);
    // The corner lines sit below the receptors when those are at the top.
    const double top = ClientPrefs::downScroll ? 0 : 160;
    auto levelInfo = infoText(top + 15, "" + songName);
    add(levelInfo);
    auto levelDifficulty = infoText(top + 15 + 32, CoolUtil::difficultyString());
    add(levelDifficulty);
    auto deathText = infoText(top + 15 + 64, "Glumbered: " + std::to_string(PlayState::deathCounter));
    add(deathText);

    practiceText = infoText(top + 15 + 101, "PRACTICE MODE");
    alignRight(*practiceText);
    practiceText->updateHitbox();
    // The line is built even when the mode is off, so the menu entry just flips its visibility.
    practiceText->visible = PlayState::practiceMode;
    add(practiceText);

    botplayText = infoText(FlxG::height - 40, "BOTPLAY");
    alignRight(*botplayText);
    botplayText->updateHitbox();
    botplayText->visible = PlayState::cpuControlled;
    add(botplayText);

    for (auto* t : {deathText.get(), levelDifficulty.get(), levelInfo.get()}) t->alpha = 0;
    // Done before the tweens start; they change alpha and y but not x, so the lines stay aligned
    // as they slide.
    for (auto* t : {levelInfo.get(), levelDifficulty.get(), deathText.get()}) alignRight(*t);

    using flx::FlxTween;
    FlxTween::tween(bg, {{"alpha", 0.6}}, 0.4, {.ease = flx::FlxEase::quartInOut});
    // Each line slides down 5 pixels while it fades in: this one goes from top + 15 to top + 20.
    // The delays of 0.3, 0.5 and 0.7 s bring the lines in one after another.
    FlxTween::tween(levelInfo, {{"alpha", 1}, {"y", top + 20}}, 0.4,
                    {.ease = flx::FlxEase::quartInOut, .startDelay = 0.3});
    FlxTween::tween(levelDifficulty, {{"alpha", 1}, {"y", levelDifficulty->y + 5}}, 0.4,
                    {.ease = flx::FlxEase::quartInOut, .startDelay = 0.5});
    FlxTween::tween(deathText, {{"alpha", 1}, {"y", deathText->y + 5}}, 0.4,
                    {.ease = flx::FlxEase::quartInOut, .startDelay = 0.7});

    grpMenuShit = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpMenuShit);
    for (std::size_t i = 0; i < menuItems.size(); ++i) {
        // Rows start 70 pixels apart, at 30, 100, 170 and so on. targetY holds the row's distance
        // from the selected one, which changeSelection recalculates.
        auto item = flx::make<Alphabet>(0, 70.0 * static_cast<double>(i) + 30, menuItems[i], true, false);
        item->isMenuItem = true;
        item->targetY = static_cast<double>(i);
        grpMenuShit->add(item);
    }

    errorText = flx::make<flx::FlxText>(20, FlxG::height - 80, FlxG::width - 40, "", 18);
    errorText->setFormat(Paths::font("vcr.ttf"), 18, 0xFFFF4040, flx::FlxTextAlign::RIGHT);
    errorText->scrollFactor.set(0, 0);
    // Stays hidden until chooseDifficulty fails to load a chart.
    errorText->visible = false;
    add(errorText);

    // Highlights the first row, so the group must be filled by now. It also plays the scroll sound
    // as the menu opens.
    changeSelection(0);

    // The last camera in the list is drawn over the others, which keeps the menu on top of the
    // game and its interface.
    if (FlxG::cameras && !FlxG::cameras->list.empty()) cameras = {FlxG::cameras->list.back()};
}

void PauseSubState::changeSelection(int change) {
    curSelected += change;
    playSound("scrollMenu", 0.4);
    const int count = static_cast<int>(menuItems.size());
    // Wraps at both ends: with four rows, going up from 0 gives 3 and going down from 3 gives 0. A
    // change of 0 just refreshes the highlight.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    int i = 0;
    for (const auto& item : grpMenuShit->members) {
        if (!item) {
            // Empty slots are counted too, so i stays equal to the slot's index.
            ++i;
            continue;
        }
        // The selected row gets 0, rows above it negative numbers and rows below it positive ones:
        // with row 3 selected, row 1 gets -2.
        item->targetY = i - curSelected;
        item->setAlpha(item->targetY == 0 ? 1 : 0.6);
        ++i;
    }
}

void PauseSubState::regenMenu() {
    // Read before the loop, since the group shrinks with each removal. Taking the front row each
    // time avoids skipping those that move up.
    const int count = grpMenuShit->length();
    for (int i = 0; i < count; ++i) {
        if (grpMenuShit->members.empty()) break;
        // Holding a reference keeps the row alive until its removal is complete.
        flx::Ref<Alphabet> first = grpMenuShit->members.front();
        grpMenuShit->remove(first, true);
    }
    for (std::size_t i = 0; i < menuItems.size(); ++i) {
        auto item = flx::make<Alphabet>(0, 70.0 * static_cast<double>(i) + 30, menuItems[i], true, false);
        item->isMenuItem = true;
        item->targetY = static_cast<double>(i);
        grpMenuShit->add(item);
    }
    // The new list may be shorter than the old one, so the old index could point past its end.
    curSelected = 0;
    changeSelection(0);
}

void PauseSubState::update(double elapsed) {
    // Rises by 0.01 per second, so it takes about 50 s to reach 0.5.
    if (pauseMusic && pauseMusic->volume() < 0.5)
        pauseMusic->setVolume(pauseMusic->volume() + 0.01 * elapsed);

    MusicBeatSubstate::update(elapsed);

    // Controls are ignored on the first update; a key press still counted as new from opening the
    // menu could otherwise pick "Resume" at once.
    if (firstFrame_) {
        firstFrame_ = false;
        return;
    }
    Controls* c = controls();
    if (!c) return;
    const bool upP = c->get_UI_UP_P();
    const bool downP = c->get_UI_DOWN_P();
    const bool accepted = c->get_ACCEPT();
    if (upP) changeSelection(-1);
    if (downP) changeSelection(1);
    // Guards the index below, as menuItems can be replaced from outside through the registry.
    if (!accepted || curSelected < 0 || curSelected >= static_cast<int>(menuItems.size())) return;

    const std::string daSelected = menuItems[static_cast<std::size_t>(curSelected)];
    // Difficulty names are tested before the commands, so a difficulty that shares a command's
    // name wins. Writing i + 1 < size() leaves out "BACK" and, unlike size() - 1, cannot wrap
    // round on an empty list.
    for (std::size_t i = 0; i + 1 < difficultyChoices.size(); ++i) {
        if (difficultyChoices[i] == daSelected) {
            // The row index serves as the difficulty number, since the rows shown are
            // difficultyChoices in the same order.
            chooseDifficulty(curSelected);
            return;
        }
    }

    if (daSelected == "Resume") {
        close();
    } else if (daSelected == "Restart Song") {
        MusicBeatState::resetState();
        if (auto* m = music()) m->setVolume(0);
    } else if (daSelected == "Change Difficulty") {
        menuItems = difficultyChoices;
        regenMenu();
    } else if (daSelected == "Toggle Practice Mode") {
        PlayState::practiceMode = !PlayState::practiceMode;
        // Stays set when practice is switched off again, so the run remains marked as having used
        // it.
        PlayState::usedPractice = true;
        practiceText->visible = PlayState::practiceMode;
    } else if (daSelected == "Botplay") {
        // quitGame does not return, so on difficulty 3 botplay is never switched on.
        if (PlayState::storyDifficulty == 3) quitGame();
        PlayState::cpuControlled = !PlayState::cpuControlled;
        PlayState::usedPractice = true;
        botplayText->visible = PlayState::cpuControlled;
    } else if (daSelected == "Exit to menu") {
        PlayState::deathCounter = 0;
        PlayState::seenCutscene = false;
        if (PlayState::isStoryMode)
            MusicBeatState::switchState(MusicBeatState::makeState("StoryMenuState"));
        else
            MusicBeatState::switchState(MusicBeatState::makeState("FreeplayState"));
        if (FlxG::sound) FlxG::sound->playMusic(Paths::music("menu_variation_0"), 1, true);
        // These flags are static and would otherwise carry over into the next song picked from a
        // menu.
        PlayState::usedPractice = false;
        PlayState::changedDifficulty = false;
        PlayState::cpuControlled = false;
    } else if (daSelected == "BACK") {
        // Goes back from the difficulty list to the main entries without closing the menu.
        menuItems = menuItemsOG;
        regenMenu();
    }
}

void PauseSubState::chooseDifficulty(int difficulty) {
    // The lower-cased name serves both as the base of the chart's file name and as the song name
    // passed to the loader.
    const std::string name = flx::toLowerAscii(
        PlayState::SONG.isRecord() ? PlayState::SONG.get("song").asString() : std::string());
    ChartSong chart;
    try {
        // Loaded into a local first: if this throws, SONG and storyDifficulty are still the old
        // pair and the paused song can go on.
        chart = Song::loadFromJson(Highscore::formatSong(name, difficulty), name);
    } catch (const std::exception& e) {
        // A missing or broken chart keeps the song as it was; say so and stay.
        FLX_TRACE("Could not load the chart for difficulty " << difficulty << ": " << e.what());
        errorText->setText(std::string("Could not load the chart: ") + e.what());
        errorText->visible = true;
        playSound("cancelMenu", 1);
        return;
    }
    // Chart and difficulty change together and before the restart is requested, so the rebuilt
    // state finds a matching pair.
    PlayState::SONG = chart;
    PlayState::storyDifficulty = difficulty;
    MusicBeatState::resetState();
    if (auto* m = music()) m->setVolume(0);
    PlayState::changedDifficulty = true;
    PlayState::cpuControlled = false;
}

void PauseSubState::destroy() {
    // The track was also added to the framework's sound list, so letting go of this reference
    // alone would not end it.
    if (pauseMusic) pauseMusic->destroy();
    MusicBeatSubstate::destroy();
}

FLX_CLASS(PauseSubState, MusicBeatSubstate) {
    field("grpMenuShit", &PauseSubState::grpMenuShit);
    // A script that changes menuItems has to call regenMenu as well, because the visible rows are
    // built from it just in the constructor and there.
    field("menuItems", &PauseSubState::menuItems);
    field("menuItemsOG", &PauseSubState::menuItemsOG);
    field("difficultyChoices", &PauseSubState::difficultyChoices);
    field("curSelected", &PauseSubState::curSelected);
    field("pauseMusic", &PauseSubState::pauseMusic);
    field("practiceText", &PauseSubState::practiceText);
    field("botplayText", &PauseSubState::botplayText);
    field("errorText", &PauseSubState::errorText);
    method("changeSelection", &PauseSubState::changeSelection, {Dynamic(0)});
    method("regenMenu", &PauseSubState::regenMenu);
    constructor<double, double>({Dynamic(0), Dynamic(0)});
}
