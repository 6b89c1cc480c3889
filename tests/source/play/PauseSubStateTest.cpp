/*
 * Drives the pause menu through simulated key presses over a running play state and checks what
 * each item does to the screen, the static PlayState flags, the music and the current state. Tests
 * set those flags, sounds and charts first, then call pauseSong, which opens the menu and keeps a
 * pointer to it, and choose, which walks to an item and confirms it. Items that leave the song are
 * followed by stepping frames until the game runs another state.
 */
#include "play/PauseSubState.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Json.hpp"
#include "menus/FreeplayState.hpp"
#include "menus/StoryMenuState.hpp"
#include "save/FlxSave.hpp"
#include "source/play/PauseSubStateFixture.hpp"

namespace {

using flx::Dynamic;
using flx::FlxG;
using flx::FlxKey::DOWN;
using flx::FlxKey::ENTER;
using flx::FlxKey::UP;
using playtest::chart;
using playtest::section;

// The order matters as well as the names: SelectionWrapsBothWays counts key presses along this
// list, so two DOWN from "Resume" must land on "Change Difficulty".
const std::vector<std::string> kMainList = {
    "Resume", "Restart Song", "Change Difficulty", "Toggle Practice Mode", "Botplay", "Exit to menu"};

class PauseSubStateTest : public screentest::ScreenFixture {
protected:
    // A borrowed pointer to the play state's substate, set again by each pauseSong. It must not be
    // used once the menu has closed or the game has been reset.
    PauseSubState* menu = nullptr;

    // The song running, then paused with its own key.
    void pauseSong() {
        start(chart({section(true, {})}));
        runCountdown();
        ASSERT_TRUE(FlxG::sound->music) << "the song has started";
        // tap also steps a frame with the key released, so the press that opened the menu is over
        // before a test sends its own.
        tap({ENTER});
        menu = dynamic_cast<PauseSubState*>(ps->subState());
        ASSERT_NE(menu, nullptr);
    }
    std::string selected() const { return menu->menuItems.at(static_cast<std::size_t>(menu->curSelected)); }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& item : menu->grpMenuShit->members) out.push_back(item->text);
        return out;
    }
    // Moves to an item of the list being shown and chooses it.
    void choose(const std::string& item) {
        // Ten presses are enough to go round either list, the longer having six items. An item
        // that is not there ends in the assertion below instead of an endless loop.
        for (int i = 0; i < 10 && selected() != item; ++i) tap({DOWN});
        ASSERT_EQ(selected(), item);
        tap({ENTER});
    }
    // The screen texts of the menu, in the order they were added.
    std::vector<std::string> infoTexts() const {
        std::vector<std::string> out;
        // Only direct members are looked at; texts nested inside a member group are not searched.
        for (const auto& m : menu->members)
            if (auto* t = dynamic_cast<flx::FlxText*>(m.get())) out.push_back(t->text());
        return out;
    }
    void writeChart(const std::string& file, double speed) const {
        // The chart has no notes, so its speed is the mark by which a test knows which file was
        // loaded.
        Dynamic song = chart({section(true, {})});
        song.set("speed", speed);
        write("mods/data/test-song/" + file + ".json",
              flx::Json::stringify(Dynamic::record({{"song", song}})));
    }
};

TEST_F(PauseSubStateTest, ShowsTheSongItsDifficultyAndTheDeathsOverTheFrozenSong) {
    // Registered before pausing, because the menu already holds its music by the time pauseSong
    // returns.
    auto pauseTrack = sound("morvenny", "music");
    PlayState::deathCounter = 2;
    PlayState::storyDifficulty = 2;
    PlayState::practiceMode = false;
    PlayState::cpuControlled = true;
    pauseSong();
    EXPECT_TRUE(ps->paused);
    EXPECT_FALSE(ps->persistentUpdate);
    const auto texts = infoTexts();
    // Fatal, since the slice below would run past the end of a shorter list.
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
              (std::vector<std::string>{"Test Song", "HARD", "Glumbered: 2", "PRACTICE MODE", "BOTPLAY"}));
    // Both notices are in the text list whether their mode is on or off, so only visibility tells
    // the two modes apart.
    EXPECT_FALSE(menu->practiceText->visible);
    EXPECT_TRUE(menu->botplayText->visible);
    EXPECT_EQ(menu->menuItems, kMainList);
    EXPECT_EQ(shown(), kMainList);
    EXPECT_EQ(menu->curSelected, 0) << "the opening key chose nothing";
    EXPECT_EQ(menu->difficultyChoices, (std::vector<std::string>{"Easy", "Normal", "Hard", "Hell", "BACK"}));

    // Quiet music from a random point of the first half, rising 0.01 a second.
    ASSERT_EQ(menu->pauseMusic->data(), pauseTrack);
    EXPECT_TRUE(menu->pauseMusic->playing());
    EXPECT_TRUE(menu->pauseMusic->looped());
    // The track made by sound() lasts 30 s, so its first half ends at 15000 ms; the extra 100 ms
    // allow for frames played since the menu opened.
    EXPECT_LE(menu->pauseMusic->time(), 15000 + 100);
    EXPECT_TRUE(FlxG::sound->list->contains(menu->pauseMusic));
    const double v0 = menu->pauseMusic->volume();
    EXPECT_LT(v0, 0.001);
    steps(1);
    EXPECT_NEAR(menu->pauseMusic->volume(), v0 + 0.01, 0.001);
    EXPECT_EQ(menu->cameras.size(), 1u);
    EXPECT_EQ(menu->cameras[0].get(), FlxG::cameras->list.back().get()) << "drawn on the topmost camera";
}

TEST_F(PauseSubStateTest, SelectionWrapsBothWays) {
    pauseSong();
    struct Case {
        std::vector<std::vector<int>> frames;  // keys of each frame
        const char* expected;
    };
    const Case cases[] = {
        {{{UP}}, "Exit to menu"},
        {{{UP}, {DOWN}}, "Resume"},
        {{{DOWN}, {DOWN}}, "Change Difficulty"},
        {{{UP, DOWN}}, "Resume"},  // both in one frame cancel out
        {{{DOWN}, {DOWN}, {DOWN}, {DOWN}, {DOWN}, {DOWN}}, "Resume"},
    };
    for (const Case& c : cases) {
        menu->curSelected = 0;
        // Moving by 0 keeps the index set by hand and brings the items' targetY and alpha in line
        // with it.
        menu->changeSelection(0);
        for (const auto& keys : c.frames) tap(keys);
        EXPECT_EQ(selected(), c.expected);
        for (std::size_t i = 0; i < menu->grpMenuShit->members.size(); ++i) {
            const auto& item = menu->grpMenuShit->members[i];
            // targetY is the distance from the selected row: with row 2 selected, rows 0 to 5 get
            // -2 to 3, and only the row at 0 is fully opaque.
            EXPECT_DOUBLE_EQ(item->targetY, static_cast<double>(i) - menu->curSelected);
            EXPECT_DOUBLE_EQ(item->alpha, item->targetY == 0 ? 1.0 : 0.6);
        }
    }
}

TEST_F(PauseSubStateTest, ChangeDifficultyAndBackSwapTheListsWithTheFirstItemSelected) {
    pauseSong();
    tap({DOWN});
    choose("Change Difficulty");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Easy", "Normal", "Hard", "Hell", "BACK"}));
    EXPECT_EQ(menu->grpMenuShit->length(), 5) << "the old texts are gone from the group";
    // The index was 2 before the swap, so 0 shows that opening the list resets it. The way back
    // does the same from index 4.
    EXPECT_EQ(menu->curSelected, 0);
    choose("BACK");
    EXPECT_EQ(shown(), kMainList);
    EXPECT_EQ(menu->curSelected, 0);
    EXPECT_EQ(PlayState::storyDifficulty, 1) << "nothing chosen";
}

TEST_F(PauseSubStateTest, ADifficultyLoadsItsChartAndRebuildsTheSong) {
    writeChart("test-song-easy", 1.5);
    writeChart("test-song-hard", 2.5);
    struct Case {
        const char* item;
        int difficulty;
        double speed;  // tells the charts apart
    };
    // No chart is written for "Hell": it is expected to take the hard one, speed 2.5, while the
    // difficulty still becomes 3.
    const Case cases[] = {{"Easy", 0, 1.5}, {"Hard", 2, 2.5}, {"Hell", 3, 2.5}};
    for (const Case& c : cases) {
        // The previous pass ended in another state, so each case begins with a new game and with
        // flags opposite to the expected results.
        game.reset();
        PlayState::storyDifficulty = 1;
        PlayState::cpuControlled = true;
        PlayState::changedDifficulty = false;
        pauseSong();
        choose("Change Difficulty");
        choose(c.item);
        EXPECT_EQ(PlayState::storyDifficulty, c.difficulty) << c.item;
        EXPECT_DOUBLE_EQ(PlayState::SONG.get("speed").asFloat(), c.speed) << c.item;
        EXPECT_TRUE(PlayState::changedDifficulty) << c.item;
        EXPECT_FALSE(PlayState::cpuControlled) << c.item;
        EXPECT_DOUBLE_EQ(FlxG::sound->music->volume(), 0) << c.item;
        flx::FlxState* next = stepUntilSwitched(ps, 3);
        EXPECT_NE(next, ps) << c.item;
        EXPECT_NE(dynamic_cast<PlayState*>(next), nullptr) << c.item;
    }
}

TEST_F(PauseSubStateTest, AMissingChartKeepsTheSongAndSaysSo) {
    pauseSong();
    const Dynamic before = PlayState::SONG;
    choose("Change Difficulty");
    choose("Easy");
    EXPECT_EQ(PlayState::SONG, before);
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_FALSE(PlayState::changedDifficulty);
    EXPECT_TRUE(menu->errorText->visible);
    EXPECT_NE(menu->errorText->text().find("test-song-easy"), std::string::npos) << menu->errorText->text();
    // Time passes so that a state switch started with a delay would show up in the next checks.
    steps(1.5);
    EXPECT_EQ(FlxG::state(), ps);
    EXPECT_EQ(ps->subState(), menu) << "the menu stays open and usable";
    choose("BACK");
    EXPECT_EQ(shown(), kMainList);
}

TEST_F(PauseSubStateTest, PracticeModeAndBotplayToggleWithTheirNotices) {
    // Difficulty 3 would not do here, as choosing "Botplay" there ends the process.
    PlayState::storyDifficulty = 2;
    pauseSong();
    // The first choice turns the mode on and the second turns it off, yet usedPractice stays set
    // after both.
    for (bool expected : {true, false}) {
        choose("Toggle Practice Mode");
        EXPECT_EQ(PlayState::practiceMode, expected);
        EXPECT_EQ(menu->practiceText->visible, expected);
        EXPECT_TRUE(PlayState::usedPractice);
    }
    // Cleared so that the second loop proves botplay sets the flag by itself.
    PlayState::usedPractice = false;
    for (bool expected : {true, false}) {
        choose("Botplay");
        EXPECT_EQ(PlayState::cpuControlled, expected);
        EXPECT_EQ(menu->botplayText->visible, expected);
        EXPECT_TRUE(PlayState::usedPractice);
    }
}

TEST_F(PauseSubStateTest, BotplayOnTheHardestDifficultyEndsTheGameWithItsSavesWritten) {
    PlayState::storyDifficulty = 3;
    pauseSong();
    FlxG::save->data.set("pauseTestMark", 77);
    const std::string file = flx::FlxSave::dataHome() + "/harlowpine77/jamble.json";
    // The statement runs in a child process, which is the one that exits. The parent lives on and
    // can learn what was saved only from the file, where the mark set above must appear.
    EXPECT_EXIT(choose("Botplay"), ::testing::ExitedWithCode(0), "");
    const auto saved = flx::FileSystem::getContent(file);
    ASSERT_TRUE(saved.has_value()) << file;
    EXPECT_EQ(flx::Json::parse(*saved, file).get("pauseTestMark"), Dynamic(77));
}

TEST_F(PauseSubStateTest, ResumeClosesTheMenuAndTheSongGoesOn) {
    pauseSong();
    choose("Resume");
    EXPECT_EQ(ps->subState(), nullptr);
    EXPECT_FALSE(ps->paused);
    EXPECT_EQ(FlxG::state(), ps);
}

TEST_F(PauseSubStateTest, RestartRebuildsTheSongSilently) {
    // Not zero, to show that a restart keeps the death count, whereas leaving for a menu clears
    // it.
    PlayState::deathCounter = 3;
    pauseSong();
    choose("Restart Song");
    EXPECT_DOUBLE_EQ(FlxG::sound->music->volume(), 0);
    flx::FlxState* next = stepUntilSwitched(ps, 3);
    EXPECT_NE(dynamic_cast<PlayState*>(next), nullptr);
    EXPECT_NE(next, ps);
    EXPECT_EQ(PlayState::deathCounter, 3);
}

TEST_F(PauseSubStateTest, ExitGoesToTheMenuOfTheModeAndClearsTheSongFlags) {
    auto menuMusic = sound("menu_variation_0", "music");
    for (bool story : {true, false}) {
        game.reset();
        PlayState::isStoryMode = story;
        // Every flag starts away from its cleared value, so each check below proves that the exit
        // reset it.
        PlayState::deathCounter = 2;
        PlayState::seenCutscene = true;
        PlayState::cpuControlled = true;
        PlayState::usedPractice = true;
        PlayState::changedDifficulty = true;
        pauseSong();
        choose("Exit to menu");
        EXPECT_EQ(PlayState::deathCounter, 0);
        EXPECT_FALSE(PlayState::seenCutscene);
        EXPECT_FALSE(PlayState::cpuControlled);
        EXPECT_FALSE(PlayState::usedPractice);
        EXPECT_FALSE(PlayState::changedDifficulty);
        // Checked before any further frame is stepped: the menu music has already replaced the
        // song while the old state is still current.
        EXPECT_EQ(musicData(), menuMusic.get());
        EXPECT_TRUE(FlxG::sound->music->looped());
        flx::FlxState* next = stepUntilSwitched(ps, 3);
        if (story) {
            EXPECT_NE(dynamic_cast<StoryMenuState*>(next), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<FreeplayState*>(next), nullptr);
        }
    }
}

}  // namespace
