#include <gtest/gtest.h>

#include "assets/BitmapData.hpp"
#include "core/Json.hpp"
#include "menus/MenuCharacter.hpp"
#include "source/menus/MenuStatesFixture.hpp"

namespace {

class MenuCharacterTest : public MenuStatesFixture {
protected:
    void SetUp() override {
        MenuStatesFixture::SetUp();
        // A two-animation atlas: "idle" frames 40 x 50, "confirm" frames 60 x 50.
        const std::string xml = R"(<TextureAtlas imagePath="menu_x.png">
            <SubTexture name="X idle0000" x="0" y="0" width="40" height="50"/>
            <SubTexture name="X idle0001" x="40" y="0" width="40" height="50"/>
            <SubTexture name="X yay0000" x="80" y="0" width="60" height="50"/></TextureAtlas>)";
        writeFile("mods/images/menucharacters/menu_x.xml", xml);  // packaged images need a library
        flx::BitmapData::create(140, 50, 0xFFFFFFFF)
            ->savePng((root / "mods/images/menucharacters/menu_x.png").string());
        writeCharacter("assets", "bf", R"({"image": "menu_x", "scale": 1, "position": [5, 6],
                                          "idle_anim": "X idle", "confirm_anim": "X yay"})");
    }
    void writeCharacter(const std::string& tree, const std::string& name, const std::string& json) {
        writeFile(tree + "/images/menucharacters/" + name + ".json", json);
    }
};

TEST_F(MenuCharacterTest, LoadsFramesAnimationsScaleAndOffsetFromItsFile) {
    writeCharacter("assets", "half", R"({"image": "menu_x", "scale": 0.5, "position": [100],
                                        "idle_anim": "X idle", "confirm_anim": "X yay"})");
    auto c = flx::make<MenuCharacter>(30, std::string("half"));
    EXPECT_EQ(c->x, 30);
    EXPECT_EQ(c->scale.x, 0.5);
    EXPECT_EQ(c->scale.y, 0.5);
    EXPECT_DOUBLE_EQ(c->width, 20) << "hit box updated after scaling";
    EXPECT_EQ(c->offset.x, 100);
    EXPECT_EQ(c->offset.y, 0) << "a missing position element counts as 0";
    EXPECT_EQ(c->animation.name(), "idle");
    ASSERT_TRUE(c->animation.getByName("idle"));
    EXPECT_TRUE(c->animation.getByName("idle")->looped);
    ASSERT_TRUE(c->animation.getByName("confirm"));
    EXPECT_FALSE(c->animation.getByName("confirm")->looped);
    EXPECT_EQ(c->animation.getByName("confirm")->numFrames(), 1);
}

TEST_F(MenuCharacterTest, NullMeansTheDefaultAndAScaleOfOneStaysUnscaled) {
    auto c = flx::make<MenuCharacter>(0, std::nullopt);
    EXPECT_EQ(c->character, std::optional<std::string>("bf"));
    EXPECT_EQ(c->scale.x, 1);
    EXPECT_EQ(c->offset.x, 5);
    EXPECT_EQ(c->offset.y, 6);
    EXPECT_TRUE(c->visible);
}

TEST_F(MenuCharacterTest, EmptyNameHidesAndTheNextNameShowsAgain) {
    auto c = flx::make<MenuCharacter>(0, std::string("bf"));
    c->changeCharacter(std::string(""));
    EXPECT_FALSE(c->visible);
    EXPECT_EQ(c->animation.name(), "idle") << "frames and animations stay as they were";
    c->changeCharacter(std::string("other"));
    EXPECT_TRUE(c->visible);
}

TEST_F(MenuCharacterTest, TheSameNameAgainReadsNothing) {
    writeCharacter("assets", "gf", R"({"image": "menu_x", "scale": 2, "position": [0, 0],
                                      "idle_anim": "X idle", "confirm_anim": "X yay"})");
    auto c = flx::make<MenuCharacter>(0, std::string("gf"));
    // A file that no longer parses shows that it is not read again.
    writeCharacter("assets", "gf", "{ broken");
    EXPECT_NO_THROW(c->changeCharacter(std::string("gf")));
    EXPECT_EQ(c->scale.x, 2);
}

TEST_F(MenuCharacterTest, ModsWinAndAnUnknownNameShowsTheDefaultButKeepsItsName) {
    writeCharacter("assets", "dad", R"({"image": "menu_x", "scale": 1, "position": [1, 1],
                                       "idle_anim": "X idle", "confirm_anim": "X yay"})");
    writeCharacter("mods", "dad", R"({"image": "menu_x", "scale": 1, "position": [2, 2],
                                     "idle_anim": "X idle", "confirm_anim": "X yay"})");
    auto c = flx::make<MenuCharacter>(0, std::string("dad"));
    EXPECT_EQ(c->offset.x, 2);
    c->changeCharacter(std::string("nobody"));
    EXPECT_EQ(c->offset.x, 5) << "the packaged default file";
    EXPECT_EQ(c->character, std::optional<std::string>("nobody"));
    EXPECT_EQ(MenuCharacter::characterFile("../../etc/passwd"), "assets/images/menucharacters/bf.json");
}

TEST_F(MenuCharacterTest, IncompleteFileShowsWhatItCan) {
    writeCharacter("assets", "bare", R"({"image": "menu_x"})");
    auto c = flx::make<MenuCharacter>(0, std::string("bare"));
    EXPECT_EQ(c->scale.x, 1);
    EXPECT_EQ(c->offset.x, 0);
    EXPECT_EQ(c->offset.y, 0);
    EXPECT_FALSE(c->animation.getByName("idle"));
    EXPECT_TRUE(c->visible);
}

TEST_F(MenuCharacterTest, BrokenOrMissingFilesRaiseErrorsNamingTheFile) {
    writeCharacter("mods", "bad", "{\n  \"image\": ,\n}");
    try {
        flx::make<MenuCharacter>(0, std::string("bad"));
        FAIL() << "no error";
    } catch (const flx::JsonError& e) {
        EXPECT_EQ(e.source(), "mods/images/menucharacters/bad.json");
        EXPECT_EQ(e.line(), 2);
    }
    std::filesystem::remove(root / "assets/images/menucharacters/bf.json");
    EXPECT_THROW(flx::make<MenuCharacter>(0, std::string("bf")), flx::AssetError);
}

}  // namespace

// The menu-character editor changes the character on every key of a typed
// name, and of a typed image name in the file.
namespace {
TEST_F(MenuCharacterTest, HalfTypedNamesShowTheDefaultAndNeverThrow) {
    writeCharacter("mods", "odd", R"({"image": "../x", "idle_anim": "X idle", "confirm_anim": "X yay"})");
    auto c = flx::make<MenuCharacter>(0, std::string("bf"));
    for (const char* name : {".", "..", "../", "../bf", "/", "/bf", "bf/", "a\\b", "odd"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_THROW(c->changeCharacter(std::string(name)));
        EXPECT_EQ(c->character, std::optional<std::string>(name));
        EXPECT_TRUE(c->visible);
    }
    EXPECT_EQ(c->offset.x, 0) << "the odd file's own values, with no image";
    c->changeCharacter(std::string("/bf"));
    EXPECT_EQ(c->offset.x, 5) << "the default file";
}
}  // namespace
