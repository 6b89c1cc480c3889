#pragma once
// Block compression (S3TC) for large pictures from files: the GPU holds an
// opaque picture in an eighth of the memory RGBA takes and one with alpha in a
// quarter. On a software driver that memory is our process's own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace flx {

struct CompressedPicture {
    bool opaque = false;               // DXT1 (8 bytes a block) when every pixel is opaque, else DXT5 (16)
    std::vector<std::uint8_t> blocks;  // 4 x 4 pixel blocks, row by row; edge blocks repeat the last pixels
};

// The w x h region at (x, y) of a top-down RGBA picture whose rows are
// rowLength pixels long. Runs on several threads for a large region.
CompressedPicture compressPicture(const std::uint8_t* rgba, int rowLength, int x, int y, int w, int h);

// The same, for a w x h picture handed over a band of rows at a time, so
// only one band need be in memory: every band but the last a multiple of 4
// rows. Each band's blocks go to the sink as DXT5 (16 bytes a block) as
// they are made; while every pixel so far is opaque the compressor also
// keeps their colour halves, which are the DXT1 blocks of the picture.
class PictureCompressor {
public:
    // blocks: `blockRows` rows of blocks from block row `blockRow` down.
    using BlockSink = std::function<void(const std::uint8_t* blocks, int blockRow, int blockRows)>;
    PictureCompressor(int w, int h, BlockSink sink);
    // `count` rows of w pixels, the next ones from the top.
    void addRows(const std::uint8_t* rgba, int count);
    // Once every row is in: opaque with the DXT1 blocks when every pixel was
    // opaque, else not opaque and no blocks (the sink had them all).
    CompressedPicture finish();

private:
    int w_, h_, rowsIn_ = 0;
    bool opaque_ = true;
    BlockSink sink_;
    std::vector<std::uint8_t> band_;     // the last band's DXT5 blocks
    std::vector<std::uint8_t> colours_;  // DXT1 blocks so far, while opaque
};

std::size_t compressedSize(int w, int h, bool opaque);

}  // namespace flx
