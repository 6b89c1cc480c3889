#pragma once
// The renderer's own records of what it holds on the GPU, and the making of
// its textures, shared by its drawing (FlxRenderer.cpp), its uploads
// (TextureUpload.cpp) and its pages (TexturePage.cpp).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "render/FlxRenderer.hpp"

namespace flx {

// Edge pixels repeated around a picture on a page: bilinear filtering at the
// picture's edge reads one texel beyond it.
constexpr int PAGE_BORDER = 1;
// The same around a sheet on a compressed page, whose place is then
// rounded up to whole 4 x 4 blocks: no block holds texels of two places.
constexpr int SHEET_BORDER = 1;
// A side of the place a sheet with a side this long takes on a compressed page.
constexpr int sheetPlaceSide(int side) {
    return (side + 2 * SHEET_BORDER + 3) / 4 * 4;
}

// From the S3TC extension (not in the core header).
constexpr GLenum COMPRESSED_RGB_DXT1 = 0x83F0;
constexpr GLenum COMPRESSED_RGBA_DXT5 = 0x83F3;

struct FlxRenderer::Tile {
    GLuint id = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the tile's pixels within the image
    bool opaque = false;             // compressed without alpha
    // Where those pixels start in its texture, and the texture's size, for
    // tiles that share one (0 x 0: the texture is the tile's own).
    int texX = 0, texY = 0, texW = 0, texH = 0;
};

// Tiles' textures, each once (tiles of a sparse picture share one).
inline void FlxRenderer::deleteTiles(std::vector<Tile>& tiles) {
    GLuint last = 0;
    for (Tile& tile : tiles) {
        if (tile.id && tile.id != last) {
            glDeleteTextures(1, &tile.id);
            retiredPixels_ += tile.texW ? static_cast<std::size_t>(tile.texW) * tile.texH
                                        : static_cast<std::size_t>(tile.w) * tile.h;
        }
        if (tile.id) last = tile.id;
    }
    tiles.clear();
}

struct FlxRenderer::Texture {
    std::uint64_t version = 0;
    // Block-compressed (its tiles; opaque: without alpha). A picture that
    // changed after its first upload is not compressed again.
    bool compressed = false, compressible = true;
    // Sharp (unfiltered) art drawn enlarged, pixel art: each texel is seen,
    // so it is never compressed.
    bool exact = false;
    int width = 0, height = 0, tileSize = 0;
    int columns = 0, rows = 0;
    bool mipmapped = false;   // drawn at less than half its size once: keeps mipmaps from then on
    std::vector<Tile> tiles;  // row-major, columns x rows; empty while it lives on a page only
    // On a shared page: its index, and where its pixels start (inside their
    // border of repeated edge pixels).
    int page = -1;
    int pageX = 0, pageY = 0;
    bool pageable = true;     // cleared for good once it changed size or had a shader of its own
    // A sheet of frames from a file drawn with the default shader: once
    // compressed, it goes on a compressed page (see SHEET_PAGE_SIZE).
    bool sheet = false;
    std::uint64_t batch = 0;  // the batch its last quad went into
    // The picture's own size; width and height above are the texture's,
    // smaller by `reduction` (in each direction) for a reduced copy: whole
    // steps average blocks of pixels, other factors the area each covers.
    int sourceWidth = 0, sourceHeight = 0;
    float reduction = 1;
    // Shown larger than its reduced copy holds: the reduction of the finer
    // copy made after this frame (0: none wanted). remake: its texture went
    // at a frame's end and is made again when next drawn.
    float finer = 0;
    bool remake = false;
    // Drawn with the default shader so far, so it may keep only the part
    // that is not transparent; cropped: its one tile holds that part only.
    bool croppable = false, cropped = false;
    // One colour throughout (a filled rectangle), drawn with the default
    // shader: held as that one pixel, which every coordinate reads.
    bool uniform = false;
    // On a page: the last frame it was alone in a batch of the page before
    // another one, and how many frames in a row.
    unsigned long loneFrame = ~0ul;
    int loneFrames = 0;
    // Sparse (cropped to the blocks that show, packed into one texture of
    // this size); 0 x 0 otherwise.
    int packedW = 0, packedH = 0;
};

inline void FlxRenderer::emptyTexture(Texture& t) {
    deleteTiles(t.tiles);
    t.rows = t.columns = 0;
    t.cropped = false;
    t.packedW = t.packedH = 0;
}

// The rows and columns that hold a pixel that is not transparent.
struct FlxRenderer::Bounds {
    int x0 = std::numeric_limits<int>::max(), y0 = std::numeric_limits<int>::max(), x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void add(const std::uint8_t* rows, int width, int y, int n) {
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* row = rows + static_cast<std::size_t>(i) * width * 4;
            int first = 0, last = width - 1;
            while (first < width && row[first * 4 + 3] == 0) ++first;
            if (first == width) continue;
            while (row[last * 4 + 3] == 0) --last;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y + i);
            y1 = y + i + 1;
        }
    }
};

inline void setFilter(bool smooth, bool mipmapped = false) {
    GLint f = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth && mipmapped ? GL_LINEAR_MIPMAP_LINEAR : f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

// A new texture, bound to unit 0, clamped at its edges and filtered, with no
// storage yet (the caller gives it, plain or compressed); 0 when GL gives
// none. The filter comes before the storage: a texture whose filter reads
// mipmaps (GL's default) when it is first given pixels is made with room for
// them all, a third more.
GLuint newTexture(bool smooth = true, bool mipmapped = false);
// An empty RGBA texture, linear and clamped at its edges; 0 when GL gives none.
GLuint newRgbaTexture(int width, int height);
// The w x h texels at (x, y) of one texture, to (toX, toY) of another.
struct TexelCopy {
    int x = 0, y = 0, w = 0, h = 0, toX = 0, toY = 0;
};
// Copies texels of texture `from` to texture `to`, on the GPU; false when
// `from` cannot be read.
bool copyTexels(GLuint from, GLuint to, const std::vector<TexelCopy>& copies);
// The w x h texels at (x, y) to the corner of `to`.
inline bool copyTexels(GLuint from, int x, int y, int w, int h, GLuint to) {
    return copyTexels(from, to, {{x, y, w, h, 0, 0}});
}

}  // namespace flx
