#pragma once
// The one window's attributes and its rendering context, with the defaults the
// game is built with, and the "--window-<name>=<value>" command-line overrides.
#include <optional>
#include <string>

namespace flx {

struct WindowContextAttributes {
    int antialiasing = 0;               // multisample count; 0 = none
    std::optional<int> background = 0;  // 0xRRGGBB; none = leave the clear colour alone
    int colorDepth = 32;
    bool depth = true;  // depth buffer
    bool hardware = true;
    bool stencil = true;
    std::optional<std::string> type;     // renderer kind; none = the default (OpenGL)
    std::optional<std::string> version;  // renderer version; none = the default (3.3 core)
    bool vsync = false;
};

struct WindowAttributes {
    bool allowHighDPI = false;
    bool alwaysOnTop = false;
    bool borderless = false;
    std::optional<int> frameRate;
    bool fullscreen = false;
    int height = 720;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    bool resizable = true;
    std::string title = "quorvel hello";
    int width = 1280;
    std::optional<int> x;  // none = centred
    std::optional<int> y;
    WindowContextAttributes context;

    // Applies every argument of the form --window-<name>=<value>. A value
    // wrapped in a pair of single or double quotes loses them; booleans are
    // true exactly for "true"; numbers are whole numbers (a value that is not
    // one leaves the attribute as it was). The title has no override; every
    // other argument is ignored. argv[0] is the program and is skipped.
    void applyCommandLine(int argc, const char* const* argv);
    // One argument; false when it is not a window override this knows.
    bool applyArgument(const std::string& arg);
};

}  // namespace flx
