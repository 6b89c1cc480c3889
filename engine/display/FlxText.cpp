/*
 * Lays text out into lines, paints them into a bitmap and shows that bitmap as the sprite's frame.
 * The work has two stages: layout() splits, wraps and measures at once, so sizes are current right
 * after a setter, while regenGraphic() paints only when the sprite is drawn. Setters that affect
 * measurements call layout(); those that affect only looks set rasterDirty_. The tint is a plain
 * field with no setter, so regenGraphic() compares it with the colour last painted. Both stages
 * get their font from openFont() and must cope with having none.
 */
#include "display/FlxText.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"

namespace flx {

namespace {

// Empty margin in pixels on every side of the text. Sizes count it twice, and a border reaching
// further than this can be clipped at the bitmap's edge.
constexpr int GUTTER = 2;

// A static inside the function is built on first use, so fonts can be registered even during
// another file's static initialisation.
std::map<std::string, std::string>& fontNames() {
    static std::map<std::string, std::string> names;
    return names;
}
std::string& defaultFontPath() {
    static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

std::string lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits UTF-8 text into code points (kept as byte strings).
std::vector<std::string> codePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xE2 >> 4 is 14, so three bytes. A stray continuation
        // byte counts as one, so the loop moves on even through malformed text, and substr
        // shortens a sequence cut off at the end.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Greedy word wrap of one paragraph; words longer than the width are cut
// between characters.
std::vector<std::string> wrapParagraph(const std::string& para, int maxWidth, const FontRasterizer& font) {
    // A maxWidth of 0 or less turns wrapping off. An empty paragraph still yields one empty line,
    // which is what keeps blank lines in the text.
    if (maxWidth <= 0 || font.measure(para) <= maxWidth) return {para};
    std::vector<std::string> out;
    std::string current;
    // Overwrites `current` with the last piece, so the caller must have pushed or emptied it
    // first. Later words can still join that piece.
    auto pushLongWord = [&](const std::string& word) {
        std::string piece;
        for (const auto& cp : codePoints(word)) {
            // The check for an empty piece puts at least one character on each line, even one
            // wider than maxWidth, and avoids pushing empty lines.
            if (!piece.empty() && font.measure(piece + cp) > maxWidth) {
                out.push_back(piece);
                piece.clear();
            }
            piece += cp;
        }
        current = piece;
    };
    std::size_t i = 0;
    while (i < para.size()) {
        std::size_t wsStart = i;
        while (i < para.size() && para[i] == ' ') ++i;
        std::string spaces = para.substr(wsStart, i - wsStart);
        std::size_t wStart = i;
        while (i < para.size() && para[i] != ' ') ++i;
        std::string word = para.substr(wStart, i - wStart);
        // Measures the whole line rather than adding up word widths. With room for five
        // equal-width characters, "one two three" becomes "one", "two", "three".
        std::string candidate = current + spaces + word;
        if (font.measure(candidate) <= maxWidth) {
            current = candidate;
        } else if (current.empty()) {
            pushLongWord(spaces + word);
        } else {
            // The spaces at the break go neither to the finished line nor to the next one, so
            // wrapped lines don't start indented.
            out.push_back(current);
            current.clear();
            if (font.measure(word) > maxWidth)
                pushLongWord(word);
            else
                current = word;
        }
    }
    out.push_back(current);
    return out;
}

// Source-over blending with straight (not premultiplied) alpha; pixels outside dst are skipped, so
// dx and dy may be negative.
void blendOver(BitmapData& dst, const RasterLine& src, int dx, int dy) {
    std::uint8_t* const out = dst.mutablePixels().data();
    for (int y = 0; y < src.height; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst.width) continue;
            const std::uint8_t* s = &src.rgba[(static_cast<std::size_t>(y) * src.width + x) * 4];
            // Besides saving work, this keeps oa above zero: two fully transparent pixels would
            // divide by zero below.
            if (s[3] == 0) continue;
            std::uint8_t* d = &out[(static_cast<std::size_t>(ty) * dst.width + tx) * 4];
            double sa = s[3] / 255.0, da = d[3] / 255.0;
            // Over an empty pixel oa equals sa and the source colour is kept as is. Red 255 at
            // alpha 128 over opaque black gives red 128, alpha 255.
            double oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>(std::lround((s[k] * sa + d[k] * da * (1 - sa)) / oa));
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        }
    }
}

}  // namespace

// Ignores case; an unknown name falls back to LEFT.
FlxTextAlign flxTextAlignFromString(const std::string& s) {
    std::string l = lower(s);
    if (l == "center") return FlxTextAlign::CENTER;
    if (l == "right") return FlxTextAlign::RIGHT;
    if (l == "justify") return FlxTextAlign::JUSTIFY;
    return FlxTextAlign::LEFT;
}

void FlxFontRegistry::registerFont(const std::string& name, const std::string& path) {
    fontNames()[name] = path;
}
void FlxFontRegistry::unregisterFont(const std::string& name) {
    fontNames().erase(name);
}
void FlxFontRegistry::setDefaultFont(const std::string& path) {
    defaultFontPath() = path;
}
const std::string& FlxFontRegistry::defaultFont() {
    return defaultFontPath();
}

// Tries a registered name first, then a file on disk, then an asset, and otherwise gives the
// default. A registered path is returned unchecked; openFont() deals with one that won't open.
std::string FlxFontRegistry::resolve(const std::string& font) {
    if (font.empty()) return defaultFontPath();
    auto it = fontNames().find(font);
    if (it != fontNames().end()) return it->second;
    if (FileSystem::isFile(font)) return font;
    if (Assets::exists(font, AssetType::FONT) || Assets::exists(font, AssetType::BINARY)) {
        if (auto p = Assets::resolvePath(font)) return *p;
    }
    return defaultFontPath();
}

// A negative width becomes 0, meaning the field is as wide as its text. Layout runs here so that
// the size is known before the first draw.
FlxText::FlxText(double x_, double y_, double fieldWidth, const std::string& text, int size, bool)
    : FlxSprite(x_, y_), text_(text), size_(size), fieldWidth_(std::max(0.0, fieldWidth)) {
    layout();
}

// Retries with the default font unless that was the one that failed. The result can still be null.
Ref<FontRasterizer> FlxText::openFont() const {
    std::string path = FlxFontRegistry::resolve(font_);
    Ref<FontRasterizer> f = FontRasterizer::open(path, size_);
    if (!f && path != FlxFontRegistry::defaultFont())
        f = FontRasterizer::open(FlxFontRegistry::defaultFont(), size_);
    return f;
}

void FlxText::layout() {
    Ref<FontRasterizer> f = openFont();
    lines_.clear();
    lineWidths_.clear();
    std::string t;
    t.reserve(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
        char c = text_[i];
        if (c == '\r') {
            // Drops the first half of "\r\n" and turns a lone "\r" into a newline, so "a\r\nb\rc"
            // gives three lines.
            if (i + 1 < text_.size() && text_[i + 1] == '\n') continue;
            c = '\n';
        }
        t += c == '\t' ? ' ' : c;
    }
    // A field of 100 leaves 96 pixels for text; 0 tells wrapParagraph() not to wrap.
    int maxWidth = (fieldWidth_ > 0 && wordWrap_) ? static_cast<int>(fieldWidth_) - 2 * GUTTER : 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = t.find('\n', start);
        std::string para = t.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (f) {
            for (auto& l : wrapParagraph(para, maxWidth, *f)) lines_.push_back(std::move(l));
        } else {
            lines_.push_back(para);
        }
        // Checked after the push, so empty text still has one line and "a\n" has two.
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Without a font, lines stay unwrapped with zero width, and the font size stands in for the
    // line height, so a bitmap still exists.
    lineHeight_ = f ? f->lineHeight() : size_;
    textWidth_ = 0;
    for (const auto& l : lines_) {
        int w = f ? f->measure(l) : 0;
        lineWidths_.push_back(w);
        textWidth_ = std::max(textWidth_, double(w));
    }
    textHeight_ = double(lineHeight_) * static_cast<double>(lines_.size());

    // A set field width is kept however short the text is. For automatic width, text 57 wide with
    // two lines of 12 gives a 61 x 28 bitmap.
    int newW = fieldWidth_ > 0 ? static_cast<int>(std::ceil(fieldWidth_))
                               : static_cast<int>(std::ceil(textWidth_)) + 2 * GUTTER;
    int newH = static_cast<int>(std::ceil(textHeight_)) + 2 * GUTTER;
    // A huge text (a mod's line of 100,000 letters) is drawn only as far as one
    // picture reaches; what lies beyond is far off any screen anyway.
    newW = std::min(newW, BitmapData::MAX_SIZE);
    newH = std::min(newH, BitmapData::MAX_SIZE);
    // The bitmap is replaced only when its size changes, because setFrames() resets the hitbox and
    // origin; an edit that keeps the size leaves them alone.
    if (!bitmap_ || bitmap_->width != newW || bitmap_->height != newH) {
        bitmap_ = BitmapData::create(newW, newH, FlxColors::TRANSPARENT);
        // The object's address keeps the keys of living texts distinct.
        auto g = make<FlxGraphic>("text#" + std::to_string(reinterpret_cast<std::uintptr_t>(this)), bitmap_);
        setFrames(FlxImageFrame::fromGraphic(g));
    }
    rasterDirty_ = true;
}

void FlxText::regenGraphic() {
    // Masks off the alpha byte, so a change to that byte alone causes no repaint.
    if (!rasterDirty_ && rasterColor_ == (color & 0x00FFFFFFu)) return;
    rasterDirty_ = false;
    rasterColor_ = color & 0x00FFFFFFu;
    ++rasterCount_;
    {
        std::span<std::uint8_t> px = bitmap_->mutablePixels();
        // blendOver() adds to what is there, so the old text must be wiped first.
        std::fill(px.begin(), px.end(), std::uint8_t(0));
    }
    Ref<FontRasterizer> f = openFont();
    if (f) {
        const int avail = bitmap_->width - 2 * GUTTER;
        // An outline is at least one pixel thick, even for a border size of 0.
        const int outline = std::max(1, static_cast<int>(std::lround(borderSize_)));
        const bool hasBorder = borderStyle_ != FlxTextBorderStyle::NONE && (borderColor_ >> 24) != 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            // Skipped lines still take up their row, since ly is computed from the index.
            if (lines_[i].empty()) continue;
            int lx = GUTTER;
            // With 100 pixels available and a line of 40, centring starts at 2 + 30 = 32 and right
            // alignment at 62.
            if (alignment_ == FlxTextAlign::CENTER) lx += (avail - lineWidths_[i]) / 2;
            if (alignment_ == FlxTextAlign::RIGHT) lx += avail - lineWidths_[i];
            int ly = GUTTER + static_cast<int>(i) * lineHeight_;
            // Rows only go down from here, so the first one below a height-capped bitmap ends the
            // loop.
            if (ly >= bitmap_->height) break;
            if (hasBorder) {
                if (borderStyle_ == FlxTextBorderStyle::SHADOW) {
                    int d = static_cast<int>(std::lround(borderSize_));
                    blendOver(*bitmap_, f->render(lines_[i], borderColor_), lx + d, ly + d);
                } else {
                    // Moved back by the outline's thickness so that the border surrounds the
                    // letters painted over it next.
                    blendOver(*bitmap_, f->render(lines_[i], borderColor_, outline), lx - outline,
                              ly - outline);
                }
            }
            blendOver(*bitmap_, f->render(lines_[i], 0xFF000000u | rasterColor_), lx, ly);
        }
    }
    bitmap_->touch();
}

FlxText& FlxText::setText(const std::string& t) {
    if (t != text_) {
        text_ = t;
        layout();
    }
    return *this;
}

void FlxText::setSize(int s) {
    if (s != size_) {
        size_ = s;
        layout();
    }
}

void FlxText::setFont(const std::string& f) {
    if (f != font_) {
        font_ = f;
        layout();
    }
}

void FlxText::setFieldWidth(double w) {
    // Clamped before comparing, so a negative width on an automatic field counts as no change.
    w = std::max(0.0, w);
    if (w != fieldWidth_) {
        fieldWidth_ = w;
        layout();
    }
}

void FlxText::setWordWrap(bool w) {
    if (w != wordWrap_) {
        wordWrap_ = w;
        layout();
    }
}

void FlxText::setAlignment(FlxTextAlign a) {
    if (a != alignment_) {
        alignment_ = a;
        // Alignment only shifts lines inside the same bitmap, so a repaint is enough.
        rasterDirty_ = true;
    }
}

void FlxText::setBorderStyle(FlxTextBorderStyle style, FlxColor c, double size, double quality) {
    // Quality is left out because painting doesn't read it.
    if (style != borderStyle_ || c != borderColor_ || size != borderSize_) rasterDirty_ = true;
    borderStyle_ = style;
    borderColor_ = c;
    borderSize_ = size;
    borderQuality_ = quality;
}

void FlxText::setBorderColor(FlxColor c) {
    if (c != borderColor_) {
        borderColor_ = c;
        rasterDirty_ = true;
    }
}

void FlxText::setBorderSize(double s) {
    if (s != borderSize_) {
        borderSize_ = s;
        rasterDirty_ = true;
    }
}

FlxText& FlxText::setFormat(const std::string& font, int size, FlxColor c, FlxTextAlign alignment,
                            FlxTextBorderStyle borderStyle, FlxColor borderColor, bool) {
    // Compared before the fields are overwritten, so that changing both font and size costs a
    // single layout.
    bool relayout = font != font_ || size != size_;
    font_ = font;
    size_ = size;
    color = c;
    setAlignment(alignment);
    setBorderStyle(borderStyle, borderColor);
    if (relayout) layout();
    return *this;
}

FlxText& FlxText::setFormat(const std::string& font, int size, FlxColor c, const std::string& alignment,
                            FlxTextBorderStyle borderStyle, FlxColor borderColor, bool embedded) {
    return setFormat(font, size, c, flxTextAlignFromString(alignment), borderStyle, borderColor, embedded);
}

void FlxText::draw() {
    // Returning before the repaint means a hidden text can change many times and be painted once
    // when shown.
    if (!FlxG::renderer || !visible || alpha <= 0) return;
    regenGraphic();
    FlxSprite::draw();
}

}  // namespace flx

// --- by-name access -------------------------------------------------------
#include "core/Registry.hpp"

namespace flx {

namespace {
// The reverse of flxTextAlignFromString(), so a value read by name can be written back.
const char* alignName(FlxTextAlign a) {
    switch (a) {
        case FlxTextAlign::CENTER:
            return "center";
        case FlxTextAlign::RIGHT:
            return "right";
        case FlxTextAlign::JUSTIFY:
            return "justify";
        default:
            return "left";
    }
}
}  // namespace

FLX_CLASS(FlxText, FlxSprite) {
    field("text", &FlxText::text, &FlxText::setText);
    field("size", &FlxText::size, &FlxText::setSize);
    field("font", &FlxText::font, &FlxText::setFont);
    field("fieldWidth", &FlxText::fieldWidth, &FlxText::setFieldWidth);
    field("wordWrap", &FlxText::wordWrap, &FlxText::setWordWrap);
    field(
        "alignment", [](const FlxText& t) { return std::string(alignName(t.alignment())); },
        [](FlxText& t, std::string a) { t.setAlignment(flxTextAlignFromString(a)); });
    field("borderStyle", &FlxText::borderStyle, [](FlxText& t, int s) {
        // Passes the current colour, size and quality along so that only the style changes.
        t.setBorderStyle(static_cast<FlxTextBorderStyle>(s), t.borderColor(), t.borderSize(),
                         t.borderQuality());
    });
    field("borderColor", &FlxText::borderColor, &FlxText::setBorderColor);
    field("borderSize", &FlxText::borderSize, &FlxText::setBorderSize);
    field("borderQuality", &FlxText::borderQuality, &FlxText::setBorderQuality);
    // No setter: layout() computes this.
    field("textWidth", &FlxText::textWidth);
    field("textHeight", &FlxText::textHeight);
    method("setFormat",
           [](FlxText& t, std::string font, int size, FlxColor color, std::string align, int border,
              FlxColor bc) {
               t.setFormat(font, size, color, flxTextAlignFromString(align),
                           static_cast<FlxTextBorderStyle>(border), bc);
               // Returns the text itself so that calls can be chained.
               return Dynamic(static_cast<Object*>(&t));
           },
           {Dynamic(), Dynamic(8), Dynamic(static_cast<std::int32_t>(FlxColors::WHITE)), Dynamic("left"),
            Dynamic(0), Dynamic(0)});
    method("setBorderStyle",
           [](FlxText& t, int style, FlxColor c, double size, double quality) {
               t.setBorderStyle(static_cast<FlxTextBorderStyle>(style), c, size, quality);
           },
           {Dynamic(0), Dynamic(1), Dynamic(1)});
    constructor<double, double, double, std::string, int>(
        {Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(""), Dynamic(8)});
}

}  // namespace flx
