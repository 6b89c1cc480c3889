/*
 * Tests how a character is built from its JSON file and sprite sheet, and how it then moves
 * between idle, sing, special and death poses. Each test starts with a fresh directory holding one
 * sheet and a complete bf.json, and adds the character files it needs. Building a character reads
 * the file, falls back to bf.json if that fails, loads the sheet and starts an idle. After that,
 * playAnim, dance and update change the pose, with the tempo set in SetUp deciding how long a sing
 * pose lasts.
 */
#include "objects/Character.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "objects/Boyfriend.hpp"
#include "source/GameTestEnv.hpp"

namespace {

namespace fs = std::filesystem;
using flx::make;
using flx::Ref;

// One entry of a generated sheet. Sizes are given per frame because the scale tests need a wide
// first frame, while the other poses get by with 10 x 10.
struct Frame {
    std::string name;
    int w, h;
};

// Characters read from a working directory of their own: assets/characters/
// and mods/characters/ files, sheets under mods/images/ (so always Sparrow).
class CharacterTest : public GameTestEnv {
protected:
    std::string oldCwd;
    fs::path root;
    // Static so that the sink lambda, which captures nothing, can append to it; each SetUp empties
    // it.
    static inline std::vector<std::string> traces;
    // The tempo is global state, so it is saved here and put back in TearDown.
    double oldBpm = 0;

    void SetUp() override {
        GameTestEnv::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        root = fs::path(QUORVEL_BINARY_DIR) / "g6b-character";
        fs::remove_all(root);
        fs::create_directories(root);
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        Paths::currentLevel.reset();
        traces.clear();
        flx::setTraceSink([](const std::string& line) { traces.push_back(line); });
        oldBpm = Conductor::bpm;
        Conductor::changeBPM(100);  // 150 ms a step
        ClientPrefs::globalAntialiasing = true;

        // These two come first in the sheet, so a character without animations of its own starts
        // 301 wide. The odd width makes rounding visible when it is halved. Their names also serve
        // the built-in idle that is used when a file lists no animations.
        std::vector<Frame> frames = {{"BF idle dance0000", 301, 20}, {"BF idle dance0001", 301, 20}};
        // Twelve frames for each pose. At the 24 fps used by the helper below, a pose runs for
        // half a second.
        for (const char* anim : {"idle", "danceLeft", "danceRight", "singLEFT", "singUP", "singUP loop",
                                 "hey", "cheer", "miss left", "first death", "death loop"})
            for (int i = 0; i < 12; ++i)
                frames.push_back({std::string(anim) + (i < 10 ? "000" : "00") + std::to_string(i), 10, 10});
        sheet("chars/bf", frames);
        // Needed even by tests that never name "bf", since it is the file a failed read falls back
        // to.
        write("assets/characters/bf.json", bfJson());
    }
    void TearDown() override {
        flx::setTraceSink(nullptr);
        Conductor::changeBPM(oldBpm);
        // Assets and loaded images belong to the directory being left, and one test registers an
        // asset library. Without this they would carry over into the next test.
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        flx::FileSystem::setWorkingDirectory(oldCwd);
        GameTestEnv::TearDown();
    }

    void write(const std::string& rel, const std::string& content) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << content;
    }
    void sheet(const std::string& key, const std::vector<Frame>& frames) {
        std::string xml = "<TextureAtlas imagePath=\"x.png\">";
        int x = 0, h = 1;
        // Frames are laid side by side, so x ends as the total width and h as the tallest frame.
        // The sheet from SetUp comes to 2 x 301 + 11 x 12 x 10 = 1922 by 20 pixels.
        for (const auto& f : frames) {
            xml += "<SubTexture name=\"" + f.name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
                   std::to_string(f.w) + "\" height=\"" + std::to_string(f.h) + "\"/>";
            x += f.w;
            h = std::max(h, f.h);
        }
        write("mods/images/" + key + ".xml", xml + "</TextureAtlas>");
        fs::create_directories((root / ("mods/images/" + key)).parent_path());
        flx::BitmapData::create(x, h, 0xFFFFFFFF)->savePng((root / ("mods/images/" + key + ".png")).string());
    }
    // The extra text goes in just before the closing brace, so it must begin with a comma, as in
    // ,"offsets":[-5,3].
    static std::string anim(const std::string& anim, const std::string& prefix,
                            const std::string& extra = "") {
        return R"({"anim":")" + anim + R"(","name":")" + prefix + R"(","fps":24,"loop":false)" + extra + "}";
    }
    static std::string bfJson(const std::string& more = "") {
        return R"({"image":"chars/bf","scale":1,"sing_duration":4,"healthicon":"bf","position":[0,350],)"
               R"("camera_position":[10,20],"flip_x":false,"no_antialiasing":false,)"
               R"("healthbar_colors":[49,176,209],"animations":[)" +
               anim("idle", "idle") + "," + anim("singLEFT", "singLEFT", R"(,"offsets":[-5,3])") + "," +
               anim("singUP", "singUP") + "," + anim("singUP-loop", "singUP loop") + "," +
               anim("hey", "hey") + "," + anim("cheer", "cheer") + "," + anim("singLEFTmiss", "miss left") +
               "," + anim("firstDeath", "first death") + "," +
               anim("deathLoop", "death loop", R"(,"loop":true)") + "]" + more + "}";
    }
    static bool traced(const std::string& text) {
        for (const auto& l : traces)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Runs the frame step until the current animation has finished.
    static void playOut(Character& c) {
        // Steps through the character's own update, so its timers and pose changes run as well.
        // The limit of 200 steps, a little over three seconds, ends the loop for an animation that
        // never finishes.
        for (int i = 0; i < 200 && !c.animation.finished(); ++i) c.update(1.0 / 60);
    }
};

TEST_F(CharacterTest, ReadsEveryKeyOfItsFile) {
    write(
        "mods/characters/vesk.json",
        R"({"image":"chars/bf","scale":1,"sing_duration":6.5,"healthicon":"vesk-icon","position":[12.5,-40],)"
        R"("camera_position":[3,4],"flip_x":true,"no_antialiasing":true,"healthbar_colors":[1,2,3,4],)"
        R"("animations":[{"anim":"idle","name":"idle","fps":23.9,"loop":2,"indices":[],"offsets":[7,8]},)"
        R"({"anim":"danceLeft","name":"danceLeft","fps":12,"loop":false,"indices":[4,2,9],"offsets":[5]}]})");
    // The file holds odd but usable values: a fractional fps, a number for loop, four colours and
    // a single offset. The checks below show how each is taken.
    auto c = make<Character>(10, 20, "vesk");
    EXPECT_EQ(c->curCharacter, "vesk");
    EXPECT_EQ(c->imageFile, "chars/bf");
    EXPECT_DOUBLE_EQ(c->jsonScale, 1);
    EXPECT_DOUBLE_EQ(c->singDuration, 6.5);
    EXPECT_EQ(c->healthIcon, "vesk-icon");
    EXPECT_EQ(c->positionArray, (std::vector<double>{12.5, -40}));
    EXPECT_EQ(c->cameraPosition, (std::vector<double>{3, 4}));
    EXPECT_TRUE(c->flipX);
    EXPECT_TRUE(c->originalFlipX);
    EXPECT_TRUE(c->noAntialiasing);
    EXPECT_FALSE(c->antialiasing);
    EXPECT_EQ(c->healthColorArray, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(c->animationsArray.size(), 2);
    // The position from the file, 12.5, is kept in positionArray but not added to x here.
    EXPECT_DOUBLE_EQ(c->x, 10);

    auto* idle = c->animation.getByName("idle");
    ASSERT_NE(idle, nullptr);
    // The fps is cut to a whole number, so 23.9 becomes 23. The loop value 2 counts as true.
    EXPECT_DOUBLE_EQ(idle->frameRate, 23);
    EXPECT_TRUE(idle->looped);
    EXPECT_EQ(idle->numFrames(), 12);  // empty indices: by prefix
    auto* left = c->animation.getByName("danceLeft");
    ASSERT_NE(left, nullptr);
    // Indices pick frames 4, 2 and 9 of the prefix, hence three frames instead of twelve.
    EXPECT_EQ(left->numFrames(), 3);
    EXPECT_EQ(c->animOffsets.count("danceLeft"), 0u);  // one offset is not enough
    EXPECT_EQ(c->animation.name(), "idle");            // only one half: it idles
    EXPECT_DOUBLE_EQ(c->offset.x, 7);
    EXPECT_DOUBLE_EQ(c->offset.y, 8);
    // danceLeft has no stored offset, so playing it must reset the sprite offset to 0; otherwise
    // the 7 and 8 of the idle would stay.
    c->playAnim("danceLeft");
    EXPECT_DOUBLE_EQ(c->offset.x, 0);
    EXPECT_DOUBLE_EQ(c->offset.y, 0);
}

TEST_F(CharacterTest, ModsFileWinsOverThePackagedOne) {
    write("assets/characters/plenko.json", R"({"image":"chars/bf","healthicon":"packaged"})");
    write("mods/characters/plenko.json", R"({"image":"chars/bf","healthicon":"modded"})");
    EXPECT_EQ(make<Character>(0, 0, "plenko")->healthIcon, "modded");
    // The file is looked up again for each new character, so removing the mods copy brings back
    // the packaged one at once.
    fs::remove(root / "mods/characters/plenko.json");
    EXPECT_EQ(make<Character>(0, 0, "plenko")->healthIcon, "packaged");
}

TEST_F(CharacterTest, ScaleSizesTheSpriteByWholePixels) {
    struct Case {
        const char* scaleKey;
        double jsonScale;
        double width;
    } cases[] = {{R"("scale":1,)", 1, 301}, {"", 0, 301}, {R"("scale":0.5,)", 0.5, 150}};
    // Half of 301 is 150.5, which is cut to 150, and the real scale becomes 150/301 instead of
    // 0.5. Without the key jsonScale reads 0, yet the sprite keeps its full size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scaleKey);
        write("mods/characters/sized.json", std::string("{") + c.scaleKey + R"("image":"chars/bf"})");
        auto ch = make<Character>(0, 0, "sized");
        EXPECT_DOUBLE_EQ(ch->jsonScale, c.jsonScale);
        EXPECT_DOUBLE_EQ(ch->width, c.width);
        EXPECT_DOUBLE_EQ(ch->scale.x, c.width / 301);
    }
}

// A scale no int can hold (UB once converted) sizes the sprite within range.
TEST_F(CharacterTest, AbsurdScalesStayInRange) {
    // 301 times 1e308 overflows a double, in either sign, and 1e-320 is so small that the size
    // would round to nothing.
    for (const char* scale : {"1e308", "-1e308", "1e-320"}) {
        SCOPED_TRACE(scale);
        write("mods/characters/absurd.json", std::string(R"({"scale":)") + scale + R"(,"image":"chars/bf"})");
        auto ch = make<Character>(0, 0, "absurd");
        EXPECT_TRUE(std::isfinite(ch->scale.x));
        EXPECT_TRUE(std::isfinite(ch->width));
    }
}

TEST_F(CharacterTest, UnusableKeysKeepTheirDefaults) {
    write("mods/characters/sparse.json", R"({"image":"chars/bf","healthbar_colors":[1,2],"position":[9]})");
    auto c = make<Character>(0, 0, "sparse");
    // Two colours are too few for the list, so the whole default is used instead of filling in the
    // third.
    EXPECT_EQ(c->healthColorArray, (std::vector<int>{255, 0, 0}));
    // Kept at the file's own length, so the editor writes back what it read.
    EXPECT_EQ(c->positionArray, (std::vector<double>{9}));
    EXPECT_EQ(c->cameraPosition, (std::vector<double>{0, 0}));
    EXPECT_EQ(c->healthIcon, "");
    EXPECT_DOUBLE_EQ(c->singDuration, 0);
    // No animations: "idle" from "BF idle dance", 24 fps, once; it dances on it.
    auto* idle = c->animation.getByName("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_DOUBLE_EQ(idle->frameRate, 24);
    EXPECT_FALSE(idle->looped);
    EXPECT_EQ(c->animation.name(), "idle");
    EXPECT_TRUE(c->animationsArray.isArray());
    // The list stays an empty array instead of null, so code that walks it needs no extra check.
    EXPECT_EQ(c->animationsArray.size(), 0);
}

TEST_F(CharacterTest, AMissingOrBrokenFileFallsBackToBfsLook) {
    write("mods/characters/broken.json", "{\"image\": \"chars/bf\",\n  \"scale\": }");
    // This one parses, but its top level is a list where a record is needed.
    write("mods/characters/list.json", "[1, 2]");
    struct Case {
        const char* id;
        const char* trace;
    } cases[] = {{"nobody", "No character file for \"nobody\""},
                 {"broken", "mods/characters/broken.json: line 2, column"},
                 {"list", "mods/characters/list.json"},
                 {"../../escape", "refused"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each case, so that a message from an earlier one cannot satisfy the check.
        traces.clear();
        auto ch = make<Character>(0, 0, c.id);
        // The requested id is kept even though the look, icon and colours come from bf.json.
        EXPECT_EQ(ch->curCharacter, c.id);
        EXPECT_EQ(ch->healthIcon, "bf");
        EXPECT_EQ(ch->healthColorArray, (std::vector<int>{49, 176, 209}));
        EXPECT_EQ(ch->animation.name(), "idle");
        EXPECT_TRUE(traced(c.trace));
    }
}

// Broken character files a mod can ship (tests/fixtures/broken/characters/),
// loaded as song play loads them: each names the file and the field, and the
// character is built with a safe value in its place.
TEST_F(CharacterTest, BrokenFilesAreTracedAndGetSafeValues) {
    const fs::path fixtures = fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/broken/characters";
    struct Case {
        const char* fixture;
        std::vector<std::string> traced;
        // A plain function pointer is enough because the lambdas capture nothing. An ASSERT inside
        // one returns from that lambda only, and the loop goes on with the next fixture.
        void (*check)(const Character&);
    };
    const Case cases[] = {
        {"wrong-type",
         {R"(field "scale" is of type string)", R"(field "healthicon" is of type int)",
          R"(field "flip_x" is of type string)", R"(field "sing_duration" is of type array)",
          R"(field "position" is of type string)", R"(field "healthbar_colors[1]" is of type string)",
          R"(field "animations[0].fps" is of type string)", R"(field "animations[0].loop" is of type string)",
          R"(field "animations[0].indices" is not a list)", R"(field "animations[0].offsets" is not a list)",
          R"(field "animations[1]" is of type string)"},
         [](const Character& c) {
             // A scale of the wrong type gives 1 and a wrong sing_duration gives 4, whereas
             // leaving these keys out gives 0 for both.
             EXPECT_DOUBLE_EQ(c.jsonScale, 1);
             EXPECT_DOUBLE_EQ(c.width, 301);
             EXPECT_EQ(c.healthIcon, "");
             EXPECT_FALSE(c.flipX);
             EXPECT_DOUBLE_EQ(c.singDuration, 4);
             EXPECT_EQ(c.positionArray, (std::vector<double>{0, 0}));
             // A single bad colour becomes 0 and its neighbours are kept.
             EXPECT_EQ(c.healthColorArray, (std::vector<int>{10, 0, 30}));
             EXPECT_EQ(c.animationsArray.size(), 1) << "the entry that is no record is dropped";
             ASSERT_NE(c.animation.getByName("idle"), nullptr);
             EXPECT_DOUBLE_EQ(c.animation.getByName("idle")->frameRate, 24);
             EXPECT_EQ(c.animation.getByName("idle")->numFrames(), 12);
         }},
        {"missing-field",
         {R"(field "image" is missing)", R"(field "animations[0].anim" is missing)"},
         [](const Character& c) {
             // Without an image there are no frames to show, but the character is still built and
             // its animation entry stays in the list.
             EXPECT_EQ(c.numFrames(), 0);
             EXPECT_EQ(c.imageFile, "");
             EXPECT_EQ(c.animationsArray.size(), 1);
         }},
        {"out-of-range",
         {R"(field "scale" is out of range)", R"(field "sing_duration" is out of range)",
          R"(field "position[0]" is out of range)", R"(field "camera_position[0]" is out of range)",
          R"(field "healthbar_colors[0]" is out of range)", R"(field "healthbar_colors[2]" is out of range)",
          R"(field "animations[0].fps" is out of range)", R"(field "animations[0].indices[0]")",
          R"(field "animations[0].indices[1]")", R"(field "animations[0].offsets[0]" is out of range)"},
         [](const Character& c) {
             EXPECT_DOUBLE_EQ(c.jsonScale, 1);
             EXPECT_DOUBLE_EQ(c.width, 301);
             EXPECT_DOUBLE_EQ(c.singDuration, 4);
             // The bad number becomes 0 in its own place and the 40 next to it survives. The lists
             // also keep their length, so camera_position still has one entry.
             EXPECT_EQ(c.positionArray, (std::vector<double>{0, 40}));
             EXPECT_EQ(c.cameraPosition, (std::vector<double>{0}));
             // The two colours reported as out of range end up at 255, unlike a colour of the
             // wrong type, which becomes 0.
             EXPECT_EQ(c.healthColorArray, (std::vector<int>{255, 0, 255}));
             ASSERT_NE(c.animation.getByName("idle"), nullptr);
             EXPECT_EQ(c.animation.getByName("idle")->numFrames(), 1) << "only index 2 is a frame number";
             EXPECT_EQ(c.animOffsets.at("idle"), (std::vector<double>{0, 7}));
         }},
        {"unsafe-path",
         {R"(field "image" is refused)", R"(field "healthicon" is refused)"},
         [](const Character& c) {
             // A refused image leaves the character without frames. A refused icon becomes "face",
             // whereas an icon of the wrong type is left empty.
             EXPECT_EQ(c.numFrames(), 0);
             EXPECT_EQ(c.healthIcon, "face");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        traces.clear();
        fs::create_directories(root / "mods/characters");
        fs::copy_file(fixtures / (std::string(c.fixture) + ".json"),
                      root / "mods/characters" / (std::string(c.fixture) + ".json"),
                      fs::copy_options::overwrite_existing);
        auto ch = make<Character>(0, 0, c.fixture);
        const std::string file = "mods/characters/" + std::string(c.fixture) + ".json";
        // Each message must start with the path of the file, so that somebody with several mods
        // can tell which one to correct.
        for (const std::string& t : c.traced) EXPECT_TRUE(traced(file + ": " + t)) << t;
        c.check(*ch);
    }
}

// Files that cannot be read at all: song play falls back to the default
// character's look quietly (traced); the reporting read says why.
TEST_F(CharacterTest, UnreadableFilesFallBackAndTheReportingReadSaysWhy) {
    const fs::path fixtures = fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/broken/characters";
    struct Case {
        const char* fixture;
        const char* why;
    } cases[] = {
        {"truncated", "line 4"}, {"deeply-nested", "Nesting too deep"}, {"not-an-object", "not an object"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        fs::create_directories(root / "mods/characters");
        fs::copy_file(fixtures / (std::string(c.fixture) + ".json"),
                      root / "mods/characters" / (std::string(c.fixture) + ".json"),
                      fs::copy_options::overwrite_existing);
        traces.clear();
        // Construction hides the failure behind the default look and leaves a trace. The direct
        // read below returns the reason and no record, so its caller can show the problem.
        auto ch = make<Character>(0, 0, c.fixture);
        EXPECT_EQ(ch->healthIcon, "bf");
        EXPECT_TRUE(traced("mods/characters/" + std::string(c.fixture) + ".json"));
        EXPECT_TRUE(traced("using assets/characters/bf.json"));

        const Character::FileRead r = Character::readCharacterFile(c.fixture);
        EXPECT_FALSE(r.json.isRecord());
        EXPECT_NE(r.error.find("mods/characters/" + std::string(c.fixture) + ".json"), std::string::npos)
            << r.error;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
    }
    const Character::FileRead missing = Character::readCharacterFile("nobody");
    // A file that does not exist is no error: fellBack is set and path names the file that was
    // read in its place.
    EXPECT_TRUE(missing.error.empty());
    EXPECT_TRUE(missing.fellBack);
    EXPECT_EQ(missing.path, "assets/characters/bf.json");
    EXPECT_NE(Character::readCharacterFile("../bf").error.find("refused"), std::string::npos);

    // A file too large to be a character is not read.
    write("mods/characters/huge.json", std::string(Character::MAX_FILE_BYTES + 1, ' '));
    // The file is one byte over the limit. Blanks alone would not parse either, so the check looks
    // for the size message in particular.
    EXPECT_NE(Character::readCharacterFile("huge").error.find("too large"), std::string::npos);
}

TEST_F(CharacterTest, WithoutEvenTheDefaultFileItIsBuiltEmpty) {
    // Removes the last fallback too, so there is neither a character file nor a default to read.
    fs::remove(root / "assets/characters/bf.json");
    auto c = make<Character>(0, 0, "nobody");
    EXPECT_TRUE(traced("assets/characters/bf.json"));
    EXPECT_EQ(c->curCharacter, "nobody");
    EXPECT_EQ(c->numFrames(), 0);
    // With no frames and no animations, both calls have to return without doing harm; the test
    // ends there.
    c->dance();
    c->update(0.1);
}

TEST_F(CharacterTest, BrokenSheetLeavesTheCharacterWithoutFrames) {
    write("mods/characters/badsheet.json", R"({"image":"../../../etc/passwd"})");
    write("mods/characters/badxml.json", R"({"image":"chars/badxml"})");
    write("mods/images/chars/badxml.xml", "<TextureAtlas><SubTexture");
    // The picture itself is valid, so the cut-off XML is what makes this sheet fail.
    flx::BitmapData::create(4, 4, 0xFFFFFFFF)->savePng((root / "mods/images/chars/badxml.png").string());
    for (const char* id : {"badsheet", "badxml"}) {
        SCOPED_TRACE(id);
        traces.clear();
        auto c = make<Character>(0, 0, id);
        EXPECT_EQ(c->numFrames(), 0);
        EXPECT_TRUE(traced("sheet"));
    }
}

TEST_F(CharacterTest, PackagedPackerSheetIsReadAsPacker) {
    // Writing an empty file first creates the folders; savePng then replaces it with the real
    // picture.
    write("assets/images/chars/pk.png", "");
    flx::BitmapData::create(40, 10, 0xFFFFFFFF)->savePng((root / "assets/images/chars/pk.png").string());
    // Each line gives a frame name and its x, y, width and height. The two frames of 20 x 10 fill
    // the 40 x 10 picture, which is why the character is 20 wide.
    write("assets/images/chars/pk.txt", "idle_0 = 0 0 20 10\nidle_1 = 20 0 20 10\n");
    write("manifest/default.json",
          R"({"assets":[{"path":"assets/images/chars/pk.png"},{"path":"assets/images/chars/pk.txt"}]})");
    // The sheet lies under assets, not mods, so it is listed in a manifest and registered before
    // the character is built.
    flx::Assets::registerLibraryFromManifest("default", "manifest/default.json");
    write("mods/characters/pk.json",
          R"({"image":"chars/pk","animations":[{"anim":"idle","name":"idle","fps":24}]})");
    auto c = make<Character>(0, 0, "pk");
    EXPECT_EQ(c->numFrames(), 2);
    EXPECT_DOUBLE_EQ(c->width, 20);
    ASSERT_NE(c->animation.getByName("idle"), nullptr);
}

TEST_F(CharacterTest, FlipXMirrorsThePlayerTheOtherWay) {
    write("mods/characters/flipped.json", R"({"image":"chars/bf","flip_x":true})");
    auto opponent = make<Character>(0, 0, "flipped");
    // A player is mirrored relative to the file: flip_x true gives flipX false for the player and
    // true for the opponent. originalFlipX keeps the file's value for both.
    auto player = make<Character>(0, 0, "flipped", true);
    EXPECT_TRUE(opponent->flipX);
    EXPECT_FALSE(player->flipX);
    EXPECT_TRUE(opponent->originalFlipX);
    EXPECT_TRUE(player->originalFlipX);
    auto bf = make<Boyfriend>(0, 0);
    EXPECT_TRUE(bf->isPlayer);
    // bf.json has flip_x false, so the player's mirroring turns it to true.
    EXPECT_TRUE(bf->flipX);
}

TEST_F(CharacterTest, DancesByHalvesAndGfFollowsItsSingPoses) {
    const std::string halves = R"({"image":"chars/bf","sing_duration":4,"animations":[)" +
                               anim("danceLeft", "danceLeft") + "," + anim("danceRight", "danceRight") + "," +
                               anim("singLEFT", "singLEFT") + "," + anim("singUP", "singUP") + "," +
                               anim("danceLeft-alt", "idle") + "," + anim("danceRight-alt", "idle") + "]}";
    // Both files hold the same text, so a difference between the two characters can come only from
    // the id.
    write("mods/characters/gf-car.json", halves);
    write("mods/characters/dancer.json", halves);

    auto d = make<Character>(0, 0, "dancer");
    EXPECT_TRUE(d->danceIdle);
    EXPECT_EQ(d->animation.name(), "danceRight");  // construction danced once
    d->dance();
    EXPECT_EQ(d->animation.name(), "danceLeft");
    d->idleSuffix = "-alt";
    // Whether the character dances by halves is worked out again with the new suffix, from
    // danceLeft-alt and danceRight-alt. The phase carries over: after danceLeft the next pose is
    // the right half.
    d->recalculateDanceIdle();
    d->dance();
    EXPECT_EQ(d->animation.name(), "danceRight-alt");
    d->playAnim("singLEFT");  // not "gf": the phase stays
    d->dance();
    EXPECT_EQ(d->animation.name(), "danceLeft-alt");

    auto gf = make<Character>(0, 0, "gf-car");
    gf->playAnim("singLEFT");
    // singLEFT leaves the phase so that the next dance is danceLeft.
    gf->dance();
    EXPECT_EQ(gf->animation.name(), "danceLeft");
    const bool before = gf->danced;
    // Two singUP poses in a row must leave the phase where it was before them.
    gf->playAnim("singUP");
    gf->playAnim("singUP");
    EXPECT_EQ(gf->danced, before);
}

TEST_F(CharacterTest, OpponentReturnsToDancingAfterItsHoldTime) {
    auto c = make<Character>(0, 0, "bf");  // 4 steps at 100 BPM: 0.6 s
    c->playAnim("singLEFT", true);
    EXPECT_DOUBLE_EQ(c->offset.x, -5);
    EXPECT_DOUBLE_EQ(c->offset.y, 3);
    // These two steps add up to 0.59 s, just under the hold time, and the next 0.01 s reaches 0.6
    // s. The return to idle also clears the timer.
    c->update(0.3);
    c->update(0.29);
    EXPECT_EQ(c->animation.name(), "singLEFT");
    c->update(0.01);
    EXPECT_EQ(c->animation.name(), "idle");
    EXPECT_DOUBLE_EQ(c->holdTimer, 0);

    // The player's own return is up to song play.
    auto p = make<Character>(0, 0, "bf", true);
    p->playAnim("singLEFT", true);
    // Five seconds is far beyond the 0.6 s at which the opponent returned, yet the player keeps
    // the pose.
    p->update(5);
    EXPECT_EQ(p->animation.name(), "singLEFT");

    // No "sing_duration": a sing pose lasts until the next frame step.
    write("mods/characters/quick.json", R"({"image":"chars/bf","animations":[)" + anim("idle", "idle") + "," +
                                            anim("singLEFT", "singLEFT") + "]}");
    auto q = make<Character>(0, 0, "quick");
    // With a duration of 0 there is no time to wait, so even a step of one millisecond ends the
    // pose.
    q->playAnim("singLEFT", true);
    q->update(0.001);
    EXPECT_EQ(q->animation.name(), "idle");
}

TEST_F(CharacterTest, SpecialPosesEndByThemselves) {
    auto c = make<Character>(0, 0, "bf");
    c->playAnim("hey", true);
    c->specialAnim = true;
    // Equals five steps of 0.125. Both numbers are exact in binary, so four steps leave 0.125 on
    // the timer and the fifth brings it to exactly 0.
    c->heyTimer = 0.625;
    c->dance();  // suppressed during the pose
    EXPECT_EQ(c->animation.name(), "hey");
    for (int i = 0; i < 4; ++i) c->update(0.125);
    EXPECT_EQ(c->animation.name(), "hey");
    c->update(0.125);
    EXPECT_EQ(c->animation.name(), "idle");
    EXPECT_FALSE(c->specialAnim);
    EXPECT_DOUBLE_EQ(c->heyTimer, 0);

    c->playAnim("cheer", true);  // "cheer" ends with its timer even without specialAnim
    c->heyTimer = 0.2;
    // One step uses up the whole timer, which must be enough to end the pose.
    c->update(0.2);
    EXPECT_EQ(c->animation.name(), "idle");

    c->playAnim("hey", true);  // a one-shot pose without a timer ends when finished
    c->specialAnim = true;
    playOut(*c);
    // One more step after the animation has finished lets the character react to it.
    c->update(0.01);
    EXPECT_EQ(c->animation.name(), "idle");

    c->playAnim("hey", true);
    c->specialAnim = true;
    // Callers therefore have to set specialAnim after playAnim, as the lines above do; set
    // earlier, it would be cleared again.
    c->playAnim("singLEFT");  // any playAnim ends the pose
    EXPECT_FALSE(c->specialAnim);
}

TEST_F(CharacterTest, FinishedAnimationGoesOnWithItsLoop) {
    // Built as a player, so that the hold time does not send it back to idle before the animation
    // ends.
    auto c = make<Character>(0, 0, "bf", true);
    c->playAnim("singUP", true);
    playOut(*c);
    c->update(0.01);
    // The follow-up is found by adding "-loop" to the name of the finished animation.
    EXPECT_EQ(c->animation.name(), "singUP-loop");
}

TEST_F(CharacterTest, BoyfriendMissAndDeathPoses) {
    auto bf = make<Boyfriend>(0, 0);
    bf->playAnim("singLEFT", true);
    bf->update(0.25);
    // The timer still counts for the player, although update does not use it here to end the pose.
    EXPECT_DOUBLE_EQ(bf->holdTimer, 0.25);
    bf->playAnim("singLEFTmiss", true);
    playOut(*bf);
    bf->update(0.01);
    EXPECT_EQ(bf->animation.name(), "idle");
    // The idle after a miss begins at frame 10 of its twelve, counted from 0, and so is nearly
    // over when it starts.
    EXPECT_EQ(bf->animation.curAnim->curFrame, 10);
    // The timer is checked after a further step, one that runs with the idle already playing.
    bf->update(0.01);
    EXPECT_DOUBLE_EQ(bf->holdTimer, 0);

    bf->playAnim("firstDeath", true);
    playOut(*bf);
    bf->update(0.01);
    // The finished death animation holds until startedDeath is set; the next step after that moves
    // on to the loop.
    EXPECT_EQ(bf->animation.name(), "firstDeath");
    bf->startedDeath = true;
    bf->update(0.01);
    EXPECT_EQ(bf->animation.name(), "deathLoop");
}

TEST_F(CharacterTest, DebugModeLeavesTheAnimationsAlone) {
    auto c = make<Character>(0, 0, "bf");
    c->debugMode = true;
    c->playAnim("singLEFT", true);
    // Long enough to pass both the end of the animation and the hold time. Neither that nor the
    // direct call to dance may change the pose.
    c->update(5);
    c->dance();
    EXPECT_EQ(c->animation.name(), "singLEFT");
}

TEST_F(CharacterTest, ReachableByName) {
    auto c = make<Character>(0, 0, "bf");
    flx::Dynamic d(static_cast<flx::Object*>(c.get()));
    // Finds the method by its name and calls it with dynamic arguments, which has to act on the
    // same object that c holds.
    flx::Registry::getField(d, "playAnim").call({flx::Dynamic("singLEFT"), flx::Dynamic(true)});
    EXPECT_EQ(c->animation.name(), "singLEFT");
    // The dotted path goes through the offsets map to the entry for singLEFT, whose first number
    // is the x offset from bf.json.
    EXPECT_EQ(flx::Registry::getProperty(d, "animOffsets.singLEFT").at(0).asFloat(), -5);
    flx::Registry::setField(d, "idleSuffix", flx::Dynamic("-alt"));
    EXPECT_EQ(c->idleSuffix, "-alt");
    EXPECT_EQ(flx::Registry::getStatic("Character", "DEFAULT_CHARACTER").asString(), "bf");
    // Two arguments are enough, and the result is still marked as a player.
    auto made = flx::Registry::create("Boyfriend", {flx::Dynamic(1), flx::Dynamic(2)});
    ASSERT_TRUE(flx::refCast<Boyfriend>(made));
    EXPECT_TRUE(flx::refCast<Boyfriend>(made)->isPlayer);
}

}  // namespace
