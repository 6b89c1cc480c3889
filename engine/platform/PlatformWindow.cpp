/*
 * Owns the SDL window, its OpenGL context and the open game controllers, and turns SDL events into
 * PlatformEvents. The constructor starts SDL, then tries for a window and context twice, the
 * second time with fewer demands, and throws if both fail. Afterwards pollEvent pulls raw events
 * and lets translate convert or drop each one. Controllers live in a table shared by the whole
 * process, which translate fills and empties and the destructor closes. Sizes come in two units,
 * window units and drawable pixels, which differ on high-DPI displays.
 */
#include "platform/PlatformWindow.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "core/Trace.hpp"
#include "platform/SdlKeyMap.hpp"

namespace flx {

FlxRect letterboxViewport(int winW, int winH, int gameW, int gameH) {
    // A zero or negative size would break the division below, so the whole window is returned,
    // with negative sides raised to 0.
    if (winW <= 0 || winH <= 0 || gameW <= 0 || gameH <= 0)
        return {0, 0, double(std::max(winW, 0)), double(std::max(winH, 0))};
    // The smaller ratio fits both sides. A 640x480 game in a 1280x720 window: min(2, 1.5) = 1.5,
    // giving 960x720 at x = (1280 - 960) / 2 = 160, y = 0.
    const double scale = std::min(double(winW) / gameW, double(winH) / gameH);
    const double w = std::min<double>(winW, std::round(gameW * scale));
    const double h = std::min<double>(winH, std::round(gameH * scale));
    // Flooring keeps the origin on whole pixels; with 5 spare pixels, 2 go to the left or top and
    // 3 to the other side.
    return {std::floor((winW - w) / 2), std::floor((winH - h) / 2), w, h};
}

namespace {

// The same mask must be used to start and to quit, since SDL counts the users of each subsystem.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

// Open game controllers by joystick instance id. One window per process, so
// one table.
std::map<SDL_JoystickID, SDL_GameController*>& pads() {
    static std::map<SDL_JoystickID, SDL_GameController*> p;
    return p;
}

// Applies to the next window and context created, so it must run before SDL_CreateWindow.
void setGlAttributes(const WindowAttributes& a, bool fallback) {
    const auto& c = a.context;
    // SDL keeps these attributes between windows; without the reset, the multisample request of
    // the first attempt would leak into the fallback.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A depth of 16 asks for 5-6-5 without alpha, 24 for 8-8-8 without alpha, and 32 adds 8 bits
    // of alpha.
    const bool deep = c.colorDepth >= 24;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, deep ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, deep ? 8 : 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, deep ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, c.colorDepth >= 32 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencil ? 8 : 0);
    if (!fallback) {
        if (c.hardware) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
        if (c.antialiasing > 0) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.antialiasing);
        }
    }
}

Uint32 windowFlags(const WindowAttributes& a) {
    Uint32 f = SDL_WINDOW_OPENGL;
    if (a.allowHighDPI) f |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (a.alwaysOnTop) f |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (a.borderless) f |= SDL_WINDOW_BORDERLESS;
    if (a.fullscreen) f |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (a.hidden) f |= SDL_WINDOW_HIDDEN;
    if (a.maximized) f |= SDL_WINDOW_MAXIMIZED;
    if (a.minimized) f |= SDL_WINDOW_MINIMIZED;
    if (a.resizable) f |= SDL_WINDOW_RESIZABLE;
    return f;
}

double axisValue(Sint16 v) {
    // The negative side reaches one step further: -32768 / 32767 is just below -1, hence the
    // clamp.
    return std::max(-1.0, v / 32767.0);
}

}  // namespace

PlatformWindow::PlatformWindow(const WindowAttributes& attributes) : attributes_(attributes) {
    if (SDL_InitSubSystem(kSubsystems) != 0)
        throw std::runtime_error(std::string("Could not start SDL video: ") + SDL_GetError());

    const auto& a = attributes_;
    const int x = a.x ? *a.x : int(SDL_WINDOWPOS_CENTERED);
    const int y = a.y ? *a.y : int(SDL_WINDOWPOS_CENTERED);
    const int w = std::max(1, a.width), h = std::max(1, a.height);
    // The hardware and multisample requests are wishes: a driver that cannot
    // meet them still gets a window.
    for (bool fallback : {false, true}) {
        // Both attempts build a new window, because the pixel format is fixed when the window is
        // created. The members are set only once window and context both exist.
        setGlAttributes(a, fallback);
        SDL_Window* win = SDL_CreateWindow(a.title.c_str(), x, y, w, h, windowFlags(a));
        if (!win) continue;
        SDL_GLContext ctx = SDL_GL_CreateContext(win);
        if (!ctx) {
            SDL_DestroyWindow(win);
            continue;
        }
        window_ = win;
        context_ = ctx;
        break;
    }
    if (!window_) {
        // Copied before the quit call, which could replace SDL's error text. The destructor does
        // not run when a constructor throws, so SDL is released by hand here.
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(kSubsystems);
        throw std::runtime_error("Could not open the window with an OpenGL 3.3 context: " + err);
    }
    // Needs the current context, which SDL_GL_CreateContext has just set. A refusal is only
    // traced, and only if vsync was requested.
    if (SDL_GL_SetSwapInterval(a.context.vsync ? 1 : 0) != 0 && a.context.vsync)
        FLX_TRACE("vsync unavailable: " << SDL_GetError());
}

PlatformWindow::~PlatformWindow() {
    // Teardown goes from dependants to owners: controllers, then the context, then its window, and
    // SDL last.
    for (auto& [id, pad] : pads()) SDL_GameControllerClose(pad);
    pads().clear();
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(kSubsystems);
}

bool PlatformWindow::pollEvent(PlatformEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Cleared for each raw event, so fields written for a dropped event cannot show up in the
        // next one.
        out = PlatformEvent{};
        if (translate(&e, out)) return true;
    }
    return false;
}

// False means the event has no meaning for the engine, and pollEvent moves on to the next.
// Conversion has side effects (it opens and closes controllers and advances the focus filter), so
// each raw event must pass through once only.
bool PlatformWindow::translate(const void* raw, PlatformEvent& out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    using T = PlatformEvent::Type;
    switch (e.type) {
        case SDL_QUIT:
            out.type = T::Quit;
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            out.key = flxKeyFromSdl(e.key.keysym.sym);
            out.scancode = e.key.keysym.scancode;
            out.repeat = e.key.repeat != 0;
            return true;
        case SDL_TEXTINPUT:
            out.type = T::TextInput;
            out.text = e.text.text;
            return true;
        case SDL_MOUSEMOTION:
            out.type = T::MouseMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Other buttons, such as the side buttons, have no MouseButton and are dropped.
            if (e.button.button == SDL_BUTTON_LEFT)
                out.button = MouseButton::Left;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                out.button = MouseButton::Middle;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                out.button = MouseButton::Right;
            else
                return false;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            out.x = e.button.x;
            out.y = e.button.y;
            return true;
        case SDL_MOUSEWHEEL: {
            int dy = e.wheel.y;
            // SDL marks reversed ("natural") scrolling as flipped; negating gives one sign for
            // both settings. A dy of 0 is a purely horizontal scroll.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            if (dy == 0) return false;
            out.type = T::MouseWheel;
            out.wheel = dy;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here which is a device index, while the removal, button and axis events carry the
            // instance id. The id read below is therefore the table key and the pad number handed
            // out.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) {
                FLX_TRACE("could not open game controller " << e.cdevice.which << ": " << SDL_GetError());
                return false;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            if (pads().count(id)) {  // announced twice (start-up and hot-plug)
                // SDL counts opens of the same controller; this close undoes only the extra one,
                // and the first handle stays valid.
                SDL_GameControllerClose(gc);
                return false;
            }
            pads()[id] = gc;
            out.type = T::GamepadAdded;
            out.pad = id;
            const char* name = SDL_GameControllerName(gc);
            out.text = name ? name : "";
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // A controller that was never opened is not in the table, so the engine hears of no
            // removal without an earlier addition.
            auto it = pads().find(e.cdevice.which);
            if (it == pads().end()) return false;
            SDL_GameControllerClose(it->second);
            pads().erase(it);
            out.type = T::GamepadRemoved;
            out.pad = e.cdevice.which;
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // MISC1 follows the right d-pad button, which is 14 in both enums; a higher number
            // would cast to a value PadButton lacks.
            if (e.cbutton.button >= SDL_CONTROLLER_BUTTON_MISC1) return false;  // paddles, touchpad
            out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? T::GamepadButtonDown : T::GamepadButtonUp;
            out.pad = e.cbutton.which;
            // PadButton follows SDL's order up to the d-pad.
            out.padButton = static_cast<PadButton>(e.cbutton.button);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return false;
            out.type = T::GamepadAxis;
            out.pad = e.caxis.which;
            // PadAxis lists the six axes in SDL's order, so the number carries over; reordering
            // either pad enum would break these casts.
            out.padAxis = static_cast<PadAxis>(e.caxis.axis);
            out.axisValue = axisValue(e.caxis.value);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    const bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    // The filter remembers the last loss, so it must see both kinds of event, even
                    // those it rejects.
                    if (!focus_.accept(gained)) return false;
                    out.type = gained ? T::FocusGained : T::FocusLost;
                    return true;
                }
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.type = T::Resized;
                    // Asked from SDL because the event itself carries window units: at a 2x
                    // display scale, 800x600 units are 1600x1200 pixels.
                    out.width = drawableWidth();
                    out.height = drawableHeight();
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

int PlatformWindow::width() const {
    int w = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, nullptr);
    return w;
}

int PlatformWindow::height() const {
    int h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), nullptr, &h);
    return h;
}

int PlatformWindow::drawableWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, nullptr);
    return w;
}

int PlatformWindow::drawableHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), nullptr, &h);
    return h;
}

void PlatformWindow::setTitle(const std::string& title) {
    attributes_.title = title;
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

bool PlatformWindow::isFullscreen() const {
    // The desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test covers
    // both of SDL's full-screen modes.
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Uses desktop full screen, which keeps the display's resolution. The stored attribute changes
// only on success, so after a failure it still holds the previous value.
void PlatformWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0)
        FLX_TRACE("full screen " << (on ? "on" : "off") << " failed: " << SDL_GetError());
    else
        attributes_.fullscreen = on;
}

void PlatformWindow::setCursorVisible(bool visible) {
    // SDL's cursor switch is global, not tied to this window.
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void PlatformWindow::swap() {
    // With vsync on, this call may wait for the display's refresh and so pace the caller's loop.
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void PlatformWindow::makeCurrent() {
    // A context is current per thread; OpenGL calls need this on the thread that makes them.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

}  // namespace flx
