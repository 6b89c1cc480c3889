#pragma once
// Block compression (S3TC) for large pictures from files: the GPU holds an
// opaque picture in an eighth of the memory RGBA takes and one with alpha in a
// quarter. On a software driver that memory is our process's own.
#include <cstddef>
#include <cstdint>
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
// rows. Gives what compressPicture gives for the whole picture.
class PictureCompressor {
public:
    PictureCompressor(int w, int h);
    // `count` rows of w pixels, the next ones from the top.
    void addRows(const std::uint8_t* rgba, int count);
    // Once every row is in: DXT1 when every pixel was opaque, else DXT5.
    CompressedPicture finish();

private:
    int w_, h_, rowsIn_ = 0;
    bool opaque_ = true;
    std::vector<std::uint8_t> blocks_;  // DXT5, whose colour halves are DXT1's blocks
};

std::size_t compressedSize(int w, int h, bool opaque);

}  // namespace flx
