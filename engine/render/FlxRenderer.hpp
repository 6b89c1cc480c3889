#pragma once
// The batched quad renderer (OpenGL 3.3 core).
//
// Everything arrives as quads in game pixels; the display module does the
// camera maths on the CPU. Consecutive quads that share texture, shader, blend
// mode and clip rectangle go out as one draw call. The game area is mapped to
// the letterboxed viewport given to beginFrame.
//
// A frame:
//     r.beginFrame(winW, winH, viewport, gameW, gameH);  // clears the window to black
//     r.setClip(&rect); r.drawQuad(...); r.fillRect(...); r.setClip(nullptr); ...
//     r.endFrame();                                      // flushes; drawCalls() is now this frame's
//     auto px = r.readPixels(w, h);                      // optional, top-down RGBA of the window
//
// Textures are uploaded from CPU pixels on first draw and again whenever the
// source's version changes; they are kept per key until releaseTexture(key).
// A smooth texture drawn at less than half its size gets mipmaps (once), so
// sampling it reads a level near the size it is shown at.
// Images wider or taller than the GPU's limit are stored as tiles and their
// quads split along the tile edges.
//
// With pages on, small pictures (at most PAGE_PICTURE_MAX squared pixels: ratings, digits,
// icons, bars, lines of text, the fill colour) drawn with the default shader share texture pages:
// each is copied once into a free place on a page with its edge pixels
// repeated around it, so filtering reads what clamping would, and quads of
// different small pictures batch into one draw call. A picture that changes
// size, or is drawn with a shader of its own, gets a texture of its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/FlxPoint.hpp"
#include "core/Object.hpp"
#include "render/FlxShader.hpp"

namespace flx {

// One corner of a quad. x, y in game pixels; u, v in 0..1 across the whole
// image; r, g, b multiply the texel, a is the alpha (straight, 0..1).
// A quad's corners go top-left, top-right, bottom-right, bottom-left (as the
// image would be drawn unrotated); any order that keeps them a convex outline works.
struct RenderVertex {
    float x, y, u, v, r, g, b, a;
};

struct TexturePage;
class BlockCoverage;

// Pixels handed over only when a texture is uploaded, so an image whose CPU
// copy was released after its upload is not made again for every draw.
class TexturePixels {
public:
    virtual ~TexturePixels() = default;
    // Top-down RGBA of the source's size; null: nothing to upload.
    virtual const std::uint8_t* pixelsForUpload() = 0;
    // The texture holds the pixels now: the CPU copy may go.
    virtual void uploaded() {}
    // The pixels' rows, top-down, `band` at a time (fewer in the last),
    // made without ever holding the whole picture where the source can;
    // false: the renderer asks pixelsForUpload() (and the sink's rows, if
    // any, are to be thrown away).
    using RowSink = std::function<void(const std::uint8_t* rows, int count)>;
    virtual bool rowsForUpload(int, const RowSink&) { return false; }
    // The same with each f x f block averaged into one pixel (the size
    // divided by f and rounded up), for a reduced copy; false as above, and
    // the renderer reduces pixelsForUpload() itself.
    virtual bool reducedRowsForUpload(int, int, const RowSink&) { return false; }
    // Read from a file: the renderer may hold it at about the size it is
    // shown at, as long as it does not change.
    virtual bool fromFile() { return false; }
    // One colour throughout (known without reading every pixel): true, and
    // its pixel in `rgba`.
    virtual bool uniformPixel(std::uint8_t[4]) { return false; }
};

// CPU pixels of an image: top-down rows of R, G, B, A bytes, straight alpha.
// `key` identifies the image (its owner's address); bump `version` on change.
// Either `rgba` points at the pixels, or `lazy` hands them over on upload.
struct TextureSource {
    const void* key;
    std::uint64_t version;
    int width, height;
    const std::uint8_t* rgba;
    bool smooth = true;  // linear filtering (false: nearest, for pixel art)
    TexturePixels* lazy = nullptr;
};

enum class BlendMode { Normal, Add, Multiply, Screen };

class FlxRenderer {
public:
    FlxRenderer();
    virtual ~FlxRenderer();
    FlxRenderer(const FlxRenderer&) = delete;
    FlxRenderer& operator=(const FlxRenderer&) = delete;

    // A GL 3.3 core context must be current. False (and a trace) if the GL
    // objects cannot be made.
    bool init();
    bool initialized() const { return gl_ != nullptr; }
    // Frees every GL object (textures, buffers, programs made here); the
    // context must still be current. The destructor does it too.
    void shutdown();

    // viewport: the game area inside the window, in window pixels from the top-left.
    virtual void beginFrame(int windowW, int windowH, FlxRect viewport, int gameW, int gameH);
    // Clip to a rectangle in game pixels; null = no clip.
    virtual void setClip(const FlxRect* gameRect);
    // v[4] as described at RenderVertex. shader null = the default program.
    virtual void drawQuad(const TextureSource& tex, FlxShader* shader, BlendMode blend,
                          const RenderVertex v[4]);
    // A solid rectangle in game pixels (colour 0xAARRGGBB), normal blending.
    virtual void fillRect(const FlxRect& gameRect, FlxColor color);
    // Sends whatever is batched.
    void flush();
    virtual void endFrame();

    int drawCalls() const { return lastDrawCalls_; }  // of the last finished frame
    // Top-down RGBA of the whole window as it is now (call after endFrame).
    std::vector<std::uint8_t> readPixels(int& w, int& h);
    void releaseTexture(const void* key);

    int maxTextureSize() const { return maxTextureSize_; }
    // Lowers the tile size below the GPU's limit (tests); 0 restores the limit.
    // Textures already uploaded keep their tiles until released or changed.
    void setMaxTextureSizeForTesting(int size);
    // Texture uploads since init (first uploads and re-uploads).
    int textureUploads() const { return uploads_; }
    // Textures that were given mipmaps since init.
    int mipmappedTextures() const { return mipmappedTextures_; }

    // A page's side at its largest, and when it is made.
    static constexpr int PAGE_SIZE = 2048;
    static constexpr int PAGE_FIRST_SIZE = 512;
    // Frames after some of a page's pictures go (and others stay) until it
    // is packed anew to what those on it then take.
    static constexpr int PAGE_TRIM_FRAMES = 120;
    static constexpr int PAGE_PICTURE_MAX = 512;
    // Shared pages on or off (tests and benchmarks compare): every texture
    // is let go and uploaded again at its next draw.
    void setTexturePages(bool on);
    // Pages holding at least one picture now.
    int texturePages() const;
    // The pictures placed on pages from now on go on pages of this group
    // (null at first; only compared, never followed): the game draws each
    // camera's quads as the camera's group, so a camera's small pictures
    // share pages of their own and a frame binds each page in one run, not
    // once in the world and again in the HUD drawn over it; and a new
    // state's cameras put its pictures on new pages, not on those the last
    // state's pictures still hold. A picture keeps its page when another
    // group draws it; fills use a white texel of the group's page.
    void setPageGroup(const void* group) { pageGroup_ = group; }
    // Frames in a row a page picture is alone in its page's batch before
    // another batch of that page (a stage's lone light between large
    // pictures, the page bound again for the ratings in front) until it
    // gets a texture of its own.
    static constexpr int LONE_FRAMES = 2;
    // Of the last finished frame: GL textures and shader programs its draw
    // calls used, each counted once.
    int frameTextures() const { return lastFrameTextures_; }
    int framePrograms() const { return lastFramePrograms_; }
    // What the textures and pages held now take, mipmaps counted (a third
    // more): on a software driver this is the process's own memory.
    std::size_t textureBytes() const;
    // Large smooth sheets of frames from files (a picture whose first quad
    // shows a quarter of it or less) and the largest smooth pictures from
    // files (COMPRESS_LARGE_PIXELS) are block-compressed on upload where the
    // GPU can sample that (on by default there). Tests that compare exact
    // pixels turn it off; textures already uploaded keep their form.
    void setTextureCompression(bool on) { compressionOn_ = on && compressionAvailable_; }
    bool textureCompression() const { return compressionOn_; }
    // Smallest picture (in pixels) worth compressing.
    static constexpr long COMPRESS_MIN_PIXELS = 512L * 512L;
    // Pictures this large (8 MiB exact, a stage's wall) are compressed
    // whatever they show.
    static constexpr long COMPRESS_LARGE_PIXELS = 2L << 20;
    // Rows of a picture uploaded (or compressed) as its file is read, at a time.
    static constexpr int STREAM_ROWS = 64;
    // A large picture drawn with the default shader whose blocks of this
    // size that show take no more than three quarters of it is held as
    // those blocks alone, packed into one texture (compressed where
    // compression is on: only the blocks are ever sampled).
    static constexpr int SPARSE_BLOCK = 64;
    static constexpr long SPARSE_MIN_PIXELS = 512L * 512L;
    // Compressed sheets of frames from files (notes, hit splashes, a
    // crowd) of at most PAGE_SIZE a side share compressed pages as small
    // pictures share pages, by group, on pages up to this size a side (where
    // the GPU can copy compressed blocks): the receptors, the splashes over
    // them and the notes over those are one draw call. A sheet on a page
    // keeps the size it was first held at.
    static constexpr int SHEET_PAGE_SIZE = 4096;
    // Sheets go on compressed pages: pages are on and the GPU can.
    bool sheetPages() const { return sheetPagesAvailable_ && pagesOn_; }

private:
    struct Gl;
    struct Texture;
    struct Tile;

    // Null when the source has no pixels to upload. onPage: the quad would be
    // drawn with the default shader, so the picture may go on a page.
    // shrink: how many of its pixels a window pixel covers where the quad
    // shows it (2 or more: less than half its size; mipmaps, or for a large
    // picture a reduced copy). shown: the share of the picture the quad shows.
    Texture* texture(const TextureSource& src, bool onPage, float shrink, float shown, bool magnified);
    bool upload(Texture& t, const TextureSource& src);
    struct Bounds;
    static Tile keptPart(const Texture& t, const Bounds& seen);
    void cropTo(Texture& t, const Bounds& seen);
    // Counts what it deletes towards the next settle().
    void deleteTiles(std::vector<Tile>& tiles);
    // Its storage goes, its record stays and draws nothing until uploaded again.
    void emptyTexture(Texture& t);
    void settle();
    // Clears the whole window (letterbox included) and sets the game's viewport.
    void clearWindow();
    // Rows of the picture, top-down, to `each` (rows, first row, count).
    using RowStream = std::function<bool(const std::function<void(const std::uint8_t*, int, int)>& each)>;
    // compress: the packed blocks block-compressed.
    bool uploadSparse(Texture& t, const BlockCoverage& cover, bool compress, const RowStream& stream);
    bool uploadToPage(Texture& t, const std::uint8_t* pixels);
    // A w x h sheet, its rows from `rows` (false: they could not be had),
    // compressed onto its place on a compressed page with its edges repeated
    // SHEET_BORDER texels around it.
    using RowSource = std::function<bool(const TexturePixels::RowSink&)>;
    bool uploadToSheetPage(Texture& t, int w, int h, const RowSource& rows);
    bool placeOnSheetPage(Texture& t, int w, int h);
    bool placeOnPage(Texture& t);
    // Takes the w x h place (its picture `border` texels in) on a page made
    // large enough.
    void putOnPage(Texture& t, TexturePage& page, int w, int h, int border);
    // Makes the page's texture, with the white texel its fills sample.
    bool makePage(TexturePage& page, int pageW, int pageH);
    void leavePage(Texture& t);
    // The pictures on the page now, tallest first, packed anew on the least
    // page that takes them, copied over on the GPU; false (the page as it
    // was) when that is no smaller or cannot be done. Nothing may be batched.
    bool repackPage(std::size_t index);
    // Before its texture changes: quads of it already batched are sent, so
    // they still see the old pixels (the batch need not end otherwise).
    void sendQuadsOf(const Texture& t);
    void makeMipmaps(Texture& t);
    void pushQuad(unsigned glTexture, int tileW, int tileH, bool smooth, bool mipmapped, FlxShader* shader,
                  BlendMode blend, const RenderVertex v[4]);
    // mark: NEAREST_MARK for pixel art drawn with the default shader, else 0.
    void drawTiled(Texture& t, bool smooth, float mark, FlxShader* shader, BlendMode blend,
                   const RenderVertex v[4]);
    FlxShader* usable(FlxShader* shader);
    void applyClip();

    std::unique_ptr<Gl> gl_;
    std::unordered_map<const void*, std::unique_ptr<Texture>> textures_;
    std::vector<std::unique_ptr<TexturePage>> pages_;
    bool pagesOn_ = true;
    const void* pageGroup_ = nullptr;
    // This frame's draw calls in order, and the last frame's: texture, and
    // its one page picture (or null).
    struct Run {
        unsigned texture;
        const void* picture;
    };
    std::vector<Run> frameRuns_, lastFrameRuns_;
    // Whether a draw call of this frame so far bound the texture.
    bool boundThisFrame(unsigned texture) const;
    void letLonePicturesGo();
    std::vector<const void*> frameProgramIds_;
    int lastFrameTextures_ = 0, lastFramePrograms_ = 0;
    std::vector<RenderVertex> vertices_;  // the pending batch
    std::uint64_t batchSerial_ = 1;       // counts the batches sent (or dropped)
    Ref<FlxShader> defaultShader_;

    // pending batch state
    unsigned batchTexture_ = 0;
    // The one page picture the batch holds, or null (several, a fill, or
    // not a page): a picture alone in a page's batch that the same page's
    // next batch in the frame would have taken binds the page once more.
    const void* batchPicture_ = nullptr;
    int batchTexW_ = 1, batchTexH_ = 1;
    bool batchSmooth_ = true;
    bool batchMipmapped_ = false;
    Ref<FlxShader> batchShader_;
    BlendMode batchBlend_ = BlendMode::Normal;

    bool clipOn_ = false;
    bool frameDrawn_ = false;  // something drawn (or cleared) since beginFrame
    FlxRect clip_;
    int windowW_ = 0, windowH_ = 0, gameW_ = 1, gameH_ = 1;
    FlxRect viewport_;

    int lastDrawCalls_ = 0;
    int gpuMaxTextureSize_ = 0, maxTextureSize_ = 0;
    int uploads_ = 0;
    unsigned long frames_ = 0;  // frames ended
    // Pixels uploaded this frame; past the threshold, freed memory goes back at its end.
    std::size_t frameUploadBytes_ = 0;
    static constexpr std::size_t TRIM_AFTER_UPLOAD_BYTES = std::size_t(4) << 20;
    // A texture at least this large makes the driver run what it has queued.
    static constexpr long FINISH_AFTER_UPLOAD_BYTES = 1L << 20;
    // How long the end of a frame waits for the one before to be drawn (a
    // driver that never signals does not hang the game).
    static constexpr std::uint64_t FRAME_WAIT_NS = 1'000'000'000;
    std::vector<const void*> finerNext_;  // textures to be made finer after this frame
    // Texels deleted since the last settle(); from this many on, the next
    // frame settles before it draws.
    std::size_t retiredPixels_ = 0;
    static constexpr std::size_t SETTLE_PIXELS = std::size_t(1) << 20;
    int mipmappedTextures_ = 0;
    bool compressionAvailable_ = false, compressionOn_ = false;
    bool sheetPagesAvailable_ = false;  // compression, and a copy of compressed blocks
    // A white texel for fills where the group has no page.
    unsigned whiteTexture_ = 0;
};

}  // namespace flx
