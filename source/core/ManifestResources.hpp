#pragma once
// Registers the fonts and the four packaged asset libraries.
#include <optional>
#include <string>
#include <vector>

#include "core/Dynamic.hpp"

struct ManifestResources {
    static std::vector<std::string> preloadLibraries;     // already registered when init ran
    static std::vector<std::string> preloadLibraryNames;  // to be loaded before the game starts
    static std::optional<std::string> rootPath;

    // config: an optional record; its "rootPath" is the folder of the manifests.
    static void init(const flx::Dynamic& config = {});
    // Loads every queued library (the preloader).
    static void preload();
};
