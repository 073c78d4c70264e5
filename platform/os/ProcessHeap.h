#pragma once
// The process's heap: the C library allocator's settings for the game program, and the return of its free memory
// to the system. Both are process-wide, so only the program decides them: main sets the options once, before any
// thread starts (Apply), and the main loop hands free memory back at the moments it names (ReturnFreeMemory); no
// engine, library or game class calls either.
//
// - One heap serves every thread. glibc otherwise gives each thread that allocates a heap of its own, up to eight
//   per core, and keeps their freed pages: the picture workers, the sound thread and the rasterizer's threads would
//   each hold megabytes, where every thread can as well reuse what another freed.
// - Freed memory stays in the heap. The software GL rasterizer allocates and frees megabytes of scene data every
//   frame, and pictures come and go with every scene; by default the C library hands such blocks back to the
//   system and faults them in again on the next use. Blocks below 16 MB come from the heap, and up to 256 MB of
//   free memory stays at its top: the pictures of the next scenes reuse what the start-up touched.
//
// The environment variable ADVENTURE_NO_HEAP_TUNING=1 leaves the C library's defaults (for comparisons, or where
// the settings do not suit). A sanitizer's allocator keeps its own heap, which is left alone.

#include <cstddef>

namespace os {

// The game's figures.
struct HeapPolicy {
    int arenas = 1;
    std::size_t mmapThresholdBytes = std::size_t{16} << 20;  // blocks from this size on get mappings of their own
    std::size_t trimThresholdBytes = std::size_t{256} << 20; // free memory the heap's top keeps
    std::size_t topPadBytes = std::size_t{16} << 20;         // extra the heap grows by when it must grow
};

class ProcessHeap {
public:
    // Any value but "" and "0" leaves the allocator's defaults.
    static constexpr const char* DISABLE_VARIABLE = "ADVENTURE_NO_HEAP_TUNING";

    // Whether the C library's own allocator serves this build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr bool GLIBC_HEAP = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    static constexpr bool GLIBC_HEAP = false;
#else
    static constexpr bool GLIBC_HEAP = true;
#endif
#else
    static constexpr bool GLIBC_HEAP = true;
#endif

    // Whether the value of DISABLE_VARIABLE (null when unset) leaves the allocator tuned.
    static bool TuningWanted(const char* variableValue);

    // Sets `policy` unless the environment switches it off or the build has no glibc heap; true when it was set.
    // Once per process (later calls do nothing and return false), from main before any thread starts.
    static bool Apply(const HeapPolicy& policy = HeapPolicy());

    // Hands the heap's free pages back to the system. The policy keeps freed memory for reuse, which suits the
    // pictures of one scene giving way to the next; after a phase whose large blocks are gone for good (the
    // intro's splash pictures and video) the main loop calls this. Safe on any thread; nothing without a glibc heap.
    static void ReturnFreeMemory();
};

} // namespace os
