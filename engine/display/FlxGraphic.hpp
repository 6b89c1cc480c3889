#pragma once
// A decoded image as the display module holds it: the CPU pixels (BitmapData),
// the key it is cached under and the texture it hands to the renderer.
//
// BitmapFrontEnd (FlxG::bitmap) caches graphics by key. An asset id is its own
// key; made graphics get keys of their own. Graphics that are not `persist`
// leave the cache on clearCache() once only the cache holds them.
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "assets/BitmapData.hpp"
#include "core/Object.hpp"
#include "render/FlxRenderer.hpp"

namespace flx {

class FlxFramesCollection;

class FlxGraphic : public Object, public TexturePixels {
public:
    FlxGraphic(std::string key, Ref<BitmapData> bitmap);
    ~FlxGraphic() override;

    // Cached by key in FlxG::bitmap when it exists. Null when the id is missing.
    static Ref<FlxGraphic> fromAssetKey(const std::string& id, bool unique = false);
    // unique: a copy of the pixels under a new key. An empty key makes one.
    static Ref<FlxGraphic> fromBitmapData(Ref<BitmapData> bitmap, bool unique = false,
                                          const std::string& key = {});
    // A w x h rectangle of one colour, cached under key (default from size and colour).
    static Ref<FlxGraphic> fromRectangle(int w, int h, FlxColor color, bool unique = false,
                                         const std::string& key = {});

    const std::string& key() const { return key_; }
    BitmapData* bitmap() const { return bitmap_.get(); }
    const Ref<BitmapData>& bitmapRef() const { return bitmap_; }
    int width() const { return bitmap_ ? bitmap_->width : 0; }
    int height() const { return bitmap_ ? bitmap_->height : 0; }

    // The renderer's view of the pixels; its key is this graphic. The pixels
    // are asked for only when the renderer uploads them, and once it holds
    // them the CPU copy goes if it can be made again (BitmapData).
    TextureSource textureSource(bool smooth = true) const;
    const std::uint8_t* pixelsForUpload() override;
    void uploaded() override;
    bool reducedRowsForUpload(int f, int band, const RowSink& sink) override;
    bool fromFile() override;
    bool rowsForUpload(int band, const RowSink& sink) override;
    bool uniformPixel(std::uint8_t rgba[4]) override;

    bool persist = false;        // clearCache() keeps it
    bool destroyOnNoUse = true;  // clearCache() drops it once nobody else holds it

    // Frees the pixels and the renderer's texture; the object stays readable.
    void destroy();
    bool destroyed() const { return !bitmap_; }

    // Atlases already parsed on this picture, by description, so a sheet that
    // hundreds of sprites load (a chart's notes) is read once. The entries do
    // not own the atlases: each atlas holds this graphic and takes its entry
    // out when it goes.
    FlxFramesCollection* cachedAtlas(const std::string& description) const;
    void cacheAtlas(const std::string& description, FlxFramesCollection* frames);
    void forgetAtlas(const std::string& description, const FlxFramesCollection* frames);

private:
    std::string key_;
    Ref<BitmapData> bitmap_;
    std::unordered_map<std::string, FlxFramesCollection*> atlases_;
};

// Anything that names a picture: an asset id, decoded pixels or a graphic.
struct FlxGraphicAsset {
    FlxGraphicAsset() = default;
    FlxGraphicAsset(const char* id) : id(id ? id : "") {}
    FlxGraphicAsset(std::string id) : id(std::move(id)) {}
    FlxGraphicAsset(Ref<BitmapData> b) : bitmap(std::move(b)) {}
    FlxGraphicAsset(Ref<FlxGraphic> g) : graphic(std::move(g)) {}
    template <class T, class = std::enable_if_t<std::is_convertible_v<T*, BitmapData*>>>
    FlxGraphicAsset(const Ref<T>& b) : bitmap(b) {}

    std::string id;
    Ref<BitmapData> bitmap;
    Ref<FlxGraphic> graphic;

    bool empty() const { return id.empty() && !bitmap && !graphic; }
    // The graphic this names (cached as the rules above say); null when missing.
    Ref<FlxGraphic> resolve(bool unique = false) const;
};

class BitmapFrontEnd {
public:
    BitmapFrontEnd() = default;
    ~BitmapFrontEnd();

    // Adds (or returns the cached) graphic of an asset id.
    Ref<FlxGraphic> add(const std::string& assetId, bool unique = false);
    // Caches the pixels under key (a new key when empty or when unique).
    Ref<FlxGraphic> add(Ref<BitmapData> bitmap, bool unique = false, const std::string& key = {});
    // Stores a graphic under its own key (replacing one of that key).
    void addGraphic(Ref<FlxGraphic> graphic);

    Ref<FlxGraphic> get(const std::string& key) const;
    bool checkCache(const std::string& key) const { return cache_.count(key) != 0; }
    // Removes and destroys the graphic under key.
    void remove(const std::string& key);
    void removeByGraphic(FlxGraphic* graphic);
    // The caller's last hold on a graphic it showed: one made at run time
    // (a gradient, a text, a filled rectangle; no file to read it again
    // from) that only the cache holds besides leaves it now, with its
    // pixels and texture, instead of at the next clearCache(). Asking for
    // its key again makes it again.
    void dropIfUnused(Ref<FlxGraphic> graphic);
    // Drops the graphics that are not persist and that only the cache holds,
    // then the asset cache's bitmaps that nothing holds any more.
    void clearCache();
    // Drops everything, persist or not.
    void reset();
    // A key no graphic has yet, starting with base.
    std::string getUniqueKey(const std::string& base = "pixels") const;
    std::size_t size() const { return cache_.size(); }

private:
    std::map<std::string, Ref<FlxGraphic>> cache_;
};

}  // namespace flx
