/*
 * Ties a bitmap to a key and to the renderer's texture, and keeps the cache that shares graphics
 * by key. Graphics come from an asset id, a bitmap or a plain rectangle, and go through
 * FlxG::bitmap when it exists; without it they are made uncached. textureSource() hands out only
 * sizes and a pointer back to the graphic, through which the pixels are asked for at upload.
 * Removing a graphic from the cache here also destroys it, which frees texture and bitmap even
 * though Refs to the object may remain.
 */
#include "display/FlxGraphic.hpp"

#include <cstdio>

#include "assets/Assets.hpp"
#include "core/FlxG.hpp"
#include "core/SystemMemory.hpp"

namespace flx {

namespace {
// The counter runs on for the whole program, so no name is given twice by this function; the cache
// check also avoids keys taken by other means.
std::string uniqueKeyFor(const std::string& base) {
    static unsigned long counter = 0;
    for (;;) {
        std::string k = base + "#" + std::to_string(++counter);
        if (!FlxG::bitmap || !FlxG::bitmap->checkCache(k)) return k;
    }
}
}  // namespace

FlxGraphic::FlxGraphic(std::string key, Ref<BitmapData> bitmap)
    : key_(std::move(key)), bitmap_(std::move(bitmap)) {}

FlxGraphic::~FlxGraphic() {
    if (FlxG::renderer) FlxG::renderer->releaseTexture(this);
}

// The object outlives this while Refs to it remain, but with no bitmap: the upload methods then
// return null or false, and textureSource() describes no pixels.
void FlxGraphic::destroy() {
    if (FlxG::renderer) FlxG::renderer->releaseTexture(this);
    bitmap_.reset();
}

FlxFramesCollection* FlxGraphic::cachedAtlas(const std::string& description) const {
    auto it = atlases_.find(description);
    return it == atlases_.end() ? nullptr : it->second;
}

// Takes a bare pointer, while a collection holds a Ref to its graphic. The entry does not keep the
// collection alive, so it has to be forgotten before the collection goes.
void FlxGraphic::cacheAtlas(const std::string& description, FlxFramesCollection* frames) {
    atlases_[description] = frames;
}

void FlxGraphic::forgetAtlas(const std::string& description, const FlxFramesCollection* frames) {
    auto it = atlases_.find(description);
    // A newer collection cached under the same description stays.
    if (it != atlases_.end() && it->second == frames) atlases_.erase(it);
}

TextureSource FlxGraphic::textureSource(bool smooth) const {
    TextureSource t{};
    // The same address that releaseTexture() is called with, so the texture can be found again.
    t.key = this;
    if (bitmap_) {
        t.version = bitmap_->version;
        t.width = bitmap_->width;
        t.height = bitmap_->height;
        // No pixels are fetched here; `lazy` supplies them through pixelsForUpload() or the row
        // methods.
        t.rgba = nullptr;
        t.lazy = const_cast<FlxGraphic*>(this);
    }
    t.smooth = smooth;
    return t;
}

const std::uint8_t* FlxGraphic::pixelsForUpload() {
    return bitmap_ ? bitmap_->pixels().data() : nullptr;
}

bool FlxGraphic::reducedRowsForUpload(int f, int band, const RowSink& sink) {
    return bitmap_ && bitmap_->reducedRowsFromFile(f, band, sink);
}

bool FlxGraphic::fromFile() {
    return bitmap_ && bitmap_->hasFile();
}

bool FlxGraphic::rowsForUpload(int band, const RowSink& sink) {
    return bitmap_ && bitmap_->rowsFromFile(band, sink);
}

bool FlxGraphic::uniformPixel(std::uint8_t rgba[4]) {
    return bitmap_ && bitmap_->fillPixel(rgba);
}

void FlxGraphic::uploaded() {
    if (bitmap_) bitmap_->releasePixels();
}

Ref<FlxGraphic> FlxGraphic::fromAssetKey(const std::string& id, bool unique) {
    if (FlxG::bitmap) return FlxG::bitmap->add(id, unique);
    Ref<BitmapData> bmp = Assets::getBitmap(id);
    if (!bmp) return nullptr;
    // Cloned so that changes to a unique graphic do not reach the bitmap shared through the
    // assets.
    if (unique) bmp = bmp->clone();
    return make<FlxGraphic>(unique ? uniqueKeyFor(id) : id, bmp);
}

Ref<FlxGraphic> FlxGraphic::fromBitmapData(Ref<BitmapData> bitmap, bool unique, const std::string& key) {
    if (!bitmap) return nullptr;
    if (FlxG::bitmap) return FlxG::bitmap->add(bitmap, unique, key);
    if (unique) bitmap = bitmap->clone();
    return make<FlxGraphic>(key.empty() || unique ? uniqueKeyFor(key.empty() ? "pixels" : key) : key, bitmap);
}

Ref<FlxGraphic> FlxGraphic::fromRectangle(int w, int h, FlxColor color, bool unique, const std::string& key) {
    std::string k = key;
    // The default key spells out size and colour, so equal rectangles share one graphic: 100 by 50
    // in opaque white is "100x50:FFFFFFFF".
    if (k.empty()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%dx%d:%08X", w, h, static_cast<unsigned>(color));
        k = buf;
    }
    // Looked up before the bitmap is made, which saves filling one only to discard it.
    if (!unique && FlxG::bitmap) {
        if (Ref<FlxGraphic> g = FlxG::bitmap->get(k)) return g;
    }
    return fromBitmapData(BitmapData::create(w, h, color), unique, k);
}

// The first source that is set wins: graphic, then bitmap, then asset id. A unique copy of a
// graphic whose bitmap is gone gives null.
Ref<FlxGraphic> FlxGraphicAsset::resolve(bool unique) const {
    if (graphic) {
        if (!unique) return graphic;
        return graphic->bitmap() ? FlxGraphic::fromBitmapData(graphic->bitmapRef(), true, graphic->key())
                                 : nullptr;
    }
    if (bitmap) return FlxGraphic::fromBitmapData(bitmap, unique);
    if (id.empty()) return nullptr;
    return FlxGraphic::fromAssetKey(id, unique);
}

BitmapFrontEnd::~BitmapFrontEnd() = default;

Ref<FlxGraphic> BitmapFrontEnd::add(const std::string& assetId, bool unique) {
    if (!unique) {
        auto it = cache_.find(assetId);
        // A destroyed graphic may still sit under its key; it is passed over, and the new one
        // takes its place below.
        if (it != cache_.end() && !it->second->destroyed()) return it->second;
    }
    Ref<BitmapData> bmp = Assets::getBitmap(assetId);
    if (!bmp) return nullptr;
    if (unique) bmp = bmp->clone();
    auto g = make<FlxGraphic>(unique ? getUniqueKey(assetId) : assetId, bmp);
    cache_[g->key()] = g;
    return g;
}

Ref<FlxGraphic> BitmapFrontEnd::add(Ref<BitmapData> bitmap, bool unique, const std::string& key) {
    if (!bitmap) return nullptr;
    if (!unique && !key.empty()) {
        auto it = cache_.find(key);
        if (it != cache_.end() && !it->second->destroyed()) return it->second;
    }
    // The same pixels already cached (under any key) give the same graphic.
    if (!unique && key.empty()) {
        // Compares bitmap objects, not contents, and walks the whole cache; passing a key avoids
        // the walk.
        for (auto& [k, g] : cache_)
            if (g->bitmap() == bitmap.get()) return g;
    }
    if (unique) bitmap = bitmap->clone();
    std::string k = (key.empty() || unique) ? getUniqueKey(key.empty() ? "pixels" : key) : key;
    auto g = make<FlxGraphic>(k, bitmap);
    cache_[k] = g;
    return g;
}

void BitmapFrontEnd::addGraphic(Ref<FlxGraphic> graphic) {
    // Replaces an entry with the same key without destroying the old graphic.
    if (graphic) cache_[graphic->key()] = graphic;
}

Ref<FlxGraphic> BitmapFrontEnd::get(const std::string& key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
}

void BitmapFrontEnd::remove(const std::string& key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    // Holds the graphic past the erase, which may drop the last other Ref. Other holders are left
    // with a destroyed graphic.
    Ref<FlxGraphic> g = it->second;
    cache_.erase(it);
    g->destroy();
}

void BitmapFrontEnd::removeByGraphic(FlxGraphic* graphic) {
    if (graphic) remove(graphic->key());
}

void BitmapFrontEnd::dropIfUnused(Ref<FlxGraphic> graphic) {
    if (!graphic || graphic->persist || !graphic->destroyOnNoUse) return;
    const BitmapData* bitmap = graphic->bitmap();
    // Only bitmaps without a file behind them are dropped here; the rest wait for clearCache().
    if (!bitmap || bitmap->hasFile()) return;
    auto it = cache_.find(graphic->key());
    // Held by the cache and by `graphic` only.
    if (it == cache_.end() || it->second != graphic || graphic->refCount() != 2) return;
    cache_.erase(it);
    graphic->destroy();
}

void BitmapFrontEnd::clearCache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        FlxGraphic* g = it->second.get();
        // A count of 1 means that only the cache holds it.
        if (!g->persist && g->destroyOnNoUse && g->refCount() == 1) {
            // Keeps it alive for destroy() once the entry is erased.
            Ref<FlxGraphic> keep = it->second;
            it = cache_.erase(it);
            keep->destroy();
        } else {
            ++it;
        }
    }
    // Their decoded pixels go too, unless something else still holds them:
    // a song's stage does not stay in memory after the song.
    Assets::cache().clearUnusedBitmaps();
    // So do the tracks of a song that is over (the "songs" library): tens of
    // megabytes decoded, played by one song; short sounds stay for the run.
    Assets::cache().clearUnusedSounds("songs:");
    // And back to the system: freed pictures leave holes in the heap that
    // the allocator would otherwise keep for the rest of the run.
    returnFreedMemory();
}

void BitmapFrontEnd::reset() {
    // Emptied first, so the cache holds none of these graphics while they are destroyed. Unlike
    // clearCache(), this ignores `persist` and Refs held elsewhere.
    auto old = std::move(cache_);
    cache_.clear();
    for (auto& [k, g] : old) g->destroy();
}

// Tries the base itself, then numbers from 0: with "a" taken it gives "a0", and with that taken
// too, "a1".
std::string BitmapFrontEnd::getUniqueKey(const std::string& base) const {
    for (int i = 0;; ++i) {
        std::string k = i == 0 && !cache_.count(base) ? base : base + std::to_string(i);
        if (!cache_.count(k)) return k;
    }
}

}  // namespace flx
