#pragma once
// The heap during start-up. Loading a game fills a fresh heap with decoded pictures, GL textures, font pages and
// the GL driver's own data; each 4 KB page the process touches for the first time costs a page fault, and under
// a virtual machine those faults took a third of the main thread's start-up. Reserve() grows the C library's
// main heap once, without touching it, and asks the kernel for transparent huge pages there (2 MB a fault where
// the system offers them); End() lets the C library hand unused memory back again as it normally does.
//
// The faults themselves still cost, most of all on a virtual machine whose host has taken back the memory
// another program just freed. Reserve() can have a thread of its own fault in the first part of the reserve in
// advance, while the main thread waits for the display server and the GL driver: the thread adds zero to the
// first word of each page there (atomically, so that what the allocator or the game writes meanwhile stays), and
// the C library hands out already resident memory to the game's next allocations.
//
// Only glibc's own allocator is prepared (a sanitizer's allocator keeps its own heap); everything is advice, and
// on a system without transparent huge pages or with them switched off the game runs as before.

#include <cstddef>

namespace os {

class StartupHeap {
public:
    // Whether the C library's own allocator serves this build (a sanitizer's keeps its own heap, which Reserve
    // leaves alone).
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool GLIBC_HEAP = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool GLIBC_HEAP = false;
#else
    static constexpr bool GLIBC_HEAP = true;
#endif
#else
    static constexpr bool GLIBC_HEAP = true;
#endif

    // Grows the main heap by `bytes` and advises huge pages for it; once per process. `trimBytes` is the size
    // of free memory at the heap's top above which End() lets the C library give it back, `topPadBytes` the
    // extra the heap grows by when it must grow afterwards. Allocations of 1 MB must come from the heap
    // (M_MMAP_THRESHOLD above that). When the advice was taken, a thread faults in the first `prefaultBytes`
    // of the reserve (at most `bytes`). True when the advice was taken.
    static bool Reserve(std::size_t bytes, std::size_t trimBytes, std::size_t topPadBytes,
                        std::size_t prefaultBytes = 0);
    // After the first frame: waits for the faulting thread (which stops early if it is still busy) and lets the
    // heap's unused top go back to the system above `trimBytes` again.
    static void End();
};

} // namespace os
