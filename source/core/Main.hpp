#pragma once
// The document object: fits the game to the window, creates the game object
// with the first state, and carries the frame-rate counter.
#include <functional>
#include <memory>
#include <string>

#include "app/FlxGame.hpp"
#include "display/FPS.hpp"

class Main {
public:
    Main();
    ~Main();

    int gameWidth = 1280;
    int gameHeight = 720;
    std::function<flx::Ref<flx::FlxState>()> initialState;
    double zoom = -1;  // -1: fit the window
    int framerate = 60;
    bool skipSplash = true;
    bool startFullscreen = false;

    // The frame-rate counter; null until the game is set up.
    static flx::Ref<flx::FPS> fpsVar;
    // The engine version: the main menu shows it, the presence sends it.
    static std::string trelkEngineVersion;

    // Fits the game to a stage of that size (the zoom rule runs once, here),
    // then creates the game object and the counter.
    void setupGame(int stageWidth, int stageHeight);
    flx::FlxGame* game() const { return game_.get(); }

    struct Fit {
        double zoom;
        int width, height;
    };
    // The zoom that fits gameWidth x gameHeight into the stage, and the game
    // size that then fills it.
    static Fit fitToStage(int stageWidth, int stageHeight, int gameWidth, int gameHeight);

private:
    std::unique_ptr<flx::FlxGame> game_;
};
