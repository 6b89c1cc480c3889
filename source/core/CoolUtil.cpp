/*
 * Shared helpers for difficulty names, clamping, text lists, number ranges, web addresses and
 * sound preloading. They are static and independent of one another, apart from browserLoad, which
 * opens what browserAddress builds. The block at the end exposes the table and most of the
 * functions to scripts.
 */
#include "core/CoolUtil.hpp"

// Must stand before the include: it makes the unsuffixed pcre2 names mean the 8-bit library, which
// matches the char strings used here.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>

#include "assets/FileSystem.hpp"
#include "core/Paths.hpp"
#include "core/PlaySession.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "platform/Desktop.hpp"
#include "sound/SoundCache.hpp"

flx::Dynamic CoolUtil::difficultyStuff = flx::Dynamic::array({
    flx::Dynamic::array({"Easy", "-easy"}),
    flx::Dynamic::array({"Normal", ""}),
    flx::Dynamic::array({"Hard", "-hard"}),
    flx::Dynamic::array({"Hell", "-hard"}),
});

namespace {

using flx::trim;

// "^https?://", compiled once.
bool hasWebScheme(const std::string& site) {
    // Built on the first call and kept for the life of the program, so later calls pay only for
    // the match.
    static pcre2_code* re = [] {
        int err = 0;
        PCRE2_SIZE offset = 0;
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>("^https?://"), PCRE2_ZERO_TERMINATED, 0, &err,
                             &offset, nullptr);
    }();
    if (!re) return false;
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
    // The length is passed explicitly, so the text needs no terminator. A negative result covers
    // both no match and an error, and either counts as having no scheme.
    const int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(site.data()), site.size(), 0, 0, md, nullptr);
    pcre2_match_data_free(md);
    return rc >= 0;
}

}  // namespace

std::string CoolUtil::difficultyString() {
    // Works on a copy, so the upper-casing leaves the table alone: difficulty 3 gives "Hell" and
    // returns "HELL". The index must have a row whose first entry is a string.
    std::string name = difficultyStuff.at(PlaySession::storyDifficulty).at(0).asString();
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name;
}

double CoolUtil::boundTo(double value, double min, double max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
    std::vector<std::string> lines;
    if (!flx::FileSystem::isFile(path)) return lines;
    // Trimming the whole text first keeps a final newline from adding an empty last line, while
    // blank lines in the middle stay: "a\n\nb\n" gives "a", "", "b". An empty or unreadable file
    // gives one empty string, not an empty list.
    const std::string text = trim(flx::FileSystem::getContent(path).value_or(""));
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        lines.push_back(trim(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start)));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::vector<int> CoolUtil::numberArray(int max, int min) {
    std::vector<int> out;
    // The upper bound comes first in the signature and is excluded: numberArray(5, 2) gives 2, 3,
    // 4. A max at or below min gives an empty list.
    for (int i = min; i < max; ++i) out.push_back(i);
    return out;
}

std::string CoolUtil::browserAddress(const std::string& site) {
    return hasWebScheme(site) ? site : "http://" + site;
}

void CoolUtil::browserLoad(const std::string& site) {
    flx::openUrl(browserAddress(site));
}

void CoolUtil::precacheSound(const std::string& sound, const std::string& library) {
    // A sound from mods/ comes back decoded already; only ids are loaded here.
    const flx::Dynamic found =
        Paths::sound(sound, library.empty() ? Paths::Library() : Paths::Library(library));
    if (!found.isString()) return;
    const std::string& id = found.str();
    if (flx::SoundCache::has(id)) return;
    // The id may be listed under either type, so both are asked; an id known to neither is skipped
    // silently. The value returned by get is dropped, as only filling the cache matters.
    if (flx::Assets::exists(id, flx::AssetType::SOUND) || flx::Assets::exists(id, flx::AssetType::MUSIC))
        flx::SoundCache::get(id);
}

FLX_STATICS(CoolUtil) {
    staticField("difficultyStuff", &CoolUtil::difficultyStuff);
    staticMethod("difficultyString", &CoolUtil::difficultyString);
    staticMethod("boundTo", &CoolUtil::boundTo);
    staticMethod("coolTextFile", &CoolUtil::coolTextFile);
    // A function pointer carries no C++ default arguments, so the trailing list repeats the
    // header's defaults and must be kept in step with them.
    staticMethod("numberArray", &CoolUtil::numberArray, {0});
    staticMethod("precacheSound", &CoolUtil::precacheSound, {""});
    staticMethod("browserLoad", &CoolUtil::browserLoad);
}
