/*
 * Checks how Alphabet turns text into placed glyphs, with expected positions worked out by hand
 * from the fixture's frame sizes. Text made without typing is laid out at once and its glyphs are
 * listed in lettersArray; typed text gets its glyphs from a timer, keeps them out of that list and
 * sets finishedText at the end. The typing tests move the timer with tick or use a speed of 0 to
 * get everything at once. The last tests cover menu gliding and access by name.
 */
#include "objects/Alphabet.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Registry.hpp"
#include "source/objects/AlphabetFixture.hpp"

namespace {

using flx::make;
using flx::Ref;

class AlphabetTest : public AlphabetFixture {
protected:
    // Skips empty slots. The returned references keep the glyphs alive even if the text lets go of
    // them.
    static std::vector<Ref<AlphaCharacter>> glyphs(Alphabet& a) {
        std::vector<Ref<AlphaCharacter>> out;
        for (const auto& m : a.members())
            if (m) out.push_back(m);
        return out;
    }
    // These are world positions: the text's own x is included.
    static std::vector<double> xs(Alphabet& a) {
        std::vector<double> out;
        for (const auto& g : glyphs(a)) out.push_back(g->x);
        return out;
    }
};

TEST_F(AlphabetTest, LaysGlyphsOutAtOnceWithGapsForBlanks) {
    // Each x is the one before plus that glyph's width plus 40 x size per blank. In "ab c" the c
    // stands at 20 + 24 + 40 = 84, and in "a_b" the b stands at 60 + 18 = 78.
    struct Case {
        const char* text;
        double size;
        std::vector<double> x;
    } cases[] = {
        {"ab c", 1, {0, 20, 84}},    // a 20 wide, b 24 wide, one blank = 40
        {"ab c", 2, {0, 40, 168}},   // everything doubles
        {"  a", 1, {80}},            // leading blanks
        {"a  b", 0.5, {0, 50}},      // 10 + 2 x 40 x 0.5
        {"a&/\"\t\nb", 1, {0, 20}},  // dropped characters make no gap
        {"a\xC3\xA9"
         "b",
         1,
         {0, 20}},                // nor does a letter outside the 26
        {"a_b", 1, {0, 60, 78}},  // plain "_": a gap, then its own glyph (18 wide)
        {"a ", 1, {0}},           // trailing blanks make nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto a = make<Alphabet>(0, 0, c.text, false, false, 0.05, c.size);
        EXPECT_EQ(xs(*a), c.x);
        EXPECT_EQ(a->lettersArray.size(), c.x.size());
        EXPECT_TRUE(a->finishedText == false);  // only typing sets it
    }
}

TEST_F(AlphabetTest, PicksTheFrameByCharacterKindAndBoldness) {
    struct Case {
        const char* ch;
        bool bold;
        const char* frame;
        double y;  // local to the text
    } cases[] = {
        {"a", false, "a lowercase0000", 110 - 30},
        {"A", false, "A capital0000", 110 - 50},
        {"a", true, "A bold0000", 0},
        {"A", true, "A bold0000", 0},
        {"7", false, "70000", 110 - 36},
        {"7", true, "bold70000", 0},
        {".", false, "period0000", 110 - 8},
        {"-", false, "-0000", 110 - 8 - 16},
        {"-", true, "bold -0000", 20},
        {"'", true, "APOSTRAPHIE bold0000", -20},
        {"_", false, "_0000", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ch) + (c.bold ? " bold" : " plain"));
        auto a = make<Alphabet>(0, 0, c.ch, c.bold);
        auto g = glyphs(*a);
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0]->animation.frameName(), c.frame);
        // The animation keeps the character as typed, even where "a" and "A" share one bold frame.
        EXPECT_EQ(g[0]->animation.name(), c.ch);
        EXPECT_DOUBLE_EQ(g[0]->y, c.y);
    }
}

TEST_F(AlphabetTest, BoldParenthesesShiftByTheirRules) {
    // "(" moves left by 65 x size and draws 58 x size further right; ")" moves
    // left by 20 / size.
    auto open = make<Alphabet>(0, 0, "a(", true, false, 0.05, 2);
    auto g = glyphs(*open);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_DOUBLE_EQ(g[1]->x, g[0]->width - 130);
    EXPECT_DOUBLE_EQ(g[1]->y, -10);
    // A sprite is drawn at its position minus its offset, so -116, that is 58 x 2, moves the
    // picture right without changing x.
    EXPECT_DOUBLE_EQ(g[1]->offset.x, -116);

    auto close = make<Alphabet>(0, 0, "a)", true, false, 0.05, 2);
    g = glyphs(*close);
    ASSERT_EQ(g.size(), 2u);
    // At size 2 the shift is 20 / 2 = 10: it shrinks as the text grows, unlike the 65 x 2 = 130 of
    // the opening one.
    EXPECT_DOUBLE_EQ(g[1]->x, g[0]->width - 10);
    EXPECT_DOUBLE_EQ(g[1]->offset.x, 24);
}

TEST_F(AlphabetTest, BoldBlanksAreGapsOnly) {
    auto a = make<Alphabet>(0, 0, "a_a", true);
    // The second letter is at 40 + 40 = 80. Unlike plain text, bold text makes no glyph for "_".
    EXPECT_EQ(xs(*a), (std::vector<double>{0, 80}));  // "A bold" is 40 wide
}

TEST_F(AlphabetTest, GlyphsAbutWhereverTheTextStands) {
    auto a = make<Alphabet>(100, 30, "ab c");
    EXPECT_EQ(xs(*a), (std::vector<double>{100, 120, 184}));
    // The new glyphs start from the text's own x again: b at 100, then a at 100 + 24 = 124.
    a->changeText("ba");
    EXPECT_EQ(xs(*a), (std::vector<double>{100, 124}));
    EXPECT_DOUBLE_EQ(a->x, 100);
    EXPECT_DOUBLE_EQ(glyphs(*a)[0]->y, 30 + 110 - 40);
}

TEST_F(AlphabetTest, ChangeTextReplacesTheLaidOutGlyphs) {
    auto a = make<Alphabet>(0, 0, "abc");
    // Holding a reference here keeps the old glyph readable after the change, so its count can
    // show that the text has released it.
    Ref<AlphaCharacter> old = a->lettersArray[0];
    a->changeText("c", 0.2);
    EXPECT_EQ(a->text, "c");
    EXPECT_EQ(a->_finalText, "c");
    EXPECT_DOUBLE_EQ(a->typingSpeed, 0.2);
    ASSERT_EQ(a->lettersArray.size(), 1u);
    EXPECT_EQ(glyphs(*a).size(), 1u);
    EXPECT_EQ(glyphs(*a)[0]->animation.name(), "c");
    EXPECT_DOUBLE_EQ(old->x, 0);    // still readable by whoever kept it,
    EXPECT_EQ(old->refCount(), 1);  // and by nobody else: freed when let go
    a->changeText("");
    EXPECT_TRUE(a->finishedText);
    EXPECT_TRUE(glyphs(*a).empty());
    // Leaving out the speed keeps the one set before, 0.2.
    EXPECT_DOUBLE_EQ(a->typingSpeed, 0.2);
}

TEST_F(AlphabetTest, EmptyTextFinishesAtOnceWithNothingToType) {
    auto a = make<Alphabet>(0, 0, "", false, true);
    EXPECT_TRUE(a->finishedText);
    EXPECT_FALSE(a->typeTimer);
    EXPECT_TRUE(glyphs(*a).empty());
    EXPECT_EQ(soundsPlayed(), 0);
}

TEST_F(AlphabetTest, TypingAtSpeedZeroOrLessIsImmediateWithOneSound) {
    for (double speed : {0.0, -1.0}) {
        auto a = make<Alphabet>(0, 0, "ab c", false, true, speed);
        EXPECT_TRUE(a->finishedText);
        EXPECT_FALSE(a->typeTimer);
        EXPECT_EQ(glyphs(*a).size(), 3u);
        // Typed glyphs stay out of lettersArray even when they all appear at once.
        EXPECT_TRUE(a->lettersArray.empty());
        EXPECT_TRUE(a->dialogueSound);
    }
    // One sound for each of the two texts, not one per letter.
    EXPECT_EQ(soundsPlayed(), 2);
    // A speed of 0 is not stored: the field reads 0.05. This text plays a sound of its own, so it
    // is made after the count above.
    EXPECT_DOUBLE_EQ(make<Alphabet>(0, 0, "a", false, true, 0)->typingSpeed, 0.05);
}

TEST_F(AlphabetTest, TypesOneCharacterPerTickAfterTheDelay) {
    auto a = make<Alphabet>(0, 10, "a b!", false, true, 0.05);
    ASSERT_TRUE(a->typeTimer);
    // The delay before the first letter is 0.1 s, so 0.099 leaves it just short.
    tick(0.099);
    tick(0.001);  // the delay ends; the repeating timer starts counting next frame
    EXPECT_TRUE(glyphs(*a).empty());
    std::vector<std::size_t> counts;
    std::vector<int> sounds;
    for (int i = 0; i < 4; ++i) {
        tick(0.05);
        counts.push_back(glyphs(*a).size());
        sounds.push_back(soundsPlayed());
    }
    // The blank uses up the second tick without a glyph. "!" has no frame in the sheet but still
    // gets a glyph and a sound.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 2, 3}));
    EXPECT_EQ(sounds, (std::vector<int>{1, 1, 2, 3}));  // blanks tick silently
    EXPECT_TRUE(a->finishedText);
    EXPECT_FALSE(a->typeTimer);
    // The advances below are 20 + 3 = 23 after a and 24 + 3 = 27 after b, so the glyphs stand at
    // 90, 133 and 160.
    auto g = glyphs(*a);
    // Indent 90; each glyph 3 apart from the last, a blank 20.
    EXPECT_EQ(xs(*a), (std::vector<double>{90, 90 + 23 + 20, 90 + 23 + 20 + 27}));
    EXPECT_DOUBLE_EQ(g[0]->y, 10 + 110 - 30);
    EXPECT_TRUE(a->lettersArray.empty());
    tick(1);
    EXPECT_EQ(glyphs(*a).size(), 3u);
}

TEST_F(AlphabetTest, EscapedLineBreakStartsARowWithoutATick) {
    // The first break is a backslash and an "n", two characters; the second is a real line feed.
    auto a = make<Alphabet>(0, 0, "a\\nb\nc", false, true, 0.05);
    tick(0.1);
    tick(0.05);
    EXPECT_EQ(glyphs(*a).size(), 1u);
    tick(0.05);  // "\", "n" and "b" in one tick
    auto g = glyphs(*a);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1]->row, 1);
    EXPECT_DOUBLE_EQ(g[1]->x, 90);
    // Plain rows are 60 apart, so b on the second row is at 110 - 40 + 60 = 130.
    EXPECT_DOUBLE_EQ(g[1]->y, 110 - 40 + 60);
    tick(0.05);  // a real line feed is dropped but takes its tick
    EXPECT_FALSE(a->finishedText);
    tick(0.05);
    EXPECT_TRUE(a->finishedText);
    // The real line feed started no row, so c is on the same row as b.
    EXPECT_EQ(glyphs(*a).back()->row, 1);
    EXPECT_DOUBLE_EQ(a->y, 0);  // only a third row moves the text
}

TEST_F(AlphabetTest, TypedTextWrapsAtABlankPastTheLineWidth) {
    // "a " pairs advance 43 each: 20 rows' worth of blanks go past 832.
    std::string text;
    for (int i = 0; i < 70; ++i) text += "a ";
    auto a = make<Alphabet>(0, 300, text, false, true, 0);
    auto g = glyphs(*a);
    ASSERT_EQ(g.size(), 70u);
    // A pair advances 23 + 20 = 43, so 832 is passed in the twentieth pair, and 70 pairs need at
    // least three breaks.
    EXPECT_GE(a->curRow, 3);
    for (std::size_t i = 0; i < g.size(); ++i) {
        // Width is checked at blanks only, so a row may run past the limit by up to one pair.
        EXPECT_LT(g[i]->x - 90, 832 + 43);
        if (i > 0 && g[i]->row != g[i - 1]->row) {
            EXPECT_EQ(g[i]->row, g[i - 1]->row + 1);
            EXPECT_DOUBLE_EQ(g[i]->x, 90);
        }
    }
    EXPECT_DOUBLE_EQ(a->y, 300 - 24);  // once, however many rows

    // 80 letters at 23 each are far wider than 832, but without a blank there is nowhere to break.
    std::string word(80, 'a');
    auto b = make<Alphabet>(0, 0, word, false, true, 0);
    EXPECT_EQ(b->curRow, 0);
    EXPECT_GT(glyphs(*b).back()->x, 832);
}

TEST_F(AlphabetTest, BoldTypedRowsStand55Apart) {
    auto a = make<Alphabet>(0, 0, "a\\na\\na", true, true, 0);
    // Bold rows are 55 apart, not 60, and the upward move also carries the glyphs of earlier rows.
    auto g = glyphs(*a);
    ASSERT_EQ(g.size(), 3u);
    // 55, 110, 165, all moved up by 24 when the third row began.
    EXPECT_DOUBLE_EQ(g[0]->y, 55 - 24);
    EXPECT_DOUBLE_EQ(g[1]->y, 110 - 24);
    EXPECT_DOUBLE_EQ(g[2]->y, 165 - 24);
}

TEST_F(AlphabetTest, KillTheTimerStopsTypingWhereItIs) {
    // This one is stopped during the opening delay, the next one during the repeating ticks, so
    // both phases are covered.
    auto waiting = make<Alphabet>(0, 0, "abc", false, true, 0.05);
    waiting->killTheTimer();
    EXPECT_FALSE(waiting->typeTimer);
    auto typing = make<Alphabet>(0, 0, "abc", false, true, 0.05);
    tick(0.1);
    tick(0.05);
    typing->killTheTimer();
    for (int i = 0; i < 10; ++i) tick(0.05);
    EXPECT_TRUE(glyphs(*waiting).empty());
    EXPECT_EQ(glyphs(*typing).size(), 1u);
    // Stopped is not finished: the flag stays false although no more letters will come.
    EXPECT_FALSE(typing->finishedText);
    EXPECT_EQ(flx::FlxTimer::globalManager.size(), 0);
    typing->killTheTimer();  // nothing left to stop
}

TEST_F(AlphabetTest, TypingAgainContinuesAndKeepsEarlierTypedGlyphs) {
    // The speed of 0 applies to this text only. It is stored as 0.05, so the changeText below
    // types by timer.
    auto a = make<Alphabet>(0, 0, "ab", false, true, 0);
    ASSERT_EQ(glyphs(*a).size(), 2u);
    a->changeText("c");  // typed glyphs are not in lettersArray: they stay
    EXPECT_EQ(glyphs(*a).size(), 2u);
    tick(0.1);
    tick(0.05);
    EXPECT_EQ(glyphs(*a).size(), 3u);
    EXPECT_TRUE(a->finishedText);
    EXPECT_DOUBLE_EQ(glyphs(*a).back()->x, 90);  // changeText restarts the row
}

TEST_F(AlphabetTest, DestroyedTextStopsItsTimer) {
    {
        // The block drops the last reference while the timer is repeating. A timer left running
        // would call into a destroyed text.
        auto a = make<Alphabet>(0, 0, "abc", false, true, 0.05);
        tick(0.1);
    }
    EXPECT_EQ(flx::FlxTimer::globalManager.size(), 0);
    for (int i = 0; i < 5; ++i) tick(0.05);  // nothing left to run
}

TEST_F(AlphabetTest, MenuItemGlidesToItsSlot) {
    auto a = make<Alphabet>(0, 0, "ab");
    a->isMenuItem = true;
    a->update(1.0 / 60);
    // Each update covers 9.6 x elapsed of the remaining way, here 9.6 / 60 = 0.16, towards y 345.6
    // and x 90.
    EXPECT_NEAR(a->y, 345.6 * 0.16, 1e-9);
    EXPECT_NEAR(a->x, 90 * 0.16, 1e-9);
    EXPECT_NEAR(glyphs(*a)[0]->x, a->x, 1e-9);

    a->targetY = -1;
    a->yAdd = 10;
    a->xAdd = 5;
    // An elapsed time of 1 / 9.6 makes the share exactly 1, so the text lands on its slot. One
    // slot up is 156 higher and 20 further left, with yAdd and xAdd on top: y 199.6, x 75.
    a->update(1 / 9.6);
    EXPECT_NEAR(a->y, -156 + 345.6 + 10, 1e-9);
    EXPECT_NEAR(a->x, -20 + 90 + 5, 1e-9);

    a->forceX = 300;
    // No time passes, yet x changes: forceX replaces the glide in x, and the glyphs move along.
    a->update(0);
    EXPECT_DOUBLE_EQ(a->x, 300);
    EXPECT_DOUBLE_EQ(glyphs(*a)[0]->x, 300);
}

TEST_F(AlphabetTest, ReachableByName) {
    auto a = make<Alphabet>(0, 0, "ab");
    flx::Dynamic d(static_cast<flx::Object*>(a.get()));
    // An infinite forceX means that no x is forced.
    EXPECT_TRUE(std::isinf(flx::Registry::getField(d, "forceX").asFloat()));
    flx::Registry::setField(d, "targetY", flx::Dynamic(2));
    EXPECT_DOUBLE_EQ(a->targetY, 2);
    // The speed is left out here, as in a direct call.
    flx::Registry::getField(d, "changeText").call({flx::Dynamic("abc")});
    EXPECT_EQ(flx::Registry::getField(d, "lettersArray").items().size(), 3u);
    EXPECT_EQ(flx::Registry::getStatic("AlphaCharacter", "symbols").asString().size(), 25u);
    auto made = flx::Registry::create("Alphabet", {flx::Dynamic(5), flx::Dynamic(6), flx::Dynamic("a")});
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(flx::refCast<Alphabet>(made)->x, 5);
}

}  // namespace
