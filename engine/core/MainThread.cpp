#include "core/MainThread.hpp"

#include <cstdio>
#include <cstdlib>

namespace flx {
namespace {
// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThreadId = std::this_thread::get_id();
}  // namespace

bool onMainThread() {
    return std::this_thread::get_id() == mainThreadId;
}

void trapOffMainThread(const char* what) {
    std::fprintf(stderr, "%s called off the main thread\n", what);
    std::abort();
}

}  // namespace flx
