#pragma once
// A large picture that is mostly transparent, with what shows spread over
// it (beams of light across a stage), held as the square blocks of it that
// have a pixel showing, packed side by side into one texture. Each block
// keeps a texel of its neighbours around it, so that filtering across a
// block's edge reads what the whole picture holds there.
#include <cstdint>
#include <functional>
#include <vector>

namespace flx {

struct SparseBlock {
    int x = 0, y = 0, w = 0, h = 0;  // in the picture
    int texX = 0, texY = 0;          // where its pixels start in the packed texture
};

// Which blocks have a pixel that is not transparent, from rows as they come.
class BlockCoverage {
public:
    BlockCoverage(int width, int height, int block);
    void addRows(const std::uint8_t* rows, int y, int count);
    // The blocks that show, each in a place `slot` texels square (at least
    // block + 2; its pixels start a texel in) of a texture of texW x texH,
    // at most maxSize in each direction; empty when they do not fit.
    std::vector<SparseBlock> layout(int maxSize, int slot, int& texW, int& texH) const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    int width_, height_, block_, columns_, rows_;
    std::vector<char> shows_;  // row-major, columns x rows
};

// The pixels of each laid-out block with its border of neighbouring
// texels (repeated edge texels at the picture's own edges), from the
// picture's rows as they come; only two rows of blocks are held at a time.
class BlockAssembler {
public:
    // `pixels`: (w + 2) x (h + 2) RGBA, the block's first pixel at (1, 1).
    using BlockSink = std::function<void(const SparseBlock& block, const std::uint8_t* pixels)>;
    BlockAssembler(int width, int height, int block, std::vector<SparseBlock> blocks, BlockSink sink);
    void addRows(const std::uint8_t* rows, int count);

private:
    void put(int blockRow, int slot, const std::uint8_t* row);
    void emit(int blockRow);

    int width_, height_, block_, columns_, rows_;
    std::vector<SparseBlock> blocks_;
    std::vector<int> at_;  // the block laid out in each grid cell, or -1
    BlockSink sink_;
    std::vector<std::uint8_t> band_[2];  // block + 2 rows of the picture, for alternate rows of blocks
    std::vector<std::uint8_t> one_;      // one block with its border
    int next_ = 0;
};

}  // namespace flx
