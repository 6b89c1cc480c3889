/*
 * Checks an image that is addressed with ARGB colours but stores RGBA bytes, row by row from the
 * top. One group of tests covers drawing: clipping, alpha blending and the version number that
 * rises with a change. Another covers PNG input and output, including damaged and oversized files
 * and a comparison with stb_image. The rest is about when pixels are in memory: a picture from a
 * file or of one colour can drop them, or start without them, and makes them again on the next
 * read as long as it was not changed. In those tests the order of the checks matters, because
 * reading a pixel is itself what brings them back.
 */
#include "assets/BitmapData.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/TestFiles.hpp"

#include <png.h>
#include <stb_image.h>

using namespace flx;

namespace {
// Takes a copy, so a snapshot stays as it was when the bitmap changes later. Reading through
// pixels() also brings back pixels that were released.
std::vector<std::uint8_t> bytes(const BitmapData& b) {
    auto px = b.pixels();
    return {px.begin(), px.end()};
}
}  // namespace

TEST(BitmapData, ColoursAreArgbOutsideAndRgbaBytesInside) {
    // Alpha comes first in the colour and last in memory: 0x80112233 is stored as 11 22 33 80.
    auto bmp = BitmapData::create(3, 2, 0x80112233);
    ASSERT_EQ(bmp->pixels().size(), 3u * 2u * 4u);
    EXPECT_EQ(bmp->pixels()[0], 0x11);
    EXPECT_EQ(bmp->pixels()[1], 0x22);
    EXPECT_EQ(bmp->pixels()[2], 0x33);
    EXPECT_EQ(bmp->pixels()[3], 0x80);
    EXPECT_EQ(bmp->getPixel32(2, 1), 0x80112233u);

    bmp->setPixel32(1, 1, 0xFFAABBCC);
    // Row-major, top-down: (1,1) is pixel 4.
    EXPECT_EQ(bmp->pixels()[16], 0xAA);
    EXPECT_EQ(bmp->pixels()[19], 0xFF);
    EXPECT_EQ(bmp->getPixel32(1, 1), 0xFFAABBCCu);
    EXPECT_EQ(bmp->getPixel32(0, 1), 0x80112233u);
}

TEST(BitmapData, OutOfRangeReadsAreZeroAndWritesAreIgnored) {
    auto bmp = BitmapData::create(2, 2, FlxColors::WHITE);
    auto before = bytes(*bmp);
    auto v = bmp->version;
    // One step outside each edge. For a 2x2 image, 2 is the first column or row past the end.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        EXPECT_EQ(bmp->getPixel32(x, y), 0u);
        bmp->setPixel32(x, y, FlxColors::RED);
    }
    EXPECT_EQ(bytes(*bmp), before);
    // An ignored write must leave the version alone, or a texture made from these pixels would
    // look out of date.
    EXPECT_EQ(bmp->version, v);
}

TEST(BitmapData, EveryChangeBumpsTheVersion) {
    auto bmp = BitmapData::create(4, 4);
    auto src = BitmapData::create(2, 2, FlxColors::RED);
    auto v = bmp->version;
    bmp->setPixel32(0, 0, FlxColors::BLUE);
    // Only a rise is asked for, so the tests do not fix how far one change moves the number.
    EXPECT_GT(bmp->version, v);
    v = bmp->version;
    bmp->fillRect({0, 0, 2, 2}, FlxColors::GREEN);
    EXPECT_GT(bmp->version, v);
    v = bmp->version;
    bmp->copyPixels(*src, {0, 0, 2, 2}, {1, 1});
    EXPECT_GT(bmp->version, v);
}

TEST(BitmapData, FillRectIsClippedToTheImage) {
    struct Case {
        FlxRect rect;
        int filled;  // pixels of a 4x4 image
    };
    // The rect is cut to the image on each side. {-2, -2, 4, 4} spans -2 to 1 both ways, which
    // leaves columns and rows 0 and 1, so 4 pixels. {-10, 1, 100, 1} leaves the whole of row 1,
    // also 4. A negative width fills nothing.
    const Case cases[] = {
        {{0, 0, 4, 4}, 16}, {{1, 1, 2, 2}, 4},  {{-2, -2, 4, 4}, 4},   {{3, 3, 10, 10}, 1},
        {{4, 0, 2, 2}, 0},  {{0, 0, -3, 2}, 0}, {{-10, 1, 100, 1}, 4},
    };
    for (const auto& c : cases) {
        // A new image starts transparent, so each red pixel counted below was put there by this
        // one fill.
        auto bmp = BitmapData::create(4, 4);
        bmp->fillRect(c.rect, FlxColors::RED);
        int n = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) n += bmp->getPixel32(x, y) == FlxColors::RED;
        EXPECT_EQ(n, c.filled) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    }
}

TEST(BitmapData, CopyPixelsClipsSourceAndDestination) {
    // Source 4x4 with each pixel encoding its coordinates.
    auto src = BitmapData::create(4, 4);
    // Green holds x and blue holds y, so a copied pixel tells where it came from: (1,2) is
    // 0xFF000102.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src->setPixel32(x, y, 0xFF000000u | (x << 8) | y);

    auto dst = BitmapData::create(3, 3);
    // The source rect starts one column left of the source and is placed one
    // column left of the destination: src x=-1 -> dest -1 (both clipped),
    // src x=0 -> dest 0, src x=1 -> dest 1.
    dst->copyPixels(*src, {-1, 1, 3, 2}, {-1, 0});
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF000001u);  // src (0,1)
    EXPECT_EQ(dst->getPixel32(1, 0), 0xFF000101u);  // src (1,1)
    EXPECT_EQ(dst->getPixel32(0, 1), 0xFF000002u);  // src (0,2)
    // The source rect is 3 wide from x=-1, so it ends at src x=1 and never reaches destination
    // column 2. It is 2 rows high, so row 2 below stays empty as well.
    EXPECT_EQ(dst->getPixel32(2, 0), 0u);
    EXPECT_EQ(dst->getPixel32(0, 2), 0u);

    // Destination past the right and bottom edges.
    auto dst2 = BitmapData::create(3, 3);
    // Only src (0,0) fits, at the last pixel (2,2); the other 15 fall outside.
    dst2->copyPixels(*src, {0, 0, 4, 4}, {2, 2});
    EXPECT_EQ(dst2->getPixel32(2, 2), 0xFF000000u);
    EXPECT_EQ(dst2->getPixel32(1, 2), 0u);
}

TEST(BitmapData, CopyPixelsReplacesOrBlendsStraightAlpha) {
    auto dst = BitmapData::create(1, 1, 0xFF0000FF);   // opaque blue
    auto half = BitmapData::create(1, 1, 0x80FF0000);  // half red

    // Each case works on a clone, so all of them start from the same opaque blue.
    auto replaced = dst->clone();
    // With false as the last argument the source overwrites the pixel, alpha included; with true
    // it is blended over it.
    replaced->copyPixels(*half, {0, 0, 1, 1}, {0, 0}, false);
    EXPECT_EQ(replaced->getPixel32(0, 0), 0x80FF0000u);

    auto merged = dst->clone();
    merged->copyPixels(*half, {0, 0, 1, 1}, {0, 0}, true);
    // Alpha 0x80 is 128 of 255, so red becomes about 255 * 128 / 255 = 128 and blue keeps 255 *
    // 127 / 255 = 127. The result is opaque because the destination was. The tolerance of 1 leaves
    // room for rounding.
    FlxColor c = merged->getPixel32(0, 0);
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_NEAR(int((c >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((c >> 8) & 0xFF, 0u);
    EXPECT_NEAR(int(c & 0xFF), 127, 1);

    // Over a transparent pixel the source colour is kept as it is.
    auto clear = BitmapData::create(1, 1, 0);
    // Colours are not multiplied by their alpha: red stays 0xFF beside alpha 0x80, where a
    // premultiplied result would hold 0x80.
    clear->copyPixels(*half, {0, 0, 1, 1}, {0, 0}, true);
    EXPECT_EQ(clear->getPixel32(0, 0), 0x80FF0000u);

    // A fully transparent source leaves the destination alone.
    auto none = BitmapData::create(1, 1, 0x00FFFFFF);
    // The transparent source is white underneath, so any of its colour leaking through would show
    // in the blue.
    auto kept = dst->clone();
    kept->copyPixels(*none, {0, 0, 1, 1}, {0, 0}, true);
    EXPECT_EQ(kept->getPixel32(0, 0), 0xFF0000FFu);
}

TEST(BitmapData, CopyPixelsWithinOneImageUsesTheOriginalPixels) {
    auto bmp = BitmapData::create(4, 1);
    for (int x = 0; x < 4; ++x) bmp->setPixel32(x, 0, 0xFF000000u | x);
    // Overlapping shift right by one: a naive in-place copy would smear pixel 0.
    bmp->copyPixels(*bmp, {0, 0, 3, 1}, {1, 0});
    // Pixels 0, 1 and 2 move to 1, 2 and 3, and pixel 0 is not written. The row 0 1 2 3 becomes 0
    // 0 1 2, where smearing would give 0 0 0 0.
    EXPECT_EQ(bmp->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(bmp->getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(bmp->getPixel32(2, 0), 0xFF000001u);
    EXPECT_EQ(bmp->getPixel32(3, 0), 0xFF000002u);
}

TEST(BitmapData, PngRoundTripKeepsEveryPixelAndAlpha) {
    auto bmp = BitmapData::create(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bmp->setPixel32(x, y, (FlxColor(x * 60) << 24) | (FlxColor(y * 100) << 16) | (x * 7 << 8) | 200);
    auto png = bmp->encodePng();
    // A PNG opens with an eight-byte signature whose second byte is the letter P.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    auto back = BitmapData::fromPngBytes(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(bytes(*back), bytes(*bmp));

    test::TempDir dir;
    ASSERT_TRUE(bmp->savePng(dir / "shot.png"));
    auto fromDisk = BitmapData::fromFile(dir / "shot.png");
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(bytes(*fromDisk), bytes(*bmp));
}

TEST(BitmapData, UndecodableInputGivesNull) {
    test::TempDir dir;
    // It begins like a real signature and then breaks off, so looking at the first four bytes
    // alone would not be enough to refuse it.
    std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(BitmapData::fromPngBytes(garbage));
    EXPECT_FALSE(BitmapData::fromPngBytes(nullptr, 0));
    EXPECT_FALSE(BitmapData::fromFile(dir / "missing.png"));
    EXPECT_FALSE(BitmapData::fromFile(dir.write("text.png", "not an image")));
    EXPECT_FALSE(BitmapData::fromFile(dir.path()));  // a directory
    // A 2x2 image needs 2 * 2 * 4 = 16 bytes. One byte fewer is refused, not padded.
    EXPECT_FALSE(BitmapData::fromRgba(2, 2, std::vector<std::uint8_t>(15)));
    EXPECT_TRUE(BitmapData::fromRgba(2, 2, std::vector<std::uint8_t>(16)));
}

// A header is all it takes to claim gigabytes: such images are refused before decoding.
TEST(BitmapData, ImagesBeyondTheTextureLimitAreRefused) {
    // Builds just the start of a PNG: the signature, then an IHDR chunk whose data is 13 bytes
    // long, with no image data after it.
    auto header = [](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                         0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        // PNG numbers are stored high byte first: 16384 is 0x4000 and goes out as 00 00 40 00.
        for (std::uint32_t v : {w, h})
            for (int s = 24; s >= 0; s -= 8) png.push_back(std::uint8_t(v >> s));
        // The first five bytes complete the 13 of IHDR after width and height (4 + 4 + 5); the
        // last four fill the place of the checksum.
        for (std::uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) png.push_back(b);  // RGBA, then the CRC
        return png;
    };
    // The first size would take 16384 * 16384 * 4 bytes, one gibibyte. The other two go one past
    // MAX_SIZE on a single side, which shows that the limit holds for width and height separately.
    for (auto [w, h] : {std::pair{16384u, 16384u}, std::pair{BitmapData::MAX_SIZE + 1u, 1u},
                        std::pair{1u, BitmapData::MAX_SIZE + 1u}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_FALSE(BitmapData::fromPngBytes(header(w, h)));
    }
    // At the limit an image still loads.
    auto wide = BitmapData::create(BitmapData::MAX_SIZE, 1, 0xFF00FF00);
    auto back = BitmapData::fromPngBytes(wide->encodePng());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, BitmapData::MAX_SIZE);
}

// Pixels that can be made again (decoded from a file, or one colour, and
// never changed since) leave the CPU on release and come back the same.
TEST(BitmapData, ReleasedPixelsComeBackTheSameWhereTheyCanBeMadeAgain) {
    test::TempDir dir;
    auto drawn = BitmapData::create(3, 2, 0xFF102030);
    drawn->setPixel32(2, 1, 0x80FFEEDD);
    ASSERT_TRUE(drawn->savePng(dir / "pic.png"));

    struct Case {
        const char* name;
        Ref<BitmapData> bmp;
        bool releases;
    };
    auto kept = BitmapData::create(2, 2, FlxColors::RED);
    // One colour could be made again, but this flag makes releasePixels refuse.
    kept->keepPixels = true;
    auto changedFile = BitmapData::fromFile(dir / "pic.png");
    // After this edit the file no longer describes the picture, so reading it again would lose the
    // blue pixel.
    changedFile->setPixel32(0, 0, FlxColors::BLUE);
    auto written = BitmapData::create(2, 2, FlxColors::RED);
    // Here the bytes are written in place and not through setPixel32, with touch() called after
    // the write. The picture must then count as changed, since its one colour no longer describes
    // it.
    written->mutablePixels()[0] = 1;
    written->touch();
    // The last two were never edited, but they have no file to be read from again, so their pixels
    // have to stay.
    const Case cases[] = {
        {"decoded from a file", BitmapData::fromFile(dir / "pic.png"), true},
        {"one colour", BitmapData::create(5, 4, 0xFF00FF00), true},
        {"transparent", BitmapData::create(5, 4), true},
        {"changed after loading", changedFile, false},
        {"written by hand", written, false},
        {"asked to keep them", kept, false},
        {"decoded from bytes", BitmapData::fromPngBytes(drawn->encodePng()), false},
        {"given raw", BitmapData::fromRgba(1, 1, {1, 2, 3, 4}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.bmp);
        // Both values are taken before the release, to compare with what comes back after it.
        const auto before = bytes(*c.bmp);
        const auto version = c.bmp->version;
        EXPECT_EQ(c.bmp->releasePixels(), c.releases);
        // Must come before the next check: bytes() reads the pixels and so brings them back. The
        // reload count at the end relies on that same read.
        EXPECT_EQ(c.bmp->hasPixels(), !c.releases);
        EXPECT_EQ(bytes(*c.bmp), before);
        EXPECT_EQ(c.bmp->version, version) << "a texture made from them stays valid";
        EXPECT_EQ(c.bmp->reloads(), c.releases ? 1 : 0);
    }
}

TEST(BitmapData, APictureWhoseFileWentReadsTransparentAtItsSize) {
    test::TempDir dir;
    ASSERT_TRUE(BitmapData::create(4, 3, FlxColors::WHITE)->savePng(dir / "gone.png"));
    auto bmp = BitmapData::fromFile(dir / "gone.png");
    ASSERT_TRUE(bmp && bmp->releasePixels());
    std::filesystem::remove(dir / "gone.png");
    // The pixels cannot be read again, so they become zeros, 4 * 3 * 4 = 48 bytes of them. Callers
    // get a full-size buffer and need no check for failure here.
    EXPECT_EQ(bmp->getPixel32(1, 1), 0u);
    EXPECT_EQ(bmp->pixels().size(), 4u * 3u * 4u);

    // Another picture of another size under the same name is not taken for it.
    auto other = BitmapData::fromFile(dir / "gone.png");
    EXPECT_FALSE(other);
    ASSERT_TRUE(BitmapData::create(2, 2, FlxColors::WHITE)->savePng(dir / "swap.png"));
    auto swapped = BitmapData::fromFile(dir / "swap.png");
    ASSERT_TRUE(swapped && swapped->releasePixels());
    // The file changes between release and reload. The reload finds 3x3 where the picture was 2x2,
    // so it takes none of it; accepting it would leave the buffer out of step with width and
    // height.
    ASSERT_TRUE(BitmapData::create(3, 3, FlxColors::WHITE)->savePng(dir / "swap.png"));
    EXPECT_EQ(swapped->getPixel32(0, 0), 0u);
}

TEST(BitmapData, ACopyOfReleasedPixelsIsMadeOnlyWhenRead) {
    test::TempDir dir;
    ASSERT_TRUE(BitmapData::create(2, 2, 0xFF445566)->savePng(dir / "c.png"));
    auto bmp = BitmapData::fromFile(dir / "c.png");
    ASSERT_TRUE(bmp->releasePixels());
    // Cloning must not read the pixels, or copying a released picture would load it again. Both
    // therefore still have none afterwards.
    auto copy = bmp->clone();
    EXPECT_FALSE(bmp->hasPixels());
    EXPECT_FALSE(copy->hasPixels());
    EXPECT_EQ(copy->getPixel32(1, 1), 0xFF445566u);
    // A change to the copy must not reach the picture it was cloned from, whose own pixels are
    // made only by the read below.
    copy->setPixel32(0, 0, FlxColors::RED);
    EXPECT_EQ(bmp->getPixel32(0, 0), 0xFF445566u) << "the copy is its own";
}

// A picture read on demand costs its header until something asks for pixels;
// one whose pixels are broken past a sound header shows transparent.
TEST(BitmapData, OnDemandPicturesAreDecodedWhenFirstAskedFor) {
    test::TempDir dir;
    auto art = BitmapData::create(6, 4, 0xFF203040);
    ASSERT_TRUE(art->savePng(dir / "art.png"));
    auto bmp = BitmapData::fromFileOnDemand(dir / "art.png");
    ASSERT_TRUE(bmp);
    // The size is known from the header alone, before any decode.
    EXPECT_EQ(bmp->width, 6);
    EXPECT_EQ(bmp->height, 4);
    EXPECT_FALSE(bmp->hasPixels());
    EXPECT_EQ(bmp->decodes(), 0);
    EXPECT_EQ(bmp->getPixel32(5, 3), 0xFF203040u);
    EXPECT_EQ(bmp->decodes(), 1);
    // The first decode of a picture read on demand is not a reload; that count is for pixels that
    // were released and had to be made again.
    EXPECT_EQ(bmp->reloads(), 0);

    std::vector<std::uint8_t> png = art->encodePng();
    png.resize(png.size() - 16);  // the header stays, the pixels are cut short
    test::TempDir other;
    {
        std::ofstream out(other / "cut.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // The same cut file is treated in two ways. Loading at once meets the damage and gives null,
    // while loading on demand has seen only a good header and gives a picture that later reads
    // transparent at its full size.
    EXPECT_FALSE(BitmapData::fromFile(other / "cut.png"));
    auto cut = BitmapData::fromFileOnDemand(other / "cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->getPixel32(1, 1), 0u);
    EXPECT_EQ(cut->pixels().size(), 6u * 4u * 4u);

    const std::string garbage = dir.write("garbage.png", "not a picture");
    // On demand still means that the header is read at once, so a file that is no picture, or is
    // missing, gives null straight away.
    EXPECT_FALSE(BitmapData::fromFileOnDemand(garbage));
    EXPECT_FALSE(BitmapData::fromFileOnDemand(dir / "none.png"));
}

// A picture read reduced, straight from its file, a band of rows at a time:
// each 3 x 3 block averaged, the blocks at the right and bottom edges cut
// short, the full-size pixels never decoded; the same average from pixels
// already in memory is the caller's to make, and a file cut short is refused.
TEST(BitmapData, ReducedFromItsFileAveragesBlocksWithoutDecodingIt) {
    test::TempDir dir;
    // In blocks of 3, 7 columns make 3 blocks and 4 rows make 2. The last column of blocks is one
    // pixel wide and the last row one pixel high, so the corner block is a single pixel.
    auto art = BitmapData::create(7, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            art->setPixel32(
                x, y,
                0xFF000000u | static_cast<FlxColor>((x * 30) << 16 | (y * 60) << 8 | (x + y) % 2 * 255));
    ASSERT_TRUE(art->savePng(dir / "art.png"));
    auto bmp = BitmapData::fromFileOnDemand(dir / "art.png");
    ASSERT_TRUE(bmp);
    std::vector<std::uint8_t> out;
    std::vector<int> bands;
    // Collects the reduced rows and the size of each band, clearing both first so that runs do not
    // mix. The first 3 in the call is the block size. The 3 * 4 in the callback is the bytes of
    // one reduced row, three pixels of four bytes.
    auto reduced = [&](const BitmapData& b, int band) {
        out.clear();
        bands.clear();
        return b.reducedRowsFromFile(3, band, [&](const std::uint8_t* rows, int n) {
            out.insert(out.end(), rows, rows + static_cast<std::size_t>(n) * 3 * 4);
            bands.push_back(n);
        });
    };
    // Bands count reduced rows, not rows of the file. Only 2 exist, so asking for 5 gives a single
    // band of 2, and asking for 1 gives two bands.
    ASSERT_TRUE(reduced(*bmp, 5));
    EXPECT_EQ(bands, std::vector<int>{2});
    // Kept to show that the band size changes only how the rows are handed over and not their
    // values.
    const std::vector<std::uint8_t> whole = out;
    ASSERT_TRUE(reduced(*bmp, 1));
    EXPECT_EQ(bands, (std::vector<int>{1, 1}));
    EXPECT_EQ(out, whole);
    ASSERT_EQ(out.size(), 3u * 2u * 4u);
    // Checked before bmp->pixels() is called below, since that call decodes the picture. The
    // comparison loop reads art and leaves bmp untouched.
    EXPECT_EQ(bmp->decodes(), 0);
    EXPECT_FALSE(bmp->hasPixels());
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            // Works out the expected average separately for each channel, with n as the number of
            // pixels really in the block: 9, 3 or 1 here.
            int sum[4] = {0, 0, 0, 0}, n = 0;
            for (int y = by * 3; y < std::min(4, by * 3 + 3); ++y)
                for (int x = bx * 3; x < std::min(7, bx * 3 + 3); ++x, ++n) {
                    const FlxColor c = art->getPixel32(x, y);
                    sum[0] += (c >> 16) & 0xFF, sum[1] += (c >> 8) & 0xFF, sum[2] += c & 0xFF,
                        sum[3] += c >> 24;
                }
            // Adding n / 2 before dividing rounds to nearest. In block 1,0 five of the nine pixels
            // have blue 255, so the sum is 1275 and (1275 + 4) / 9 gives 142, where plain division
            // would give 141.
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(out[(static_cast<std::size_t>(by) * 3 + bx) * 4 + c], (sum[c] + n / 2) / n)
                    << "block " << bx << "," << by << " channel " << c;
        }

    bmp->pixels();
    EXPECT_FALSE(reduced(*bmp, 1));  // in memory already

    std::vector<std::uint8_t> png = art->encodePng();
    // Sixteen bytes are the 12-byte IEND chunk and the four-byte checksum of the chunk before it.
    // The header is unharmed, so opening on demand works and the refusal comes from reading the
    // rows.
    png.resize(png.size() - 16);
    {
        std::ofstream cut(dir / "cut.png", std::ios::binary);
        cut.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    auto broken = BitmapData::fromFileOnDemand(dir / "cut.png");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(reduced(*broken, 1));
}

namespace {

// A w x h PNG of the given kind written by libpng, with pixels from a
// pattern that exercises every channel.
std::vector<std::uint8_t> pngOfKind(int w, int h, int colorType, int depth, bool interlaced) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The empty vector returned then tells
    // the caller that no PNG was made, which the test asserts on.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Sends the output to the vector: libpng hands &out back through png_get_io_ptr for each piece
    // it writes. The last argument is a flush function, which memory does not need.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    int channels = 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Four entries are as many as a 2-bit index can address, and each has its own alpha below,
        // from opaque to fully transparent.
        png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 99, 199}};
        png_byte alpha[4] = {255, 128, 0, 30};
        png_set_PLTE(png, info, palette, 4);
        png_set_tRNS(png, info, alpha, 4, nullptr);
        channels = 1;
    } else if (colorType == PNG_COLOR_TYPE_GRAY) {
        // The pattern does reach this grey: the pixel at x 0, y 117 gets 117 * 11 = 1287, and 1287
        // % 256 is 7, so the transparent case is really exercised.
        png_color_16 key{};
        key.gray = 7;
        png_set_tRNS(png, info, nullptr, 0, &key);  // one grey is transparent
        channels = 1;
    } else {
        channels = colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    }
    // Writes out the header, palette and transparency, so these must all be set before this call.
    png_write_info(png, info);
    const int bytesPer = depth == 16 ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(std::size_t(w) * channels * bytesPer));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < bytesPer; ++b) {
                    // Palette pixels are taken modulo 4 to stay inside the palette. The other
                    // kinds mix in position, channel and byte, so swapped channels or swapped
                    // halves of a 16-bit sample would show.
                    const int v = colorType == PNG_COLOR_TYPE_PALETTE
                                      ? (x + y) % 4
                                      : (x * 37 + y * 11 + c * 71 + b * 5) % 256;
                    rows[y][(std::size_t(x) * channels + c) * bytesPer + b] = static_cast<png_byte>(v);
                }
    // png_write_image needs a pointer to each row because it goes over the whole picture again for
    // each interlace pass. The rows must not be resized once these are taken.
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

// Every kind of PNG reads as the same 8-bit RGBA stb_image makes of it:
// pictures that loaded before look exactly as they did.
TEST(BitmapData, EveryKindOfPngDecodesAsStbImageDecodesIt) {
    struct Kind {
        const char* name;
        int colorType, depth;
        bool interlaced;
    };
    for (const Kind& k :
         {Kind{"rgba", PNG_COLOR_TYPE_RGBA, 8, false}, Kind{"rgb", PNG_COLOR_TYPE_RGB, 8, false},
          Kind{"rgba16", PNG_COLOR_TYPE_RGBA, 16, false},
          Kind{"grey with a transparent grey", PNG_COLOR_TYPE_GRAY, 8, false},
          Kind{"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
          Kind{"palette with alpha", PNG_COLOR_TYPE_PALETTE, 2, false},
          Kind{"interlaced rgb", PNG_COLOR_TYPE_RGB, 8, true},
          Kind{"interlaced rgba, odd size", PNG_COLOR_TYPE_RGBA, 8, true}}) {
        SCOPED_TRACE(k.name);
        const int w = 67, h = 131;  // more rows than one band, sizes no pass divides
        const std::vector<std::uint8_t> png = pngOfKind(w, h, k.colorType, k.depth, k.interlaced);
        ASSERT_FALSE(png.empty());
        int sw = 0, sh = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel
        // count.
        stbi_uc* expected = stbi_load_from_memory(png.data(), int(png.size()), &sw, &sh, &n, 4);
        ASSERT_TRUE(expected);
        // Copied out so that the buffer from stb_image can be freed before the assertions below,
        // which may leave the test early.
        const std::vector<std::uint8_t> want(expected, expected + std::size_t(sw) * sh * 4);
        stbi_image_free(expected);
        auto bmp = BitmapData::fromPngBytes(png);
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->width, w);
        EXPECT_EQ(bmp->height, h);
        // Compared as a bool, so that a failure does not try to print two lists of 67 * 131 * 4 =
        // 35108 bytes.
        EXPECT_TRUE(bytes(*bmp) == want);
    }
}

// A file damaged in its pixel data still loads as it did: libpng refuses a
// bad checksum that stb_image reads past.
TEST(BitmapData, APngWithABadChecksumStillLoads) {
    auto art = BitmapData::create(9, 5, 0xFF336699);
    std::vector<std::uint8_t> png = art->encodePng();
    // The last chunk before IEND is the image data; its CRC sits just before IEND's 12 bytes.
    ASSERT_GT(png.size(), 20u);
    // IEND takes the last 12 bytes, so size - 13 is the last byte of the checksum before it. XOR
    // with a nonzero value is sure to change it, and the pixel data is left whole, so the picture
    // must come back exactly.
    png[png.size() - 13] ^= 0x5A;
    auto back = BitmapData::fromPngBytes(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(bytes(*back), bytes(*art));
}

// A picture of one colour holds no pixels until something reads them.
TEST(BitmapData, OneColourIsMadeWhenFirstRead) {
    // Held in full, this picture would take 2560 * 1440 * 4 = 14745600 bytes, which is why it
    // waits for a read.
    auto cover = BitmapData::create(2560, 1440, 0xFF000000);
    EXPECT_FALSE(cover->hasPixels());
    auto copy = cover->clone();
    EXPECT_FALSE(copy->hasPixels());
    EXPECT_EQ(cover->getPixel32(2559, 1439), 0xFF000000u);
    EXPECT_TRUE(cover->hasPixels());
    // Writing one pixel has to make all the others first, so (1,0) is still black afterwards. The
    // picture it was cloned from must not see the write.
    copy->setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(copy->getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(cover->getPixel32(0, 0), 0xFF000000u);

    // Its one colour is known until the picture changes (RGBA bytes).
    std::uint8_t px[4] = {};
    // The pixels have been read by now, but reading is no change, so the one colour is still
    // known.
    EXPECT_TRUE(cover->fillPixel(px));
    auto tinted = BitmapData::create(4, 4, 0x80102030);
    ASSERT_TRUE(tinted->fillPixel(px));
    // Turned into ints so that a failure prints numbers. The order is that of the stored bytes,
    // with alpha last.
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{0x10, 0x20, 0x30, 0x80}));
    EXPECT_FALSE(copy->fillPixel(px));
    // The fill covers the whole picture in the colour it already has, yet it counts as a change
    // and the one colour is forgotten.
    tinted->fillRect(FlxRect(0, 0, 4, 4), 0x80102030);
    EXPECT_FALSE(tinted->fillPixel(px));
}

// Rows straight from the file, a band at a time, are the picture's pixels,
// and the picture is never decoded whole.
TEST(BitmapData, RowsFromItsFileComeInBandsWithoutDecodingIt) {
    test::TempDir dir;
    auto art = BitmapData::create(13, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 13; ++x)
            art->setPixel32(x, y, static_cast<FlxColor>((x * 19 + y) << 24 | y << 8 | x * 17));
    ASSERT_TRUE(art->savePng(dir / "art.png"));
    auto bmp = BitmapData::fromFileOnDemand(dir / "art.png");
    ASSERT_TRUE(bmp);
    std::vector<std::uint8_t> got;
    std::vector<int> bands;
    // Each call hands over n rows of 13 pixels at 4 bytes. They are copied out inside the
    // callback, and the joined bands must equal the picture.
    ASSERT_TRUE(bmp->rowsFromFile(64, [&](const std::uint8_t* rows, int n) {
        got.insert(got.end(), rows, rows + static_cast<std::size_t>(n) * 13 * 4);
        bands.push_back(n);
    }));
    // 150 rows in bands of 64 leave 150 - 128 = 22 for the last, so a callback must use n and not
    // the band size it asked for.
    EXPECT_EQ(bands, (std::vector<int>{64, 64, 22}));
    EXPECT_EQ(got, bytes(*art));
    EXPECT_EQ(bmp->decodes(), 0);

    bmp->pixels();
    EXPECT_FALSE(bmp->rowsFromFile(64, [](const std::uint8_t*, int) {}));  // in memory already

    std::vector<std::uint8_t> png = art->encodePng();
    // Half the file still holds the header, so opening on demand succeeds, but the rows run out
    // and rowsFromFile must return false.
    png.resize(png.size() / 2);
    {
        std::ofstream cut(dir / "cut.png", std::ios::binary);
        cut.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    auto broken = BitmapData::fromFileOnDemand(dir / "cut.png");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->rowsFromFile(64, [](const std::uint8_t*, int) {}));
}
