/*
 * Runs a sprite's animation controller through short scripts of play, update and finish, then
 * checks the current animation, the frame shown and the finished flag. The rows of the table share
 * one parameterised test, which builds a sprite, applies a row's steps in order and looks at the
 * end state. The tests after it cover what a row can't express: definitions shared between
 * sprites, adding and removing animations, writes to the running one, callbacks and a change of
 * frames. Time passes through update calls, so no result depends on a real clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayTestUtil.hpp"
#include "display/FlxSprite.hpp"

namespace flx {
namespace {

// One action on a sprite whose sheet holds idle0000..idle0002 (added as
// "idle"), sing0000..sing0001 ("sing") and hold0000 ("hold").
struct Step {
    // Decides which of the other fields count: Play reads name, force, reversed and frame, Advance
    // reads dt alone, and Finish reads none of them.
    enum Kind { Play, Advance, Finish } kind;
    std::string name;
    bool force = false;
    bool reversed = false;
    // A position within the animation, not within the sheet: 1 on "idle" shows idle0001, and 9,
    // past its three frames, shows the last.
    int frame = 0;
    // Seconds handed to the sprite's update; at 10 fps a step of 0.1 moves on by one frame.
    double dt = 0;
};
// The defaults make play("idle") an unforced, forward play from the first frame, so a row spells
// out just what it varies.
Step play(std::string n, bool force = false, bool reversed = false, int frame = 0) {
    return {Step::Play, std::move(n), force, reversed, frame, 0};
}
Step advance(double dt) {
    return {Step::Advance, {}, false, false, 0, dt};
}
Step finishNow() {
    return {Step::Finish, {}, false, false, 0, 0};
}

// The rate and looping apply to "idle" alone; "sing" and "hold" are the same in each row.
struct AnimCase {
    const char* what;
    double idleFps;
    bool idleLoops;
    std::vector<Step> steps;
    std::string wantAnim;
    std::string wantFrameName;  // frame shown
    // Checked apart from the frame, because the last frame is on show for a full frame time before
    // the animation counts as finished.
    bool wantFinished;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnimCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const AnimCase& c, std::ostream* os) {
    *os << c.what;
}

// The frames must be set before the animations are added: prefixes are matched against the sheet,
// and assigning frames drops the animations already there.
Ref<FlxSprite> sheetSprite(double idleFps, bool idleLoops) {
    auto s = make<FlxSprite>();
    s->frames = test::sheetFrames();
    s->animation.addByPrefix("idle", "idle", idleFps, idleLoops);
    s->animation.addByPrefix("sing", "sing", 10, false);
    s->animation.addByPrefix("hold", "hold", 24, false);
    return s;
}

// Empty, since the sprite depends on the row; it exists to give TEST_P its parameter type.
class AnimationRules : public ::testing::TestWithParam<AnimCase> {};

TEST_P(AnimationRules, Hold) {
    const AnimCase& c = GetParam();
    auto s = sheetSprite(c.idleFps, c.idleLoops);
    // All steps act on the same sprite, so each one starts from the state the last one left.
    for (const Step& st : c.steps) {
        switch (st.kind) {
            case Step::Play:
                s->animation.play(st.name, st.force, st.reversed, st.frame);
                break;
            case Step::Advance:
                s->update(st.dt);
                break;
            case Step::Finish:
                s->animation.finish();
                break;
        }
    }
    EXPECT_EQ(s->animation.name(), c.wantAnim);
    EXPECT_EQ(s->animation.frameName(), c.wantFrameName);
    EXPECT_EQ(s->animation.finished(), c.wantFinished);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnimationRules,
    ::testing::Values(
        AnimCase{"frames ordered by the number after the prefix",
                 10,
                 false,
                 {play("idle"), advance(0.1)},
                 "idle",
                 "idle0001",
                 false},
        AnimCase{"one-shot still shows its last frame",
                 10,
                 false,
                 {play("idle"), advance(0.1), advance(0.1)},
                 "idle",
                 "idle0002",
                 false},
        AnimCase{"one-shot finishes once the last frame has shown",
                 10,
                 false,
                 {play("idle"), advance(0.1), advance(0.1), advance(0.1)},
                 "idle",
                 "idle0002",
                 true},
        AnimCase{"a long frame time runs to the end and stops there",
                 10,
                 false,
                 {play("idle"), advance(5)},
                 "idle",
                 "idle0002",
                 true},
        AnimCase{"a frame rate past any screen's (a script's 1e300) still ends its update",
                 1e300,
                 true,
                 {play("idle"), advance(1.0 / 60)},
                 "idle",
                 "idle0001",
                 false},
        AnimCase{"looped wraps to the start and never finishes",
                 10,
                 true,
                 {play("idle"), advance(0.3)},
                 "idle",
                 "idle0000",
                 false},
        AnimCase{"single frame is finished after one frame time",
                 10,
                 true,
                 {play("hold"), advance(1.0 / 24)},
                 "hold",
                 "hold0000",
                 true},
        AnimCase{"single frame is not finished before",
                 10,
                 true,
                 {play("hold"), advance(0.5 / 24)},
                 "hold",
                 "hold0000",
                 false},
        AnimCase{"0 fps is finished at once and never moves",
                 0,
                 true,
                 {play("idle"), advance(10)},
                 "idle",
                 "idle0000",
                 true},
        AnimCase{"unforced play of the running animation changes nothing",
                 10,
                 false,
                 {play("idle"), advance(0.1), play("idle")},
                 "idle",
                 "idle0001",
                 false},
        AnimCase{"forced play restarts",
                 10,
                 false,
                 {play("idle"), advance(0.1), play("idle", true)},
                 "idle",
                 "idle0000",
                 false},
        AnimCase{"unforced play of a finished animation restarts it",
                 10,
                 false,
                 {play("idle"), finishNow(), play("idle")},
                 "idle",
                 "idle0000",
                 false},
        AnimCase{"unknown name keeps the current animation",
                 10,
                 false,
                 {play("idle"), advance(0.1), play("nope", true)},
                 "idle",
                 "idle0001",
                 false},
        AnimCase{"going back to an animation starts it again",
                 10,
                 false,
                 {play("sing"), advance(0.1), play("idle"), play("sing")},
                 "sing",
                 "sing0000",
                 false},
        AnimCase{
            "reversed starts at the end", 10, false, {play("idle", true, true)}, "idle", "idle0002", false},
        AnimCase{"reversed finishes on the first frame",
                 10,
                 false,
                 {play("idle", true, true), advance(0.3)},
                 "idle",
                 "idle0000",
                 true},
        AnimCase{"start frame", 10, false, {play("idle", true, false, 1)}, "idle", "idle0001", false},
        AnimCase{"start frame past the end is the last",
                 10,
                 false,
                 {play("idle", true, false, 9)},
                 "idle",
                 "idle0002",
                 false}),
    [](const auto& info) {
        // GoogleTest needs test names that are unique and free of spaces and punctuation, so
        // "start frame" becomes "start_frame". Two rows whose texts differ in punctuation alone
        // would clash.
        std::string n = info.param.what;
        // By reference, so the name is changed in place. The cast is needed because isalnum is
        // undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Sprites of one sheet that define an animation alike share what it is made
// of (a chart's notes define a dozen each), yet each plays its own; one
// defined otherwise, or from frames the sheet has since gained, is its own.
TEST(AnimationController, SpritesDefiningAnAnimationAlikeShareWhatItIsMadeOf) {
    // The shared definitions are reached through the sheet, so the three sprites must be given
    // this same object.
    auto sheet = test::sheetFrames();
    std::vector<Ref<FlxSprite>> sprites;
    for (int i = 0; i < 3; ++i) {
        auto s = make<FlxSprite>();
        s->frames = sheet;
        s->animation.addByPrefix("idle", "idle", 10, true);
        s->animation.addByPrefix("sing", "sing", 10, false);
        sprites.push_back(s);
    }
    // Three sprites asked for the same prefix, rate and looping, which leaves one entry instead of
    // three.
    EXPECT_EQ(sheet->prefixMatch("idle").animations.size(), 1u);
    sprites[0]->animation.play("idle");
    // One and a half frame times at 10 fps, so sprite 0 is on its second frame when sprite 1
    // starts from the first.
    sprites[0]->update(0.15);
    sprites[1]->animation.play("idle");
    EXPECT_EQ(sprites[0]->animation.frameName(), "idle0001");
    EXPECT_EQ(sprites[1]->animation.frameName(), "idle0000") << "each plays its own";

    // Defined again at another rate on one sprite: that one alone changes.
    sprites[2]->animation.addByPrefix("idle", "idle", 24, true);
    // The new rate adds a second entry and leaves the first as it was. Changing the shared one in
    // place would also speed up sprites 0 and 1.
    EXPECT_EQ(sheet->prefixMatch("idle").animations.size(), 2u);
    EXPECT_EQ(sprites[2]->animation.getByName("idle")->frameRate, 24);
    EXPECT_EQ(sprites[1]->animation.getByName("idle")->frameRate, 10);
    EXPECT_EQ(sprites[0]->animation.getNameList(), (std::vector<std::string>{"idle", "sing"}));

    // A frame the sheet gains is in what is defined from then on only.
    FlxFrame extra = sheet->frames[0];
    // The copy needs a name starting with "idle", or the prefix would not pick it up.
    extra.name = "idle0003";
    sheet->addFrame(extra);
    auto later = make<FlxSprite>();
    later->frames = sheet;
    later->animation.addByPrefix("idle", "idle", 10, true);
    // Same name, rate and looping as on sprites 0 and 1, yet four frames: the sheet must not
    // answer with the match it made before addFrame.
    EXPECT_EQ(later->animation.getByName("idle")->numFrames(), 4);
    EXPECT_EQ(sprites[1]->animation.getByName("idle")->numFrames(), 3);
}

// A failed add leaves an existing animation of that name alone ("idle" keeps its three frames) and
// creates no empty one under a new name.
TEST(AnimationController, PrefixMatchingNothingAddsNothing) {
    auto s = sheetSprite(10, false);
    s->animation.addByPrefix("idle", "no such prefix");
    s->animation.addByPrefix("ghost", "no such prefix");
    ASSERT_TRUE(s->animation.exists("idle"));
    EXPECT_EQ(s->animation.getByName("idle")->numFrames(), 3);
    EXPECT_FALSE(s->animation.exists("ghost"));
}

TEST(AnimationController, IndicesAreTheNumbersInTheNames) {
    auto s = sheetSprite(10, false);
    // No idle frame is numbered 7, so that index is dropped; the rest keep their order, and the
    // repeated 2 stays.
    s->animation.addByIndices("pick", "idle", {2, 0, 7, 2}, "", 10, false);
    FlxAnimation* a = s->animation.getByName("pick");
    ASSERT_NE(a, nullptr);
    std::vector<std::string> names;
    // The animation stores positions in the sheet's frame list, so the names are looked up there.
    for (int i : a->frames) names.push_back(s->frames->frames[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"idle0002", "idle0000", "idle0002"}));

    // With no index left the animation is not created at all.
    s->animation.addByIndices("none", "idle", {7, 8}, "");
    EXPECT_FALSE(s->animation.exists("none"));
}

TEST(AnimationController, AddKeepsOnlyFramesOfTheSheet) {
    auto s = sheetSprite(10, false);
    // Here the numbers are positions in the sheet, which has six frames: 40 and -1 fall outside 0
    // to 5 and are dropped, while 5 and 0 stay in the order given.
    s->animation.add("some", {5, 40, -1, 0}, 0, false);
    ASSERT_TRUE(s->animation.exists("some"));
    EXPECT_EQ(s->animation.getByName("some")->frames, (std::vector<int>{5, 0}));
    s->animation.add("none", {40});
    EXPECT_FALSE(s->animation.exists("none"));
}

TEST(AnimationController, CurFrameAndFrameRateAreWritable) {
    // At 0 fps "idle" never moves by itself, so the frame seen below can come from the write
    // alone.
    auto s = sheetSprite(0, false);
    s->animation.play("idle");
    s->animation.curAnim->curFrame = 2;  // how a two-face icon switches faces
    EXPECT_EQ(s->animation.frameName(), "idle0002");

    s->animation.play("sing", true);
    s->animation.curAnim->frameRate = 20;
    // At 20 fps a frame lasts 0.05 s, enough for sing0001. At the 10 fps it was added with,
    // sing0000 would still be showing.
    s->update(0.05);
    EXPECT_EQ(s->animation.frameName(), "sing0001");
}

TEST(AnimationController, CallbacksReportFramesAndTheEnd) {
    auto s = sheetSprite(10, false);
    std::vector<int> seen;
    std::vector<std::string> ended;
    s->animation.callback = [&](const std::string&, int frameNumber, int) { seen.push_back(frameNumber); };
    s->animation.finishCallback = [&](const std::string& n) { ended.push_back(n); };
    s->animation.play("idle");
    // The first two updates move to frames 1 and 2, the third ends the animation, and the last two
    // must report nothing more.
    for (int i = 0; i < 5; ++i) s->update(0.1);
    // Starting on frame 0 is not reported, although the callback was set before play.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(ended, (std::vector<std::string>{"idle"}));
}

TEST(AnimationController, RemoveForgetsTheCurrentAnimation) {
    auto s = sheetSprite(10, false);
    s->animation.play("sing");
    s->animation.remove("sing");
    EXPECT_EQ(s->animation.curAnim, nullptr);
    EXPECT_FALSE(s->animation.exists("sing"));
    // With no current animation finished() is true, so code that waits for the end is not left
    // waiting.
    EXPECT_TRUE(s->animation.finished());
}

TEST(AnimationController, NewFramesResetSizeAndAnimations) {
    auto s = sheetSprite(10, false);
    s->scale.set(2, 2);
    // Doubles the hitbox first, so the sizes checked below show that new frames set it afresh.
    s->updateHitbox();
    s->animation.play("idle");
    auto packed =
        FlxAtlasFrames::parseSpriteSheetPacker(test::sheetGraphic(), "a = 0 0 30 18\nb = 0 0 5 5\n");
    s->frames = packed;
    EXPECT_EQ(s->frameWidth, 30);
    EXPECT_EQ(s->frameHeight, 18);
    // The plain frame size, not 60: the scale set above does not enter into it.
    EXPECT_EQ(s->width, 30);
    EXPECT_EQ(s->height, 18);
    EXPECT_EQ(s->origin, FlxPoint(15, 9));
    EXPECT_EQ(s->animation.curAnim, nullptr);
    EXPECT_FALSE(s->animation.exists("idle"));
    // Without an animation the sprite shows the sheet's first frame.
    EXPECT_EQ(s->animation.frameName(), "a");
}

}  // namespace
}  // namespace flx
