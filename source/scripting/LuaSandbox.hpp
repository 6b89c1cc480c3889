#pragma once
// What a script downloaded with a chart may reach: the standard libraries
// without the parts that open the machine. Taken away: io, os (except time,
// clock, date, difftime), debug, ffi, jit's native parts, newproxy,
// package.loadlib, package.searchpath and the C-module loaders; the pattern
// functions refuse patterns whose backtracking could run for ages. require, dofile and loadfile reach only
// text files inside mods/ and assets/; no loader accepts precompiled bytecode.
#include <optional>
#include <string>

struct lua_State;

namespace LuaSandbox {

// Opens the libraries in their safe form on a new state.
void open(lua_State* L);

// Loads a script file as a text chunk named "@path" (the caller chose the
// path). Returns 0 with the chunk pushed, or a Lua error code with the message
// pushed; a bytecode file is refused, and so is a file under mods/ or assets/
// whose real path (links resolved) lies outside that folder.
int loadFile(lua_State* L, const std::string& path);

// A path a script asked for, as a file inside mods/ or assets/, or nullopt
// when it lies elsewhere (absolute, "..", outside both trees).
std::optional<std::string> contentPath(const std::string& requested);

}  // namespace LuaSandbox
