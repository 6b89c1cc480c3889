#pragma once
// The game's objects, the frame loop and the mixer's command side belong to
// the main thread (the one that ran the program's start-up). Debug builds
// trap a call of theirs from any other thread.
#include <thread>

namespace flx {

bool onMainThread();
// Ends the process with a message naming `what` when called off the main thread.
void trapOffMainThread(const char* what);

}  // namespace flx

#ifdef NDEBUG
#define FLX_ASSERT_MAIN_THREAD(what) ((void)0)
#else
#define FLX_ASSERT_MAIN_THREAD(what)                                \
    do {                                                            \
        if (!::flx::onMainThread()) ::flx::trapOffMainThread(what); \
    } while (0)
#endif
