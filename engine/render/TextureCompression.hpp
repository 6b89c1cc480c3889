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

std::size_t compressedSize(int w, int h, bool opaque);

}  // namespace flx
