/*
 * Prepares fonts and asset libraries before the game starts. init() settles the root folder,
 * registers the fonts, tells the asset system where each manifest lies and sorts the libraries
 * into present and still to load; preload() then loads the second group, so it has to follow
 * init().
 */
#include "core/ManifestResources.hpp"

#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/Registry.hpp"
#include "display/FlxText.hpp"

std::vector<std::string> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;
std::optional<std::string> ManifestResources::rootPath;

namespace {

const char* const kLibraries[][2] = {
    {"videos", "manifest/videos.json"},
    {"songs", "manifest/songs.json"},
    {"shared", "manifest/shared.json"},
    {"default", "manifest/default.json"},
};

}  // namespace

void ManifestResources::init(const flx::Dynamic& config) {
    // Cleared first, so a repeated init does not list a library twice or keep an old root.
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.reset();
    // The root is joined by plain appending and must end in a slash: "data" would give
    // "dataassets/fonts/pixel.otf".
    if (config.isRecord() && config.has("rootPath")) rootPath = config.get("rootPath").asString();
    if (!rootPath) rootPath = "./";

    flx::FlxFontRegistry::registerFont("Pixel Arial 11 Bold", *rootPath + "assets/fonts/pixel.otf");
    flx::FlxFontRegistry::registerFont("VCR OSD Mono", *rootPath + "assets/fonts/vcr.ttf");
    flx::FlxFontRegistry::registerFont("Nokia Cellphone FC Small", *rootPath + "flixel/fonts/nokiafc22.ttf");
    flx::FlxFontRegistry::registerFont("Monsterrat", *rootPath + "flixel/fonts/monsterrat.ttf");
    // Texts that name no font use the framework's own.
    if (flx::FileSystem::isFile(*rootPath + "flixel/fonts/nokiafc22.ttf"))
        flx::FlxFontRegistry::setDefaultFont(*rootPath + "flixel/fonts/nokiafc22.ttf");

    // Every manifest path is set before the sorting below, so preload() can load a queued library
    // by name alone.
    for (const auto& lib : kLibraries) flx::Assets::setLibraryPath(lib[0], *rootPath + lib[1]);
    for (const auto& lib : kLibraries) {
        if (flx::Assets::hasLibrary(lib[0]))
            preloadLibraries.push_back(lib[0]);
        else
            preloadLibraryNames.push_back(lib[0]);
    }
}

// The queue is left as it is, so a second call asks for the same names again.
void ManifestResources::preload() {
    for (const std::string& name : preloadLibraryNames) flx::Assets::loadLibrary(name);
}

FLX_STATICS(ManifestResources) {
    staticField("preloadLibraries", &ManifestResources::preloadLibraries);
    staticField("preloadLibraryNames", &ManifestResources::preloadLibraryNames);
    staticField("rootPath", &ManifestResources::rootPath);
    staticMethod("init", &ManifestResources::init, {flx::Dynamic()});
}
