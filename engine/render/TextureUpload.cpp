// How pictures reach the GPU: on a shared page, on textures of their own (in
// tiles past the size limit), streamed from their files a band of rows at a
// time, reduced, cropped to what shows, compressed, or as their one pixel.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "render/RendererTextures.hpp"
#include "render/RowReducer.hpp"
#include "render/SparsePicture.hpp"
#include "render/TextureCompression.hpp"
#include "render/TexturePage.hpp"

namespace flx {

namespace {

// The w x h RGBA picture, each f x f block of it (cut short at the right and
// bottom edges) averaged into one pixel, as the mipmaps it stands for would.
std::vector<std::uint8_t> reduced(const std::uint8_t* px, int w, int h, int f, int& rw, int& rh) {
    rw = (w + f - 1) / f;
    rh = (h + f - 1) / f;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rw) * rh * 4);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(rw) * 4);
    for (int ry = 0; ry < rh; ++ry) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int y0 = ry * f, y1 = std::min(h, y0 + f);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* row = px + static_cast<std::size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) sums[static_cast<std::size_t>(x / f) * 4 + c] += row[x * 4 + c];
        }
        std::uint8_t* dst = &out[static_cast<std::size_t>(ry) * rw * 4];
        for (int rx = 0; rx < rw; ++rx) {
            const std::uint32_t n =
                static_cast<std::uint32_t>((std::min(w, rx * f + f) - rx * f) * (y1 - y0));
            for (int c = 0; c < 4; ++c)
                dst[rx * 4 + c] =
                    static_cast<std::uint8_t>((sums[static_cast<std::size_t>(rx) * 4 + c] + n / 2) / n);
        }
    }
    return out;
}

}  // namespace

bool FlxRenderer::uploadToPage(Texture& t, const std::uint8_t* pixels) {
    // The picture with its border: its edge rows and columns repeated.
    const int w = t.width + 2 * PAGE_BORDER, h = t.height + 2 * PAGE_BORDER;
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - PAGE_BORDER, 0, t.height - 1);
        const std::uint8_t* src = pixels + static_cast<std::size_t>(sy) * t.width * 4;
        std::uint8_t* dst = &framed[static_cast<std::size_t>(y) * w * 4];
        for (int b = 0; b < PAGE_BORDER; ++b) {
            std::memcpy(dst + b * 4, src, 4);
            std::memcpy(dst + (PAGE_BORDER + t.width + b) * 4, src + (t.width - 1) * 4, 4);
        }
        std::memcpy(dst + PAGE_BORDER * 4, src, static_cast<std::size_t>(t.width) * 4);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(t.page)]->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, t.pageX - PAGE_BORDER, t.pageY - PAGE_BORDER, w, h, GL_RGBA,
                    GL_UNSIGNED_BYTE, framed.data());
    return true;
}

bool FlxRenderer::uploadToSheetPage(Texture& t, int w, int h, const RowSource& rows) {
    const int B = SHEET_BORDER;
    const int placeW = sheetPlaceSide(w), placeH = sheetPlaceSide(h);
    const int x0 = t.pageX - B, y0 = t.pageY - B;
    const GLsizei rowBytes = static_cast<GLsizei>(placeW / 4 * 16);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(t.page)]->id);
    PictureCompressor compressor(
        placeW, placeH, [&](const std::uint8_t* blocks, int blockRow, int blockRows) {
            glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0 + blockRow * 4, placeW, blockRows * 4,
                                      COMPRESSED_RGBA_DXT5, rowBytes * blockRows, blocks);
        });
    // Rows with their edge pixels repeated out to the place's width, handed
    // on STREAM_ROWS at a time; the first and last rows repeated above and
    // below.
    const std::size_t rowSize = static_cast<std::size_t>(placeW) * 4;
    std::vector<std::uint8_t> band, framed(rowSize);
    int inBand = 0, rowsIn = 0;
    auto add = [&] {
        band.insert(band.end(), framed.begin(), framed.end());
        if (++inBand == STREAM_ROWS) {
            compressor.addRows(band.data(), inBand);
            band.clear();
            inBand = 0;
        }
    };
    const bool read = rows([&](const std::uint8_t* from, int n) {
        for (int i = 0; i < n && rowsIn < h; ++i, ++rowsIn) {
            const std::uint8_t* row = from + static_cast<std::size_t>(i) * w * 4;
            for (int x = 0; x < placeW; ++x)
                std::memcpy(&framed[static_cast<std::size_t>(x) * 4], row + std::clamp(x - B, 0, w - 1) * 4,
                            4);
            for (int b = 0; b < (rowsIn == 0 ? B : 0); ++b) add();
            add();
        }
    });
    if (!read || rowsIn < h) return false;
    for (int y = B + h; y < placeH; ++y) add();
    if (inBand) compressor.addRows(band.data(), inBand);
    compressor.finish();
    return true;
}

bool FlxRenderer::upload(Texture& t, const TextureSource& src) {
    t.remake = false;
    std::uint8_t pixel[4];
    if (t.uniform && !(src.lazy && src.lazy->uniformPixel(pixel))) t.uniform = false;
    const float by = t.uniform ? 1.0f : std::max(1.0f, t.reduction);
    // Whole steps (f x f blocks, cut short at the edges), or the size shown.
    const int f = static_cast<int>(by);
    const bool blocks = static_cast<float>(f) == by;
    int W = 1, H = 1;
    if (!t.uniform) {
        W = blocks ? (src.width + f - 1) / f : std::max(1, static_cast<int>(std::lround(src.width / by)));
        H = blocks ? (src.height + f - 1) / f : std::max(1, static_cast<int>(std::lround(src.height / by)));
    }
    // Large art from a file, unless it is pixel art: compressed. Pixels made
    // or changed at run time (text, pictures drawn into) stay exact.
    auto compressed = [&](int w, int h) {
        return compressionOn_ && t.compressible && !t.exact && src.lazy &&
               static_cast<long>(w) * h >= COMPRESS_MIN_PIXELS;
    };
    const bool toPage = t.pageable && t.tiles.empty();
    const bool fromFile = !t.uniform && !src.rgba && src.lazy;  // its rows can come from its file
    // The rows from the source, a band at a time (reduced, for a reduced
    // copy): the whole picture, or the full-size one, is then never in memory.
    auto rowsFromSource = [&](const TexturePixels::RowSink& sink) {
        if (!fromFile) return false;
        if (!blocks) {
            RowReducer reducer(src.width, src.height, W, H, STREAM_ROWS, sink);
            if (!src.lazy->rowsForUpload(STREAM_ROWS, [&](const std::uint8_t* rows, int n) {
                    reducer.addRows(rows, n);
                }))
                return false;
            reducer.finish();
            return true;
        }
        return f > 1 ? src.lazy->reducedRowsForUpload(f, STREAM_ROWS, sink)
                     : src.lazy->rowsForUpload(STREAM_ROWS, sink);
    };
    std::vector<std::uint8_t> smaller;
    auto wholePixels = [&]() -> const std::uint8_t* {
        if (t.uniform) return pixel;
        const std::uint8_t* px = src.rgba ? src.rgba : src.lazy ? src.lazy->pixelsForUpload() : nullptr;
        if (px && !blocks) {
            smaller = RowReducer::reduce(px, src.width, src.height, W, H);
            px = smaller.data();
        } else if (px && f > 1) {
            smaller = reduced(px, src.width, src.height, f, W, H);
            px = smaller.data();
        }
        return px;
    };
    auto done = [&] {
        ++uploads_;
        frameUploadBytes_ += static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height) * 4;
        t.sourceWidth = src.width;
        t.sourceHeight = src.height;
        t.version = src.version;
        if (src.lazy) src.lazy->uploaded();
        // The driver may keep a copy of what was handed to it until the
        // commands queued before it have run: let them run now, to the end
        // (a software driver that is only flushed starts another frame's
        // worth of command memory beside the one still drawing, and keeps
        // both).
        if (static_cast<long>(W) * H * 4 >= FINISH_AFTER_UPLOAD_BYTES) glFinish();
        return true;
    };

    if (toPage) {
        const std::uint8_t* pixels = wholePixels();
        if (!pixels) return false;
        t.width = W;
        t.height = H;
        if (t.page >= 0 || placeOnPage(t)) {
            uploadToPage(t, pixels);
            return done();
        }
        t.pageable = false;  // no page can take it: a texture of its own
    }
    const bool compress = compressed(W, H);
    // A compressed sheet goes on a compressed page of its group; one that is
    // no longer such a sheet (changed, drawn exact) leaves its page.
    const bool toSheetPage = compress && t.sheet && !t.mipmapped;
    if (t.page >= 0 && pages_[static_cast<std::size_t>(t.page)]->compressed && !toSheetPage) leavePage(t);
    if (toSheetPage) {
        if (t.page < 0 || t.width != W || t.height != H) {
            leavePage(t);
            emptyTexture(t);
            t.width = W;
            t.height = H;
            if (!placeOnSheetPage(t, sheetPlaceSide(W), sheetPlaceSide(H)))
                t.sheet = false;  // no page takes it
        }
        if (t.page >= 0) {
            t.compressed = true;
            // From its file a band at a time, else (the file could not be
            // read in bands) the picture whole, from the start again.
            const bool made = uploadToSheetPage(t, W, H, rowsFromSource) ||
                              uploadToSheetPage(t, W, H, [&](const TexturePixels::RowSink& sink) {
                                  const std::uint8_t* pixels = wholePixels();
                                  if (pixels) sink(pixels, H);
                                  return pixels != nullptr;
                              });
            if (!made) {
                leavePage(t);
                return false;
            }
            return done();
        }
    }

    const int size = maxTextureSize_;
    const bool sameLayout = !t.tiles.empty() && !t.cropped && t.width == W && t.height == H &&
                            t.tileSize == size && !compress && !t.compressed;
    // A picture shown with the default shader keeps only the part of it that
    // is not transparent (with a texel around it, which filtering reads): the
    // rest would draw nothing. One that changes after its first upload is
    // held whole from then on. Its texture is made once that part is known
    // (the driver fills what it is given at once).
    const bool crop =
        t.croppable && fromFile && !sameLayout && !compress && !t.mipmapped && W <= size && H <= size;
    if (!sameLayout) {
        emptyTexture(t);
        t.width = W;
        t.height = H;
        t.tileSize = size;
        t.columns = (W + size - 1) / size;
        t.rows = (H + size - 1) / size;
        for (int r = 0; r < t.rows; ++r) {
            for (int c = 0; c < t.columns; ++c) {
                Tile tile;
                tile.x = c * size;
                tile.y = r * size;
                tile.w = std::min(size, W - tile.x);
                tile.h = std::min(size, H - tile.y);
                tile.id = newTexture(true, t.mipmapped);
                if (tile.id && !compress && !crop)
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tile.w, tile.h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                 nullptr);
                t.tiles.push_back(tile);
            }
        }
    }
    t.compressed = compress;
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool uploaded = false;
    if (compress && fromFile && t.tiles.size() == 1) {
        // Compressed as the rows come from its file, each band's blocks
        // straight into the texture: neither the picture nor its blocks are
        // ever in memory whole. Opaque all through, it is made again from
        // the colour halves the compressor kept: DXT1, half the memory.
        Tile& tile = t.tiles.front();
        const GLsizei rowBytes = static_cast<GLsizei>((W + 3) / 4 * 16);
        glBindTexture(GL_TEXTURE_2D, tile.id);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, COMPRESSED_RGBA_DXT5, W, H, 0,
                               static_cast<GLsizei>(compressedSize(W, H, false)), nullptr);
        PictureCompressor compressor(W, H, [&](const std::uint8_t* blocks, int blockRow, int blockRows) {
            const int y = blockRow * 4;
            glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, W, std::min(blockRows * 4, H - y),
                                      COMPRESSED_RGBA_DXT5, rowBytes * blockRows, blocks);
        });
        if (rowsFromSource([&](const std::uint8_t* rows, int n) { compressor.addRows(rows, n); })) {
            const CompressedPicture c = compressor.finish();
            tile.opaque = c.opaque;
            if (c.opaque)
                glCompressedTexImage2D(GL_TEXTURE_2D, 0, COMPRESSED_RGB_DXT1, W, H, 0,
                                       static_cast<GLsizei>(c.blocks.size()), c.blocks.data());
            uploaded = true;
        }
    }
    if (compress && !uploaded) {
        if (const std::uint8_t* pixels = wholePixels()) {
            for (Tile& tile : t.tiles) {
                const CompressedPicture c = compressPicture(pixels, W, tile.x, tile.y, tile.w, tile.h);
                tile.opaque = c.opaque;
                glBindTexture(GL_TEXTURE_2D, tile.id);
                glCompressedTexImage2D(GL_TEXTURE_2D, 0,
                                       c.opaque ? COMPRESSED_RGB_DXT1 : COMPRESSED_RGBA_DXT5, tile.w, tile.h,
                                       0, static_cast<GLsizei>(c.blocks.size()), c.blocks.data());
            }
            uploaded = true;
        }
    } else if (!compress) {
        // Rows [y, y + n) of the picture into the tiles (the kept part alone
        // of a cropped one).
        auto put = [&](const std::uint8_t* rows, int y, int n) {
            for (Tile& tile : t.tiles) {
                const int y0 = std::max(y, tile.y), y1 = std::min(y + n, tile.y + tile.h);
                if (y0 >= y1 || tile.w == 0) continue;
                glBindTexture(GL_TEXTURE_2D, tile.id);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, W);
                glPixelStorei(GL_UNPACK_SKIP_PIXELS, tile.x);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0 - tile.y, tile.w, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                                rows + static_cast<std::size_t>(y0 - y) * W * 4);
            }
        };
        auto stream = [&](auto&& each) {
            int next = 0;
            return rowsFromSource([&](const std::uint8_t* rows, int n) {
                each(rows, next, n);
                next += n;
            });
        };
        // The rows are read twice: first for where the picture shows, then
        // into a texture of that part's size, so the whole one is never made.
        Bounds seen;
        const bool large = static_cast<long>(W) * H >= SPARSE_MIN_PIXELS;
        BlockCoverage cover(large ? W : 1, large ? H : 1, SPARSE_BLOCK);
        if (crop) {
            Tile& tile = t.tiles.front();
            if (stream([&](const std::uint8_t* rows, int y, int n) {
                    seen.add(rows, W, y, n);
                    if (large) cover.addRows(rows, y, n);
                })) {
                const Tile part = keptPart(t, seen);
                if (part.w < W || part.h < H) {
                    if (const GLuint kept = newRgbaTexture(std::max(1, part.w), std::max(1, part.h))) {
                        glDeleteTextures(1, &tile.id);
                        tile = part;
                        tile.id = kept;
                        t.cropped = true;
                    }
                } else if (large) {
                    uploaded = uploadSparse(t, cover, compressionOn_ && !t.exact,
                                            [&](const auto& each) { return stream(each); });
                }
            }
            if (!t.cropped) {
                Tile& whole = t.tiles.front();
                glBindTexture(GL_TEXTURE_2D, whole.id);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, whole.w, whole.h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             nullptr);
            }
        }
        if (!uploaded) uploaded = stream(put);
        if (!uploaded) {
            // The file could not be read in bands: the picture whole.
            if (const std::uint8_t* pixels = wholePixels()) {
                put(pixels, 0, H);
                uploaded = true;
                if (crop && !t.cropped) {
                    seen = Bounds();
                    seen.add(pixels, W, 0, H);
                    cropTo(t, seen);
                }
            }
        }
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (!uploaded) {
        emptyTexture(t);
        return false;
    }
    if (t.mipmapped)
        for (Tile& tile : t.tiles) {
            glBindTexture(GL_TEXTURE_2D, tile.id);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    return done();
}

bool FlxRenderer::uploadSparse(Texture& t, const BlockCoverage& cover, bool compress, const RowStream& stream) {
    // Compressed, each block's place is whole blocks of four texels, so
    // that no block of the compression takes texels of two.
    const int slot = compress ? (SPARSE_BLOCK + 2 + 3) / 4 * 4 : SPARSE_BLOCK + 2;
    int texW = 0, texH = 0;
    std::vector<SparseBlock> blocks = cover.layout(maxTextureSize_, slot, texW, texH);
    // Worth it when the blocks' texture is a good deal smaller than the whole.
    if (blocks.empty() || static_cast<long>(texW) * texH * 4 > static_cast<long>(t.width) * t.height * 3)
        return false;
    GLuint packed = 0;
    if (compress) {
        packed = newTexture();
        if (packed)
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, COMPRESSED_RGBA_DXT5, texW, texH, 0,
                                   static_cast<GLsizei>(compressedSize(texW, texH, false)), nullptr);
    } else {
        packed = newRgbaTexture(texW, texH);
    }
    if (!packed) return false;
    std::vector<Tile> tiles(static_cast<std::size_t>(cover.columns()) * cover.rows());
    for (int r = 0; r < cover.rows(); ++r)
        for (int c = 0; c < cover.columns(); ++c) {
            // Blocks that show nothing keep their place in the grid, with no width.
            Tile& tile = tiles[static_cast<std::size_t>(r) * cover.columns() + c];
            tile.x = c * SPARSE_BLOCK;
            tile.y = r * SPARSE_BLOCK;
            tile.h = std::min(SPARSE_BLOCK, t.height - tile.y);
        }
    glBindTexture(GL_TEXTURE_2D, packed);
    std::vector<std::uint8_t> place(compress ? static_cast<std::size_t>(slot) * slot * 4 : 0);
    BlockAssembler assembler(
        t.width, t.height, SPARSE_BLOCK, blocks, [&](const SparseBlock& b, const std::uint8_t* pixels) {
            const int w = b.w + 2, h = b.h + 2;
            if (compress) {
                // The block and its border in the corner of its place, the
                // rest of the place repeating their last column and row.
                for (int y = 0; y < slot; ++y) {
                    const std::uint8_t* src = pixels + static_cast<std::size_t>(std::min(y, h - 1)) * w * 4;
                    std::uint8_t* dst = &place[static_cast<std::size_t>(y) * slot * 4];
                    std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
                    for (int x = w; x < slot; ++x) std::memcpy(dst + x * 4, src + (w - 1) * 4, 4);
                }
                PictureCompressor compressor(slot, slot, [&](const std::uint8_t* bytes, int, int blockRows) {
                    glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, b.texX - 1, b.texY - 1, slot, slot,
                                              COMPRESSED_RGBA_DXT5,
                                              static_cast<GLsizei>(slot / 4 * 16 * blockRows), bytes);
                });
                compressor.addRows(place.data(), slot);
            } else {
                glTexSubImage2D(GL_TEXTURE_2D, 0, b.texX - 1, b.texY - 1, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                                pixels);
            }
            Tile& tile = tiles[static_cast<std::size_t>(b.y / SPARSE_BLOCK) * cover.columns() + b.x / SPARSE_BLOCK];
            tile.id = packed;
            tile.w = b.w;
            tile.texX = b.texX;
            tile.texY = b.texY;
            tile.texW = texW;
            tile.texH = texH;
        });
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (!stream([&](const std::uint8_t* rows, int, int n) { assembler.addRows(rows, n); })) {
        glDeleteTextures(1, &packed);
        return false;
    }
    glDeleteTextures(1, &t.tiles.front().id);
    t.tiles = std::move(tiles);
    t.columns = cover.columns();
    t.rows = cover.rows();
    t.cropped = true;
    t.compressed = compress;
    t.packedW = texW;
    t.packedH = texH;
    return true;
}

FlxRenderer::Tile FlxRenderer::keptPart(const Texture& t, const Bounds& seen) {
    // Whole blocks of 4 around what shows, so that a texel of transparent
    // ground stays on every side that has one (nothing for a picture that
    // is all transparent). The whole picture when that saves too little.
    Tile kept;
    if (!seen.empty()) {
        kept.x = std::max(0, (seen.x0 - 1) / 4 * 4);
        kept.y = std::max(0, (seen.y0 - 1) / 4 * 4);
        kept.w = std::min(t.width, (seen.x1 + 1 + 3) / 4 * 4) - kept.x;
        kept.h = std::min(t.height, (seen.y1 + 1 + 3) / 4 * 4) - kept.y;
    }
    if (static_cast<long>(kept.w) * kept.h * 2 > static_cast<long>(t.width) * t.height)
        return Tile{0, 0, 0, t.width, t.height, false};
    return kept;
}

void FlxRenderer::cropTo(Texture& t, const Bounds& seen) {
    const Tile part = keptPart(t, seen);
    if (part.w == t.width && part.h == t.height) return;
    Tile& tile = t.tiles.front();
    const GLuint kept = newRgbaTexture(std::max(1, part.w), std::max(1, part.h));
    if (!kept) return;
    if (part.w > 0 && part.h > 0 && !copyTexels(tile.id, part.x, part.y, part.w, part.h, kept)) {
        glDeleteTextures(1, &kept);
        return;
    }
    glDeleteTextures(1, &tile.id);
    tile = part;
    tile.id = kept;
    t.cropped = true;
}

void FlxRenderer::makeMipmaps(Texture& t) {
    // Batched quads of this texture are drawn with the new filter too: the
    // same picture, only sampled better.
    t.mipmapped = true;
    ++mipmappedTextures_;
    glActiveTexture(GL_TEXTURE0);
    for (Tile& tile : t.tiles) {
        glBindTexture(GL_TEXTURE_2D, tile.id);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

}  // namespace flx
