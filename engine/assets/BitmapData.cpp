#include "assets/BitmapData.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "assets/FileSystem.hpp"
#include "core/Trace.hpp"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

namespace flx {

namespace {

struct Span {
    int x0, y0, x1, y1;  // half-open
};

// Rounds a rectangle to whole pixels and clips it to w x h.
Span clip(const FlxRect& r, int w, int h) {
    auto toInt = [](double v) {
        if (!(v == v)) return 0;  // NaN
        v = std::floor(v + 0.5);
        return static_cast<int>(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
    };
    int x0 = toInt(r.x), y0 = toInt(r.y);
    int x1 = toInt(r.x + r.width), y1 = toInt(r.y + r.height);
    Span s{std::max(x0, 0), std::max(y0, 0), std::min(x1, w), std::min(y1, h)};
    if (s.x1 < s.x0) s.x1 = s.x0;
    if (s.y1 < s.y0) s.y1 = s.y0;
    return s;
}

void putColor(std::uint8_t* p, FlxColor c) {
    p[0] = std::uint8_t(c >> 16);
    p[1] = std::uint8_t(c >> 8);
    p[2] = std::uint8_t(c);
    p[3] = std::uint8_t(c >> 24);
}

// Straight-alpha "over": src over dst, both 4 bytes RGBA.
void blendOver(std::uint8_t* dst, const std::uint8_t* src) {
    unsigned sa = src[3];
    if (sa == 255) {
        std::memcpy(dst, src, 4);
        return;
    }
    if (sa == 0) return;
    unsigned da = dst[3];
    // out alpha in 0..255*255
    unsigned oa = sa * 255 + da * (255 - sa);
    if (oa == 0) {
        std::memset(dst, 0, 4);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        unsigned num = src[i] * sa * 255 + dst[i] * da * (255 - sa);
        dst[i] = std::uint8_t((num + oa / 2) / oa);
    }
    dst[3] = std::uint8_t((oa + 127) / 255);
}

}  // namespace

namespace {

// A w x h buffer filled with one colour; calloc hands out a transparent one
// whose pages the system only provides once written.
std::unique_ptr<std::uint8_t[], BitmapDataFree> filledBuffer(int w, int h, FlxColor fill) {
    const std::size_t n = std::size_t(w) * h * 4;
    std::unique_ptr<std::uint8_t[], BitmapDataFree> buf(
        static_cast<std::uint8_t*>(fill == 0 ? std::calloc(n, 1) : std::malloc(n)));
    if (!buf) throw std::bad_alloc();
    if (fill != 0) {
        std::uint8_t px[4];
        putColor(px, fill);
        for (std::size_t i = 0; i < n; i += 4) std::memcpy(&buf[i], px, 4);
    }
    return buf;
}

}  // namespace

// The pixels are made when first read: a cover of one colour that is never
// shown (a stage's black overlay at alpha 0) takes no memory.
BitmapData::BitmapData(int w, int h, FlxColor fill) : width(std::max(w, 1)), height(std::max(h, 1)) {
    origin_ = Origin::Fill;
    fill_ = fill;
}

Ref<BitmapData> BitmapData::create(int w, int h, FlxColor fill) {
    return make<BitmapData>(w, h, fill);
}

Ref<BitmapData> BitmapData::adopt(int w, int h, Buffer pixels) {
    auto bmp = make<BitmapData>();
    bmp->width = w;
    bmp->height = h;
    bmp->pixels_ = std::move(pixels);
    return bmp;
}

namespace {

// Decoded pixels, in the buffer they were decoded into: a large picture is
// never in memory twice while it loads. Debian's libstb allocates with
// malloc, which the buffer's free() matches.
struct Decoded {
    int w = 0, h = 0;
    std::unique_ptr<std::uint8_t[], BitmapDataFree> pixels;
};

void pngQuiet(png_structp, png_const_charp) {}
void pngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

struct PngMemory {
    const std::uint8_t* data;
    std::size_t size, at;
};

void pngReadMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* m = static_cast<PngMemory*>(png_get_io_ptr(png));
    if (n > m->size - m->at) png_error(png, "truncated");
    std::memcpy(out, m->data + m->at, n);
    m->at += n;
}

// Whatever the file holds, 8-bit RGBA rows, as stb_image gives them; the
// number of passes its rows are read in.
int pngToRgba8(png_structp png, png_infop info) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return passes;
}

// libpng inflates straight into the rows of the picture; stb_image would
// first inflate the whole file into a buffer as large as the picture.
// Nothing here may own memory across a longjmp: the pixels are malloc'd
// into `out`, which the caller frees when this fails.
bool readPng(png_structp png, png_infop info, int& w, int& h, std::uint8_t*& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const png_uint_32 pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
    if (pw == 0 || ph == 0 || pw > png_uint_32(BitmapData::MAX_SIZE) ||
        ph > png_uint_32(BitmapData::MAX_SIZE))
        return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    const int passes = pngToRgba8(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) return false;
    out = static_cast<std::uint8_t*>(std::malloc(std::size_t(w) * h * 4));
    if (!out) return false;
    // Row pointers in steps of the image's own rows, a band at a time, so no
    // second buffer of the picture's size is needed.
    png_bytep rows[64];
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; y += 64) {
            const int n = std::min(64, h - y);
            for (int i = 0; i < n; ++i) rows[i] = out + std::size_t(y + i) * w * 4;
            png_read_rows(png, rows, nullptr, static_cast<png_uint_32>(n));
        }
    return true;
}

std::optional<Decoded> decodePng(const std::uint8_t* data, std::size_t size) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    PngMemory memory{data, size, 0};
    int w = 0, h = 0;
    std::uint8_t* out = nullptr;
    bool ok = false;
    if (info) {
        png_set_read_fn(png, &memory, pngReadMemory);
        ok = readPng(png, info, w, h, out);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        std::free(out);
        return std::nullopt;
    }
    Decoded d;
    d.w = w;
    d.h = h;
    d.pixels.reset(out);
    return d;
}

std::optional<Decoded> decode(const std::uint8_t* data, std::size_t size, const std::string& source) {
    if (!data || size == 0 || size > std::size_t(INT_MAX)) return std::nullopt;
    int w = 0, h = 0, n = 0;
    // The header's size is checked before anything is allocated: a small file
    // can claim gigabytes of pixels.
    if (stbi_info_from_memory(data, int(size), &w, &h, &n) &&
        (w > BitmapData::MAX_SIZE || h > BitmapData::MAX_SIZE)) {
        FLX_TRACE("Image " << source << " is " << w << "x" << h << " pixels, more than "
                           << BitmapData::MAX_SIZE << " a side: refused");
        return std::nullopt;
    }
    if (auto png = decodePng(data, size)) return png;
    // Not a PNG, or one libpng refuses (a bad checksum stb_image overlooks).
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    if (!px) return std::nullopt;
    Decoded d;
    d.pixels.reset(px);
    if (w <= 0 || h <= 0) return std::nullopt;
    d.w = w;
    d.h = h;
    return d;
}

}  // namespace

Ref<BitmapData> BitmapData::fromFile(const std::string& path) {
    auto bytes = FileSystem::getBytes(path);
    if (!bytes) return nullptr;
    auto d = decode(bytes->data(), bytes->size(), path);
    if (!d) return nullptr;
    Ref<BitmapData> bmp = adopt(d->w, d->h, std::move(d->pixels));
    bmp->origin_ = Origin::File;
    bmp->file_ = path;
    bmp->decodes_ = 1;
    return bmp;
}

Ref<BitmapData> BitmapData::fromFileOnDemand(const std::string& path) {
    if (!FileSystem::isFile(path)) return nullptr;
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n) || w <= 0 || h <= 0) return nullptr;
    if (w > MAX_SIZE || h > MAX_SIZE) {
        FLX_TRACE("Image " << path << " is " << w << "x" << h << " pixels, more than " << MAX_SIZE
                           << " a side: refused");
        return nullptr;
    }
    auto bmp = make<BitmapData>();
    bmp->width = w;
    bmp->height = h;
    bmp->origin_ = Origin::File;
    bmp->file_ = path;
    return bmp;
}

Ref<BitmapData> BitmapData::fromPngBytes(const std::uint8_t* data, std::size_t size) {
    auto d = decode(data, size, "data");
    if (!d) return nullptr;
    return adopt(d->w, d->h, std::move(d->pixels));
}

Ref<BitmapData> BitmapData::fromRgba(int w, int h, std::vector<std::uint8_t> pixels) {
    if (w <= 0 || h <= 0 || pixels.size() != std::size_t(w) * h * 4) return nullptr;
    Buffer buf(static_cast<std::uint8_t*>(std::malloc(pixels.size())));
    if (!buf) throw std::bad_alloc();
    std::memcpy(buf.get(), pixels.data(), pixels.size());
    return adopt(w, h, std::move(buf));
}

Ref<BitmapData> BitmapData::clone() const {
    auto bmp = make<BitmapData>();
    bmp->width = width;
    bmp->height = height;
    bmp->origin_ = origin_;
    bmp->fill_ = fill_;
    bmp->file_ = file_;
    bmp->released_ = released_;
    // A copy of pixels that can be made again is made again when first read.
    if (pixels_ || origin_ == Origin::None) {
        const std::uint8_t* src = pixels().data();
        bmp->pixels_.reset(static_cast<std::uint8_t*>(std::malloc(byteCount())));
        if (!bmp->pixels_) throw std::bad_alloc();
        std::memcpy(bmp->pixels_.get(), src, byteCount());
    }
    return bmp;
}

void BitmapData::ensurePixels() const {
    if (pixels_) return;
    if (released_) ++reloads_;
    if (origin_ == Origin::File) {
        ++decodes_;
        if (auto bytes = FileSystem::getBytes(file_)) {
            auto d = decode(bytes->data(), bytes->size(), file_);
            if (d && d->w == width && d->h == height) {
                pixels_ = std::move(d->pixels);
                return;
            }
        }
        // The file is broken, or changed or went since it was first read: the
        // picture keeps its size and shows nothing rather than other pixels.
        FLX_TRACE("Image " << file_ << " cannot be read as " << width << "x" << height
                           << "; shown transparent");
        pixels_ = filledBuffer(width, height, 0);
        return;
    }
    pixels_ = filledBuffer(width, height, origin_ == Origin::Fill ? fill_ : 0);
}

namespace {

struct PngReader {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

// Each f rows of the file averaged into one row of rw pixels (each f x f
// block, cut short at the right and bottom edges, into one pixel), handed to
// the sink `band` reduced rows at a time. Nothing here may own memory across
// a longjmp: the buffers are the caller's, sized before the rows are read.
bool readReduced(PngReader& r, int width, int height, int f, int band, std::vector<std::uint8_t>& out,
                 std::vector<std::uint8_t>& row, std::vector<std::uint32_t>& sums, int rw,
                 const BitmapData::RowSink& sink) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    int pending = 0;
    for (int y0 = 0; y0 < height; y0 += f) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int y1 = std::min(height, y0 + f);
        for (int y = y0; y < y1; ++y) {
            png_read_row(r.png, row.data(), nullptr);
            const std::uint8_t* px = row.data();
            for (int rx = 0; rx < rw; ++rx) {
                std::uint32_t* sum = &sums[static_cast<std::size_t>(rx) * 4];
                for (int x = rx * f, xe = std::min(width, x + f); x < xe; ++x, px += 4)
                    sum[0] += px[0], sum[1] += px[1], sum[2] += px[2], sum[3] += px[3];
            }
        }
        std::uint8_t* dst = &out[static_cast<std::size_t>(pending) * rw * 4];
        for (int rx = 0; rx < rw; ++rx) {
            const auto n = static_cast<std::uint32_t>((std::min(width, rx * f + f) - rx * f) * (y1 - y0));
            for (int c = 0; c < 4; ++c)
                dst[rx * 4 + c] =
                    static_cast<std::uint8_t>((sums[static_cast<std::size_t>(rx) * 4 + c] + n / 2) / n);
        }
        if (++pending == band || y1 == height) {
            sink(out.data(), pending);
            pending = 0;
        }
    }
    return true;
}

}  // namespace

namespace {

// Opens a picture's file to read its rows in order as 8-bit RGBA: false
// unless it is a PNG of the size given, not interlaced.
bool openRows(PngReader& r, const std::string& file, int width, int height) {
    r.file = std::fopen(file.c_str(), "rb");
    if (!r.file) return false;
    std::uint8_t sig[8];
    if (std::fread(sig, 1, 8, r.file) != 8 || png_sig_cmp(sig, 0, 8) != 0) return false;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!r.png) return false;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return false;
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_set_sig_bytes(r.png, 8);
    png_read_info(r.png, r.info);
    if (static_cast<int>(png_get_image_width(r.png, r.info)) != width ||
        static_cast<int>(png_get_image_height(r.png, r.info)) != height ||
        png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE)
        return false;
    pngToRgba8(r.png, r.info);
    return png_get_rowbytes(r.png, r.info) == static_cast<std::size_t>(width) * 4;
}

// Hands the rows to the sink `band` at a time. Nothing here may own memory
// across a longjmp: the band's buffer is the caller's.
bool readBands(PngReader& r, int width, int height, int band, std::vector<std::uint8_t>& rows,
               const BitmapData::RowSink& sink) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    for (int y = 0; y < height; y += band) {
        const int n = std::min(band, height - y);
        for (int i = 0; i < n; ++i)
            png_read_row(r.png, &rows[static_cast<std::size_t>(i) * width * 4], nullptr);
        sink(rows.data(), n);
    }
    return true;
}

}  // namespace

bool BitmapData::reducedRowsFromFile(int f, int band, const RowSink& sink) const {
    if (pixels_ || origin_ != Origin::File || f < 2 || band < 1 || width <= 0 || height <= 0) return false;
    PngReader r;
    if (!openRows(r, file_, width, height)) return false;
    const int rw = (width + f - 1) / f, rh = (height + f - 1) / f;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rw) * 4 *
                                  static_cast<std::size_t>(std::min(band, rh)));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(rw) * 4);
    return readReduced(r, width, height, f, band, out, row, sums, rw, sink);
}

bool BitmapData::rowsFromFile(int band, const RowSink& sink) const {
    if (pixels_ || origin_ != Origin::File || band < 1 || width <= 0 || height <= 0) return false;
    PngReader r;
    if (!openRows(r, file_, width, height)) return false;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * 4 *
                                   static_cast<std::size_t>(std::min(band, height)));
    return readBands(r, width, height, band, rows, sink);
}

std::span<const std::uint8_t> BitmapData::pixels() const {
    if (width <= 0 || height <= 0) return {};
    ensurePixels();
    return {pixels_.get(), byteCount()};
}

std::span<std::uint8_t> BitmapData::mutablePixels() {
    if (width <= 0 || height <= 0) return {};
    ensurePixels();
    origin_ = Origin::None;
    return {pixels_.get(), byteCount()};
}

bool BitmapData::fillPixel(std::uint8_t rgba[4]) const noexcept {
    if (origin_ != Origin::Fill) return false;
    putColor(rgba, fill_);
    return true;
}

bool BitmapData::canReleasePixels() const noexcept {
    return pixels_ && !keepPixels && origin_ != Origin::None;
}

bool BitmapData::releasePixels() {
    if (!canReleasePixels()) return false;
    pixels_.reset();
    released_ = true;
    return true;
}

FlxColor BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = &pixels()[(std::size_t(y) * width + x) * 4];
    return (FlxColor(p[3]) << 24) | (FlxColor(p[0]) << 16) | (FlxColor(p[1]) << 8) | FlxColor(p[2]);
}

void BitmapData::setPixel32(int x, int y, FlxColor c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    putColor(&mutablePixels()[(std::size_t(y) * width + x) * 4], c);
    touch();
}

void BitmapData::fillRect(const FlxRect& rect, FlxColor c) {
    Span s = clip(rect, width, height);
    if (s.x0 == s.x1 || s.y0 == s.y1) return;
    std::uint8_t px[4];
    putColor(px, c);
    std::uint8_t* base = mutablePixels().data();
    for (int y = s.y0; y < s.y1; ++y) {
        std::uint8_t* row = base + (std::size_t(y) * width) * 4;
        for (int x = s.x0; x < s.x1; ++x) std::memcpy(row + x * 4, px, 4);
    }
    touch();
}

void BitmapData::copyPixels(const BitmapData& src, const FlxRect& srcRect, const FlxPoint& destPoint,
                            bool mergeAlpha) {
    Span s = clip(srcRect, src.width, src.height);
    // Shift the destination by however much of the source rect was clipped off.
    FlxRect r = srcRect;
    int dx = int(std::floor(destPoint.x + 0.5)) + (s.x0 - int(std::floor(r.x + 0.5)));
    int dy = int(std::floor(destPoint.y + 0.5)) + (s.y0 - int(std::floor(r.y + 0.5)));
    int w = s.x1 - s.x0, h = s.y1 - s.y0;
    // Clip against the destination.
    if (dx < 0) {
        s.x0 -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        s.y0 -= dy;
        h += dy;
        dy = 0;
    }
    w = std::min(w, width - dx);
    h = std::min(h, height - dy);
    if (w <= 0 || h <= 0) return;

    std::uint8_t* dst = mutablePixels().data();
    std::vector<std::uint8_t> tmp;
    const std::uint8_t* base = &src == this ? dst : src.pixels().data();
    int srcStride = src.width;
    int ox = s.x0, oy = s.y0;
    if (&src == this) {
        tmp.resize(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&tmp[std::size_t(y) * w * 4], &dst[(std::size_t(s.y0 + y) * width + s.x0) * 4],
                        std::size_t(w) * 4);
        base = tmp.data();
        srcStride = w;
        ox = oy = 0;
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* sp = base + (std::size_t(oy + y) * srcStride + ox) * 4;
        std::uint8_t* dp = dst + (std::size_t(dy + y) * width + dx) * 4;
        if (!mergeAlpha) {
            std::memcpy(dp, sp, std::size_t(w) * 4);
        } else {
            for (int x = 0; x < w; ++x) blendOver(dp + x * 4, sp + x * 4);
        }
    }
    touch();
}

std::vector<std::uint8_t> BitmapData::encodePng() const {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0) return out;
    const std::uint8_t* px = pixels().data();
    auto append = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* b = static_cast<const std::uint8_t*>(data);
        v->insert(v->end(), b, b + size);
    };
    if (!stbi_write_png_to_func(append, &out, width, height, 4, px, width * 4)) out.clear();
    return out;
}

bool BitmapData::savePng(const std::string& path) const {
    auto png = encodePng();
    if (png.empty()) return false;
    return FileSystem::saveBytes(path, png);
}

}  // namespace flx
