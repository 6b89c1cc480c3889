#pragma once
// Decoded sounds by asset id or file path, kept in the assets cache so that a sound
// played again and again is decoded once.
#include <string_view>

#include "sound/SoundData.hpp"

namespace flx {

namespace SoundCache {
// An asset id ("assets/sounds/x.ogg", "lib:assets/lib/x.ogg") or a plain file path
// ("mods/sounds/x.ogg"). Null, with a trace, when it names no decodable sound.
// useCache false decodes afresh and stores nothing.
Ref<SoundData> get(std::string_view idOrPath, bool useCache = true);
bool has(std::string_view idOrPath);
// A sound loaded to be played by the running state, not ahead for the next: its
// memory goes at the state switch after it (see Assets::Cache::clearUnusedSounds).
void inUse(std::string_view idOrPath);
bool remove(std::string_view idOrPath);
}  // namespace SoundCache

}  // namespace flx
