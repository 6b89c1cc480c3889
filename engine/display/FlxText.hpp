#pragma once
// A line (or lines) of text as a sprite, rasterised from a TrueType font.
//
// - fieldWidth 0: the text is as wide as its longest line plus a 2-pixel
//   gutter on each side; otherwise it is fieldWidth wide and words wrap at
//   fieldWidth - 4 (wordWrap).
// - Height: the lines' height plus the gutters. "\n" breaks lines; "\t" is
//   drawn as a blank.
// - `color` is the colour of the letters (the border keeps its own).
// - The size follows each change at once; the pixels are made again only when
//   the text or the format has changed, and not before they are needed.
// Fonts are named by file path, by asset id, or by a name registered in
// FlxFontRegistry; anything else uses the default font.
#include <string>
#include <vector>

#include "display/FlxSprite.hpp"
#include "platform/FontRasterizer.hpp"

namespace flx {

enum class FlxTextAlign { LEFT, CENTER, RIGHT, JUSTIFY };
// "left", "center", "right", "justify" (any case); anything else is LEFT.
FlxTextAlign flxTextAlignFromString(const std::string& s);

enum class FlxTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };

class FlxFontRegistry {
public:
    static void registerFont(const std::string& name, const std::string& path);
    static void unregisterFont(const std::string& name);
    // The font file for a name, path or asset id; the default font otherwise.
    static std::string resolve(const std::string& font);
    static void setDefaultFont(const std::string& path);
    static const std::string& defaultFont();
};

class FlxText : public FlxSprite {
public:
    explicit FlxText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = {},
                     int size = 8, bool embeddedFont = true);

    const std::string& text() const { return text_; }
    FlxText& setText(const std::string& t);
    int size() const { return size_; }
    void setSize(int s);
    const std::string& font() const { return font_; }
    void setFont(const std::string& f);
    double fieldWidth() const { return fieldWidth_; }
    void setFieldWidth(double w);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool w);
    FlxTextAlign alignment() const { return alignment_; }
    void setAlignment(FlxTextAlign a);

    FlxTextBorderStyle borderStyle() const { return borderStyle_; }
    FlxColor borderColor() const { return borderColor_; }
    double borderSize() const { return borderSize_; }
    double borderQuality() const { return borderQuality_; }
    void setBorderStyle(FlxTextBorderStyle style, FlxColor color = 0, double size = 1, double quality = 1);
    void setBorderColor(FlxColor c);
    void setBorderSize(double s);
    void setBorderQuality(double q) { borderQuality_ = q; }

    // An empty font means the default font. Resets the border size to 1.
    FlxText& setFormat(const std::string& font = {}, int size = 8, FlxColor color = FlxColors::WHITE,
                       FlxTextAlign alignment = FlxTextAlign::LEFT,
                       FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE,
                       FlxColor borderColor = FlxColors::TRANSPARENT, bool embeddedFont = true);
    FlxText& setFormat(const std::string& font, int size, FlxColor color, const std::string& alignment,
                       FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE,
                       FlxColor borderColor = FlxColors::TRANSPARENT, bool embeddedFont = true);

    // The measured text, without gutters.
    double textWidth() const { return textWidth_; }
    double textHeight() const { return textHeight_; }
    // The laid-out lines (after breaks and wrapping).
    const std::vector<std::string>& lines() const { return lines_; }

    // Makes the pixels now if they are out of date.
    void regenGraphic();
    // How many times the pixels have been made.
    int rasterCount() const { return rasterCount_; }

    void draw() override;

protected:
    FlxColor drawTint() const override { return FlxColors::WHITE; }

private:
    void layout();
    Ref<FontRasterizer> openFont() const;

    std::string text_;
    std::string font_;
    int size_ = 8;
    double fieldWidth_ = 0;
    bool wordWrap_ = true;
    FlxTextAlign alignment_ = FlxTextAlign::LEFT;
    FlxTextBorderStyle borderStyle_ = FlxTextBorderStyle::NONE;
    FlxColor borderColor_ = FlxColors::TRANSPARENT;
    double borderSize_ = 1;
    double borderQuality_ = 1;

    std::vector<std::string> lines_;
    std::vector<int> lineWidths_;
    double textWidth_ = 0;
    double textHeight_ = 0;
    int lineHeight_ = 0;
    bool rasterDirty_ = true;
    FlxColor rasterColor_ = 0;
    int rasterCount_ = 0;
    Ref<BitmapData> bitmap_;
};

}  // namespace flx
