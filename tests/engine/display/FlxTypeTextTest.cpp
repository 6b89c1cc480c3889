/*
 * Checks text that appears one character at a time: its pace, sounds, completion callback,
 * pausing, skipping and restarting. Typing wraps a text and counts its completions, and its frames
 * method steps time and notes what is shown after each step. FakeSound takes the place of a real
 * sound and is reached through the class registry, so it has to be registered before the tests use
 * it. Nothing types until start is called, and each finished run reports completion once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Registry.hpp"
#include "display/FlxTypeText.hpp"

namespace {

// Stands for a sound: counts the plays it is asked for by name.
struct FakeSound : flx::FlxBasic {
    int plays = 0;
    bool lastForced = false;
    void play(bool force) {
        ++plays;
        lastForced = force;
    }
};

}  // namespace

// Makes play callable by name; a call that leaves out the argument gets force = false.
FLX_CLASS(FakeSound, flx::FlxBasic) {
    method("play", &FakeSound::play, {flx::Dynamic(false)});
}

namespace {

using flx::FlxTypeText;
using flx::make;
using flx::Ref;

// Steps are binary fractions so that the per-character delays add up exactly.
constexpr double kDelay = 0.25;
// Half a delay, so a new character is due on every second frame.
constexpr double kHalf = 0.125;

// The callback captures this, so a Typing must stay where it was built; a copy or a move would
// leave it pointing at the old object.
struct Typing {
    Ref<FlxTypeText> text;
    int completions = 0;
    explicit Typing(const std::string& s) : text(make<FlxTypeText>(0, 0, 200, s, 16)) {
        text->completeCallback = [this] { ++completions; };
    }
    // The shown text after each of n frames.
    std::vector<std::string> frames(int n, double dt = kHalf) {
        std::vector<std::string> seen;
        for (int i = 0; i < n; ++i) {
            text->update(dt);
            seen.push_back(text->text());
        }
        return seen;
    }
};

TEST(FlxTypeText, TypesOneCodePointPerDelayAndCompletesOnce) {
    Typing t("h\xC3\xA9y");  // "héy": the é is two bytes and must never be split
    EXPECT_EQ(t.text->text(), "");
    EXPECT_EQ(t.text->finalText(), "h\xC3\xA9y");
    EXPECT_EQ(t.frames(2), (std::vector<std::string>{"", ""})) << "nothing types before start()";

    t.text->start(kDelay);
    EXPECT_TRUE(t.text->typing());
    // Characters fall due at 0.25, 0.5 and 0.75 s, which are frames 2, 4 and 6. The seventh frame
    // shows that the finished text stays as it is.
    EXPECT_EQ(t.frames(7),
              (std::vector<std::string>{"", "h", "h", "h\xC3\xA9", "h\xC3\xA9", "h\xC3\xA9y", "h\xC3\xA9y"}));
    EXPECT_EQ(t.completions, 1);
    EXPECT_FALSE(t.text->typing());
    t.frames(4);
    EXPECT_EQ(t.completions, 1);
}

TEST(FlxTypeText, ALongFrameTypesSeveralCharactersAndOneSoundEach) {
    Typing t("abcdef");
    auto a = make<FakeSound>(), b = make<FakeSound>();
    t.text->sounds = {a, b};
    // The seed makes the random picks the same on each run. Only the sum of the plays is checked
    // below, because which sound is picked is left to chance.
    flx::FlxG::random.setInitialSeed(7);
    t.text->start(kDelay);
    t.text->update(3 * kDelay);  // three characters in one frame
    EXPECT_EQ(t.text->text(), "abc");
    EXPECT_EQ(a->plays + b->plays, 3);
    // 10 s would be time for 40 characters, but only three remain, so three more sounds play.
    t.text->update(10);  // the rest, and nothing past the end
    EXPECT_EQ(t.text->text(), "abcdef");
    EXPECT_EQ(a->plays + b->plays, 6);
    EXPECT_TRUE(a->lastForced || b->lastForced);
    t.text->update(10);
    EXPECT_EQ(a->plays + b->plays, 6) << "a finished text plays nothing";
    EXPECT_EQ(t.completions, 1);
}

TEST(FlxTypeText, SoundsArePickedFromTheWholeList) {
    Typing t(std::string(60, 'x'));
    auto a = make<FakeSound>(), b = make<FakeSound>();
    t.text->sounds = {a, nullptr, b};  // an empty slot is skipped, not a crash
    flx::FlxG::random.setInitialSeed(11);
    t.text->start(0.01);
    // 1 s at 0.01 s each is more than the 60 characters need, so the whole text is typed in this
    // one update.
    t.text->update(1);
    EXPECT_GT(a->plays, 0);
    EXPECT_GT(b->plays, 0);
    // Some picks land on the empty slot and stay silent, so fewer than 60 sounds play.
    EXPECT_LT(a->plays + b->plays, 60);
}

TEST(FlxTypeText, RestartAndContinue) {
    Typing t("abcd");
    t.text->start(kDelay);
    t.text->update(2 * kDelay);
    ASSERT_EQ(t.text->text(), "ab");

    t.text->start(kDelay);  // not forced: goes on from where it was
    t.text->update(kDelay);
    EXPECT_EQ(t.text->text(), "abc");

    t.text->start(kDelay, true);  // forced: from the first character
    EXPECT_EQ(t.text->text(), "");
    t.text->update(kDelay);
    EXPECT_EQ(t.text->text(), "a");
    // The forced restart gave up a run that had shown only three of four characters, so nothing
    // has completed yet.
    EXPECT_EQ(t.completions, 0);

    t.text->update(3 * kDelay);
    EXPECT_EQ(t.completions, 1);
    t.text->start(kDelay, true);  // a finished text types again when forced
    t.text->update(4 * kDelay);
    EXPECT_EQ(t.text->text(), "abcd");
    EXPECT_EQ(t.completions, 2);
}

TEST(FlxTypeText, SkipCompletesAtOnceOnlyWhileTyping) {
    Typing t("skip me");
    t.text->skip();
    EXPECT_EQ(t.text->text(), "");
    EXPECT_EQ(t.completions, 0) << "skip before start";

    auto s = make<FakeSound>();
    t.text->sounds = {s};
    t.text->start(kDelay);
    t.text->update(kDelay);
    t.text->skip();
    EXPECT_EQ(t.text->text(), "skip me");
    EXPECT_EQ(t.completions, 1);
    EXPECT_FALSE(t.text->typing());
    EXPECT_EQ(s->plays, 1) << "skipped characters are not sounded";
    t.text->skip();
    // Neither a second skip nor a later update may report completion again.
    t.text->update(kDelay);
    EXPECT_EQ(t.completions, 1);
}

// A delay of zero or less and an empty text have nothing to wait for, so the first update shows
// the whole text and completes it.
TEST(FlxTypeText, DelayZeroEmptyTextPauseAndReset) {
    struct Case {
        const char* text;
        double delay;
    } cases[] = {{"whole line", 0}, {"whole line", -1}, {"", kDelay}};
    for (const auto& c : cases) {
        Typing t(c.text);
        t.text->start(c.delay);
        t.text->update(1.0 / 60);
        EXPECT_EQ(t.text->text(), c.text) << c.delay;
        EXPECT_EQ(t.completions, 1) << c.delay;
    }

    Typing p("abc");
    p.text->start(kDelay);
    p.text->paused = true;
    // 1 s would be enough for all three characters if the pause did not hold the clock.
    p.frames(8);
    EXPECT_EQ(p.text->text(), "");
    p.text->paused = false;
    p.text->update(kDelay);
    EXPECT_EQ(p.text->text(), "a");

    p.text->resetText("new");  // stops typing until started again
    EXPECT_EQ(p.text->text(), "");
    p.frames(8);
    EXPECT_EQ(p.text->text(), "");
    p.text->start();
    p.text->update(3 * kDelay);
    EXPECT_EQ(p.text->text(), "new");
    // Only "new" ran to its end; the abandoned "abc" does not count.
    EXPECT_EQ(p.completions, 1);
}

TEST(FlxTypeText, TheCallbackMayStartTheNextText) {
    auto text = make<FlxTypeText>(0, 0, 200, "one", 16);
    std::vector<std::string> done;
    text->completeCallback = [&] {
        done.push_back(text->text());
        // Restarts only after the first text; without this check the callback would start "two"
        // over again each time it ended.
        if (done.size() == 1) {
            text->resetText("two");
            text->start(kDelay, true);
        }
    };
    text->start(kDelay);
    text->update(3 * kDelay);
    // The callback has already begun the next text, so the code that ends the first must not mark
    // typing as finished afterwards.
    EXPECT_TRUE(text->typing());
    text->update(3 * kDelay);
    EXPECT_EQ(done, (std::vector<std::string>{"one", "two"}));
}

// Goes through the registry as a caller that knows only names would: create, set a field, call a
// method and read a field back.
TEST(FlxTypeText, ReachableByName) {
    Ref<flx::Object> made = flx::Registry::create(
        "FlxTypeText",
        {flx::Dynamic(1), flx::Dynamic(2), flx::Dynamic(100), flx::Dynamic("abc"), flx::Dynamic(12)});
    ASSERT_TRUE(made);
    flx::Dynamic t(made);
    EXPECT_EQ(flx::Registry::getField(t, "finalText"), flx::Dynamic("abc"));
    // With no delay, the single 0.1 s update below is enough to show the whole text.
    flx::Registry::setField(t, "delay", flx::Dynamic(0));
    flx::Registry::getField(t, "start").call({});
    flx::refCast<FlxTypeText>(made)->update(0.1);
    EXPECT_EQ(flx::Registry::getField(t, "text"), flx::Dynamic("abc"));
}

}  // namespace
