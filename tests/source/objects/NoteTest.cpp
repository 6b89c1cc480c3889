/*
 * Checks how a note takes its position, skin, colour shift and splash from the chart, the
 * preferences and its type, and how its hit state follows Conductor::songPosition. Most of those
 * inputs are globals read when the note is made or updated, so tests set them first and then build
 * the note. Hold pieces are linked through prevNote: making the next piece reshapes the one before
 * it, and the chain also decides how long notes stay alive. goldNote is static and outlives the
 * note that set it, which is why both SetUp and TearDown clear it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Registry.hpp"
#include "objects/Note.hpp"
#include "source/objects/NoteFixture.hpp"

namespace {

// Head frames of each skin have their own width, so frameWidth tells which
// atlas a note loaded.
class NoteTest : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        // The widths also separate prefixed sheets in the root from those under skins/, so a wrong
        // folder shows up as a wrong frameWidth.
        atlas("NOTE_assets", noteFrames(100, 50));
        atlas("HURTNOTE_assets", noteFrames(120, 60));
        atlas("GOLDNOTE_assets", noteFrames(130, 60));
        atlas("VESKNOTE_assets", noteFrames(90, 40));
        atlas("skins/NOTE_assets", noteFrames(140, 60));
        atlas("skins/HURTNOTE_assets", noteFrames(150, 60));
        // The base SetUp puts in a song with speed 1 and no splash skin, so this assignment must
        // come after it. The hold stretch and the splash names below depend on these values.
        PlayState::SONG =
            flx::Dynamic::record({{"song", "Test"}, {"speed", 2}, {"splashSkin", "chartSplash"}});
        Conductor::changeBPM(100);  // 150 ms a step
        // The base fixture does not restore the hit window, so it is kept here and put back in
        // TearDown.
        savedWindow = Conductor::safeZoneOffset;
        Note::goldNote = false;
    }
    void TearDown() override {
        Conductor::safeZoneOffset = savedWindow;
        Conductor::songPosition = 0;
        Note::goldNote = false;
        NoteFixture::TearDown();
    }
    // Shorthand for a note outside the editor. Without a predecessor the note becomes its own
    // prevNote.
    static flx::Ref<Note> at(double time, int lane, flx::Ref<Note> prev = nullptr, bool hold = false) {
        return flx::make<Note>(time, lane, prev, hold);
    }
    double savedWindow = 0;
};

TEST_F(NoteTest, HitWindowIsOpenStrictlyInsideItsBounds) {
    Conductor::safeZoneOffset = 160;
    struct Case {
        bool hold;
        double position;
        bool canBeHit;
    } cases[] = {
        {false, 1160, false},                       // exactly a window late
        {false, 1159.9, true},                      // just under
        {false, 840, false},                        // exactly a window early
        {false, 840.1, true},  {true, 920, false},  // a hold piece opens half a window early
        {true, 920.1, true},   {true, 1159.9, true}, {true, 1160, false},
    };
    for (const auto& c : cases) {
        flx::Ref<Note> n = at(1000, 0, nullptr, c.hold);
        // Only notes the player must press become hittable this way; for an opponent note canBeHit
        // stays false.
        n->mustPress = true;
        Conductor::songPosition = c.position;
        n->update(0);
        EXPECT_EQ(n->canBeHit, c.canBeHit) << (c.hold ? "hold at " : "head at ") << c.position;
        // At exactly 1160 a note is neither hittable nor too late, since both comparisons are
        // strict.
        EXPECT_FALSE(n->tooLate);
    }
}

TEST_F(NoteTest, TooLateStaysAndDimsTheNote) {
    Conductor::safeZoneOffset = 160;
    flx::Ref<Note> missed = at(1000, 2);
    missed->mustPress = true;
    flx::Ref<Note> hit = at(1000, 2);
    hit->mustPress = true;
    hit->wasGoodHit = true;
    // One past the end of the window, 1000 + 160. The two notes differ only in wasGoodHit, which
    // alone keeps the second from being marked late and dimmed.
    Conductor::songPosition = 1161;
    missed->update(0.016);
    hit->update(0.016);
    EXPECT_TRUE(missed->tooLate);
    EXPECT_DOUBLE_EQ(missed->alpha, 0.3);
    EXPECT_FALSE(hit->tooLate);
    EXPECT_DOUBLE_EQ(hit->alpha, 1);
    // Moving the song back shows that canBeHit is worked out anew on update, while tooLate is kept
    // once set.
    Conductor::songPosition = 1000;
    missed->update(0.016);
    EXPECT_TRUE(missed->tooLate);
    EXPECT_TRUE(missed->canBeHit) << "hittable again, but still marked late";
}

TEST_F(NoteTest, OpponentNotesHitThemselvesWhenTheSongReachesThem) {
    flx::Ref<Note> n = at(500, 1);
    for (double pos : {0.0, 499.9}) {
        Conductor::songPosition = pos;
        n->update(0.016);
        EXPECT_FALSE(n->wasGoodHit) << pos;
        EXPECT_FALSE(n->canBeHit);
    }
    // Here the bound is inclusive: reaching strumTime exactly is enough. mustPress was left alone,
    // which makes this an opponent note.
    Conductor::songPosition = 500;
    n->update(0.016);
    EXPECT_TRUE(n->wasGoodHit);
    EXPECT_FALSE(n->canBeHit);
}

TEST_F(NoteTest, NoteOffsetAppliesOutsideTheEditor) {
    ClientPrefs::noteOffset = 20;
    EXPECT_DOUBLE_EQ(at(1000, 0)->strumTime, 1020);
    // The fifth argument puts the note in the editor, where the offset of 20 is not added to
    // strumTime.
    EXPECT_DOUBLE_EQ(flx::make<Note>(1000, 0, nullptr, false, true)->strumTime, 1000);
}

TEST_F(NoteTest, PlacementAndHeadLook) {
    // Lanes are 112 apart from a start of 92, so lane 2 is at 92 + 224 = 316. Lane 5 wraps to lane
    // 1: 92 + 112 = 204, with the blue animation. Middle scroll moves the start to -228.
    struct Case {
        bool middleScroll;
        int lane;
        double x;
        const char* anim;
    } cases[] = {{false, 0, 92, "purpleScroll"},
                 {false, 2, 316, "greenScroll"},
                 {true, 3, -228 + 336, "redScroll"},
                 {false, 5, 204, "blueScroll"}};
    for (const auto& c : cases) {
        ClientPrefs::middleScroll = c.middleScroll;
        flx::Ref<Note> n = at(0, c.lane);
        EXPECT_DOUBLE_EQ(n->x, c.x) << c.lane;
        EXPECT_DOUBLE_EQ(n->y, -2000);
        EXPECT_EQ(n->animation.name(), c.anim);
        EXPECT_DOUBLE_EQ(n->scale.x, 0.7);
        // The 100-wide head frame at scale 0.7.
        EXPECT_DOUBLE_EQ(n->width, 70);
        EXPECT_DOUBLE_EQ(n->earlyHitMult, 1);
        ASSERT_TRUE(n->colorSwap);
        EXPECT_EQ(n->shader.get(), n->colorSwap->shader.get());
    }
}

TEST_F(NoteTest, SmoothingFollowsTheSetting) {
    for (bool on : {true, false}) {
        // Set before the notes are made, as each takes its smoothing from the preference at that
        // moment.
        ClientPrefs::globalAntialiasing = on;
        EXPECT_EQ(at(0, 0)->antialiasing, on);
        EXPECT_EQ(at(0, 0, nullptr, true)->antialiasing, on);
    }
}

TEST_F(NoteTest, EditorEventMarkerLoadsNothing) {
    // A lane of -1 marks an event, which has nothing to draw. Code that handles notes in general
    // must therefore accept null frames, colorSwap and shader, though prevNote still points to the
    // note itself.
    flx::Ref<Note> n = flx::make<Note>(0, -1, nullptr, false, true);
    EXPECT_FALSE(n->frames);
    EXPECT_FALSE(n->colorSwap);
    EXPECT_FALSE(n->shader);
    EXPECT_TRUE(n->prevNote.isSelf());
}

TEST_F(NoteTest, EditorNotesAreGridSized) {
    flx::Ref<Note> n = flx::make<Note>(0, 1, nullptr, false, true);
    EXPECT_DOUBLE_EQ(n->width, 40);
    EXPECT_DOUBLE_EQ(n->height, 40);
    // Changing type loads a sheet with 120-wide frames in place of 100. The size must be fitted to
    // the grid again, or the note would no longer be 40 wide.
    n->set_noteType(std::string("Hurt Note"));
    EXPECT_EQ(n->frameWidth, 120);
    EXPECT_DOUBLE_EQ(n->width, 40);
}

TEST_F(NoteTest, SkinChoice) {
    struct Case {
        flx::Dynamic arrowSkin;
        const char* noteType;
        int frameWidth;
    } cases[] = {
        {flx::Dynamic(), "", 100},
        {"", "", 100},
        {"skins/NOTE_assets", "", 140},
        {flx::Dynamic(), "Hurt Note", 120},
        {"", "Gold Note", 130},
        {"skins/NOTE_assets", "Hurt Note", 150},  // the prefix goes on the last component only
        {flx::Dynamic(), "Vesk Note", 90},
        {"skins/NOTE_assets", "Miss Note", 140},
    };
    for (const auto& c : cases) {
        // The chart's skin is read when the note is made, so it has to be in place first.
        PlayState::SONG.set("arrowSkin", c.arrowSkin);
        flx::Ref<Note> n = at(0, 1);
        n->set_noteType(std::string(c.noteType));
        EXPECT_EQ(n->frameWidth, c.frameWidth) << c.arrowSkin << " " << c.noteType;
        EXPECT_EQ(n->animation.name(), "blueScroll") << "the animation goes on";
    }
    flx::Ref<Note> n = at(0, 1);
    n->set_texture(std::string("skins/NOTE_assets"));
    EXPECT_EQ(n->frameWidth, 140);
    EXPECT_EQ(n->texture(), "skins/NOTE_assets");
}

TEST_F(NoteTest, NoteTypeSwitches) {
    // Preferences hold degrees and percents, which the note divides: 90 / 360 = 0.25, -50 / 100 =
    // -0.5 and 20 / 100 = 0.2. Only the entry for lane 1 is non-zero, so a note in lane 5 must
    // wrap to it.
    ClientPrefs::arrowHSV = {{0, 0, 0}, {90, -50, 20}, {0, 0, 0}, {0, 0, 0}};
    struct Case {
        const char* type;
        const char* splash;
        bool ignoreNote;
        bool shiftCleared;
        bool gold;
    } cases[] = {
        {"Hurt Note", "HURTnoteSplashes", true, true, true},
        {"Gold Note", "GOLDnoteSplashes", false, true, true},
        {"Miss Note", "chartSplash", false, true, false},
        {"Vesk Note", "vesk_splashes", false, true, false},
        {"Alt Animation", "chartSplash", false, false, false},
        {"Hey!", "chartSplash", false, false, false},
        {"", "chartSplash", false, false, false},
        {"Some Script Type", "chartSplash", false, false, false},
    };
    for (const auto& c : cases) {
        // Cleared on each pass because the flag is shared by all notes; left alone, the first case
        // would make the later ones read true.
        Note::goldNote = false;
        flx::Ref<Note> n = at(0, 5);
        n->set_noteType(std::string(c.type));
        EXPECT_EQ(n->noteType(), c.type);
        EXPECT_EQ(n->noteSplashTexture, c.splash) << c.type;
        EXPECT_EQ(n->ignoreNote, c.ignoreNote) << c.type;
        EXPECT_EQ(Note::goldNote, c.gold) << c.type;
        // The note's own tint and the copies passed on for its splash must agree, both when the
        // type clears the shift and when it keeps the lane's.
        const double hue = c.shiftCleared ? 0 : 0.25, sat = c.shiftCleared ? 0 : -0.5,
                     brt = c.shiftCleared ? 0 : 0.2;
        EXPECT_DOUBLE_EQ(n->colorSwap->hue(), hue) << c.type;
        EXPECT_DOUBLE_EQ(n->colorSwap->saturation(), sat) << c.type;
        EXPECT_DOUBLE_EQ(n->colorSwap->brightness(), brt) << c.type;
        EXPECT_DOUBLE_EQ(n->noteSplashHue, hue) << c.type;
        EXPECT_DOUBLE_EQ(n->noteSplashSat, sat) << c.type;
        EXPECT_DOUBLE_EQ(n->noteSplashBrt, brt) << c.type;
    }
}

TEST_F(NoteTest, SettingTheSameTypeAgainSkipsTheSwitchButResetsShiftAndSplash) {
    ClientPrefs::arrowHSV = {{36, 10, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    flx::Ref<Note> n = at(0, 0);
    n->set_noteType(std::string("Hurt Note"));
    EXPECT_EQ(n->noteSplashTexture, "HURTnoteSplashes");
    n->scale.x = 3;  // a reload would size the note again
    n->set_noteType(std::string("Hurt Note"));
    EXPECT_DOUBLE_EQ(n->scale.x, 3) << "the hurt skin is not loaded twice";
    EXPECT_EQ(n->frameWidth, 120);
    EXPECT_EQ(n->noteSplashTexture, "chartSplash");
    // Setting the type first restores the lane's shift, 36 / 360 = 0.1 and 10 / 100 = 0.1, and the
    // chart's splash. The type switch that would replace them again is skipped because the type is
    // unchanged, while ignoreNote keeps its earlier value.
    EXPECT_DOUBLE_EQ(n->colorSwap->hue(), 0.1);
    EXPECT_DOUBLE_EQ(n->noteSplashSat, 0.1);
    EXPECT_TRUE(n->ignoreNote);
}

TEST_F(NoteTest, GoldNoteIsNeverReset) {
    // The note is a temporary and may be gone by the next line, but the static flag stays raised
    // through later notes of other types.
    at(0, 0)->set_noteType(std::string("Gold Note"));
    EXPECT_TRUE(Note::goldNote);
    at(0, 0)->set_noteType(std::string(""));
    at(0, 1)->set_noteType(std::string("Miss Note"));
    EXPECT_TRUE(Note::goldNote);
}

TEST_F(NoteTest, HoldPiecesAreShapedByTheClockAndTheSpeed) {
    ClientPrefs::downScroll = true;
    flx::Ref<Note> head = at(0, 1);
    // A hold piece starts out as the end of the trail. Making the next one turns its predecessor
    // into a stretched middle piece, so p0 and p1 change and p2 remains the end. Heads are not
    // reshaped, which is why the first keeps 0.7.
    flx::Ref<Note> p0 = at(75, 1, head, true);
    flx::Ref<Note> p1 = at(225, 1, p0, true);
    flx::Ref<Note> p2 = at(375, 1, p1, true);

    // Hold pieces keep the vertical scale they had before their skin (1);
    // at 150 ms a step and speed 2 middle pieces stretch by 1.5 * 1.05 * 2.
    const double stretched = 1.5 * 1.05 * 2;
    struct Expect {
        Note* note;
        const char* anim;
        double scaleY;
    } expect[] = {{head.get(), "blueScroll", 0.7},
                  {p0.get(), "bluehold", stretched},
                  {p1.get(), "bluehold", stretched},
                  {p2.get(), "blueholdend", 1}};
    for (const auto& e : expect) {
        EXPECT_EQ(e.note->animation.name(), e.anim);
        EXPECT_NEAR(e.note->scale.y, e.scaleY, 1e-9) << e.anim;
    }
    // Hold frames are half as tall as heads are wide, 100 / 2 = 50, so the stretched piece is 50 *
    // 3.15 = 157.5 high.
    EXPECT_NEAR(p0->height, stretched * 50, 1e-9);
    for (Note* p : {p0.get(), p1.get(), p2.get()}) {
        EXPECT_DOUBLE_EQ(p->alpha, 0.6);
        EXPECT_TRUE(p->flipY);
        EXPECT_DOUBLE_EQ(p->earlyHitMult, 0.5);
        // Centred on the lane: 204 + 70 / 2 - 35 / 2.
        EXPECT_DOUBLE_EQ(p->x, 221.5);
    }
    EXPECT_FALSE(head->flipY);
    EXPECT_EQ(p1->prevNote.get(), p0.get());
    EXPECT_EQ(head->prevNote.get(), head.get());

    // A new skin keeps a middle piece's stretch and its animation.
    p0->set_texture(std::string("skins/NOTE_assets"));
    EXPECT_NEAR(p0->scale.y, stretched, 1e-9);
    EXPECT_EQ(p0->animation.name(), "bluehold");
}

TEST_F(NoteTest, PixelStageSheets) {
    PlayState::isPixelStage = true;
    // Pixel sheets have no atlas and are cut by a fixed grid: 68 / 4 = 17 wide and 85 / 5 = 17
    // high. The ENDS sheet is cut into 28 / 4 = 7 by 12 / 2 = 6.
    image("images/zembo/pixelUI/NOTE_assets.png", 68, 85);      // 4 x 5 frames of 17 x 17
    image("images/zembo/pixelUI/NOTE_assetsENDS.png", 28, 12);  // 4 x 2 frames of 7 x 6
    flx::Ref<Note> head = at(0, 1);
    EXPECT_EQ(head->numFrames(), 20);
    EXPECT_EQ(head->frameWidth, 17);
    EXPECT_EQ(head->frameHeight, 17);
    EXPECT_DOUBLE_EQ(head->scale.x, 6);
    // Frames count along rows of four, so lane 1 in the second row is 4 + 1 = 5.
    EXPECT_EQ(head->animation.frameIndex(), 5);
    EXPECT_FALSE(head->antialiasing);

    flx::Ref<Note> p0 = at(75, 1, head, true);
    EXPECT_EQ(p0->numFrames(), 8);
    EXPECT_EQ(p0->frameWidth, 7);
    EXPECT_EQ(p0->frameHeight, 6);
    EXPECT_EQ(p0->animation.name(), "blueholdend");
    EXPECT_EQ(p0->animation.frameIndex(), 5);
    EXPECT_DOUBLE_EQ(p0->scale.y, 6) << "stretched by the pixel zoom";
    // Centred on the scaled head: 17 * 6 / 2 - 7 * 6 / 2 = 51 - 21 = 30.
    EXPECT_DOUBLE_EQ(p0->x, 204 + 30);

    flx::Ref<Note> p1 = at(225, 1, p0, true);
    // Once another piece follows, p0 changes from the end in the second row, frame 5, to the
    // middle piece in the first row, frame 1. Pixel stages add a factor of 1.19 to the usual
    // stretch.
    EXPECT_EQ(p0->animation.frameIndex(), 1);
    EXPECT_NEAR(p0->scale.y, 6 * 1.5 * 1.05 * 2 * 1.19, 1e-9);
}

// Lane -1 notes load nothing, so a long chain is cheap to make.
struct Counted : Note {
    // Counts live notes, so a test can tell a released chain from a leaked one. The destructor is
    // virtual, so the count also falls when a note is released through a Ref<Note>.
    static inline int alive = 0;
    Counted(double t, flx::Ref<Note> prev) : Note(t, -1, std::move(prev), true, true) { ++alive; }
    ~Counted() override { --alive; }
};

TEST_F(NoteTest, ReleasedNotesAreFreedWhileAHeldPredecessorStaysReadable) {
    {
        flx::Ref<Note> head = flx::make<Counted>(1, nullptr);
        flx::Ref<Note> mid = flx::make<Counted>(2, head);
        flx::Ref<Note> tail = flx::make<Counted>(3, mid);
        // From here the earlier notes are held only through the tail's prevNote chain, and must
        // still be readable.
        head.reset();
        mid.reset();
        EXPECT_EQ(Counted::alive, 3);
        EXPECT_DOUBLE_EQ(tail->prevNote->strumTime, 2);
        EXPECT_DOUBLE_EQ(tail->prevNote->prevNote->strumTime, 1);
        Note* first = tail->prevNote->prevNote.get();
        // The self link must not count as ownership, or this note would keep itself alive and the
        // count below could not reach 0.
        EXPECT_EQ(first->prevNote.get(), first) << "a note without a predecessor is its own";
    }
    EXPECT_EQ(Counted::alive, 0);

    // A whole chart's chain, released the way a list is cleared.
    std::vector<flx::Ref<Note>> chart;
    // Each note keeps the one before it alive, so releasing the last holder can set off a chain of
    // 50000 releases. Nested destructor calls of that depth could exhaust the stack, so the clear
    // has to work through them another way.
    for (int i = 0; i < 50000; ++i)
        chart.push_back(flx::make<Counted>(i, chart.empty() ? nullptr : chart.back()));
    chart.clear();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(NoteTest, ReachableByName) {
    // Only time and lane are given, so the remaining constructor arguments take their defaults.
    flx::Ref<flx::Object> made = flx::Registry::create("Note", {100, 2});
    ASSERT_TRUE(made);
    flx::Dynamic n(made);
    EXPECT_EQ(flx::Registry::getField(n, "prevNote").asObject(), made.get());
    EXPECT_TRUE(flx::Registry::getField(n, "noteType").isNull());
    // Writes by name must run the setters: the type change loads the 120-wide hurt sheet and sets
    // ignoreNote, and the texture write then loads the 140-wide one.
    flx::Registry::setField(n, "noteType", "Hurt Note");
    EXPECT_EQ(flx::Registry::getProperty(n, "frameWidth").asInt(), 120);
    EXPECT_TRUE(flx::Registry::getField(n, "ignoreNote").asBool());
    flx::Registry::setField(n, "texture", "skins/NOTE_assets");
    EXPECT_EQ(flx::Registry::getProperty(n, "frameWidth").asInt(), 140);
    EXPECT_EQ(flx::Registry::getField(n, "texture").str(), "skins/NOTE_assets");
    EXPECT_DOUBLE_EQ(flx::Registry::getStatic("Note", "swagWidth").asFloat(), 112);
    EXPECT_DOUBLE_EQ(flx::Registry::getProperty(n, "colorSwap.hue").asFloat(), 0);
}

}  // namespace
