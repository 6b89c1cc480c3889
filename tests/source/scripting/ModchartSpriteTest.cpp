// Script sprites answer to their two flags by name (scripts read them so).
#include <gtest/gtest.h>

#include "core/Registry.hpp"
#include "scripting/ModchartSprite.hpp"

namespace {

TEST(ModchartSpriteTest, FlagsByName) {
    auto sprite = flx::make<ModchartSprite>(3, 4);
    flx::Dynamic d(sprite);
    EXPECT_EQ(flx::Registry::getField(d, "wasAdded"), flx::Dynamic(false));
    EXPECT_EQ(flx::Registry::getField(d, "isInFront"), flx::Dynamic(false));
    // Written through the registry, then read on the C++ member: both must be the same storage,
    // not a copy.
    flx::Registry::setField(d, "isInFront", true);
    EXPECT_TRUE(sprite->isInFront);
    EXPECT_EQ(flx::Registry::getField(d, "x"), flx::Dynamic(3.0));
    // The class is built from its name; the arguments go to the constructor in order, so the
    // second one becomes y.
    auto made = flx::Registry::create("ModchartSprite", {flx::Dynamic(1), flx::Dynamic(2)});
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(flx::refCast<ModchartSprite>(made)->y, 2);
}

}  // namespace
