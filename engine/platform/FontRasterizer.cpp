/*
 * Opens fonts through SDL_ttf, keeps them in a cache keyed by path and size, and turns lines of
 * text into RGBA bytes. open() starts SDL_ttf on first need, and the objects it returns are
 * shared, so a change to a font's state reaches every holder. render() therefore puts the outline
 * setting back before it returns.
 */
#include "platform/FontRasterizer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <utility>

#include "core/Trace.hpp"

namespace flx {

namespace {

bool ensureTtf() {
    // The static initialiser runs once, so a failed start is remembered and not tried again.
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        FLX_TRACE("SDL_ttf could not start: " << TTF_GetError());
        return false;
    }();
    return ok;
}

std::map<std::pair<std::string, int>, Ref<FontRasterizer>>& cache() {
    static std::map<std::pair<std::string, int>, Ref<FontRasterizer>> fonts;
    return fonts;
}

TTF_Font* ttf(void* p) {
    return static_cast<TTF_Font*>(p);
}

}  // namespace

FontRasterizer::FontRasterizer(std::string path, int size, void* font)
    : path_(std::move(path)), size_(size), font_(font) {}

FontRasterizer::~FontRasterizer() {
    // The cache is a static and may be destroyed after SDL_ttf has shut down; closing a font then
    // would be invalid.
    if (font_ && TTF_WasInit()) TTF_CloseFont(ttf(font_));
}

Ref<FontRasterizer> FontRasterizer::open(const std::string& path, int size) {
    // Clamped before the key is built, so sizes 0 and -3 share the entry for size 1.
    size = std::max(size, 1);
    auto key = std::make_pair(path, size);
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
    if (!ensureTtf()) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    // Failures are not cached: the next open() tries the file again.
    if (!font) {
        FLX_TRACE("cannot open font " << path << ": " << TTF_GetError());
        return nullptr;
    }
    auto r = Ref<FontRasterizer>::adopt(new FontRasterizer(path, size, font));
    cache()[key] = r;
    return r;
}

void FontRasterizer::clearCache() {
    cache().clear();
}

int FontRasterizer::lineHeight() const {
    return TTF_FontLineSkip(ttf(font_));
}
int FontRasterizer::height() const {
    return TTF_FontHeight(ttf(font_));
}
int FontRasterizer::ascent() const {
    return TTF_FontAscent(ttf(font_));
}

int FontRasterizer::measure(const std::string& utf8) const {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(ttf(font_), utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

RasterLine FontRasterizer::render(const std::string& utf8, FlxColor color, int outline) const {
    RasterLine line;
    if (utf8.empty()) return line;
    outline = std::max(outline, 0);
    TTF_Font* font = ttf(font_);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    // Drawn opaque; the colour's own alpha is applied per pixel further down.
    SDL_Color c{static_cast<Uint8>((color >> 16) & 0xFF), static_cast<Uint8>((color >> 8) & 0xFF),
                static_cast<Uint8>(color & 0xFF), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), c);
    // Restored ahead of the null check, so a failed render cannot leave the outline on the shared
    // font and alter later measurements.
    if (outline > 0) TTF_SetFontOutline(font, 0);
    if (!s) return line;
    SDL_Surface* conv = s;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        // The source surface is freed whether or not the conversion worked.
        SDL_FreeSurface(s);
        if (!conv) return line;
    }
    const unsigned alphaScale = (color >> 24) & 0xFF;
    line.width = conv->w;
    line.height = conv->h;
    line.rgba.resize(static_cast<std::size_t>(line.width) * line.height * 4);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        // Surface rows are pitch bytes apart, which may exceed width * 4; the output rows are
        // packed without padding.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) +
                                                          static_cast<std::size_t>(y) * conv->pitch);
        std::uint8_t* out = line.rgba.data() + static_cast<std::size_t>(y) * line.width * 4;
        for (int x = 0; x < conv->w; ++x) {
            Uint32 p = row[x];
            out[0] = static_cast<std::uint8_t>((p >> 16) & 0xFF);
            out[1] = static_cast<std::uint8_t>((p >> 8) & 0xFF);
            out[2] = static_cast<std::uint8_t>(p & 0xFF);
            // Coverage times colour alpha: 200 * 128 / 255 = 100. R, G and B are not multiplied,
            // which keeps the alpha straight.
            out[3] = static_cast<std::uint8_t>(((p >> 24) & 0xFF) * alphaScale / 255);
            out += 4;
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return line;
}

}  // namespace flx
