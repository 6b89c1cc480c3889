#pragma once
// What the allocator does with memory the game frees. glibc keeps it for
// later allocations; after a stage has loaded that is tens of megabytes the
// game will not ask for again.
#include <cstddef>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace flx {

// Memory freed in small pieces, back to the system: a few milliseconds when
// there is much of it, next to nothing when there is not.
inline void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Allocations of `bytes` or more get mappings of their own, handed back to
// the system when freed. glibc would otherwise raise this threshold to the
// size of the first large buffer freed, and the next ones of that size would
// stay in the heap for the rest of the run.
inline void mapAllocationsFrom(std::size_t bytes) {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
#else
    (void)bytes;
#endif
}

}  // namespace flx
