/*
 * Ties window, input, game and renderer into one loop on the calling thread. Each pass works out
 * the letterboxed viewport first, because both the mouse mapping and the renderer need it. Window
 * events are drained before FlxGame::step, so the step sees the input that arrived up to that
 * moment. FlxG carries the window and renderer to the rest of the engine while the loop runs.
 */
#include "app/FlxGameLoop.hpp"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/FlxGame.hpp"
#include "core/FlxG.hpp"
#include "input/FlxMouse.hpp"
#include "input/InputFrontEnd.hpp"
#include "platform/PlatformWindow.hpp"
#include "render/FlxRenderer.hpp"

namespace flx {

namespace {

// FlxG's window and renderer point at the loop's only while it runs.
struct GlobalsScope {
    PlatformWindow* window;
    FlxRenderer* renderer;
    // Remembers the previous pointers, so leaving runGame by return or by exception puts back
    // whatever was set before.
    GlobalsScope(PlatformWindow* w, FlxRenderer* r) : window(FlxG::window), renderer(FlxG::renderer) {
        FlxG::window = w;
        FlxG::renderer = r;
    }
    ~GlobalsScope() {
        FlxG::window = window;
        FlxG::renderer = renderer;
    }
};

}  // namespace

int runGame(FlxGame& game, PlatformWindow& window) {
    using Clock = std::chrono::steady_clock;

    // The renderer's OpenGL calls need a current context, so this comes before init().
    window.makeCurrent();
    FlxRenderer renderer;
    if (!renderer.init()) throw std::runtime_error("Could not set up the OpenGL renderer");
    // Declared after the renderer and so destroyed before it: FlxG::renderer never points at a
    // dead renderer.
    GlobalsScope scope(&window, &renderer);

    auto last = Clock::now();
    auto nextFrame = last;
    for (;;) {
        const int drawW = window.drawableWidth(), drawH = window.drawableHeight();
        const FlxRect viewport = letterboxViewport(drawW, drawH, FlxG::width, FlxG::height);
        if (FlxG::mouse) {
            // Mouse events come in window coordinates, which differ from
            // drawable pixels on high-DPI screens.
            const double sx = drawW > 0 ? double(window.width()) / drawW : 1;
            // A 1280x720 window with a 2560x1440 drawable gives 0.5 for both factors, so a
            // viewport x of 320 pixels becomes 160 window units. A zero drawable size falls back
            // to 1 instead of dividing by zero.
            const double sy = drawH > 0 ? double(window.height()) / drawH : 1;
            FlxG::mouse->setWindowMapping(
                {viewport.x * sx, viewport.y * sy, viewport.width * sx, viewport.height * sy}, FlxG::width,
                FlxG::height);
        }

        PlatformEvent ev;
        while (window.pollEvent(ev)) {
            switch (ev.type) {
                case PlatformEvent::Type::Quit:
                    // Leaves at once: events still queued are not handled and no further frame is
                    // stepped.
                    return 0;
                case PlatformEvent::Type::FocusGained:
                    if (FlxG::inputs) FlxG::inputs->onFocus();
                    game.onFocus();
                    break;
                case PlatformEvent::Type::FocusLost:
                    if (FlxG::inputs) FlxG::inputs->onFocusLost();
                    game.onFocusLost();
                    break;
                default:
                    InputFrontEnd::handleEvent(ev);
                    break;
            }
        }

        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;

        renderer.beginFrame(drawW, drawH, viewport, FlxG::width, FlxG::height);
        game.step(elapsed);
        renderer.endFrame();
        window.swap();

        const int fps = FlxG::drawFramerate();
        if (fps > 0) {
            // Deadlines add up from the previous deadline, not from the wake-up time, so small
            // oversleeps do not slow the rate. At 60 fps the step is about 16.7 ms; a frame that
            // took 5 ms sleeps about 11.7 ms.
            nextFrame +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            const auto after = Clock::now();
            if (nextFrame > after)
                std::this_thread::sleep_until(nextFrame);
            else
                nextFrame = after;  // running late: no burst of frames to catch up
        }
    }
}

}  // namespace flx
