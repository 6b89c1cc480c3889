/*
 * Wraps SDL's desktop calls in std::string, copying each string SDL allocates and then freeing it
 * with SDL_free.
 */
#include "platform/Desktop.hpp"

#include <SDL.h>

namespace flx {

std::string getClipboardText() {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string out = text;
    SDL_free(text);
    return out;
}

bool setClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool openUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

std::string basePath() {
    char* path = SDL_GetBasePath();
    // A std::string cannot be built from null, so failure becomes "".
    if (!path) return {};
    std::string out = path;
    SDL_free(path);
    return out;
}

}  // namespace flx
