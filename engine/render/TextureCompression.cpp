#include "render/TextureCompression.hpp"

#include <stb/stb_dxt.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace flx {

namespace {

// One block's 16 pixels, the picture's last row and column repeated past its
// edge. Fully transparent pixels take the colours of the visible ones, in
// turn: the block's two colours are then fitted to what is seen, not pulled
// toward the (usually black) colour of what is not.
void gatherBlock(const std::uint8_t* rgba, int rowLength, int x, int y, int w, int h, int bx, int by,
                 std::uint8_t out[64]) {
    int seen[16], visible = 0;
    for (int py = 0; py < 4; ++py) {
        const int sy = y + std::min(h - 1, by * 4 + py);
        for (int px = 0; px < 4; ++px) {
            const int sx = x + std::min(w - 1, bx * 4 + px);
            std::uint8_t* d = out + (py * 4 + px) * 4;
            std::memcpy(d, rgba + (static_cast<std::size_t>(sy) * rowLength + sx) * 4, 4);
            if (d[3] != 0) seen[visible++] = py * 4 + px;
        }
    }
    if (visible == 0 || visible == 16) return;
    for (int i = 0, next = 0; i < 16; ++i) {
        std::uint8_t* d = out + i * 4;
        if (d[3] != 0) continue;
        std::memcpy(d, out + seen[next++ % visible] * 4, 3);
    }
}

bool allOpaque(const std::uint8_t* rgba, int rowLength, int x, int y, int w, int h) {
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* p = rgba + (static_cast<std::size_t>(y + row) * rowLength + x) * 4 + 3;
        for (int col = 0; col < w; ++col, p += 4)
            if (*p != 255) return false;
    }
    return true;
}

}  // namespace

std::size_t compressedSize(int w, int h, bool opaque) {
    const std::size_t blocks = static_cast<std::size_t>((w + 3) / 4) * static_cast<std::size_t>((h + 3) / 4);
    return blocks * (opaque ? 8 : 16);
}

namespace {

// Every block of the w x h region at (x, y), row by row into `out` (16
// bytes a block with alpha, else 8), on several threads for a large region.
void compressBlocks(const std::uint8_t* rgba, int rowLength, int x, int y, int w, int h, bool alpha,
                    std::uint8_t* out) {
    const int blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
    const std::size_t blockBytes = alpha ? 16 : 8;
    auto rows = [&](int from, int to) {
        std::uint8_t block[64];
        for (int by = from; by < to; ++by)
            for (int bx = 0; bx < blocksX; ++bx) {
                gatherBlock(rgba, rowLength, x, y, w, h, bx, by, block);
                std::uint8_t* dest = out + (static_cast<std::size_t>(by) * blocksX + bx) * blockBytes;
                stb_compress_dxt_block(dest, block, alpha ? 1 : 0, STB_DXT_NORMAL);
            }
    };
    // A few hundred thousand blocks for a character's sheet: worth the threads.
    const long work = static_cast<long>(blocksX) * blocksY;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int bands = static_cast<int>(std::min<long>({static_cast<long>(cores), 8L, work / 16384 + 1}));
    if (bands <= 1) {
        rows(0, blocksY);
        return;
    }
    std::vector<std::thread> threads;
    const int per = (blocksY + bands - 1) / bands;
    for (int b = 1; b < bands; ++b) {
        const int from = b * per, to = std::min(blocksY, from + per);
        if (from < to) threads.emplace_back(rows, from, to);
    }
    rows(0, std::min(blocksY, per));
    for (auto& t : threads) t.join();
}

}  // namespace

CompressedPicture compressPicture(const std::uint8_t* rgba, int rowLength, int x, int y, int w, int h) {
    CompressedPicture out;
    if (w <= 0 || h <= 0) return out;
    out.opaque = allOpaque(rgba, rowLength, x, y, w, h);
    out.blocks.resize(compressedSize(w, h, out.opaque));
    compressBlocks(rgba, rowLength, x, y, w, h, !out.opaque, out.blocks.data());
    return out;
}

PictureCompressor::PictureCompressor(int w, int h, BlockSink sink)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), sink_(std::move(sink)) {}

void PictureCompressor::addRows(const std::uint8_t* rgba, int count) {
    count = std::min(count, h_ - rowsIn_);
    if (count <= 0 || w_ == 0) return;
    const bool opaque = allOpaque(rgba, w_, 0, 0, w_, count);
    // The band as a region of its own: a last block row cut short repeats
    // the band's last row, which is the picture's.
    const int blockRow = rowsIn_ / 4, blockRows = (count + 3) / 4;
    const std::size_t across = static_cast<std::size_t>((w_ + 3) / 4);
    band_.resize(across * static_cast<std::size_t>(blockRows) * 16);
    compressBlocks(rgba, w_, 0, 0, w_, count, true, band_.data());
    if (opaque_ && opaque) {
        // Opaque blocks compress to the same colour half either way: DXT1
        // is DXT5 without the alpha halves.
        const std::size_t at = colours_.size();
        colours_.resize(at + band_.size() / 2);
        for (std::size_t b = 0; b < band_.size() / 16; ++b)
            std::memcpy(&colours_[at + b * 8], &band_[b * 16 + 8], 8);
    } else if (opaque_) {
        opaque_ = false;
        std::vector<std::uint8_t>().swap(colours_);
    }
    if (sink_) sink_(band_.data(), blockRow, blockRows);
    rowsIn_ += count;
}

CompressedPicture PictureCompressor::finish() {
    CompressedPicture out;
    out.opaque = opaque_;
    if (opaque_) out.blocks = std::move(colours_);
    std::vector<std::uint8_t>().swap(band_);
    return out;
}

}  // namespace flx
