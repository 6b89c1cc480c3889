#include "platform/SdlKeyMap.hpp"

#include <SDL_keycode.h>

#include <unordered_map>

namespace flx {

namespace {

// The framework's codes follow the browser key codes; the names are FlxKey's.
const std::unordered_map<int, int>& table() {
    static const std::unordered_map<int, int> t = [] {
        std::unordered_map<int, int> m = {
            {SDLK_BACKSPACE, 8},       // BACKSPACE
            {SDLK_TAB, 9},             // TAB
            {SDLK_RETURN, 13},         // ENTER
            {SDLK_KP_ENTER, 13},       // ENTER
            {SDLK_LSHIFT, 16},         // SHIFT
            {SDLK_RSHIFT, 16},         // SHIFT
            {SDLK_LCTRL, 17},          // CONTROL
            {SDLK_RCTRL, 17},          // CONTROL
            {SDLK_LALT, 18},           // ALT
            {SDLK_RALT, 18},           // ALT
            {SDLK_LGUI, 15},           // WINDOWS
            {SDLK_RGUI, 15},           // WINDOWS
            {SDLK_PAUSE, 19},          // BREAK
            {SDLK_CAPSLOCK, 20},       // CAPSLOCK
            {SDLK_ESCAPE, 27},         // ESCAPE
            {SDLK_SPACE, 32},          // SPACE
            {SDLK_PAGEUP, 33},         // PAGEUP
            {SDLK_PAGEDOWN, 34},       // PAGEDOWN
            {SDLK_END, 35},            // END
            {SDLK_HOME, 36},           // HOME
            {SDLK_LEFT, 37},           // LEFT
            {SDLK_UP, 38},             // UP
            {SDLK_RIGHT, 39},          // RIGHT
            {SDLK_DOWN, 40},           // DOWN
            {SDLK_INSERT, 45},         // INSERT
            {SDLK_DELETE, 46},         // DELETE
            {SDLK_KP_0, 96},           // NUMPADZERO
            {SDLK_KP_1, 97},           // NUMPADONE
            {SDLK_KP_2, 98},           // NUMPADTWO
            {SDLK_KP_3, 99},           // NUMPADTHREE
            {SDLK_KP_4, 100},          // NUMPADFOUR
            {SDLK_KP_5, 101},          // NUMPADFIVE
            {SDLK_KP_6, 102},          // NUMPADSIX
            {SDLK_KP_7, 103},          // NUMPADSEVEN
            {SDLK_KP_8, 104},          // NUMPADEIGHT
            {SDLK_KP_9, 105},          // NUMPADNINE
            {SDLK_KP_MULTIPLY, 106},   // NUMPADMULTIPLY
            {SDLK_KP_PLUS, 107},       // NUMPADPLUS
            {SDLK_KP_MINUS, 109},      // NUMPADMINUS
            {SDLK_KP_PERIOD, 110},     // NUMPADPERIOD
            {SDLK_KP_DIVIDE, 111},     // NUMPADSLASH
            {SDLK_NUMLOCKCLEAR, 144},  // NUMLOCK
            {SDLK_SCROLLLOCK, 145},    // SCROLL_LOCK
            {SDLK_SEMICOLON, 186},     // SEMICOLON
            {SDLK_EQUALS, 187},        // PLUS
            {SDLK_COMMA, 188},         // COMMA
            {SDLK_MINUS, 189},         // MINUS
            {SDLK_PERIOD, 190},        // PERIOD
            {SDLK_SLASH, 191},         // SLASH
            {SDLK_BACKQUOTE, 192},     // GRAVEACCENT
            {SDLK_LEFTBRACKET, 219},   // LBRACKET
            {SDLK_BACKSLASH, 220},     // BACKSLASH
            {SDLK_RIGHTBRACKET, 221},  // RBRACKET
            {SDLK_QUOTE, 222},         // QUOTE
            {SDLK_PRINTSCREEN, 301},   // PRINTSCREEN
            {SDLK_APPLICATION, 302},   // MENU
        };
        for (int i = 0; i < 26; ++i) m[SDLK_a + i] = 65 + i;    // A .. Z
        for (int i = 0; i < 10; ++i) m[SDLK_0 + i] = 48 + i;    // ZERO .. NINE
        for (int i = 0; i < 12; ++i) m[SDLK_F1 + i] = 112 + i;  // F1 .. F12
        return m;
    }();
    return t;
}

}  // namespace

int flxKeyFromSdl(int sdlKeycode) {
    const auto& t = table();
    auto it = t.find(sdlKeycode);
    return it == t.end() ? -1 : it->second;
}

}  // namespace flx
