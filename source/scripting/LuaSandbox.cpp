#include "scripting/LuaSandbox.hpp"

#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/AssetPath.hpp"

namespace {

constexpr char BYTECODE_MARK = '\x1b';

// Lua's pattern matcher runs in C, out of reach of the instruction budget, and
// backtracks: each unbounded quantifier can multiply the work by the subject's
// length. A pattern is refused when its worst case, about
// length ^ (quantifiers + 1), passes this many steps.
constexpr double PATTERN_STEPS = 1e10;
constexpr std::size_t MAX_PATTERN = 512;
constexpr int MAX_PATTERN_NESTING = 100;  // gsub callbacks that call gsub
int patternNesting = 0;

int quantifiers(const char* p, std::size_t n) {
    int q = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == '%') {
            ++i;  // an escaped character
            continue;
        }
        if (p[i] == '*' || p[i] == '+' || p[i] == '-') ++q;
    }
    return q;
}

// Wraps string.find, match, gmatch and gsub (upvalue 1: the library's own).
int boundedPattern(lua_State* L) {
    std::size_t n = 0, pn = 0;
    if (lua_type(L, 1) == LUA_TSTRING) lua_tolstring(L, 1, &n);
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* p = lua_tolstring(L, 2, &pn);
        const bool plain = lua_toboolean(L, 4) && lua_type(L, 3) != LUA_TFUNCTION;
        if (pn > MAX_PATTERN) return luaL_error(L, "pattern too long (over %d bytes)", int(MAX_PATTERN));
        const int q = plain ? 0 : quantifiers(p, pn);
        if (q > 0 && (q + 1) * std::log10(static_cast<double>(n) + 1) > std::log10(PATTERN_STEPS))
            return luaL_error(L, "pattern too complex for a subject of %d bytes", static_cast<int>(n));
    }
    if (patternNesting >= MAX_PATTERN_NESTING) return luaL_error(L, "pattern functions nested too deeply");
    const int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    ++patternNesting;
    const int status = lua_pcall(L, args, LUA_MULTRET, 0);
    --patternNesting;
    if (status != 0) return lua_error(L);
    return lua_gettop(L);
}

void boundPatterns(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, boundedPattern, 1);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

// Loads text only: a chunk starting with the bytecode mark is refused.
int loadText(lua_State* L, const std::string& code, const std::string& chunkName) {
    if (!code.empty() && code[0] == BYTECODE_MARK) {
        lua_pushstring(L, (chunkName + ": loading precompiled chunks is not allowed").c_str());
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str());
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// load(chunk [, chunkname]): a string or a reader function, text only.
int safeLoad(lua_State* L) {
    std::string code;
    std::string name;
    int status;
    {
        if (lua_type(L, 1) == LUA_TSTRING) {
            std::size_t n = 0;
            const char* s = lua_tolstring(L, 1, &n);
            code.assign(s, n);
            name = luaL_optstring(L, 2, code.c_str());
        } else {
            luaL_checktype(L, 1, LUA_TFUNCTION);
            name = luaL_optstring(L, 2, "=(load)");
            for (;;) {
                lua_pushvalue(L, 1);
                lua_call(L, 0, 1);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                if (!lua_isstring(L, -1)) {
                    lua_pop(L, 1);
                    lua_pushnil(L);
                    lua_pushstring(L, "reader function must return a string");
                    return 2;
                }
                std::size_t n = 0;
                const char* s = lua_tolstring(L, -1, &n);
                code.append(s, n);
                lua_pop(L, 1);
            }
        }
        status = loadText(L, code, name);
    }
    if (status == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// loadfile(path): only files inside mods/ or assets/.
int loadContentFile(lua_State* L, const char* requested) {
    auto path = LuaSandbox::contentPath(requested ? requested : "");
    if (!path) {
        lua_pushfstring(L, "cannot open %s: outside the content folders", requested ? requested : "stdin");
        return LUA_ERRFILE;
    }
    return LuaSandbox::loadFile(L, *path);
}

int safeLoadfile(lua_State* L) {
    const char* requested = luaL_optstring(L, 1, nullptr);
    if (loadContentFile(L, requested) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int safeDofile(lua_State* L) {
    const char* requested = luaL_optstring(L, 1, nullptr);
    int top = lua_gettop(L);
    if (loadContentFile(L, requested) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - top;
}

// package.loaders entry: "a.b" is mods/a/b.lua, else assets/a/b.lua.
int contentLoader(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    for (char& c : name)
        if (c == '.') c = '/';
    std::string rel = name + ".lua";
    if (!flx::AssetPath::isSafe(rel)) {
        lua_pushfstring(L, "\n\tno content file for '%s'", lua_tostring(L, 1));
        return 1;
    }
    for (const char* root : {"mods", "assets"}) {
        std::string path;
        try {
            path = flx::AssetPath::join(root, rel);
        } catch (const flx::UnsafePathError&) {
            continue;  // a link out of the folder
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        if (LuaSandbox::loadFile(L, path) != 0) return lua_error(L);
        return 1;
    }
    lua_pushfstring(L, "\n\tno file 'mods/%s' or 'assets/%s'", rel.c_str(), rel.c_str());
    return 1;
}

void clearGlobal(lua_State* L, const char* name) {
    lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

// Keeps only the listed fields of a library table.
void keepOnly(lua_State* L, const char* lib, std::initializer_list<const char*> keep) {
    lua_getfield(L, LUA_GLOBALSINDEX, lib);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_newtable(L);
    for (const char* k : keep) {
        lua_getfield(L, -2, k);
        lua_setfield(L, -2, k);
    }
    lua_setfield(L, LUA_GLOBALSINDEX, lib);
    lua_pop(L, 1);
}

}  // namespace

namespace LuaSandbox {

std::optional<std::string> contentPath(const std::string& requested) {
    std::string p = requested;
    while (p.rfind("./", 0) == 0) p.erase(0, 2);
    for (const char* root : {"mods/", "assets/"}) {
        std::string r(root);
        if (p.rfind(r, 0) != 0) continue;
        std::string rest = p.substr(r.size());
        if (!flx::AssetPath::isSafe(rest)) return std::nullopt;
        try {
            return flx::AssetPath::join(r.substr(0, r.size() - 1), rest);
        } catch (const flx::UnsafePathError&) {
            return std::nullopt;  // a link out of the folder
        }
    }
    return std::nullopt;
}

int loadFile(lua_State* L, const std::string& path) {
    // A file named inside a content folder must really lie there: a link in a
    // mod folder does not lead the loader out of it.
    std::string lexical = std::filesystem::path(path).lexically_normal().generic_string();
    for (const char* root : {"mods", "assets"}) {
        const std::string prefix = std::string(root) + "/";
        if (lexical.rfind(prefix, 0) == 0 && !flx::AssetPath::staysInside(root, path)) {
            lua_pushfstring(L, "cannot open %s: a link leads outside %s/", path.c_str(), root);
            return LUA_ERRFILE;
        }
    }
    std::string code;
    if (!readFile(path, code)) {
        lua_pushfstring(L, "cannot open %s", path.c_str());
        return LUA_ERRFILE;
    }
    if (code.rfind("#", 0) == 0) {  // a first line "#!..." is skipped, as the stock loader does
        std::size_t nl = code.find('\n');
        code = nl == std::string::npos ? std::string() : code.substr(nl);
    }
    return loadText(L, code, "@" + path);
}

void open(lua_State* L) {
    luaL_openlibs(L);

    clearGlobal(L, "io");
    clearGlobal(L, "debug");
    clearGlobal(L, "ffi");
    clearGlobal(L, "newproxy");  // the only way a script could make a finaliser (__gc), which runs unhooked
    boundPatterns(L);
    keepOnly(L, "os", {"time", "clock", "date", "difftime"});
    keepOnly(L, "jit", {"version", "version_num", "os", "arch"});

    lua_pushcfunction(L, safeLoad);
    lua_setfield(L, LUA_GLOBALSINDEX, "load");
    lua_pushcfunction(L, safeLoad);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadstring");
    lua_pushcfunction(L, safeLoadfile);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadfile");
    lua_pushcfunction(L, safeDofile);
    lua_setfield(L, LUA_GLOBALSINDEX, "dofile");

    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, "loadlib");
        lua_pushnil(L);
        lua_setfield(L, -2, "searchpath");  // probes any file on the machine
        lua_pushstring(L, "");
        lua_setfield(L, -2, "cpath");
        lua_pushstring(L, "");
        lua_setfield(L, -2, "path");
        // preload keeps only what scripts put there themselves.
        lua_newtable(L);
        lua_setfield(L, -2, "preload");
        // loaders: the preload searcher, then content files; no C modules.
        lua_getfield(L, -1, "loaders");
        lua_rawgeti(L, -1, 1);
        lua_newtable(L);
        lua_insert(L, -2);
        lua_rawseti(L, -2, 1);
        lua_pushcfunction(L, contentLoader);
        lua_rawseti(L, -2, 2);
        lua_setfield(L, -3, "loaders");
        lua_pop(L, 1);
        // Modules already loaded: the removed libraries go from there too.
        lua_getfield(L, -1, "loaded");
        for (const char* lib : {"io", "debug", "ffi", "jit", "os", "jit.util", "jit.opt", "jit.profile"}) {
            lua_pushnil(L);
            lua_setfield(L, -2, lib);
        }
        lua_getfield(L, LUA_GLOBALSINDEX, "os");
        lua_setfield(L, -2, "os");
        lua_getfield(L, LUA_GLOBALSINDEX, "jit");
        lua_setfield(L, -2, "jit");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace LuaSandbox
