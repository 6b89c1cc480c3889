/*
 * Builds menu characters from small JSON files and checks the sprite that results: frames,
 * animations, scale, offset and visibility. The files are looked up in the mods tree before the
 * assets tree, and a name without a usable file shows bf.json while keeping its own name. SetUp
 * gives that default the offset 5, 6, which the later tests use as the sign that the fallback was
 * taken. Tests on broken input also capture the trace output to see that the faulty file is named.
 */
#include <gtest/gtest.h>

#include "assets/BitmapData.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"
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
        // The bitmap is as wide as the three regions side by side, 40 + 40 + 60 = 140, so each
        // region of the atlas lies inside it.
        flx::BitmapData::create(140, 50, 0xFFFFFFFF)
            ->savePng((root / "mods/images/menucharacters/menu_x.png").string());
        // The offset 5, 6 must stay distinct from the values in the other test files, or a
        // fallback could not be told from a normal load.
        writeCharacter("assets", "bf", R"({"image": "menu_x", "scale": 1, "position": [5, 6],
                                          "idle_anim": "X idle", "confirm_anim": "X yay"})");
    }
    void writeCharacter(const std::string& tree, const std::string& name, const std::string& json) {
        writeFile(tree + "/images/menucharacters/" + name + ".json", json);
    }
};

TEST_F(MenuCharacterTest, LoadsFramesAnimationsScaleAndOffsetFromItsFile) {
    // The position list has one element on purpose, and the frame names match by prefix: "X idle"
    // finds two frames and "X yay" one.
    writeCharacter("assets", "half", R"({"image": "menu_x", "scale": 0.5, "position": [100],
                                        "idle_anim": "X idle", "confirm_anim": "X yay"})");
    auto c = flx::make<MenuCharacter>(30, std::string("half"));
    EXPECT_EQ(c->x, 30);
    EXPECT_EQ(c->scale.x, 0.5);
    EXPECT_EQ(c->scale.y, 0.5);
    // The idle frame is 40 wide, so a scale of 0.5 gives 20; without the hit box update it would
    // still be 40.
    EXPECT_DOUBLE_EQ(c->width, 20) << "hit box updated after scaling";
    // The offset is taken as written in the file, not multiplied by the scale of 0.5.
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
    // No file exists for this name, so it is the default that becomes visible again.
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
    // Not throwing would prove little, because a broken file falls back to the default without
    // throwing. The default has scale 1, so a scale still at 2 shows that nothing was reloaded.
    EXPECT_EQ(c->scale.x, 2);
}

TEST_F(MenuCharacterTest, ModsWinAndAnUnknownNameShowsTheDefaultButKeepsItsName) {
    writeCharacter("assets", "dad", R"({"image": "menu_x", "scale": 1, "position": [1, 1],
                                       "idle_anim": "X idle", "confirm_anim": "X yay"})");
    // The two files differ only in position, so the offset tells which tree was read.
    writeCharacter("mods", "dad", R"({"image": "menu_x", "scale": 1, "position": [2, 2],
                                     "idle_anim": "X idle", "confirm_anim": "X yay"})");
    auto c = flx::make<MenuCharacter>(0, std::string("dad"));
    EXPECT_EQ(c->offset.x, 2);
    c->changeCharacter(std::string("nobody"));
    EXPECT_EQ(c->offset.x, 5) << "the packaged default file";
    EXPECT_EQ(c->character, std::optional<std::string>("nobody"));
    // A name that climbs out of the folder yields the default file's path instead of a path built
    // from the name.
    EXPECT_EQ(MenuCharacter::characterFile("../../etc/passwd"), "assets/images/menucharacters/bf.json");
}

TEST_F(MenuCharacterTest, IncompleteFileShowsWhatItCan) {
    // With an image but no animation names the sprite stays visible, the scale counts as 1 and the
    // offset as 0, and no idle animation is made.
    writeCharacter("assets", "bare", R"({"image": "menu_x"})");
    auto c = flx::make<MenuCharacter>(0, std::string("bare"));
    EXPECT_EQ(c->scale.x, 1);
    EXPECT_EQ(c->offset.x, 0);
    EXPECT_EQ(c->offset.y, 0);
    EXPECT_FALSE(c->animation.getByName("idle"));
    EXPECT_TRUE(c->visible);
}

TEST_F(MenuCharacterTest, BrokenOrMissingFilesAreNamedAndTheDefaultShown) {
    std::vector<std::string> lines;
    // The sink lambda captures nothing and reaches the local vector through this static pointer.
    // The sink therefore has to be removed before the vector goes out of scope.
    static std::vector<std::string>* sink;
    sink = &lines;
    flx::setTraceSink([](const std::string& line) { sink->push_back(line); });
    // The value is missing after the colon on the second line, which is the line number the trace
    // must give.
    writeCharacter("mods", "bad", "{\n  \"image\": ,\n}");
    flx::Ref<MenuCharacter> c;
    ASSERT_NO_THROW(c = flx::make<MenuCharacter>(0, std::string("bad")));
    EXPECT_EQ(c->offset.x, 5) << "the packaged default file";
    EXPECT_TRUE(c->visible);
    EXPECT_EQ(c->character, std::optional<std::string>("bad"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("mods/images/menucharacters/bad.json: line 2"), std::string::npos) << lines[0];

    // Without even the default, nothing is shown.
    std::filesystem::remove(root / "assets/images/menucharacters/bf.json");
    ASSERT_NO_THROW(c = flx::make<MenuCharacter>(0, std::string("bf")));
    EXPECT_FALSE(c->visible);
    flx::setTraceSink(nullptr);
}

}  // namespace

// The menu-character editor changes the character on every key of a typed
// name, and of a typed image name in the file.
namespace {
TEST_F(MenuCharacterTest, HalfTypedNamesShowTheDefaultAndNeverThrow) {
    // The image path leaves the folder and is refused, but the file itself parses, so its other
    // values apply and the default file is not used.
    writeCharacter("mods", "odd", R"({"image": "../x", "idle_anim": "X idle", "confirm_anim": "X yay"})");
    auto c = flx::make<MenuCharacter>(0, std::string("bf"));
    // "odd" has to stay last, because the checks after the loop read the state it leaves behind.
    for (const char* name : {".", "..", "../", "../bf", "/", "/bf", "bf/", "a\\b", "odd"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_THROW(c->changeCharacter(std::string(name)));
        EXPECT_EQ(c->character, std::optional<std::string>(name));
        EXPECT_TRUE(c->visible);
    }
    EXPECT_EQ(c->offset.x, 0) << "the odd file's own values, with no image";
    EXPECT_EQ(c->width, 0) << "and none of the last character's frames";
    EXPECT_FALSE(c->animation.getByName("idle"));
    // Going from a character without frames back to the default must restore a full load, seen in
    // the offset returning from 0 to 5.
    c->changeCharacter(std::string("/bf"));
    EXPECT_EQ(c->offset.x, 5) << "the default file";
}
}  // namespace

// Broken files a mod can ship as menu characters (tests/fixtures/broken/menucharacters/):
// each is traced with its file and field, and the character takes a safe value.
namespace {
// A function-local static lets the captureless sink lambda and the test share one list that
// outlives both.
std::vector<std::string>& brokenTraces() {
    static std::vector<std::string> lines;
    return lines;
}

TEST_F(MenuCharacterTest, BrokenFilesGiveAMessageNamingFileAndFieldAndASafeValue) {
    const std::filesystem::path fixtures =
        std::filesystem::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/broken/menucharacters";
    // One fixture file with the messages it must cause and the values the character must end up
    // with. A file that parses keeps its good fields and replaces the bad ones by scale 1 or
    // offset 0; a file that does not parse takes everything from the default, hence 5, 6.
    struct Case {
        const char* file;
        std::vector<const char*> messages;
        double scale, offsetX, offsetY;
        bool animated;  // its own idle animation (else the default file's or none)
    };
    const Case cases[] = {
        {"wrong-type",
         {"\"image\" is int, not text", "\"scale\" is string, not a number",
          "\"position\" is record, not a list", "\"idle_anim\" is array, not text",
          "\"confirm_anim\" is bool, not text"},
         1, 0, 0, false},
        {"missing-field",
         {"\"idle_anim\" is missing", "\"confirm_anim\" is missing", "\"scale\" is missing",
          "\"position\" is missing"},
         1, 0, 0, false},
        {"out-of-range", {"\"scale\" 1e+308 is out of range", "\"position\"[0] 1e+308 is out of range"}, 1, 0, -20,
         true},
        {"negative", {"\"scale\" -2 is out of range", "\"position\"[0] -99999 is out of range"}, 1, 0, 3, true},
        {"unsafe-path", {"\"image\" \"../../../x\" refused"}, 1, 0, 0, false},
        {"truncated", {"line 1, column", "shows the default character instead"}, 1, 5, 6, true},
        {"not-an-object", {"not a JSON object", "shows the default character instead"}, 1, 5, 6, true},
    };
    flx::setTraceSink([](const std::string& line) { brokenTraces().push_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so a message from an earlier file cannot satisfy this one.
        brokenTraces().clear();
        const std::string name = std::string("broken-") + c.file;
        // The copy goes into the mods tree of the working directory under a "broken-" name, which
        // keeps the source fixtures untouched and gives each case a name of its own.
        std::filesystem::copy_file(fixtures / (std::string(c.file) + ".json"),
                                   root / "mods/images/menucharacters" / (name + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
        flx::Ref<MenuCharacter> m;
        ASSERT_NO_THROW(m = flx::make<MenuCharacter>(0, name));
        for (const char* message : c.messages) {
            // The message and the file name, or the quoted character name, must stand on the same
            // trace line; finding them on separate lines does not count.
            bool found = false;
            for (const auto& line : brokenTraces())
                if (line.find(message) != std::string::npos &&
                    (line.find(name + ".json") != std::string::npos ||
                     line.find("\"" + name + "\"") != std::string::npos))
                    found = true;
            EXPECT_TRUE(found) << message;
        }
        EXPECT_EQ(m->scale.x, c.scale);
        EXPECT_EQ(m->offset.x, c.offsetX);
        EXPECT_EQ(m->offset.y, c.offsetY);
        EXPECT_EQ(m->animation.getByName("idle") != nullptr, c.animated);
        EXPECT_TRUE(m->visible);
    }

    // Deeply nested and huge files are refused the same way.
    brokenTraces().clear();
    // One hundred thousand open brackets exercise the nesting limit, and 2 << 20, two mebibytes of
    // text, the size limit.
    writeCharacter("mods", "deep", std::string(100000, '['));
    writeCharacter("mods", "huge", "{\"image\": \"" + std::string(2 << 20, 'x') + "\"}");
    for (const char* name : {"deep", "huge"}) {
        flx::Ref<MenuCharacter> m;
        ASSERT_NO_THROW(m = flx::make<MenuCharacter>(0, std::string(name)));
        EXPECT_EQ(m->offset.x, 5) << name << ": the default file";
    }
    // The traces of both files are still in the list, as it was cleared only before the loop, so
    // one pass can look for both messages.
    bool deep = false, huge = false;
    for (const auto& line : brokenTraces()) {
        deep = deep || (line.find("deep.json") != std::string::npos && line.find("Nesting too deep") != std::string::npos);
        huge = huge || (line.find("huge.json is too large") != std::string::npos);
    }
    EXPECT_TRUE(deep);
    EXPECT_TRUE(huge);
    flx::setTraceSink(nullptr);
}
}  // namespace
