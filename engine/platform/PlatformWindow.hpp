#pragma once
// The game's one window: an SDL2 window with an OpenGL 3.3 core context, and
// the event pump that turns SDL events into PlatformEvent.
//
//     WindowAttributes attrs;
//     attrs.applyCommandLine(argc, argv);
//     PlatformWindow window(attrs);          // throws std::runtime_error on failure
//     PlatformEvent ev;
//     while (window.pollEvent(ev)) { ... }
//     window.swap();
#include <string>

#include "core/FlxPoint.hpp"
#include "platform/FocusFilter.hpp"
#include "platform/PlatformEvent.hpp"
#include "platform/WindowAttributes.hpp"

namespace flx {

// The game area inside a window of winW x winH pixels: the largest rectangle
// of the game's aspect, centred, with bars on two sides (whole pixels).
FlxRect letterboxViewport(int winW, int winH, int gameW, int gameH);

class PlatformWindow {
public:
    explicit PlatformWindow(const WindowAttributes& attributes = {});
    ~PlatformWindow();
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    const WindowAttributes& attributes() const { return attributes_; }

    // Next event, false when none is waiting. Focus gains without a loss
    // before them are dropped; key repeats arrive marked as repeats.
    bool pollEvent(PlatformEvent& out);

    // Window size in window coordinates (mouse positions use these) and in
    // drawable pixels (the GL viewport; larger on high-DPI screens).
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;

    void setTitle(const std::string& title);
    bool isFullscreen() const;
    void setFullscreen(bool on);  // desktop-sized full screen
    void setCursorVisible(bool visible);
    void swap();
    // Makes this window's context current again (after another was made).
    void makeCurrent();

    void* nativeWindow() const { return window_; }  // SDL_Window*
    void* glContext() const { return context_; }    // SDL_GLContext

private:
    bool translate(const void* sdlEvent, PlatformEvent& out);

    WindowAttributes attributes_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    FocusFilter focus_;
};

}  // namespace flx
