/*
 * Builds the game object for a window. The constructor only stores how to make the first state;
 * setupGame then fits the size, creates the game and hangs the counter on it.
 */
#include "core/Main.hpp"

#include <algorithm>
#include <cmath>

#include "core/ClientPrefs.hpp"
#include "core/MusicBeatState.hpp"
#include "core/Registry.hpp"

flx::Ref<flx::FPS> Main::fpsVar;
std::string Main::trelkEngineVersion = "0.4";

Main::Main() {
    initialState = [] { return MusicBeatState::makeState("TitleState"); };
}

Main::~Main() {
    game_.reset();
    fpsVar.reset();
}

// A 1600x1200 stage with a 1280x720 game has ratios 1.25 and 1.67; the smaller wins, and the game
// grows to 1280x960 to fill the height.
Main::Fit Main::fitToStage(int stageWidth, int stageHeight, int gameWidth, int gameHeight) {
    const double ratioX = static_cast<double>(stageWidth) / gameWidth;
    const double ratioY = static_cast<double>(stageHeight) / gameHeight;
    const double zoom = std::min(ratioX, ratioY);
    return {zoom, static_cast<int>(std::ceil(stageWidth / zoom)),
            static_cast<int>(std::ceil(stageHeight / zoom))};
}

void Main::setupGame(int stageWidth, int stageHeight) {
    // A zoom set beforehand keeps the configured size.
    if (zoom == -1) {
        const Fit fit = fitToStage(stageWidth, stageHeight, gameWidth, gameHeight);
        zoom = fit.zoom;
        gameWidth = fit.width;
        gameHeight = fit.height;
    }
    game_ = std::make_unique<flx::FlxGame>(gameWidth, gameHeight, initialState, framerate, framerate,
                                           skipSplash, startFullscreen);
    fpsVar = flx::make<flx::FPS>(10, 3, 0xFFFFFFFF);
    // The overlay list and the static share one counter.
    game_->overlays.push_back(fpsVar);
    if (fpsVar) fpsVar->visible = ClientPrefs::showFPS;
}

FLX_STATICS(Main) {
    staticField("fpsVar", &Main::fpsVar);
}
