// Construction, by-name access, building the play state.
#include <gtest/gtest.h>

#include <cmath>

#include "source/play/PlayStateTestFixture.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"

using namespace playtest;
using flx::Dynamic;
using flx::Registry;

namespace {

// Reads a state straight from make, with no game running and create not called, so these values
// come from construction alone. The lookups go through the by-name table, so a wrong default and a
// wrong table entry both show here.
TEST(PlayStateConstruction, FieldDefaultsBeforeCreate) {
    auto ps = flx::make<PlayState>();
    Dynamic self(ps);
    EXPECT_EQ(Registry::getField(self, "health").asFloat(), 1);
    EXPECT_EQ(Registry::getField(self, "gfSpeed").asInt(), 1);
    EXPECT_EQ(Registry::getField(self, "defaultCamZoom").asFloat(), 1.05);
    EXPECT_EQ(Registry::getField(self, "camMovement").asFloat(), 0.09);
    EXPECT_EQ(Registry::getField(self, "trainCars").asInt(), 8);
    EXPECT_EQ(Registry::getField(self, "lightningOffset").asInt(), 8);
    EXPECT_EQ(Registry::getField(self, "lastStepHit").asInt(), -1);
    EXPECT_EQ(Registry::getField(self, "lastBeatHit").asInt(), -1);
    EXPECT_TRUE(Registry::getField(self, "canPause").asBool());
    EXPECT_TRUE(Registry::getField(self, "fastCarCanDrive").asBool());
    EXPECT_FALSE(Registry::getField(self, "paused").asBool());
    EXPECT_EQ(Registry::getField(self, "keysPressed").asString(),
              Dynamic::array({false, false, false, false}).asString());
    const Dynamic lines = Registry::getField(self, "dialogue");
    // An assertion rather than an expectation, because the two reads below index into the list.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).asString(), "blah blah blah");
    EXPECT_EQ(lines.at(1).asString(), "coolswag");
    // Absent, not empty, until the rating is first computed; the texts are empty, not absent.
    EXPECT_TRUE(Registry::getField(self, "ratingString").isNull());
    EXPECT_TRUE(Registry::getField(self, "curSong").isString());
    EXPECT_TRUE(Registry::getField(self, "detailsText").isString());
    EXPECT_TRUE(Registry::getField(self, "wiggleShit").isObject());
    EXPECT_TRUE(Registry::getField(self, "boyfriend").isNull());
    // Answered by the base.
    EXPECT_TRUE(Registry::getField(self, "curBeat").isInt());
}

// Pins positions, not just presence. A field declared ahead of curLightEvent shifts index 163 and
// fails, while one appended after it passes. Methods and statics are counted exactly, so adding
// one of those means updating the number here.
TEST(PlayStateConstruction, FieldNamesInDeclarationOrder) {
    const flx::ClassInfo* info = Registry::find("PlayState");
    ASSERT_NE(info, nullptr);
    ASSERT_GE(info->fields.size(), 164u);
    EXPECT_EQ(info->fields.front().name, "camMovement");
    EXPECT_EQ(info->fields[25].name, "unspawnNotes");
    EXPECT_EQ(info->fields[163].name, "curLightEvent");
    EXPECT_EQ(info->methods.size(), 61u);
    EXPECT_EQ(info->statics.size(), 21u);
    EXPECT_EQ(info->statics.front().name, "STRUM_X");
    EXPECT_EQ(info->statics.back().name, "daPixelZoom");
}

// One write by name and the value that must be read back from the same field afterwards.
struct WriteCase {
    const char* field;
    Dynamic written;
    Dynamic read;
};

// The field's kind decides the result, not the kind of the value written. Storing 1.9 in combo
// gives 1 and -1.9 gives -1, which is truncation towards zero; rounding down would give -2. For
// paused, 0.5 reads back false although it is not zero. Null becomes 0 in health but stays null in
// ratingString, and a number written to scoreTxtTween reads back as null.
TEST(PlayStateConstruction, WritesByNameConvertToTheFieldKind) {
    const WriteCase cases[] = {
        {"combo", 1.9, 1},
        {"combo", -1.9, -1},
        {"paused", 0.5, false},
        {"paused", 2, true},
        {"health", 3, 3.0},
        {"health", Dynamic(), 0.0},
        {"scoreTxtTween", 5, Dynamic()},
        {"ratingString", Dynamic(), Dynamic()},
        {"curSong", 12, "12"},
    };
    for (const auto& c : cases) {
        // A new state for each case, so that a field written twice, such as combo, cannot pass on
        // the value left by the case before.
        auto ps = flx::make<PlayState>();
        Registry::setField(Dynamic(ps), c.field, c.written);
        EXPECT_EQ(Registry::getField(Dynamic(ps), c.field), c.read)
            << c.field << " <- " << c.written.asString();
    }
}

TEST(PlayStateConstruction, MethodsReadAsCallablesAndCannotBeWritten) {
    auto ps = flx::make<PlayState>();
    EXPECT_TRUE(Registry::getField(Dynamic(ps), "update").isFunction());
    // Written out as try and catch because the message is checked as well as the type; FAIL is
    // reached if the write throws nothing.
    try {
        Registry::setField(Dynamic(ps), "update", 1);
        FAIL() << "writing a method must fail";
    } catch (const flx::FieldError& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid field:update");
    }
    // Unknown names are treated differently by direction: writing one throws, reading one gives
    // null.
    EXPECT_THROW(Registry::setField(Dynamic(ps), "noSuchField", 1), flx::FieldError);
    EXPECT_TRUE(Registry::getField(Dynamic(ps), "noSuchField").isNull());
}

// A static belongs to the class, so making a new state must leave the written value alone, while
// the instance's songScore starts at 0. The write also converts: 3.7 is stored in the integer as
// 3.
TEST(PlayStateConstruction, StaticsByNameKeepAcrossStates) {
    const int before = PlayState::storyDifficulty;
    Registry::setStatic("PlayState", "storyDifficulty", 3.7);
    EXPECT_EQ(PlayState::storyDifficulty, 3);
    auto ps = flx::make<PlayState>();
    EXPECT_EQ(PlayState::storyDifficulty, 3);
    EXPECT_EQ(ps->songScore, 0);
    // This test has no fixture to reset the statics, so it puts the difficulty back itself for the
    // tests that run after it in the same process.
    PlayState::storyDifficulty = before;

    EXPECT_EQ(Registry::getStatic("PlayState", "daPixelZoom").asFloat(), 6);
    EXPECT_EQ(Registry::getStatic("PlayState", "STRUM_X").asInt(), 42);
    // A dotted name walks into the value: entry 4 of ratingStuff, then element 0 of that entry.
    EXPECT_EQ(Registry::getStatic("PlayState", "ratingStuff.4.0").asString(), "Meh");
    EXPECT_EQ(Registry::getStatic("PlayState", "ratingStuff.9.1").asFloat(), 1);
    // An instance field is not reachable as a static: the read gives null and the write throws.
    EXPECT_TRUE(Registry::getStatic("PlayState", "health").isNull());
    EXPECT_THROW(Registry::setStatic("PlayState", "health", 1), flx::FieldError);
}

// ---------------------------------------------------------------------------
// create
// ---------------------------------------------------------------------------
TEST_F(PlayStateTest, MissingStageFileUsesTheDefaults) {
    start(chart({section(false, {})}));
    EXPECT_EQ(PlayState::curStage, "nostage");
    EXPECT_DOUBLE_EQ(ps->defaultCamZoom, 1.05);
    EXPECT_DOUBLE_EQ(ps->BF_X, 770);
    EXPECT_DOUBLE_EQ(ps->DAD_Y, 100);
    EXPECT_DOUBLE_EQ(ps->GF_X, 400);
    ASSERT_TRUE(ps->boyfriend && ps->dad && ps->gf);
    EXPECT_TRUE(ps->startingSong);
    EXPECT_TRUE(ps->updateTime);
    EXPECT_TRUE(ps->startedCountdown);  // free play goes straight to the countdown
    EXPECT_EQ(ps->strumLineNotes->length(), 8);
    EXPECT_EQ(ps->ratingString, std::optional<std::string>("?"));
    EXPECT_EQ(ps->kabrimLightsBlack.get(), ps->modchartSprites["kabrimLightsBlack"].get());
    // Two null pointers would also satisfy the comparison above, and the map's operator[] creates
    // a null entry for a missing key, so the sprite's existence is asserted separately.
    ASSERT_TRUE(ps->kabrimLightsBlack);
    EXPECT_EQ(double(ps->kabrimLightsBlack->alpha), 0);
    EXPECT_TRUE(ps->noteTypeMap.empty());
    ASSERT_NE(flx::FlxG::cameras, nullptr);
    ASSERT_EQ(flx::FlxG::cameras->list.size(), 3u);
    EXPECT_EQ(flx::FlxG::cameras->list[0], ps->camGame);
    EXPECT_EQ(flx::FlxG::cameras->list[2], ps->camOther);
    // The top byte of the colour is its alpha. Zero keeps the HUD camera's background transparent,
    // so the game camera drawn before it stays visible.
    EXPECT_EQ(ps->camHUD->bgColor >> 24, 0u);
}

// The empty stage name passed to chart is what makes the song name decide. The last case is a song
// with no entry of its own, which ends on quorvelBG.
TEST_F(PlayStateTest, StageChosenBySongWhenTheChartNamesNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"Kelvash", "tolm"},       {"Tavrin Mosk", "veskBG"},
        {"kresh-vollo", "veskBG"}, {"Zell-Ka-Prond", "quorvelBG"},
        {"Zorbrand", "zorbrand"},  {"Brevlin", "drovan"},
        {"Ostrapel", "mirrel"},    {"Something Else", "quorvelBG"},
    };
    for (const auto& [song, stage] : cases) {
        start(chart({section(false, {})}, 100, 1, song, ""));
        EXPECT_EQ(PlayState::curStage, stage) << song;
        // Destroys the old game before the next start. Assigning a new one directly would
        // construct it while the old one still existed.
        game.reset();
    }
}

TEST_F(PlayStateTest, ChartStageWinsOverTheSongTable) {
    start(chart({section(false, {})}, 100, 1, "Kelvash", "veskBG"));
    EXPECT_EQ(PlayState::curStage, "veskBG");
    EXPECT_DOUBLE_EQ(ps->health, 2);  // kelvash opens with full health
}

// The empty player3 leaves the choice to the stage. The result is read from PlayState::SONG as
// well as from the character, so code that later reads the chart sees the same spectator.
TEST_F(PlayStateTest, SpectatorChosenByStageIsWrittenBackIntoTheChart) {
    Dynamic song = chart({section(false, {})}, 100, 1, "Test Song", "tresk");
    song.set("player3", "");
    start(song);
    EXPECT_EQ(PlayState::SONG.get("player3").asString(), "gf-christmas");
    EXPECT_EQ(ps->gf->curCharacter, "gf-christmas");
}

TEST_F(PlayStateTest, OpponentGfTakesTheSpectatorsPlace) {
    Dynamic song = chart({section(false, {})});
    song.set("player2", "gf");
    start(song);
    EXPECT_FALSE(ps->gf->visible);
    // The opponent stands at the spectator's x plus its own horizontal offset, if it has one. With
    // the default GF_X of 400 and no offsets, that is 400.
    EXPECT_DOUBLE_EQ(ps->dad->x, ps->GF_X + (ps->dad->positionArray.empty() ? 0 : ps->dad->positionArray[0]));
}

TEST_F(PlayStateTest, HardestDifficultyHidesTheHealthBar) {
    // Must be set before start, which runs create; SetUp puts it back to 1 for the next test.
    PlayState::storyDifficulty = 3;
    start(chart({section(false, {})}));
    EXPECT_FALSE(ps->healthBar->visible);
    EXPECT_FALSE(ps->healthBarBG->visible);
    EXPECT_FALSE(ps->iconP1->visible);
    EXPECT_FALSE(ps->iconP2->visible);
}

TEST_F(PlayStateTest, DownScrollMovesTheHud) {
    ClientPrefs::downScroll = true;
    start(chart({section(false, {})}));
    // The expected heights are for a window 720 high: the strum line at 570, the time text at 675
    // and the health bar at 79.2.
    EXPECT_DOUBLE_EQ(ps->strumLine->y, 720 - 150);
    EXPECT_DOUBLE_EQ(ps->timeTxt->y, 720 - 45);
    EXPECT_DOUBLE_EQ(ps->healthBarBG->y, 720 * 0.11);
    EXPECT_DOUBLE_EQ(ps->botplayTxt->y, ps->timeBarBG->y - 78);
}

TEST_F(PlayStateTest, AddCharacterToListMakesOneHiddenCharacterPerId) {
    start(chart({section(false, {})}));
    const int before = ps->dadGroup->length();
    ps->addCharacterToList("brumel", 1);
    ps->addCharacterToList("brumel", 1);
    ps->addCharacterToList("brumel", 3);
    EXPECT_EQ(ps->dadGroup->length(), before + 1);
    // Asserted before the lookup below, since operator[] on a missing id would insert a null
    // character and then dereference it.
    ASSERT_EQ(ps->dadMap.count("brumel"), 1u);
    EXPECT_FALSE(ps->dadMap["brumel"]->visible);
}

}  // namespace
