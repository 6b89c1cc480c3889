#pragma once
// TrueType/OpenType text through SDL2_ttf: opens a font file at a pixel size,
// measures and renders single lines of UTF-8 to straight-alpha RGBA.
//
// Fonts are shared: open() hands back the same object for the same path and
// size. Nothing here needs a window; only the main thread uses it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/FlxPoint.hpp"
#include "core/Object.hpp"

namespace flx {

// One rendered line: top-down rows of R, G, B, A bytes, straight alpha.
struct RasterLine {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class FontRasterizer : public Object {
public:
    ~FontRasterizer() override;

    // Null (and a trace) when the file cannot be opened as a font. size is in
    // pixels (the em size) and is clamped to at least 1.
    static Ref<FontRasterizer> open(const std::string& path, int size);
    // Forgets the shared fonts (each closes when its last holder lets go).
    static void clearCache();

    const std::string& path() const { return path_; }
    int size() const { return size_; }
    int lineHeight() const;  // distance between baselines of consecutive lines
    int height() const;      // ascent + descent of one line
    int ascent() const;

    // Advance width of a line in pixels (0 for empty text).
    int measure(const std::string& utf8) const;
    // The line in colour (0xAARRGGBB; its alpha scales the coverage). With
    // outline > 0 every glyph is grown by that many pixels on each side: the
    // image is 2 * outline larger and sits outline pixels up and left of the
    // plain rendering. Empty text gives an empty line (width 0).
    RasterLine render(const std::string& utf8, FlxColor color, int outline = 0) const;

private:
    FontRasterizer(std::string path, int size, void* font);

    std::string path_;
    int size_ = 0;
    void* font_ = nullptr;  // TTF_Font
};

}  // namespace flx
