/*
 * Checks how Paths turns a short key into a path, an asset id or a loaded asset, with loose files
 * under mods/ set against packaged libraries. SetUp builds a fresh tree, makes it the working
 * directory and registers two libraries from manifests, so relative names resolve inside that
 * tree. A test then adds mods files with write and asks again, which shows who wins, which answers
 * are kept and which keys are refused. Paths and flx::Assets hold static state that outlives a
 * test, so it is cleared both before and after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/Paths.hpp"

namespace {

namespace fs = std::filesystem;
using flx::AssetType;

// A small tree: mods/ plus a "shared" library with one image, run from a
// working directory of its own.
class PathsTest : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so it is remembered here and put back in
    // TearDown.
    std::string oldCwd;
    fs::path root;

    void SetUp() override {
        oldCwd = flx::FileSystem::workingDirectory();
        root = fs::path(QUORVEL_BINARY_DIR) / "paths-test";
        // The tests share this one folder: a mods file left by an earlier test would otherwise win
        // over the packaged one here.
        fs::remove_all(root);
        fs::create_directories(root / "manifest");
        // Must come before the libraries are registered, because their manifests are named by
        // relative paths.
        flx::FileSystem::setWorkingDirectory(root.string());
        write("assets/shared/images/crate.png", png());
        // The frame name tells the two XML files apart: "packaged" here, "modded" in the copies
        // that tests put under mods/.
        write("assets/shared/images/crate.xml", sparrow("packaged"));
        write("assets/images/logo.png", png());
        write("assets/data/notes.txt", "packaged notes");
        write(
            "manifest/shared.json",
            R"({"assets":[{"path":"assets/shared/images/crate.png"},{"path":"assets/shared/images/crate.xml"}]})");
        write("manifest/default.json",
              R"({"assets":[{"path":"assets/images/logo.png"},{"path":"assets/data/notes.txt"}]})");
        flx::Assets::reset();
        flx::Assets::registerLibraryFromManifest("shared", "manifest/shared.json");
        flx::Assets::registerLibraryFromManifest("default", "manifest/default.json");
        Paths::currentLevel.reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early, perhaps with the lookups still active; ended here,
        // they cannot answer for the next test's tree.
        Paths::endSongLookups();
        flx::Assets::reset();
        Paths::currentLevel.reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        flx::FileSystem::setWorkingDirectory(oldCwd);
    }
    static std::string png() {
        const std::vector<std::uint8_t> bytes = flx::BitmapData::create(4, 4, 0xFF336699)->encodePng();
        return std::string(bytes.begin(), bytes.end());
    }
    // An atlas of one frame, named after the argument plus "0000": sparrow("modded") holds
    // "modded0000", the name the tests look up.
    static std::string sparrow(const char* frame) {
        return std::string(R"(<TextureAtlas imagePath="crate.png"><SubTexture name=")") + frame +
               R"(0000" x="0" y="0" width="2" height="2"/></TextureAtlas>)";
    }
    void write(const std::string& rel, const std::string& content) {
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content is
        // complete on disk before the next call reads it. Binary mode keeps the PNG bytes
        // unchanged on Windows.
        std::ofstream(root / rel, std::ios::binary) << content;
    }
};

TEST_F(PathsTest, GetPathSearchesTheLevelThenSharedThenDefault) {
    EXPECT_EQ(Paths::getPath("images/crate.png", AssetType::IMAGE),
              "assets/images/crate.png");  // no level yet
    Paths::setCurrentLevel("WeekNine");
    EXPECT_EQ(*Paths::currentLevel, "weeknine");
    // No library "weeknine" is registered, so the search moves on to shared, whose manifest lists
    // this image.
    EXPECT_EQ(Paths::getPath("images/crate.png", AssetType::IMAGE), "shared:assets/shared/images/crate.png");
    // A key found nowhere still gets the default path, so a returned path does not prove that the
    // file exists.
    EXPECT_EQ(Paths::getPath("images/none.png", AssetType::IMAGE), "assets/images/none.png");
    // The type takes part in the match: an image asked for as a sound is not found in shared.
    EXPECT_EQ(Paths::getPath("images/crate.png", AssetType::SOUND), "assets/images/crate.png");
    struct Case {
        const char* library;
        const char* id;
    } cases[] = {
        {"default", "assets/x.png"}, {"preload", "assets/x.png"}, {"week2", "week2:assets/week2/x.png"}};
    // A library named by the caller is not searched: x.png is in neither manifest and week2 is not
    // registered, yet the id is formed. "default" and "preload" add no prefix.
    for (const auto& c : cases)
        EXPECT_EQ(Paths::getPath("x.png", AssetType::IMAGE, std::string(c.library)), c.id);
}

TEST_F(PathsTest, SongPathsAndTracks) {
    // Each space becomes its own hyphen, so the two spaces of "A  B" give "a--b" and are not
    // merged.
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {{"Kresh Vollo", "kresh-vollo"}, {"Zell-Ka-Prond", "zell-ka-prond"}, {"A  B", "a--b"}};
    for (const auto& c : cases) EXPECT_EQ(Paths::formatToSongPath(c.name), c.path);
    EXPECT_EQ(Paths::inst("Kresh Vollo"), flx::Dynamic("songs:assets/songs/kresh-vollo/Inst.ogg"));
    EXPECT_EQ(Paths::voices("Kresh Vollo"), flx::Dynamic("songs:assets/songs/kresh-vollo/Voices.ogg"));
}

TEST_F(PathsTest, ModsImageWinsAndIsKept) {
    write("mods/images/crate.png", png());
    // Naming a library does not switch mods/ off: the loose file still wins over the packaged
    // image.
    const flx::FlxGraphicAsset a = Paths::image("crate", std::string("shared"));
    const flx::FlxGraphicAsset b = Paths::image("crate");
    ASSERT_TRUE(a.graphic);
    // The same object, not an equal copy: the second call reuses what the first one loaded,
    // although it names no library.
    EXPECT_EQ(a.graphic, b.graphic);
    EXPECT_TRUE(a.graphic->persist);
}

// Its header reads as an image, its pixels do not: the packaged one is used.
TEST_F(PathsTest, ModsImageCutShortFallsBackToThePackagedOne) {
    const std::string whole = png();
    // Half of the bytes keeps the PNG signature and header but cuts the rest short.
    write("mods/images/crate.png", whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(Paths::addCustomGraphic("crate"));
    const flx::FlxGraphicAsset a = Paths::image("crate", std::string("shared"));
    // No picture is loaded here; the caller gets only the packaged id to load by.
    EXPECT_FALSE(a.graphic);
    EXPECT_EQ(a.id, "shared:assets/shared/images/crate.png");
}

TEST_F(PathsTest, AtlasHalvesAreChosenApart) {
    // Without a level getPath does not look in shared, and the packaged picture would not be
    // found.
    Paths::setCurrentLevel("shared");
    write("mods/images/crate.xml", sparrow("modded"));
    flx::Ref<flx::FlxAtlasFrames> frames = Paths::getSparrowAtlas("crate");
    ASSERT_TRUE(frames);
    EXPECT_NE(frames->getByName("modded0000"), nullptr);
    EXPECT_FALSE(Paths::addCustomGraphic("crate"));  // the picture is the packaged one
}

TEST_F(PathsTest, TextAndExistence) {
    write("mods/data/notes.txt", "modded notes");
    EXPECT_EQ(Paths::getTextFromFile("data/notes.txt"), std::optional<std::string>("modded notes"));
    // With the flag set the mods copy is passed over, although it exists.
    EXPECT_EQ(Paths::getTextFromFile("data/notes.txt", true), std::optional<std::string>("packaged notes"));
    EXPECT_EQ(Paths::getTextFromFile("data/none.txt"), std::nullopt);
    write("mods/data/only-mods.txt", "x");
    // The file lies only under mods/ and still counts as existing with the flag set.
    EXPECT_TRUE(Paths::fileExists("data/only-mods.txt", AssetType::TEXT, true));
    EXPECT_FALSE(Paths::fileExists("data/none.txt", AssetType::TEXT));
    EXPECT_EQ(Paths::video("intro"), "assets/videos/intro.mp4");
    // An empty file is enough, since video only picks a path by existence and reads nothing.
    write("mods/videos/intro.mp4", "");
    EXPECT_EQ(Paths::video("intro"), "mods/videos/intro.mp4");
}

// While a song plays each answer is kept, a missing file's too; the next song
// asks the disk again.
TEST_F(PathsTest, SongLookupsAnswerEachKeyOncePerSong) {
    Paths::setCurrentLevel("shared");
    Paths::beginSongLookups();
    EXPECT_TRUE(Paths::songLookupsActive());
    EXPECT_FALSE(Paths::fileExists("data/late.txt", AssetType::TEXT));
    flx::Ref<flx::FlxAtlasFrames> first = Paths::getSparrowAtlas("crate");
    ASSERT_TRUE(first);
    // Asked before the files exist, so that a null answer is the one being kept.
    EXPECT_EQ(Paths::getSparrowAtlas("none"), nullptr);

    write("mods/data/late.txt", "x");
    write("mods/images/crate.xml", sparrow("modded"));
    write("mods/images/none.png", png());
    write("mods/images/none.xml", sparrow("late"));
    EXPECT_FALSE(Paths::fileExists("data/late.txt", AssetType::TEXT)) << "the missing answer is kept";
    EXPECT_EQ(Paths::getSparrowAtlas("crate"), first);
    EXPECT_EQ(Paths::getSparrowAtlas("none"), nullptr);
    // Both kinds are asked for the same key, so a table shared between them would hand back the
    // Sparrow atlas here.
    EXPECT_NE(Paths::getPackerAtlas("crate"), first) << "each kind of atlas has its own answer";

    Paths::endSongLookups();
    EXPECT_FALSE(Paths::songLookupsActive());
    EXPECT_TRUE(Paths::fileExists("data/late.txt", AssetType::TEXT));
    flx::Ref<flx::FlxAtlasFrames> modded = Paths::getSparrowAtlas("crate");
    ASSERT_TRUE(modded);
    EXPECT_NE(modded->getByName("modded0000"), nullptr);
    EXPECT_TRUE(Paths::getSparrowAtlas("none"));
}

TEST_F(PathsTest, BrokenModSoundIsNotCached) {
    write("mods/sounds/beep.ogg", "not a sound");
    EXPECT_EQ(Paths::sound("beep"), flx::Dynamic("assets/sounds/beep.ogg"));
    // A failed load must leave no entry behind, as the entries here stand for loaded sounds.
    EXPECT_TRUE(Paths::customSoundsLoaded.empty());
}

// Names typed one key at a time in the editors pass through ".." and "/"
// on their way: the lookups answer "no file" for them and never throw.
TEST_F(PathsTest, HalfTypedNamesFindNoFileAndNeverThrow) {
    write("mods/images/a.png", png());
    for (const char* key : {".", "..", "../", "/", "/a", "a/", "a//b", "../a", "a\\b"}) {
        SCOPED_TRACE(key);
        std::string mods, images;
        // Starts as true, so that only a real answer of "no file" can pass the check below.
        bool exists = true;
        ASSERT_NO_THROW(mods = Paths::mods(key));
        ASSERT_NO_THROW(images = Paths::modsImages(key));
        ASSERT_NO_THROW(exists = Paths::fileExists(key, AssetType::IMAGE));
        // "." names the mods folder itself, which exists once a.png is written, so only the
        // absence of a throw is checked for it.
        if (std::string(key) != ".") {
            EXPECT_FALSE(exists);
            EXPECT_FALSE(flx::FileSystem::exists(mods)) << mods;
            EXPECT_FALSE(flx::FileSystem::exists(images)) << images;
        }
    }
    EXPECT_EQ(Paths::modsImages("a"), "mods/images/a.png");
    EXPECT_TRUE(Paths::fileExists("images/a.png", AssetType::IMAGE));
}

TEST_F(PathsTest, KeysThatLeaveTheTreesAreRefused) {
    // Loading is stricter than the existence checks above: these keys throw instead of answering
    // "no file". "images/../../x" goes down one folder and up two, so it ends outside the tree.
    for (const char* key : {"../secret", "/etc/passwd", "a\\b", "images/../../x"}) {
        EXPECT_THROW(Paths::image(key), flx::UnsafePathError) << key;
        EXPECT_THROW(Paths::getTextFromFile(key), flx::UnsafePathError) << key;
    }
    EXPECT_THROW(Paths::inst("../../x"), flx::UnsafePathError);
}

}  // namespace
