/*
 * Looks a sound up in the shared assets cache, then as an asset id, then as a plain file, loading
 * it only when the cache gives none. The other calls go straight to that cache, which holds all
 * the state.
 */
#include "sound/SoundCache.hpp"

#include <string>

#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/Trace.hpp"

namespace flx {

Ref<SoundData> SoundCache::get(std::string_view idOrPath, bool useCache) {
    Assets::Cache& cache = Assets::cache();
    if (useCache) {
        if (Ref<SoundData> hit = refCast<SoundData>(cache.getSound(idOrPath))) return hit;
    }
    std::string path;
    if (auto resolved = Assets::resolvePath(idOrPath)) {
        path = *resolved;
    } else if (FileSystem::isFile(std::string(idOrPath))) {
        path = std::string(idOrPath);
    } else {
        FLX_TRACE("missing sound: " << idOrPath);
        return nullptr;
    }
    Ref<SoundData> data = SoundData::fromFile(path);
    // A failed load is not stored, so the next call for it tries the file again.
    if (!data) return nullptr;
    if (useCache && cache.enabled) cache.setSound(idOrPath, data);
    return data;
}

bool SoundCache::has(std::string_view idOrPath) {
    return bool(refCast<SoundData>(Assets::cache().getSound(idOrPath)));
}

void SoundCache::inUse(std::string_view idOrPath) {
    Assets::cache().soundInUse(idOrPath);
}

bool SoundCache::remove(std::string_view idOrPath) {
    return Assets::cache().removeSound(idOrPath);
}

}  // namespace flx
