// Script cost: one frame's "onUpdate" raised on 1, 5 and 20 scripts, and
// dotted-name reads of the play state from a script.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "play/PlayState.hpp"
#include "scripting/JambleLua.hpp"

namespace {

// The stream is a temporary, closed at the end of its statement, so the script is complete on disk
// before its path is returned. An older file of that name is overwritten.
std::string writeScript(const std::string& name, const std::string& code) {
    auto dir = std::filesystem::path(QUORVEL_BINARY_DIR) / "bench-lua";
    std::filesystem::create_directories(dir);
    auto p = dir / name;
    std::ofstream(p) << code;
    return p.string();
}

void BM_CallOnLuasOnUpdate(benchmark::State& state) {
    auto ps = flx::make<PlayState>();
    const std::string path = writeScript("update.lua",
                                         "t = 0\n"
                                         "function onUpdate(elapsed) t = t + elapsed end\n");
    // All scripts load the same file, but each is an object of its own holding the work of one
    // onUpdate.
    for (int i = 0; i < state.range(0); ++i) ps->luaArray.push_back(flx::make<JambleLua>(path, ps.get()));
    for (auto _ : state) benchmark::DoNotOptimize(ps->callOnLuas("onUpdate", {flx::Dynamic(1.0 / 60)}));
    // One item is a frame over all scripts: with 20 of them, divide the time by 20 for the cost of
    // one.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(state.range(0)) + " scripts, items = frames");
    // The scripts were handed a plain pointer to the play state, so they are let go while it is
    // still alive.
    ps->luaArray.clear();
}
BENCHMARK(BM_CallOnLuasOnUpdate)->Arg(1)->Arg(5)->Arg(20);

void BM_GetPropertyDotted(benchmark::State& state) {
    auto ps = flx::make<PlayState>();
    const std::string path =
        writeScript("props.lua",
                    "function read(n) local s = 0\n"
                    "  for i = 1, n do s = s + getProperty('camFollow.x') end return s end\n");
    auto lua = flx::make<JambleLua>(path, ps.get());
    // A thousand reads share the cost of entering the script once, leaving mostly the read itself
    // in the time per item.
    const int perCall = 1000;
    for (auto _ : state) benchmark::DoNotOptimize(lua->call("read", {flx::Dynamic(perCall)}));
    state.SetItemsProcessed(state.iterations() * perCall);
    state.SetLabel("items = getProperty calls");
}
BENCHMARK(BM_GetPropertyDotted);

}  // namespace
