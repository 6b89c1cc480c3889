/*
 * Finds the blocks of a picture worth keeping, gives each a place in a packed texture, and cuts
 * them out with their borders. The picture's rows are needed twice: first by BlockCoverage, whose
 * layout is meant to be asked for once all rows are in, then by BlockAssembler, which is built
 * from that layout. Both must be given the same picture and block sizes, because the assembler
 * finds a block's grid cell by dividing its position by the block size.
 */
#include "render/SparsePicture.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace flx {

BlockCoverage::BlockCoverage(int width, int height, int block)
    : width_(width), height_(height), block_(block), columns_((width + block - 1) / block),
      rows_((height + block - 1) / block), shows_(static_cast<std::size_t>(columns_) * rows_, 0) {}

// Marks are added and not cleared, so bands may come in any order; y is the picture row of the
// band's first.
void BlockCoverage::addRows(const std::uint8_t* rows, int y, int count) {
    // A block shows when a pixel of it, or of the texel around it, is not
    // transparent: filtering reads that far, so a block left out would have
    // drawn nothing at all.
    std::vector<char> hits(static_cast<std::size_t>(columns_));
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(i) * width_ * 4;
        for (int c = 0; c < columns_; ++c) {
            const int x0 = std::max(0, c * block_ - 1), x1 = std::min(width_, (c + 1) * block_ + 1);
            hits[static_cast<std::size_t>(c)] = 0;
            for (int x = x0; x < x1; ++x)
                if (row[x * 4 + 3] != 0) {
                    hits[static_cast<std::size_t>(c)] = 1;
                    break;
                }
        }
        // A row beside a boundary counts for the blocks on both sides: with blocks of 64, rows 63
        // and 64 both give r0 = 0 and r1 = 1.
        const int at = y + i, r0 = std::max(0, (at - 1) / block_), r1 = std::min(rows_ - 1, (at + 1) / block_);
        for (int r = r0; r <= r1; ++r)
            for (int c = 0; c < columns_; ++c)
                shows_[static_cast<std::size_t>(r) * columns_ + c] |= hits[static_cast<std::size_t>(c)];
    }
}

// When nothing shows or the grid does not fit, the list is empty and texW and texH are left as
// they were.
std::vector<SparseBlock> BlockCoverage::layout(int maxSize, int slot, int& texW, int& texH) const {
    std::vector<SparseBlock> blocks;
    slot = std::max(slot, block_ + 2);
    const long shown = std::count(shows_.begin(), shows_.end(), 1);
    const int fit = maxSize / slot;
    if (shown == 0 || fit == 0) return blocks;
    // About square: a texture far longer one way would pass the size limit first.
    const int across = static_cast<int>(std::min<long>({fit, shown, std::lround(std::ceil(std::sqrt(shown)))}));
    // Ten blocks make 4 across and 3 down. If only 3 slots fit each way, 4 down would be needed
    // and the layout is given up.
    const int down = static_cast<int>((shown + across - 1) / across);
    if (down > fit) return blocks;
    texW = across * slot;
    texH = down * slot;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            if (!shows_[static_cast<std::size_t>(r) * columns_ + c]) continue;
            const int n = static_cast<int>(blocks.size());
            SparseBlock b;
            b.x = c * block_;
            b.y = r * block_;
            b.w = std::min(block_, width_ - b.x);
            b.h = std::min(block_, height_ - b.y);
            // With 4 across and slots of 66, n = 5 is in column 1 of row 1, so its pixels start at
            // (67, 67), one texel in for the border.
            b.texX = n % across * slot + 1;
            b.texY = n / across * slot + 1;
            blocks.push_back(b);
        }
    return blocks;
}

BlockAssembler::BlockAssembler(int width, int height, int block, std::vector<SparseBlock> blocks,
                               BlockSink sink)
    : width_(width), height_(height), block_(block), columns_((width + block - 1) / block),
      rows_((height + block - 1) / block), blocks_(std::move(blocks)),
      at_(static_cast<std::size_t>(columns_) * rows_, -1), sink_(std::move(sink)) {
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        at_[static_cast<std::size_t>(blocks_[i].y / block_) * columns_ + blocks_[i].x / block_] =
            static_cast<int>(i);
    for (auto& band : band_) band.resize(static_cast<std::size_t>(block_ + 2) * width_ * 4);
    one_.resize(static_cast<std::size_t>(block_ + 2) * (block_ + 2) * 4);
}

// Slot 0 holds the picture row above the row of blocks, slots 1 to block_ its own rows, and the
// slot after its last row the one below.
void BlockAssembler::put(int blockRow, int slot, const std::uint8_t* row) {
    std::memcpy(&band_[blockRow % 2][static_cast<std::size_t>(slot) * width_ * 4], row,
                static_cast<std::size_t>(width_) * 4);
}

// Rows must come in order from the top, as next_ alone tells their position; rows past the
// picture's height are ignored.
void BlockAssembler::addRows(const std::uint8_t* rows, int count) {
    for (int i = 0; i < count && next_ < height_; ++i) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(i) * width_ * 4;
        const int y = next_++, r = y / block_, inside = y - r * block_;
        put(r, inside + 1, row);
        if (y == 0) put(r, 0, row);  // the top edge repeated
        if (inside == block_ - 1 && r + 1 < rows_) put(r + 1, 0, row);  // above the next row of blocks
        if (inside == 0 && r > 0) {
            put(r - 1, block_ + 1, row);  // below the row of blocks before
            // The row of blocks before can go out only now, since this picture row is its lower
            // border.
            emit(r - 1);
        }
        if (y == height_ - 1) {
            // With a height of 130 and blocks of 64, the last row of blocks has 2 rows, so the
            // repeat goes in slot 3, which emit reads as b.h + 1.
            put(r, inside + 2, row);  // the bottom edge repeated
            emit(r);
        }
    }
}

void BlockAssembler::emit(int blockRow) {
    const std::uint8_t* band = band_[blockRow % 2].data();
    for (int c = 0; c < columns_; ++c) {
        const int i = at_[static_cast<std::size_t>(blockRow) * columns_ + c];
        if (i < 0) continue;
        const SparseBlock& b = blocks_[static_cast<std::size_t>(i)];
        // Rows are packed at the block's own width: one cut to 10 pixels by the right edge has
        // rows of 12.
        const int w = b.w + 2;
        for (int y = 0; y < b.h + 2; ++y) {
            const std::uint8_t* src = band + static_cast<std::size_t>(y) * width_ * 4;
            std::uint8_t* dst = &one_[static_cast<std::size_t>(y) * w * 4];
            // Its columns with one on each side, the picture's edge ones repeated.
            std::memcpy(dst, src + static_cast<std::size_t>(std::max(0, b.x - 1)) * 4, 4);
            std::memcpy(dst + 4, src + static_cast<std::size_t>(b.x) * 4, static_cast<std::size_t>(b.w) * 4);
            std::memcpy(dst + static_cast<std::size_t>(b.w + 1) * 4,
                        src + static_cast<std::size_t>(std::min(width_ - 1, b.x + b.w)) * 4, 4);
        }
        // The next block overwrites this buffer, so the sink must use the pixels before it
        // returns.
        sink_(b, one_.data());
    }
}

}  // namespace flx
