/*
 * Checks the asset registry from manifest to file: an id names a library and an entry in it, which
 * resolves to a path and then to text, bytes or a decoded bitmap. The fixture writes a fresh
 * temporary tree for each test and resets Assets before and after, because its libraries and
 * bitmap cache are static and would leak into the next test. Tests that need the whole tree call
 * registerAll first, while those about failures and loading by name register what they need
 * themselves. The tests at the end use no files and check type names, id parsing and a separate
 * sound cache.
 */
#include "assets/Assets.hpp"

#include <gtest/gtest.h>

#include "engine/assets/TestFiles.hpp"

using namespace flx;

namespace {

// A small packaged tree: manifest/ beside assets/, as the game ships it.
class AssetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::reset();
        // Both logo.png and bg.png get these same bytes, so when a test finds their bitmaps to be
        // different objects, the cause is the id and not the content.
        pngBytes = BitmapData::create(2, 2, 0xFF336699)->encodePng();
        std::string png(pngBytes.begin(), pngBytes.end());
        dir.write("assets/images/logo.png", png);
        dir.write("assets/data/intro.txt", "hello\nworld");
        dir.write("assets/fonts/vcr.ttf", "font bytes");
        dir.write("assets/shared/images/bg.png", png);
        dir.write("assets/shared/data/notes.txt", "shared text");
        dir.write("assets/shared/sounds/hit.ogg", "ogg");
        dir.write("assets/songs/kresh-vollo/Inst.ogg", "inst");
        dir.write("assets/videos/intro.mp4", "mp4");
        // The first entry spells out id, path and type. The other two give only a path, which then
        // also serves as the id, and the type comes from the extension.
        dir.write("manifest/default.json", R"({
            "name": "default",
            "assets": [
                {"id": "assets/images/logo.png", "path": "assets/images/logo.png", "type": "IMAGE"},
                {"path": "assets/data/intro.txt"},
                {"path": "assets/fonts/vcr.ttf"}
            ]})");
        dir.write("manifest/shared.json", R"({
            "assets": [
                {"path": "assets/shared/images/bg.png"},
                {"path": "assets/shared/data/notes.txt", "type": "TEXT"},
                {"path": "assets/shared/sounds/hit.ogg", "type": "SOUND"}
            ]})");
        // Ids may carry their own library's prefix.
        dir.write("manifest/songs.json", R"({
            "assets": [{"id": "songs:assets/songs/kresh-vollo/Inst.ogg",
                        "path": "assets/songs/kresh-vollo/Inst.ogg", "type": "MUSIC"}]})");
        dir.write("manifest/videos.json", R"({"assets": [{"path": "assets/videos/intro.mp4"}]})");
    }
    void TearDown() override { Assets::reset(); }

    // Registers in the order videos, songs, shared, default. The expected results of libraryNames
    // and list depend on this order, so changing it here breaks those tests.
    void registerAll() {
        for (const char* lib : {"videos", "songs", "shared", "default"})
            Assets::registerLibraryFromManifest(lib, dir / (std::string("manifest/") + lib + ".json"));
    }

    test::TempDir dir;
    std::vector<std::uint8_t> pngBytes;
};

}  // namespace

TEST_F(AssetsFixture, IdsOfBothFormsResolveToTheirFiles) {
    registerAll();
    // An id without a prefix is looked up in the default library; otherwise the part before the
    // colon names the library. The second column is relative to the temporary folder.
    const std::pair<std::string, std::string> cases[] = {
        {"assets/images/logo.png", "assets/images/logo.png"},
        {"assets/data/intro.txt", "assets/data/intro.txt"},
        {"shared:assets/shared/images/bg.png", "assets/shared/images/bg.png"},
        {"songs:assets/songs/kresh-vollo/Inst.ogg", "assets/songs/kresh-vollo/Inst.ogg"},
        {"videos:assets/videos/intro.mp4", "assets/videos/intro.mp4"},
    };
    for (const auto& [id, file] : cases) {
        auto path = Assets::resolvePath(id);
        ASSERT_TRUE(path) << id;
        EXPECT_EQ(*path, dir / file) << id;
        // The check before this compares only the path text. This one asks the file system, so the
        // resolved file must also exist.
        EXPECT_TRUE(std::filesystem::equivalent(*path, dir / file)) << id;
    }
    EXPECT_EQ(Assets::getText("assets/data/intro.txt"), "hello\nworld");
    EXPECT_EQ(Assets::getText("shared:assets/shared/data/notes.txt"), "shared text");
    EXPECT_EQ(Assets::getBytes("songs:assets/songs/kresh-vollo/Inst.ogg"),
              (std::vector<std::uint8_t>{'i', 'n', 's', 't'}));
}

TEST_F(AssetsFixture, ExistsChecksLibraryIdAndType) {
    registerAll();
    struct Case {
        std::string id;
        AssetType type;
        bool expected;
    };
    // Matching is looser than equality. An image also answers to ANY and BINARY, SOUND and MUSIC
    // stand in for each other, and the BINARY video may be asked for as TEXT but not as IMAGE.
    const Case cases[] = {
        {"assets/images/logo.png", AssetType::IMAGE, true},
        {"assets/images/logo.png", AssetType::TEXT, false},
        {"assets/images/logo.png", AssetType::ANY, true},
        {"assets/images/logo.png", AssetType::BINARY, true},
        {"assets/data/intro.txt", AssetType::TEXT, true},
        {"assets/fonts/vcr.ttf", AssetType::FONT, true},
        {"shared:assets/shared/sounds/hit.ogg", AssetType::SOUND, true},
        {"shared:assets/shared/sounds/hit.ogg", AssetType::MUSIC, true},
        {"songs:assets/songs/kresh-vollo/Inst.ogg", AssetType::SOUND, true},
        {"videos:assets/videos/intro.mp4", AssetType::BINARY, true},
        {"videos:assets/videos/intro.mp4", AssetType::TEXT, true},  // bytes read as text
        {"videos:assets/videos/intro.mp4", AssetType::IMAGE, false},
        // The file is on disk but the default library does not list it.
        {"assets/shared/images/bg.png", AssetType::IMAGE, false},
        // Right file, wrong library.
        {"shared:assets/images/logo.png", AssetType::IMAGE, false},
        {"assets/images/missing.png", AssetType::IMAGE, false},
        // No library of that name.
        {"week2:assets/week2/images/bg.png", AssetType::IMAGE, false},
        {"", AssetType::ANY, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Assets::exists(c.id, c.type), c.expected) << c.id << " " << assetTypeName(c.type);
}

TEST_F(AssetsFixture, MissingTextIsNullWithATrace) {
    registerAll();
    // Created after registration, so it is the lookups below that must trace. The traced text has
    // to hold the id as it was passed in, library prefix included.
    test::TraceCapture trace;
    EXPECT_FALSE(Assets::getText("assets/data/nothing.txt"));
    EXPECT_TRUE(trace.contains("assets/data/nothing.txt"));
    EXPECT_FALSE(Assets::getText("week9:assets/week9/data/x.txt"));
    EXPECT_TRUE(trace.contains("week9:assets/week9/data/x.txt"));

    // Listed in the manifest but gone from disk.
    std::filesystem::remove(dir / "assets/data/intro.txt");
    // The file was removed after registration, so the entry is still listed and the failure comes
    // from reading. It ends as null with a trace, just like an unlisted id, and not as an
    // exception.
    EXPECT_FALSE(Assets::getText("assets/data/intro.txt"));
    EXPECT_TRUE(trace.contains("intro.txt"));
}

TEST_F(AssetsFixture, BitmapsAreDecodedOnceAndCached) {
    registerAll();
    auto a = Assets::getBitmap("assets/images/logo.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width, 2);
    EXPECT_EQ(a->getPixel32(1, 1), 0xFF336699u);
    EXPECT_EQ(Assets::getBitmap("assets/images/logo.png"), a);
    EXPECT_TRUE(Assets::cache().hasBitmap("assets/images/logo.png"));

    // Passing false asks for a decode that bypasses the cached bitmap. The pixels come from the
    // same file, so the inequality below shows that refs compare by object and not by content.
    auto fresh = Assets::getBitmap("assets/images/logo.png", false);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, a);

    // The test still holds a, so clearing the cache does not destroy it. The new bitmap therefore
    // cannot land at the same address, and comparing b with a is meaningful.
    Assets::cache().clear();
    auto b = Assets::getBitmap("assets/images/logo.png");
    EXPECT_NE(b, a);

    // The same file in another library is another asset.
    auto shared = Assets::getBitmap("shared:assets/shared/images/bg.png");
    ASSERT_TRUE(shared);
    EXPECT_NE(shared, b);
}

TEST_F(AssetsFixture, BitmapFailuresGiveNull) {
    dir.write("assets/images/broken.png", "not a png");
    // Replaces the manifest from SetUp before anything is registered. The lookups below then fail
    // in three ways: a listed file that does not decode, a listed file of another type, and an id
    // that is not listed.
    dir.write("manifest/default.json", R"({"assets": [
        {"path": "assets/images/broken.png"}, {"path": "assets/data/intro.txt"}]})");
    Assets::registerLibraryFromManifest("default", dir / "manifest/default.json");
    test::TraceCapture trace;
    EXPECT_FALSE(Assets::getBitmap("assets/images/broken.png"));
    EXPECT_FALSE(Assets::getBitmap("assets/data/intro.txt"));  // not an image
    EXPECT_FALSE(Assets::getBitmap("assets/images/none.png"));
    // A failed decode leaves no entry in the cache.
    EXPECT_FALSE(Assets::cache().hasBitmap("assets/images/broken.png"));
    // Three failed lookups, one trace line each.
    EXPECT_EQ(trace.lines().size(), 3u);
}

TEST_F(AssetsFixture, ReRegisteringALibraryDropsOnlyItsCachedImages) {
    registerAll();
    auto logo = Assets::getBitmap("assets/images/logo.png");
    auto bg = Assets::getBitmap("shared:assets/shared/images/bg.png");
    ASSERT_TRUE(logo && bg);
    // Registering a name again replaces the library, and an id in the new manifest may point to
    // another file. Its cached bitmaps must therefore go, while those of other libraries stay.
    Assets::registerLibraryFromManifest("shared", dir / "manifest/shared.json");
    EXPECT_FALSE(Assets::cache().hasBitmap("shared:assets/shared/images/bg.png"));
    EXPECT_TRUE(Assets::cache().hasBitmap("assets/images/logo.png"));
    Assets::registerLibraryFromManifest("default", dir / "manifest/default.json");
    // Ids of the default library carry no prefix, and their cached images are still dropped with
    // it.
    EXPECT_FALSE(Assets::cache().hasBitmap("assets/images/logo.png"));
    // Registration order is kept on replacement.
    EXPECT_EQ(Assets::libraryNames(), (std::vector<std::string>{"videos", "songs", "shared", "default"}));
}

TEST_F(AssetsFixture, ListGivesFullIdsInRegistrationAndManifestOrder) {
    registerAll();
    // Order follows the libraries first and each manifest second, so the shared image precedes the
    // default one. Only ids outside the default library get a prefix, which makes each result
    // usable as an id again.
    EXPECT_EQ(Assets::list(AssetType::IMAGE),
              (std::vector<std::string>{"shared:assets/shared/images/bg.png", "assets/images/logo.png"}));
    // Asking for SOUND also brings in Inst.ogg, which the manifest lists as MUSIC, by the same
    // matching that exists uses.
    EXPECT_EQ(Assets::list(AssetType::SOUND),
              (std::vector<std::string>{"songs:assets/songs/kresh-vollo/Inst.ogg",
                                        "shared:assets/shared/sounds/hit.ogg"}));
    // Without an argument each type is listed: 1 video, 1 song, 3 shared and 3 default entries
    // make 8.
    EXPECT_EQ(Assets::list().size(), 8u);
}

TEST_F(AssetsFixture, ManifestDefaultsAndRootPath) {
    registerAll();
    // Without "type", the extension decides.
    EXPECT_EQ(Assets::typeOf("assets/data/intro.txt"), AssetType::TEXT);
    EXPECT_EQ(Assets::typeOf("assets/fonts/vcr.ttf"), AssetType::FONT);
    EXPECT_EQ(Assets::typeOf("shared:assets/shared/images/bg.png"), AssetType::IMAGE);
    // The mp4 extension maps to none of the more specific types, so it falls back to BINARY.
    EXPECT_EQ(Assets::typeOf("videos:assets/videos/intro.mp4"), AssetType::BINARY);

    // An explicit id and rootPath: the id differs from the file's path.
    dir.write("pack/custom.json", R"({"rootPath": "../assets", "assets": [
        {"id": "assets/logo", "path": "images/logo.png", "type": "IMAGE"}]})");
    // rootPath is taken from the manifest's own folder: pack/ plus ../assets plus images/logo.png
    // comes out as assets/images/logo.png, with the dots folded away. A '..' is accepted in
    // rootPath, though an entry's path may not contain one.
    Assets::registerLibraryFromManifest("custom", dir / "pack/custom.json");
    EXPECT_EQ(Assets::resolvePath("custom:assets/logo"), dir / "assets/images/logo.png");
    EXPECT_TRUE(Assets::getBitmap("custom:assets/logo"));
}

TEST_F(AssetsFixture, BadManifestsRaiseErrorsNamingTheFile) {
    // The first field labels a failing case, and message is a piece that the error text must
    // contain.
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        std::string message;
    };
    // In the bad json case the stray comma sits on the third line of the text, hence bad.json:3:.
    // In the duplicate case the first entry's id defaults to its path, a.txt, which the second
    // entry then claims as its explicit id.
    const Case cases[] = {
        {"missing", "", "Cannot read asset manifest"},
        {"bad json", "{\n  \"assets\": [\n    {\"path\": 1,}\n  ]\n}", "bad.json:3:"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"no assets", R"({"name": "x"})", "\"assets\""},
        {"no path", R"({"assets": [{"id": "x"}]})", "\"path\" is missing"},
        {"escaping path", R"({"assets": [{"path": "../../etc/passwd"}]})", "contains '..'"},
        {"absolute path", R"({"assets": [{"path": "/etc/passwd"}]})", "absolute path"},
        {"unknown type", R"({"assets": [{"path": "a.txt", "type": "PICTURE"}]})", "unknown \"type\""},
        {"duplicate id", R"({"assets": [{"path": "a.txt"}, {"path": "b.txt", "id": "a.txt"}]})",
         "duplicate id \"a.txt\""},
    };
    for (const auto& c : cases) {
        std::string path = dir / "manifest/bad.json";
        // Clears the file left by the previous case, so that an empty text really means no file.
        // Removing a file that is not there is no error, so the first round passes too.
        std::filesystem::remove(path);
        if (!c.text.empty()) dir.write("manifest/bad.json", c.text);
        try {
            Assets::registerLibraryFromManifest("bad", path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AssetError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
        }
        // A manifest that fails part way must not leave a half-filled library registered.
        EXPECT_FALSE(Assets::hasLibrary("bad")) << c.what;
    }
}

TEST_F(AssetsFixture, LoadLibraryUsesKnownManifestPathsOrFails) {
    // This only notes where the manifest lies. Nothing is registered until loadLibrary asks for
    // the name, as the next check shows.
    Assets::setLibraryPath("songs", dir / "manifest/songs.json");
    EXPECT_FALSE(Assets::hasLibrary("songs"));
    auto songs = Assets::loadLibrary("songs");
    ASSERT_TRUE(songs);
    EXPECT_TRUE(Assets::hasLibrary("songs"));
    EXPECT_EQ(Assets::loadLibrary("songs"), songs);  // already there: same library
    EXPECT_TRUE(Assets::exists("songs:assets/songs/kresh-vollo/Inst.ogg", AssetType::MUSIC));

    try {
        // No path was set for this name and no such library is registered, so loadLibrary throws
        // instead of returning null.
        Assets::loadLibrary("tutorial");
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_STREQ(e.what(), "Missing library: tutorial");
    }
}

TEST_F(AssetsFixture, UnregisteredLibraryAssetsStopExisting) {
    registerAll();
    // Fills the cache first, so that the hasBitmap check after unregistering has an entry to find
    // gone.
    ASSERT_TRUE(Assets::getBitmap("shared:assets/shared/images/bg.png"));
    Assets::unregisterLibrary("shared");
    EXPECT_FALSE(Assets::hasLibrary("shared"));
    EXPECT_FALSE(Assets::exists("shared:assets/shared/images/bg.png"));
    EXPECT_FALSE(Assets::cache().hasBitmap("shared:assets/shared/images/bg.png"));
    EXPECT_TRUE(Assets::exists("assets/images/logo.png"));
}

TEST(AssetTypes, NamesAndMatching) {
    // Each of these names must read back as its own type. ANY is left out because it is only a way
    // of asking: a manifest cannot use it, and its name is refused below.
    for (auto t : {AssetType::TEXT, AssetType::IMAGE, AssetType::SOUND, AssetType::MUSIC, AssetType::FONT,
                   AssetType::BINARY})
        EXPECT_EQ(assetTypeFromName(assetTypeName(t)), t);
    // Type names are matched by case, while file extensions are not: PNG below still gives IMAGE.
    EXPECT_FALSE(assetTypeFromName("image"));
    EXPECT_FALSE(assetTypeFromName("ANY"));
    EXPECT_EQ(assetTypeForPath("a/b.PNG"), AssetType::IMAGE);
    EXPECT_EQ(assetTypeForPath("a.b/c"), AssetType::BINARY);  // the dot is in the folder
    EXPECT_EQ(assetTypeForPath("x.frag"), AssetType::TEXT);
}

TEST(AssetIds, ParseSplitsAtTheFirstColon) {
    auto a = Assets::parseId("assets/images/x.png");
    EXPECT_EQ(a.library, "default");
    EXPECT_EQ(a.id, "assets/images/x.png");
    // Only the first colon separates; the one in a:b.png stays part of the id.
    auto b = Assets::parseId("shared:assets/shared/a:b.png");
    EXPECT_EQ(b.library, "shared");
    EXPECT_EQ(b.id, "assets/shared/a:b.png");
}

// At a state switch the song tracks nothing holds any more go; a track stored
// since the last switch (loaded ahead for the next state) waits one more,
// a track still playing stays, and other libraries' sounds stay for the run.
TEST(AssetCache, UnusedSongTracksGoAtTheSwitchAfterTheirState) {
    // A cache of the test's own, apart from Assets::cache(), so no reset is needed around it.
    Assets::Cache cache;
    // Any object stands for a decoded sound here.
    auto sound = [] { return Ref<Object>(BitmapData::create(1, 1)); };
    // This second reference plays the part of a track that is still in use.
    Ref<Object> held = sound();
    cache.setSound("songs:assets/songs/a/Inst.ogg", sound());
    cache.setSound("songs:assets/songs/a/Voices.ogg", held);
    cache.setSound("shared:assets/shared/sounds/intro1.ogg", sound());
    // All the tracks are new since the last switch, so none goes, but this call makes them one
    // switch old for the next one.
    EXPECT_EQ(cache.clearUnusedSounds("songs:"), 0u);  // stored while the leaving state ran
    cache.setSound("songs:assets/songs/b/Inst.ogg", sound());
    // The two tracks of song a are now one switch old. Inst has no holder besides the cache and
    // goes, Voices is kept by held, and b's Inst was stored only since the last call.
    EXPECT_EQ(cache.clearUnusedSounds("songs:"), 1u);
    EXPECT_FALSE(cache.getSound("songs:assets/songs/a/Inst.ogg"));
    EXPECT_TRUE(cache.getSound("songs:assets/songs/a/Voices.ogg"));
    EXPECT_TRUE(cache.getSound("songs:assets/songs/b/Inst.ogg"));
    EXPECT_TRUE(cache.getSound("shared:assets/shared/sounds/intro1.ogg"));
    held = nullptr;
    // With held released, a's Voices goes, and so does b's Inst, which is now a switch old as
    // well. The getSound checks above do not count as holders, since their results end with each
    // statement.
    EXPECT_EQ(cache.clearUnusedSounds("songs:"), 2u);
    // The sound that remains is the shared one, whose key does not start with the prefix passed
    // in.
    EXPECT_EQ(cache.sounds.size(), 1u);
}
