// Script debug lines: where they stack, how they look, how long they live.
#include <gtest/gtest.h>

#include "core/Registry.hpp"
#include "scripting/DebugLuaText.hpp"

namespace {

// Drives DebugLuaText lines in a bare FlxGroup, with no play state, and checks stacking, look and
// lifetime. Lines enter through addTo, which moves the lines already there, or come straight from
// the constructor. Time passes only through the explicit update calls, so each alpha and removal
// follows from the seconds handed in. Three lines added in turn end 20 pixels apart, the latest at
// y 10.
TEST(DebugLuaTextTest, NewestLineOnTopOlderOnesPushedDown) {
    auto group = flx::make<flx::FlxGroup>();
    DebugLuaText::addTo(group.get(), "first");
    DebugLuaText::addTo(group.get(), "second");
    DebugLuaText::addTo(group.get(), "third");
    ASSERT_EQ(group->length(), 3);
    // Keyed by text, so the check does not depend on which slot addTo uses.
    std::map<std::string, double> yOf;
    for (auto& m : group->members) {
        auto* line = dynamic_cast<DebugLuaText*>(m.get());
        ASSERT_NE(line, nullptr);
        yOf[line->text()] = line->y;
    }
    EXPECT_DOUBLE_EQ(yOf["third"], 10);
    EXPECT_DOUBLE_EQ(yOf["second"], 30);
    EXPECT_DOUBLE_EQ(yOf["first"], 50);
}

TEST(DebugLuaTextTest, Look) {
    auto group = flx::make<flx::FlxGroup>();
    auto line = flx::make<DebugLuaText>("hello", group.get());
    EXPECT_DOUBLE_EQ(line->x, 10);
    EXPECT_DOUBLE_EQ(line->y, 10);
    EXPECT_EQ(line->size(), 20);
    EXPECT_EQ(line->font(), "assets/fonts/vcr.ttf");
    EXPECT_EQ(line->color, flx::FlxColors::WHITE);
    EXPECT_EQ(line->borderStyle(), flx::FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(line->borderColor(), flx::FlxColors::BLACK);
    EXPECT_DOUBLE_EQ(line->borderSize(), 1);
    EXPECT_DOUBLE_EQ(line->scrollFactor.x, 0);
    EXPECT_DOUBLE_EQ(line->scrollFactor.y, 0);
    EXPECT_DOUBLE_EQ(line->fieldWidth(), 0);  // fitted to the text
    EXPECT_EQ(flx::Registry::getField(flx::Dynamic(line), "disableTime"), flx::Dynamic(6.0));
}

TEST(DebugLuaTextTest, LivesSixSecondsFadingDuringTheLast) {
    auto group = flx::make<flx::FlxGroup>();
    DebugLuaText::addTo(group.get(), "a");
    // This reference keeps the line readable after the group has dropped it.
    auto line = flx::refCast<DebugLuaText>(group->members[0]);
    ASSERT_TRUE(line);
    // 6 - 5 leaves 1 s, the edge of the fade, so alpha is still 1. After 0.5 s more, alpha equals
    // the 0.5 s left.
    line->update(5.0);
    EXPECT_DOUBLE_EQ(line->alpha, 1);
    line->update(0.5);
    EXPECT_NEAR(line->alpha, 0.5, 1e-9);
    line->update(0.6);
    EXPECT_FALSE(line->alive);
    EXPECT_EQ(group->indexOf(line), -1);
    EXPECT_EQ(group->length(), 1);  // the slot is emptied, not closed up
}

TEST(DebugLuaTextTest, AFrameLongerThanTheRestRemovesAtOnce) {
    auto group = flx::make<flx::FlxGroup>();
    DebugLuaText::addTo(group.get(), "a");
    auto line = flx::refCast<DebugLuaText>(group->members[0]);
    line->update(7.0);
    EXPECT_FALSE(line->alive);
    // 6 - 7 is already below zero, so the line goes without any fade step and alpha keeps its old
    // value.
    EXPECT_DOUBLE_EQ(line->alpha, 1);
    EXPECT_EQ(group->indexOf(line), -1);
    // Dead lines are not pushed down by newer ones.
    DebugLuaText::addTo(group.get(), "b");
    EXPECT_DOUBLE_EQ(line->y, 10);
}

}  // namespace
