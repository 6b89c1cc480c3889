/*
 * Plays poses on receptors built over a small atlas and checks the tint, the centring offset, the
 * timed return to static and the access by name through the registry. SetUp lays down the atlas
 * and the colour rows, and receptor() builds on them, leaving the receptor in static. Offsets can
 * stand for poses because no two poses share a frame size: half the growth over 50 pixels gives 5
 * for pressed and 15 for confirm.
 */
#include <gtest/gtest.h>

#include "core/Registry.hpp"
#include "objects/StrumNote.hpp"
#include "source/objects/NoteFixture.hpp"

namespace {

// A receptor as song play builds it: frames of three sizes, so the centred
// offset tells which pose shows (static 50, pressed 60, confirm 80 pixels).
class StrumNoteTest : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        atlas("receptor", {{"arrowLEFT0000", 50, 50},
                           {"left press0000", 60, 60},
                           {"left confirm0000", 80, 80},
                           {"left confirm0001", 80, 80},
                           {"left confirm0002", 80, 80}});
        // Lane 1 alone has a shift, so reading a wrong row would show no tint. The row 30, -20, 10
        // becomes 30 / 360, -0.2 and 0.1 in the shader's units.
        ClientPrefs::arrowHSV = {{0, 0, 0}, {30, -20, 10}, {0, 0, 0}, {0, 0, 0}};
    }
    flx::Ref<StrumNote> receptor(int lane) {
        auto s = flx::make<StrumNote>(100, 50, lane);
        s->frames = Paths::getSparrowAtlas("receptor");
        s->animation.addByPrefix("static", "arrowLEFT");
        s->animation.addByPrefix("pressed", "left press", 24, false);
        s->animation.addByPrefix("confirm", "left confirm", 24, false);
        s->playAnim("static");
        return s;
    }
};

TEST_F(StrumNoteTest, PosesTintAndOffset) {
    // The pose in before is played first, so a row can tell whether tint and offset follow the new
    // pose or the one left standing. offsetX serves for y too, as the frames are square; 15 - 13
    // is the centred 15 with a further shift that the stages lannetEvil and lannet do not get.
    struct Case {
        const char* before;
        const char* anim;
        const char* stage;
        bool tinted;
        double offsetX;
    } cases[] = {
        {"static", "static", "stage", false, 0},
        {"static", "pressed", "stage", true, 5},
        {"static", "confirm", "stage", true, 15 - 13},
        {"static", "confirm", "lannetEvil", true, 15},
        {"static", "confirm", "lannet", true, 15},
        {"static", "confirm", "oldlannet", true, 15 - 13},
        {"confirm", "static", "stage", false, 0},
        {"pressed", "no such pose", "stage", true, 5},  // the pose that stays decides
        {"static", "no such pose", "stage", false, 0},
    };
    for (const auto& c : cases) {
        PlayState::curStage = c.stage;
        auto s = receptor(5);  // lane 5 uses the row of lane 1
        s->playAnim(c.before);
        s->playAnim(c.anim);
        const std::string what = std::string(c.before) + " -> " + c.anim + " on " + c.stage;
        EXPECT_DOUBLE_EQ(s->colorSwap->hue(), c.tinted ? 30.0 / 360 : 0) << what;
        EXPECT_DOUBLE_EQ(s->colorSwap->saturation(), c.tinted ? -0.2 : 0) << what;
        EXPECT_DOUBLE_EQ(s->colorSwap->brightness(), c.tinted ? 0.1 : 0) << what;
        EXPECT_DOUBLE_EQ(s->offset.x, c.offsetX) << what;
        EXPECT_DOUBLE_EQ(s->offset.y, c.offsetX) << what;
        EXPECT_DOUBLE_EQ(s->x, 100) << "the position never moves";
    }
}

TEST_F(StrumNoteTest, RepeatedConfirmsDoNotAddUpAndOnlyForceRestarts) {
    auto s = receptor(0);
    s->playAnim("confirm", true);
    // A frame lasts 1/24 s; the extra microsecond keeps rounding from leaving the animation on
    // frame 0.
    s->update(1.0 / 24 + 1e-6);
    ASSERT_EQ(s->animation.curAnim->curFrame, 1);
    s->playAnim("confirm");
    EXPECT_EQ(s->animation.curAnim->curFrame, 1);
    // Still 15 - 13 = 2; taking the shift from the previous offset would give -11.
    EXPECT_DOUBLE_EQ(s->offset.x, 2);
    s->playAnim("confirm", true);
    EXPECT_EQ(s->animation.curAnim->curFrame, 0);
    EXPECT_DOUBLE_EQ(s->offset.x, 2);
}

TEST_F(StrumNoteTest, ResetAnimReturnsToStaticAfterItsTime) {
    auto s = receptor(1);
    s->playAnim("confirm", true);
    // 0.1 s less two steps of 0.04 leaves 0.02, so confirm still shows; the third step crosses
    // zero, which brings static back and sets the timer to exactly 0.
    s->resetAnim = 0.1;
    s->update(0.04);
    s->update(0.04);
    EXPECT_EQ(s->animation.name(), "confirm");
    s->update(0.04);
    EXPECT_EQ(s->animation.name(), "static");
    EXPECT_EQ(s->resetAnim, 0);
    EXPECT_DOUBLE_EQ(s->colorSwap->hue(), 0);

    // With zero or a negative time no return is due: the pose stays and the value is not counted
    // down.
    for (double pending : {0.0, -0.5}) {
        s->playAnim("pressed");
        s->resetAnim = pending;
        s->update(0.04);
        EXPECT_EQ(s->animation.name(), "pressed");
        EXPECT_EQ(s->resetAnim, pending);
    }
}

TEST_F(StrumNoteTest, EachReceptorHasItsOwnShift) {
    auto a = receptor(1), b = receptor(1);
    // Both receptors use lane 1, so a shared shader would carry the 0.25 from one to the other.
    a->colorSwap->set_hue(0.25);
    EXPECT_NE(a->shader.get(), b->shader.get());
    EXPECT_FLOAT_EQ(b->colorSwap->shader->uTime()[0], 0);
    EXPECT_FLOAT_EQ(a->colorSwap->shader->uTime()[0], 0.25f);
}

TEST_F(StrumNoteTest, ReachableByName) {
    flx::Ref<flx::Object> made = flx::Registry::create("StrumNote", {10, 20, 3});
    ASSERT_TRUE(made);
    flx::Dynamic s(made);
    EXPECT_EQ(flx::Registry::getField(s, "noteData").asInt(), 3);
    EXPECT_DOUBLE_EQ(flx::Registry::getField(s, "x").asFloat(), 10);
    auto* strum = static_cast<StrumNote*>(made.get());
    strum->frames = Paths::getSparrowAtlas("receptor");
    strum->animation.addByPrefix("pressed", "left press");
    // Set after construction, so the expected hue of 180 / 360 = 0.5 shows that the row is not
    // fixed when the receptor is built.
    ClientPrefs::arrowHSV[3] = {180, 0, 0};
    flx::Registry::getField(s, "playAnim").call({"pressed"});
    EXPECT_DOUBLE_EQ(flx::Registry::getProperty(s, "colorSwap.hue").asFloat(), 0.5);
}

}  // namespace
