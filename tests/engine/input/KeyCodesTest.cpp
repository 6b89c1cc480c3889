#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <set>

#include "input/FlxKey.hpp"
#include "platform/SdlKeyMap.hpp"

namespace flx {
namespace {

// SDL keycode, the framework's code, its name.
struct KeyRow {
    int sdl;
    int code;
    const char* name;
};

const KeyRow kKeys[] = {
    {SDLK_a, 65, "A"},
    {SDLK_m, 77, "M"},
    {SDLK_z, 90, "Z"},
    {SDLK_0, 48, "ZERO"},
    {SDLK_1, 49, "ONE"},
    {SDLK_9, 57, "NINE"},
    {SDLK_F1, 112, "F1"},
    {SDLK_F12, 123, "F12"},
    {SDLK_LEFT, 37, "LEFT"},
    {SDLK_UP, 38, "UP"},
    {SDLK_RIGHT, 39, "RIGHT"},
    {SDLK_DOWN, 40, "DOWN"},
    {SDLK_RETURN, 13, "ENTER"},
    {SDLK_KP_ENTER, 13, "ENTER"},
    {SDLK_ESCAPE, 27, "ESCAPE"},
    {SDLK_BACKSPACE, 8, "BACKSPACE"},
    {SDLK_TAB, 9, "TAB"},
    {SDLK_SPACE, 32, "SPACE"},
    {SDLK_LSHIFT, 16, "SHIFT"},
    {SDLK_RSHIFT, 16, "SHIFT"},
    {SDLK_LCTRL, 17, "CONTROL"},
    {SDLK_RCTRL, 17, "CONTROL"},
    {SDLK_LALT, 18, "ALT"},
    {SDLK_RALT, 18, "ALT"},
    {SDLK_LGUI, 15, "WINDOWS"},
    {SDLK_APPLICATION, 302, "MENU"},
    {SDLK_PAUSE, 19, "BREAK"},
    {SDLK_CAPSLOCK, 20, "CAPSLOCK"},
    {SDLK_PAGEUP, 33, "PAGEUP"},
    {SDLK_PAGEDOWN, 34, "PAGEDOWN"},
    {SDLK_END, 35, "END"},
    {SDLK_HOME, 36, "HOME"},
    {SDLK_INSERT, 45, "INSERT"},
    {SDLK_DELETE, 46, "DELETE"},
    {SDLK_KP_0, 96, "NUMPADZERO"},
    {SDLK_KP_1, 97, "NUMPADONE"},
    {SDLK_KP_9, 105, "NUMPADNINE"},
    {SDLK_KP_MULTIPLY, 106, "NUMPADMULTIPLY"},
    {SDLK_KP_PLUS, 107, "NUMPADPLUS"},
    {SDLK_KP_MINUS, 109, "NUMPADMINUS"},
    {SDLK_KP_PERIOD, 110, "NUMPADPERIOD"},
    {SDLK_KP_DIVIDE, 111, "NUMPADSLASH"},
    {SDLK_NUMLOCKCLEAR, 144, "NUMLOCK"},
    {SDLK_SCROLLLOCK, 145, "SCROLL_LOCK"},
    {SDLK_SEMICOLON, 186, "SEMICOLON"},
    {SDLK_EQUALS, 187, "PLUS"},
    {SDLK_COMMA, 188, "COMMA"},
    {SDLK_MINUS, 189, "MINUS"},
    {SDLK_PERIOD, 190, "PERIOD"},
    {SDLK_SLASH, 191, "SLASH"},
    {SDLK_BACKQUOTE, 192, "GRAVEACCENT"},
    {SDLK_LEFTBRACKET, 219, "LBRACKET"},
    {SDLK_BACKSLASH, 220, "BACKSLASH"},
    {SDLK_RIGHTBRACKET, 221, "RBRACKET"},
    {SDLK_QUOTE, 222, "QUOTE"},
    {SDLK_PRINTSCREEN, 301, "PRINTSCREEN"},
};

TEST(KeyCodes, SdlKeysMapToTheFrameworksCodesAndNames) {
    for (const auto& k : kKeys) {
        EXPECT_EQ(flxKeyFromSdl(k.sdl), k.code) << k.name;
        EXPECT_EQ(FlxKey::toString(k.code), k.name) << k.code;
        EXPECT_EQ(FlxKey::fromString(k.name), k.code) << k.name;
    }
}

TEST(KeyCodes, KeysWithoutACodeMapToNone) {
    for (int sdl : {int(SDLK_F13), int(SDLK_VOLUMEUP), int(SDLK_AC_BACK), int(SDLK_UNKNOWN), 0x7FFFFFFF})
        EXPECT_EQ(flxKeyFromSdl(sdl), FlxKey::NONE) << sdl;
}

TEST(KeyCodes, ConstantsUsedByTheKeyTables) {
    EXPECT_EQ(FlxKey::A, 65);
    EXPECT_EQ(FlxKey::S, 83);
    EXPECT_EQ(FlxKey::W, 87);
    EXPECT_EQ(FlxKey::D, 68);
    EXPECT_EQ(FlxKey::LEFT, 37);
    EXPECT_EQ(FlxKey::DOWN, 40);
    EXPECT_EQ(FlxKey::UP, 38);
    EXPECT_EQ(FlxKey::RIGHT, 39);
    EXPECT_EQ(FlxKey::R, 82);
    EXPECT_EQ(FlxKey::SPACE, 32);
    EXPECT_EQ(FlxKey::ENTER, 13);
    EXPECT_EQ(FlxKey::BACKSPACE, 8);
    EXPECT_EQ(FlxKey::ESCAPE, 27);
    EXPECT_EQ(FlxKey::NONE, -1);
}

TEST(KeyNames, EveryNameRoundTripsAndIsUnique) {
    std::set<std::string> names;
    for (int code : FlxKey::all()) {
        const std::string n = FlxKey::toString(code);
        ASSERT_FALSE(n.empty()) << code;
        EXPECT_TRUE(names.insert(n).second) << n;
        EXPECT_EQ(FlxKey::fromString(n), code) << n;
    }
}

TEST(KeyNames, UnknownCodesAndNames) {
    EXPECT_EQ(FlxKey::toString(0), "");
    EXPECT_EQ(FlxKey::toString(1000), "");
    EXPECT_EQ(FlxKey::toString(-1), "NONE");
    EXPECT_EQ(FlxKey::fromString("space"), FlxKey::SPACE);
    EXPECT_EQ(FlxKey::fromString("Escape"), FlxKey::ESCAPE);
    EXPECT_EQ(FlxKey::fromString("nope"), FlxKey::NONE);
    EXPECT_EQ(FlxKey::fromString(""), FlxKey::NONE);
}

}  // namespace
}  // namespace flx
