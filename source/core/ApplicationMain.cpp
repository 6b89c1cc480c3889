/*
 * Starts the program: sets up resources and metadata, opens the window, preloads assets, runs the
 * game loop and returns its exit code. The order in create matters, because the window's size is
 * needed for the game's setup and the window has to outlive the game.
 */
#include "core/ApplicationMain.hpp"

#include "app/FlxGameLoop.hpp"
#include "app/FlxGameServices.hpp"
#include "core/FlxG.hpp"
#include "core/Main.hpp"
#include "core/ManifestResources.hpp"
#include "core/Registry.hpp"
#include "platform/PlatformWindow.hpp"

std::map<std::string, std::string> ApplicationMain::meta;

int ApplicationMain::main(int argc, char** argv) {
    return create(argc, argv);
}

flx::WindowAttributes ApplicationMain::windowAttributes(int argc, char** argv) {
    flx::WindowAttributes attributes;
    attributes.applyCommandLine(argc, argv);
    return attributes;
}

int ApplicationMain::create(int argc, char** argv, const flx::Dynamic& config) {
    ManifestResources::init(config);
    meta = {{"build", "133"},
            {"company", "marrowkite"},
            {"file", "Velvet Quarry"},
            {"name", "quorvel hello"},
            {"packageName", "org.marrowkite.velvetquarry"},
            {"version", "0.2.7"}};

    flx::PlatformWindow window(windowAttributes(argc, argv));
    flx::FlxG::window = &window;
    ManifestResources::preload();

    int code;
    {
        // This scope ends the document first and then the services, while the window still exists
        // and FlxG::window still points to it.
        flx::FlxGameServices services;
        Main document;
        document.setupGame(window.width(), window.height());
        code = flx::runGame(*document.game(), window);
    }
    flx::FlxG::window = nullptr;
    return code;
}

FLX_STATICS(ApplicationMain) {
    staticField("meta", &ApplicationMain::meta);
}
