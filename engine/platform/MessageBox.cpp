#include "platform/MessageBox.hpp"

#include <SDL.h>

#include <cstdio>

namespace flx {

void showMessageBox(const std::string& title, const std::string& text) {
    // Always on standard error too: with no display SDL may hand the box to a
    // dialog program that fails and still report success.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace flx
