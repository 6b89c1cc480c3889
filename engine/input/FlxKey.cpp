/*
 * Names the keyboard codes and finds codes by name, using lookup tables built on first use. The
 * name table is filled first; the reverse table and the list of codes are derived from it, so the
 * three agree.
 */
#include "input/FlxKey.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace flx::FlxKey {

namespace {

// names is an ordered map, and walking it is what puts all in ascending order.
struct Tables {
    std::map<int, std::string> names;
    std::map<std::string, int> codes;
    std::vector<int> all;
};

const Tables& tables() {
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so references into it, such as the one all() returns, stay valid.
    static const Tables t = [] {
        Tables t;
        // Letters and function keys are left out here because the loops below generate them.
        const std::pair<const char*, int> named[] = {
            {"ZERO", ZERO},
            {"ONE", ONE},
            {"TWO", TWO},
            {"THREE", THREE},
            {"FOUR", FOUR},
            {"FIVE", FIVE},
            {"SIX", SIX},
            {"SEVEN", SEVEN},
            {"EIGHT", EIGHT},
            {"NINE", NINE},
            {"PAGEUP", PAGEUP},
            {"PAGEDOWN", PAGEDOWN},
            {"HOME", HOME},
            {"END", END},
            {"INSERT", INSERT},
            {"ESCAPE", ESCAPE},
            {"MINUS", MINUS},
            {"PLUS", PLUS},
            {"DELETE", DELETE},
            {"BACKSPACE", BACKSPACE},
            {"LBRACKET", LBRACKET},
            {"RBRACKET", RBRACKET},
            {"BACKSLASH", BACKSLASH},
            {"CAPSLOCK", CAPSLOCK},
            {"SCROLL_LOCK", SCROLL_LOCK},
            {"NUMLOCK", NUMLOCK},
            {"SEMICOLON", SEMICOLON},
            {"QUOTE", QUOTE},
            {"ENTER", ENTER},
            {"SHIFT", SHIFT},
            {"COMMA", COMMA},
            {"PERIOD", PERIOD},
            {"SLASH", SLASH},
            {"GRAVEACCENT", GRAVEACCENT},
            {"CONTROL", CONTROL},
            {"ALT", ALT},
            {"SPACE", SPACE},
            {"UP", UP},
            {"DOWN", DOWN},
            {"LEFT", LEFT},
            {"RIGHT", RIGHT},
            {"TAB", TAB},
            {"WINDOWS", WINDOWS},
            {"MENU", MENU},
            {"PRINTSCREEN", PRINTSCREEN},
            {"BREAK", BREAK},
            {"NUMPADZERO", NUMPADZERO},
            {"NUMPADONE", NUMPADONE},
            {"NUMPADTWO", NUMPADTWO},
            {"NUMPADTHREE", NUMPADTHREE},
            {"NUMPADFOUR", NUMPADFOUR},
            {"NUMPADFIVE", NUMPADFIVE},
            {"NUMPADSIX", NUMPADSIX},
            {"NUMPADSEVEN", NUMPADSEVEN},
            {"NUMPADEIGHT", NUMPADEIGHT},
            {"NUMPADNINE", NUMPADNINE},
            {"NUMPADMINUS", NUMPADMINUS},
            {"NUMPADPLUS", NUMPADPLUS},
            {"NUMPADPERIOD", NUMPADPERIOD},
            {"NUMPADMULTIPLY", NUMPADMULTIPLY},
            {"NUMPADSLASH", NUMPADSLASH},
        };
        for (auto& [name, code] : named) t.names[code] = name;
        // Letter codes equal their ASCII values, so the code itself is the name's character: 65
        // becomes "A".
        for (int c = A; c <= Z; ++c) t.names[c] = std::string(1, char(c));
        for (int i = 0; i < 12; ++i) {
            // Function key codes are consecutive, so i = 9 gives "F10" at 112 + 9 = 121.
            std::string name(1, 'F');
            name += std::to_string(i + 1);
            t.names[F1 + i] = name;
        }
        for (auto& [code, name] : t.names) {
            t.codes[name] = code;
            t.all.push_back(code);
        }
        // Added after the loop so that these two can be looked up by name without appearing in
        // all, which lists real keys only.
        t.codes["NONE"] = NONE;
        t.codes["ANY"] = ANY;
        return t;
    }();
    return t;
}

}  // namespace

std::string toString(int code) {
    // NONE and ANY are absent from the names table, so they are answered before the lookup.
    if (code == NONE) return "NONE";
    if (code == ANY) return "ANY";
    const auto& n = tables().names;
    auto it = n.find(code);
    return it == n.end() ? std::string() : it->second;
}

// Matching ignores case but expects the full key name: "zero" gives 48, while "0" is unknown and
// gives NONE.
int fromString(const std::string& name) {
    std::string up = name;
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    const auto& c = tables().codes;
    auto it = c.find(up);
    return it == c.end() ? NONE : it->second;
}

const std::vector<int>& all() {
    return tables().all;
}

}  // namespace flx::FlxKey
