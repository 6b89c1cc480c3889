#pragma once
// A CPU-side image: the pixels every texture is uploaded from.
//
// Pixels are top-down rows of 4 bytes R,G,B,A with straight (not premultiplied)
// alpha. Whoever changes rgba directly must call touch() so the renderer sees a
// new version and re-uploads; the methods here do it themselves.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/FlxPoint.hpp"
#include "core/Object.hpp"

namespace flx {

class BitmapData : public Object {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    std::uint64_t version = 1;       // bumped on every change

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
    static Ref<BitmapData> fromPngBytes(const std::uint8_t* data, std::size_t size);
    static Ref<BitmapData> fromPngBytes(const std::vector<std::uint8_t>& bytes) {
        return fromPngBytes(bytes.data(), bytes.size());
    }
    // Takes over raw top-down RGBA pixels (size must be w*h*4, else null).
    static Ref<BitmapData> fromRgba(int w, int h, std::vector<std::uint8_t> pixels);

    Ref<BitmapData> clone() const;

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

    // Marks the pixels changed after direct writes to rgba.
    void touch() noexcept { ++version; }

    // PNG encoding (screenshots). Empty vector / false on failure.
    std::vector<std::uint8_t> encodePng() const;
    bool savePng(const std::string& path) const;

    bool sameSize(const BitmapData& o) const { return width == o.width && height == o.height; }
};

}  // namespace flx
