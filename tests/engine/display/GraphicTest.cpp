/*
 * Checks the cache of graphics: when two requests share one graphic and when a graphic leaves the
 * cache. The fixture installs a new cache as the global one for each test, and sprites made in a
 * test find it there. What keeps a graphic cached is its persist flag or a reference held outside
 * the cache, so the tests take and drop references with care. Decoded pictures sit in a separate
 * asset cache, which clearing this one also thins out.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/Assets.hpp"
#include "core/FlxG.hpp"
#include "display/FlxGraphic.hpp"
#include "display/FlxSprite.hpp"

namespace flx {
namespace {

class BitmapCache : public ::testing::Test {
protected:
    void SetUp() override { FlxG::bitmap = &cache; }
    // The global points at a member of this fixture, so it must not outlive the test.
    void TearDown() override { FlxG::bitmap = nullptr; }
    BitmapFrontEnd cache;
};

TEST_F(BitmapCache, SameKeyOrSamePixelsGiveTheSameGraphic) {
    auto pixels = BitmapData::create(4, 4);
    auto a = cache.add(pixels, false, "icons/a");
    // The key decides: the new 8 x 8 pixels are ignored and the 4 x 4 graphic comes back.
    EXPECT_EQ(cache.add(BitmapData::create(8, 8), false, "icons/a"), a);
    EXPECT_EQ(cache.add(pixels), a) << "already cached under another key";
    auto copy = cache.add(pixels, true, "icons/a");
    EXPECT_NE(copy, a);
    EXPECT_NE(copy->bitmap(), pixels.get()) << "unique copies the pixels";
    // The unique copy asked for the same key but must not take it over from the first graphic.
    EXPECT_EQ(cache.get("icons/a"), a);

    // Plain rectangles of one size and colour are shared, as makeGraphic makes them.
    FlxSprite s1, s2;
    s1.makeGraphic(10, 10, FlxColors::RED);
    s2.makeGraphic(10, 10, FlxColors::RED);
    EXPECT_EQ(s1.graphic(), s2.graphic());
    s2.makeGraphic(10, 10, FlxColors::RED, true);
    EXPECT_NE(s1.graphic(), s2.graphic());
}

TEST_F(BitmapCache, ClearCacheKeepsPersistentAndHeldGraphics) {
    auto held = cache.add(BitmapData::create(2, 2), false, "held");
    // The returned reference is dropped at once, so only the cache holds this one.
    cache.add(BitmapData::create(2, 2), false, "loose");
    cache.add(BitmapData::create(2, 2), false, "kept")->persist = true;
    cache.clearCache();
    EXPECT_TRUE(cache.checkCache("held"));
    EXPECT_TRUE(cache.checkCache("kept"));
    EXPECT_FALSE(cache.checkCache("loose"));

    cache.remove("held");
    EXPECT_FALSE(cache.checkCache("held"));
    EXPECT_TRUE(held->destroyed()) << "removing destroys even a held graphic";
    EXPECT_EQ(held->width(), 0);
}

// A state switch clears the cache: the decoded pictures that nothing holds
// any more leave the asset cache with their graphics.
TEST_F(BitmapCache, ClearCacheDropsTheDecodedPicturesNothingHolds) {
    Assets::Cache& assets = Assets::cache();
    assets.setBitmap("test:stage.png", BitmapData::create(2, 2));
    assets.setBitmap("test:held.png", BitmapData::create(2, 2));
    Ref<BitmapData> held = assets.getBitmap("test:held.png");
    cache.add(assets.getBitmap("test:stage.png"), false, "test:stage.png");
    cache.clearCache();
    EXPECT_FALSE(assets.hasBitmap("test:stage.png"));
    // This picture never had a graphic; the local reference alone keeps it in the asset cache, and
    // the second clear drops it once that is gone.
    EXPECT_TRUE(assets.hasBitmap("test:held.png"));
    held = nullptr;
    cache.clearCache();
    EXPECT_FALSE(assets.hasBitmap("test:held.png"));
    // The asset cache does not belong to the fixture, so the test's entries are taken out by hand.
    assets.clear("test:");
}

// A picture made at run time (a fade's gradient, a filled rectangle) goes,
// with its texture, when the last sprite showing it is destroyed; one read
// from a file, kept on purpose or held elsewhere waits for clearCache.
TEST_F(BitmapCache, APictureMadeAtRunTimeLeavesWithTheLastSpriteShowingIt) {
    auto first = make<FlxSprite>(), second = make<FlxSprite>();
    first->makeGraphic(10, 10, FlxColors::RED);
    second->makeGraphic(10, 10, FlxColors::RED);
    Ref<FlxGraphic> shared(first->graphic());
    // A copy, because the key is still needed after the graphic is gone.
    const std::string key = shared->key();
    // Left in place, this reference would count as a holder and keep the graphic cached after both
    // sprites are gone.
    shared = nullptr;
    first->destroy();
    EXPECT_TRUE(cache.checkCache(key)) << "the second still shows it";
    second->destroy();
    EXPECT_FALSE(cache.checkCache(key));

    auto kept = make<FlxSprite>();
    kept->makeGraphic(6, 6, FlxColors::BLUE);
    kept->graphic()->persist = true;
    const std::string keptKey = kept->graphic()->key();
    kept->destroy();
    EXPECT_TRUE(cache.checkCache(keptKey));

    auto sprite = make<FlxSprite>();
    sprite->makeGraphic(7, 7, FlxColors::GREEN);
    Ref<FlxGraphic> held(sprite->graphic());
    sprite->destroy();
    EXPECT_TRUE(cache.checkCache(held->key()));
    EXPECT_FALSE(held->destroyed());

    const auto file = std::filesystem::temp_directory_path() / "quorvel-graphic-test.png";
    // The picture has to come from a real file, since one made in memory would leave the cache
    // with its last sprite.
    ASSERT_TRUE(BitmapData::create(3, 3, FlxColors::WHITE)->savePng(file.string()));
    auto fromFile = make<FlxSprite>();
    fromFile->loadGraphic(cache.add(BitmapData::fromFile(file.string()), false, "test:file"));
    fromFile->destroy();
    EXPECT_TRUE(cache.checkCache("test:file")) << "read again by whoever loads it";
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace flx
