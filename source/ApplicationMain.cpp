// Program entry: the window, the game at 1280 x 720 and the frame loop, with
// a first state that only says the game is starting.
#include <cstdint>
#include <exception>
#include <string>

#include "core/FlxG.hpp"
#include "core/FlxGame.hpp"
#include "core/FlxGameLoop.hpp"
#include "core/FlxState.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxText.hpp"
#include "input/InputFrontEnd.hpp"
#include "platform/MessageBox.hpp"
#include "platform/PlatformWindow.hpp"

// Ask hybrid-graphics drivers for the more powerful chip.
extern "C" {
// Drivers look these two symbols up by name in the executable's exports, hence the C linkage and
// default visibility.
__attribute__((visibility("default"))) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

class StartingState : public flx::FlxState {
public:
    void create() override {
        flx::FlxState::create();
        setBgColor(0xFF14141C);
        auto text = flx::make<flx::FlxText>(0, 0, 0, "The game is starting...", 32);
        text->screenCenter();
        add(text);
    }
};

// Sets up in order of need: window, input globals, cameras, then the game, whose loop supplies the
// exit code. The FlxG pointers refer to locals of this function, so they are reset before it
// returns.
int run(int argc, char** argv) {
    flx::WindowAttributes attributes;
    attributes.applyCommandLine(argc, argv);
    flx::PlatformWindow window(attributes);
    flx::FlxG::window = &window;

    flx::InputFrontEnd::createGlobals();
    flx::CameraFrontEnd cameras;
    flx::FlxG::cameras = &cameras;

    // Declared outside the block so that it survives the game. The block's end destroys the game
    // while the window, cameras and input globals still exist.
    int code;
    {
        flx::FlxGame game(
            1280, 720, [] { return flx::Ref<flx::FlxState>(flx::make<StartingState>()); }, 60, 60, true,
            false);
        code = flx::runGame(game, window);
    }
    flx::FlxG::cameras = nullptr;
    flx::InputFrontEnd::destroyGlobals();
    flx::FlxG::window = nullptr;
    return code;
}

}  // namespace

// An exception that leaves run ends in a message box and exit code -1. An empty message, or a
// thrown object that is not a std::exception, is shown as "null".
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        const std::string text = e.what();
        flx::showMessageBox("Error", text.empty() ? "null" : text);
    } catch (...) {
        flx::showMessageBox("Error", "null");
    }
    return -1;
}
