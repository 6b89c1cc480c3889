/*
 * Builds icons from generated pictures and checks which picture an id leads to, and how the icon
 * is animated, smoothed, mirrored and positioned. Frame counts stand in for picture identity, so
 * SetUp must write the pictures before a test makes an icon. Later tests change the icon through
 * changeIcon and swapOldIcon, and the last one also reaches it by name through the registry.
 */
#include "objects/HealthIcon.hpp"

#include <gtest/gtest.h>

#include "core/ClientPrefs.hpp"
#include "core/Registry.hpp"
#include "source/objects/BGSpriteFixture.hpp"

namespace {

using flx::make;

// Each picture has its own number of 150 x 150 frames, which tells them apart.
class HealthIconTest : public BGSpriteFixture {
protected:
    void SetUp() override {
        BGSpriteFixture::SetUp();
        ClientPrefs::globalAntialiasing = true;
        // The names cover both lookups, with and without the "icon-" prefix, plus the face used as
        // fallback. Counts follow from the size: 600 x 150 gives 4 frames, and 300 x 300 also
        // gives 4 in two rows.
        picture("icons/vesk", 300, 150);
        picture("icons/icon-plenko", 450, 150);
        picture("icons/icon-face", 600, 150);
        picture("icons/bf", 300, 300);
        picture("icons/bf-old", 150, 150);
        picture("icons/icon-bf-pixel", 300, 150);
    }
};

TEST_F(HealthIconTest, FindsThePictureByItsTwoNamesElseTheFace) {
    // An id with no picture shows the 4-frame face but keeps the requested id as its character and
    // animation name. The animation uses frames 0 and 1 even when the sheet has three or four.
    struct Case {
        const char* id;
        int frames;
    } cases[] = {{"vesk", 2}, {"plenko", 3}, {"nobody", 4}, {"../../secret", 4}, {"bf-pixel", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto icon = make<HealthIcon>(c.id);
        EXPECT_EQ(icon->numFrames(), c.frames);
        EXPECT_EQ(icon->getCharacter(), c.id);
        EXPECT_EQ(icon->animation.name(), c.id);
        EXPECT_DOUBLE_EQ(icon->width, 150);
        ASSERT_NE(icon->animation.curAnim, nullptr);
        EXPECT_EQ(icon->animation.curAnim->frames, (std::vector<int>{0, 1}));
        EXPECT_DOUBLE_EQ(icon->animation.curAnim->frameRate, 0);
        EXPECT_DOUBLE_EQ(icon->scrollFactor.x, 0);
        EXPECT_DOUBLE_EQ(icon->scrollFactor.y, 0);
    }
    EXPECT_TRUE(traced("../../secret"));
}

TEST_F(HealthIconTest, SameIdAgainLoadsNothing) {
    auto icon = make<HealthIcon>("nobody");
    // The picture arrives after the icon has settled on the face. Asking for the same id does no
    // new lookup, so the face stays until the icon has changed to another id and back.
    picture("icons/nobody", 300, 150);
    icon->changeIcon("nobody");
    EXPECT_EQ(icon->numFrames(), 4);
    icon->changeIcon("vesk");
    icon->changeIcon("nobody");
    EXPECT_EQ(icon->numFrames(), 2);

    auto empty = make<HealthIcon>("");
    EXPECT_EQ(empty->numFrames(), 0);
    EXPECT_EQ(empty->getCharacter(), "");
}

TEST_F(HealthIconTest, PixelIconsAreNeverSmoothed) {
    EXPECT_FALSE(make<HealthIcon>("bf-pixel")->antialiasing);
    EXPECT_TRUE(make<HealthIcon>("vesk")->antialiasing);
    ClientPrefs::globalAntialiasing = false;
    EXPECT_FALSE(make<HealthIcon>("vesk")->antialiasing);
}

TEST_F(HealthIconTest, PlayerIconIsMirroredAndStaysOnItsFrame) {
    auto icon = make<HealthIcon>("vesk", true);
    EXPECT_TRUE(icon->isPlayer);
    ASSERT_NE(icon->animation.curAnim, nullptr);
    EXPECT_TRUE(icon->animation.curAnim->flipX);
    // At frame rate 0 time alone must not move the animation, and a frame set by hand must survive
    // an update of a full second.
    for (int i = 0; i < 30; ++i) icon->update(1.0 / 60);
    EXPECT_EQ(icon->animation.frameIndex(), 0);
    icon->animation.curAnim->curFrame = 1;
    icon->update(1.0);
    EXPECT_EQ(icon->animation.frameIndex(), 1);
    EXPECT_FALSE(make<HealthIcon>("vesk")->animation.curAnim->flipX);
}

TEST_F(HealthIconTest, OldIconToggle) {
    auto icon = make<HealthIcon>("bf-old");
    EXPECT_TRUE(icon->isOldIcon);
    icon->swapOldIcon();
    EXPECT_EQ(icon->getCharacter(), "bf");
    EXPECT_EQ(icon->numFrames(), 4);  // 300 x 300
    icon->swapOldIcon();
    EXPECT_EQ(icon->getCharacter(), "bf-old");
    EXPECT_EQ(icon->numFrames(), 1);

    auto other = make<HealthIcon>("vesk");
    // The icon does not remember where it started: after two swaps it ends on "bf", not on "vesk".
    other->swapOldIcon();
    other->swapOldIcon();
    EXPECT_EQ(other->getCharacter(), "bf");
}

TEST_F(HealthIconTest, FollowsItsTracker) {
    auto icon = make<HealthIcon>("vesk");
    auto name = make<flx::FlxSprite>(100, 50);
    name->makeGraphic(200, 40);
    icon->sprTracker = name;
    icon->update(1.0 / 60);
    // The icon sits 10 past the tracker's right edge, 100 + 200 + 10, and 30 above its top, 50 -
    // 30.
    EXPECT_DOUBLE_EQ(icon->x, 310);
    EXPECT_DOUBLE_EQ(icon->y, 20);
    flx::Dynamic d(static_cast<flx::Object*>(icon.get()));
    EXPECT_EQ(flx::Registry::getField(d, "char").asString(), "vesk");
    flx::Registry::getField(d, "changeIcon").call({flx::Dynamic("plenko")});
    EXPECT_EQ(icon->numFrames(), 3);
}

}  // namespace
