#pragma once
// Atlas frames read from a description: Sparrow XML or packer text
// ("name = x y w h" a line). The description is either its own text or the
// asset id of the file that holds it.
#include <optional>
#include <string>

#include "display/FlxFrame.hpp"

namespace flx {

class FlxAtlasFrames : public FlxFramesCollection {
public:
    using FlxFramesCollection::FlxFramesCollection;
    ~FlxAtlasFrames() override;

    // Null when the picture or the description is missing (traced); throws
    // std::runtime_error when the XML is malformed. An atlas already read from
    // the same picture and description is shared, not read again.
    static Ref<FlxAtlasFrames> fromSparrow(const FlxGraphicAsset& source, const std::string& description);
    static Ref<FlxAtlasFrames> fromSpriteSheetPacker(const FlxGraphicAsset& source,
                                                     const std::string& description);

    // The parsers on their own, for a graphic already at hand.
    static Ref<FlxAtlasFrames> parseSparrow(Ref<FlxGraphic> graphic, const std::string& xml,
                                            const std::string& sourceName = "atlas");
    static Ref<FlxAtlasFrames> parseSpriteSheetPacker(Ref<FlxGraphic> graphic, const std::string& text);

    // The description's text: the asset's text when `description` is an
    // existing asset id, else a file on disk of that path, else the string itself.
    static std::optional<std::string> descriptionText(const std::string& description);

private:
    // Shares a parsed atlas through its picture's cache.
    template <class Parse>
    static Ref<FlxAtlasFrames> cached(const FlxGraphicAsset& source, const std::string& description,
                                      Parse parse);

    std::string cacheKey_;  // its entry in the picture's cache; empty when not cached
};

// A grid of equal frames, left to right, then top to bottom.
class FlxTileFrames : public FlxFramesCollection {
public:
    using FlxFramesCollection::FlxFramesCollection;
    // Tiles of w x h; a size of 0 or less takes the graphic's (one column or row).
    static Ref<FlxTileFrames> fromGraphic(Ref<FlxGraphic> graphic, int tileWidth, int tileHeight,
                                          int spacingX = 0, int spacingY = 0);
    int columns = 0;
    int rows = 0;
};

}  // namespace flx
