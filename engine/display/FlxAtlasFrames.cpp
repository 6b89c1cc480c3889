/*
 * Turns a picture and a text description into named frames, or cuts a picture into an equal grid.
 * For atlases, control runs from a public loader into cached(), which resolves the picture, looks
 * in that picture's own cache, and only on a miss fetches the text and hands it to the matching
 * parser. The finished atlas remembers its cache key so that its destructor can withdraw the
 * entry. Tile grids bypass the cache and are built anew on each call.
 */
#include "display/FlxAtlasFrames.hpp"

#include <pugixml.hpp>

#include <sstream>
#include <stdexcept>

#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/Trace.hpp"

namespace flx {

namespace {

// A string of nothing but blanks has no first kept character, so it returns empty before substr
// could be given npos.
std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// A label for traces and error messages: the asset id if there is one, then the graphic's key,
// then a fixed word for bare pixels.
std::string describe(const FlxGraphicAsset& src) {
    if (!src.id.empty()) return src.id;
    if (src.graphic) return src.graphic->key();
    return "(pixels)";
}

}  // namespace

std::optional<std::string> FlxAtlasFrames::descriptionText(const std::string& description) {
    if (description.empty()) return std::nullopt;
    // Any of these three characters marks the string as content, so a path containing '=' is never
    // looked up as a file.
    bool looksLikeText = description.find_first_of("<=\n") != std::string::npos;
    if (!looksLikeText) {
        if (Assets::exists(description, AssetType::TEXT)) return Assets::getText(description);
        if (FileSystem::isFile(description)) return FileSystem::getContent(description);
        FLX_TRACE("atlas description not found: " << description);
        return std::nullopt;
    }
    return description;
}

FlxAtlasFrames::~FlxAtlasFrames() {
    // Only atlases stored by cached() carry a key; one made directly by a parser has nothing to
    // withdraw.
    if (!cacheKey_.empty() && parent) parent->forgetAtlas(cacheKey_, this);
}

template <class Parse>
Ref<FlxAtlasFrames> FlxAtlasFrames::cached(const FlxGraphicAsset& source, const std::string& description,
                                           Parse parse) {
    Ref<FlxGraphic> g = source.resolve();
    if (!g) {
        FLX_TRACE("atlas picture not found: " << describe(source));
        return nullptr;
    }
    // Looked up before the text is fetched, so a hit reads no file. The downcast holds because
    // cached() stores nothing but FlxAtlasFrames.
    if (FlxFramesCollection* known = g->cachedAtlas(description))
        return Ref<FlxAtlasFrames>(static_cast<FlxAtlasFrames*>(known));
    auto text = descriptionText(description);
    if (!text) return nullptr;
    Ref<FlxAtlasFrames> frames = parse(g, *text);
    // The key is set together with the cache entry, since the destructor relies on it to remove
    // that entry. A null result is not cached.
    if (frames) {
        frames->cacheKey_ = description;
        g->cacheAtlas(description, frames.get());
    }
    return frames;
}

Ref<FlxAtlasFrames> FlxAtlasFrames::fromSparrow(const FlxGraphicAsset& source,
                                                const std::string& description) {
    // Same test as in descriptionText(): a file is named in parse errors by its path, while inline
    // XML is named after its picture instead of being quoted whole.
    const bool isText = description.find_first_of("<=\n") != std::string::npos;
    const std::string sourceName = isText ? describe(source) : description;
    // Capturing sourceName by reference works because cached() runs the parser before it returns
    // and does not keep it.
    return cached(source, description, [&sourceName](const Ref<FlxGraphic>& g, const std::string& text) {
        return parseSparrow(g, text, sourceName);
    });
}

Ref<FlxAtlasFrames> FlxAtlasFrames::fromSpriteSheetPacker(const FlxGraphicAsset& source,
                                                          const std::string& description) {
    return cached(source, description, [](const Ref<FlxGraphic>& g, const std::string& text) {
        return parseSpriteSheetPacker(g, text);
    });
}

Ref<FlxAtlasFrames> FlxAtlasFrames::parseSparrow(Ref<FlxGraphic> graphic, const std::string& xml,
                                                 const std::string& sourceName) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        std::ostringstream os;
        os << "Malformed atlas " << sourceName << ": " << res.description() << " at offset " << res.offset;
        throw std::runtime_error(os.str());
    }
    auto frames = make<FlxAtlasFrames>(graphic);
    pugi::xml_node root = doc.child("TextureAtlas");
    // Any other root element is accepted too, as long as it holds SubTexture children.
    if (!root) root = doc.document_element();
    for (pugi::xml_node t : root.children("SubTexture")) {
        FlxFrame f;
        f.name = t.attribute("name").as_string();
        f.frame = {t.attribute("x").as_double(), t.attribute("y").as_double(),
                   t.attribute("width").as_double(), t.attribute("height").as_double()};
        f.rotated = std::string(t.attribute("rotated").as_string()) == "true";
        // The presence of frameX, not its value, marks a trimmed frame, so frameX="0" still takes
        // the stored source size.
        bool trimmed = !t.attribute("frameX").empty();
        if (trimmed) {
            // The sign is flipped: frameX="-5" gives an offset of 5.
            f.offset = {-t.attribute("frameX").as_double(), -t.attribute("frameY").as_double()};
            f.sourceSize = {t.attribute("frameWidth").as_double(), t.attribute("frameHeight").as_double()};
        } else {
            // Relies on frame and rotated being set above, as the upright size depends on both.
            f.sourceSize = {f.uprightWidth(), f.uprightHeight()};
        }
        frames->addFrame(std::move(f));
    }
    return frames;
}

Ref<FlxAtlasFrames> FlxAtlasFrames::parseSpriteSheetPacker(Ref<FlxGraphic> graphic, const std::string& text) {
    auto frames = make<FlxAtlasFrames>(graphic);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Trimming also drops the '\r' that getline leaves on Windows line endings.
        line = trim(line);
        std::size_t eq = line.find('=');
        if (line.empty() || eq == std::string::npos) continue;
        FlxFrame f;
        f.name = trim(line.substr(0, eq));
        std::istringstream nums(line.substr(eq + 1));
        // Numbers that are missing or unreadable leave their fields at 0.
        double x = 0, y = 0, w = 0, h = 0;
        nums >> x >> y >> w >> h;
        f.frame = {x, y, w, h};
        f.sourceSize = {w, h};
        frames->addFrame(std::move(f));
    }
    return frames;
}

Ref<FlxTileFrames> FlxTileFrames::fromGraphic(Ref<FlxGraphic> graphic, int tileWidth, int tileHeight,
                                              int spacingX, int spacingY) {
    if (!graphic) return nullptr;
    int gw = graphic->width(), gh = graphic->height();
    if (tileWidth <= 0) tileWidth = gw;
    if (tileHeight <= 0) tileHeight = gh;
    auto frames = make<FlxTileFrames>(graphic);
    // A graphic without size gives an empty grid of 0 columns and 0 rows, and the divisions below
    // are not reached.
    if (tileWidth <= 0 || tileHeight <= 0) return frames;
    int stepX = tileWidth + std::max(spacingX, 0), stepY = tileHeight + std::max(spacingY, 0);
    // The last tile needs no gap after it, so one spacing is added to the width first: 100 wide,
    // tiles of 32, spacing 2 gives 102 / 34 = 3 tiles at 0, 34 and 68, ending at 100. A partial
    // tile at the edge is left out.
    frames->columns = (gw + std::max(spacingX, 0)) / stepX;
    frames->rows = (gh + std::max(spacingY, 0)) / stepY;
    for (int r = 0; r < frames->rows; ++r)
        for (int c = 0; c < frames->columns; ++c) {
            FlxFrame f;
            f.frame = {double(c * stepX), double(r * stepY), double(tileWidth), double(tileHeight)};
            f.sourceSize = {double(tileWidth), double(tileHeight)};
            frames->addFrame(std::move(f));
        }
    return frames;
}

}  // namespace flx
