#pragma once
// A CPU-side image: the pixels every texture is uploaded from.
//
// Pixels are top-down rows of 4 bytes R,G,B,A with straight (not premultiplied)
// alpha. Whoever writes through mutablePixels() must call touch() so the
// renderer sees a new version and re-uploads; the methods here do it themselves.
//
// A picture that can be made again (decoded from a file, or filled with one
// colour, and not changed since) may drop its CPU copy once the renderer holds
// it (releasePixels); pixels() then makes it again on demand, so readers never
// see the difference. Writing through mutablePixels() ties the pixels to the
// CPU for good: nothing else could make them again.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/FlxPoint.hpp"
#include "core/Object.hpp"

namespace flx {

// Pixel buffers come from malloc (ours and stb_image's).
struct BitmapDataFree {
    void operator()(std::uint8_t* p) const noexcept { std::free(p); }
};

class BitmapData : public Object {
public:
    int width = 0;
    int height = 0;
    std::uint64_t version = 1;  // bumped on every change
    // Something reads these pixels back every frame: never release them.
    bool keepPixels = false;

    // The largest side an image file may have: what every GL 3.3 driver we
    // target can hold in one texture, and far more than the screen shows.
    static constexpr int MAX_SIZE = 8192;

    BitmapData() = default;
    BitmapData(int w, int h, FlxColor fill = FlxColors::TRANSPARENT);

    // A w x h image filled with one colour (0xAARRGGBB). Sizes below 1 are
    // clamped to 1 so a texture always has a pixel.
    static Ref<BitmapData> create(int w, int h, FlxColor fill = FlxColors::TRANSPARENT);
    // Decodes a PNG (or any format stb_image reads) to RGBA; null on failure.
    static Ref<BitmapData> fromFile(const std::string& path);
    // Reads only the file's header now (null when it names no image) and
    // decodes the pixels when they are first asked for, so a picture that is
    // never shown is never decoded. A file whose pixels then fail to decode
    // shows transparent (with a trace).
    static Ref<BitmapData> fromFileOnDemand(const std::string& path);
    static Ref<BitmapData> fromPngBytes(const std::uint8_t* data, std::size_t size);
    static Ref<BitmapData> fromPngBytes(const std::vector<std::uint8_t>& bytes) {
        return fromPngBytes(bytes.data(), bytes.size());
    }
    // Takes over raw top-down RGBA pixels (size must be w*h*4, else null).
    static Ref<BitmapData> fromRgba(int w, int h, std::vector<std::uint8_t> pixels);

    Ref<BitmapData> clone() const;

    // width * height * 4 bytes, made again first if they were released.
    std::span<const std::uint8_t> pixels() const;
    // For writing: call touch() after. From now on the pixels stay on the CPU.
    std::span<std::uint8_t> mutablePixels();
    // Whether the CPU copy is in memory now.
    bool hasPixels() const noexcept { return pixels_ != nullptr; }
    // Whether releasePixels() would free anything it can make again.
    bool canReleasePixels() const noexcept;
    // Frees the CPU copy when it can be made again; true when it did.
    bool releasePixels();
    // Filled with one colour when made and never changed since: true, and
    // that colour's pixel (R, G, B, A) in `rgba`.
    bool fillPixel(std::uint8_t rgba[4]) const noexcept;
    // Read from a file (and maybe changed since), not made at run time.
    bool hasFile() const noexcept { return !file_.empty(); }
    // The picture's rows, top-down, `band` at a time (fewer in the last),
    // read straight from its PNG file when the pixels are not in memory, so
    // the whole picture never is. False when that cannot be done (not a PNG,
    // interlaced) or when the file breaks part-way (the sink may then have
    // had rows): the caller reads pixels() instead.
    using RowSink = std::function<void(const std::uint8_t* rows, int count)>;
    bool rowsFromFile(int band, const RowSink& sink) const;
    // The same rows with each f x f block (cut short at the right and bottom
    // edges) averaged into one pixel, (width / f) x (height / f) rounded up,
    // for a texture that shows the picture far smaller: a picture of 160 MB
    // is never in memory whole, even reduced.
    bool reducedRowsFromFile(int f, int band, const RowSink& sink) const;
    // How many times released pixels were made again (tests, benchmarks).
    int reloads() const noexcept { return reloads_; }
    // How many times the pixels were decoded from the file (tests, benchmarks).
    int decodes() const noexcept { return decodes_; }

    // Out-of-range reads give 0 (transparent black); out-of-range writes do
    // nothing.
    FlxColor getPixel32(int x, int y) const;
    void setPixel32(int x, int y, FlxColor c);
    // Fills the rectangle (clipped to the image) with c, replacing what was there.
    void fillRect(const FlxRect& rect, FlxColor c);
    // Copies srcRect of src to destPoint (both clipped). With mergeAlpha the
    // source is blended over the destination ("over" compositing), otherwise it
    // replaces it. src may be this image (the copy goes through a buffer).
    void copyPixels(const BitmapData& src, const FlxRect& srcRect, const FlxPoint& destPoint,
                    bool mergeAlpha = false);

    // Marks the pixels changed after writes through mutablePixels().
    void touch() noexcept {
        ++version;
        origin_ = Origin::None;
    }

    // PNG encoding (screenshots). Empty vector / false on failure.
    std::vector<std::uint8_t> encodePng() const;
    bool savePng(const std::string& path) const;

    bool sameSize(const BitmapData& o) const { return width == o.width && height == o.height; }

private:
    // Where the pixels can be made again from.
    enum class Origin : std::uint8_t { None, File, Fill };
    using Buffer = std::unique_ptr<std::uint8_t[], BitmapDataFree>;

    static Ref<BitmapData> adopt(int w, int h, Buffer pixels);
    std::size_t byteCount() const noexcept { return std::size_t(width) * height * 4; }
    void ensurePixels() const;

    mutable Buffer pixels_;
    Origin origin_ = Origin::None;
    FlxColor fill_ = 0;
    std::string file_;
    mutable int reloads_ = 0;
    mutable int decodes_ = 0;
    bool released_ = false;
};

}  // namespace flx
