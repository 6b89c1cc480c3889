/*
 * Checks how atlas descriptions turn into frame lists: Sparrow XML, the packer's text lines and
 * plain tile grids. The parse functions take the text itself, while fromSparrow takes paths and
 * goes through a cache kept on the graphic. The tests pin down the geometry of trimmed and rotated
 * frames, and the split between a missing source, which gives null, and a malformed one, which
 * throws.
 */
#include <gtest/gtest.h>

#include "DisplayTestUtil.hpp"
#include "display/FlxAtlasFrames.hpp"

namespace flx {
namespace {

TEST(SparrowAtlas, ReadsTrimmedAndRotatedFrames) {
    auto frames = test::sheetFrames();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->numFrames(), 6);

    const FlxFrame* plain = frames->getByName("idle0001");
    ASSERT_NE(plain, nullptr);
    // Nothing is trimmed here, so the source size equals the stored size and the offset is zero.
    EXPECT_EQ(plain->frame, FlxRect(10, 0, 10, 10));
    EXPECT_EQ(plain->sourceSize, FlxPoint(10, 10));
    EXPECT_EQ(plain->offset, FlxPoint(0, 0));

    // frameX/frameY are the negated position of the stored pixels in the box.
    const FlxFrame* trimmed = frames->getByName("sing0000");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->sourceSize, FlxPoint(24, 16));
    EXPECT_EQ(trimmed->offset, FlxPoint(2, 3));

    // An untrimmed rotated frame is upright 20 wide and 12 high.
    const FlxFrame* rotated = frames->getByName("sing0001");
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(rotated->rotated);
    EXPECT_EQ(rotated->sourceSize, FlxPoint(20, 12));
    // The upright top-left is the stored top-right, the upright top-right the
    // stored bottom-right.
    EXPECT_EQ(rotated->texel(0, 0), FlxPoint(32, 10));
    // Going 20 right in the upright picture goes 20 down in the stored one, from y 10 to 30.
    EXPECT_EQ(rotated->texel(20, 0), FlxPoint(32, 30));
    // Going 12 down in the upright picture goes 12 left in the stored one, from x 32 to 20.
    EXPECT_EQ(rotated->texel(20, 12), FlxPoint(20, 30));
}

TEST(SparrowAtlas, MalformedXmlNamesTheSource) {
    try {
        // The XML breaks off inside a tag. The path is not read here; it serves to name the source
        // in the message.
        FlxAtlasFrames::parseSparrow(test::sheetGraphic(),
                                     "<TextureAtlas><SubTexture name=", "images/bf.xml");
        // Without this the test would pass if nothing were thrown.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("images/bf.xml"), std::string::npos) << e.what();
    }
}

TEST(SparrowAtlas, MissingDescriptionOrPictureGivesNull) {
    EXPECT_FALSE(FlxAtlasFrames::fromSparrow(test::sheetGraphic(), "assets/images/none.xml"));
    EXPECT_FALSE(FlxAtlasFrames::fromSparrow(FlxGraphicAsset("assets/images/none.png"), test::kSheetXml));
}

TEST(SparrowAtlas, APictureReadsEachDescriptionOnce) {
    // Both loads must use this one graphic, since the cache belongs to it.
    auto graphic = test::sheetGraphic();
    Ref<FlxAtlasFrames> first = FlxAtlasFrames::fromSparrow(graphic, test::kSheetXml);
    Ref<FlxAtlasFrames> second = FlxAtlasFrames::fromSparrow(graphic, test::kSheetXml);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // Both references have to go, as either one would keep the atlas alive; the cache itself does
    // not.
    first.reset();
    second.reset();
    // Once nobody holds it the entry is gone, and the next load parses afresh.
    EXPECT_EQ(graphic->cachedAtlas(test::kSheetXml), nullptr);
    Ref<FlxAtlasFrames> again = FlxAtlasFrames::fromSparrow(graphic, test::kSheetXml);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->numFrames(), 6);
}

TEST(PackerAtlas, ReadsNameEqualsXYWH) {
    // The blank line and the one without an equals sign are skipped, and the spaces and the
    // carriage return around names and numbers are ignored, which leaves two frames.
    auto frames = FlxAtlasFrames::parseSpriteSheetPacker(test::sheetGraphic(),
                                                         "spirit_0 = 0 0 16 16\r\n"
                                                         "\n"
                                                         "  spirit_1   =  16 0 16 18  \n"
                                                         "junk line without equals\n");
    ASSERT_EQ(frames->numFrames(), 2);
    EXPECT_EQ(frames->frames[0].name, "spirit_0");
    EXPECT_EQ(frames->frames[1].name, "spirit_1");
    EXPECT_EQ(frames->frames[1].frame, FlxRect(16, 0, 16, 18));
    // This format records no trimming, so the source size is the stored size.
    EXPECT_EQ(frames->frames[1].sourceSize, FlxPoint(16, 18));
}

TEST(TileFrames, CutsRowByRowAndDropsPartialTiles) {
    auto frames = FlxTileFrames::fromGraphic(test::sheetGraphic(100, 40), 30, 20);
    ASSERT_EQ(frames->numFrames(), 6);  // 3 columns (10 px left over) x 2 rows
    // Index 2 ends the first row at x = 2 * 30, and index 3 starts the second at y = 20.
    EXPECT_EQ(frames->frames[2].frame, FlxRect(60, 0, 30, 20));
    EXPECT_EQ(frames->frames[3].frame, FlxRect(0, 20, 30, 20));
}

}  // namespace
}  // namespace flx
