#pragma once
// The burst over a receptor when a note is hit well. Pooled: song play
// recycles dead splashes from its group, and setupNoteSplash sets everything
// that differs from hit to hit. A splash kills itself when its burst ends.
#include <optional>
#include <string>

#include "display/FlxSprite.hpp"
#include "objects/ColorSwap.hpp"

class NoteSplash : public flx::FlxSprite {
public:
    explicit NoteSplash(double x = 0, double y = 0, int note = 0);

    flx::Ref<ColorSwap> colorSwap;
    std::optional<std::string> idleAnim;
    std::optional<std::string> textureLoaded;  // the skin whose sheet is held

    // x, y: the receptor's top-left corner. No skin (or an empty one): the
    // chart's splashSkin, else "noteSplashes". Shifts in ColorSwap's units.
    void setupNoteSplash(double x, double y, int note = 0,
                         const std::optional<std::string>& texture = std::nullopt, double hueColor = 0,
                         double satColor = 0, double brtColor = 0);
    void loadAnims(const std::string& skin);
    void update(double elapsed) override;
};
