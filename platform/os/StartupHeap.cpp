#include "StartupHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace os {

namespace {

constexpr std::uintptr_t HUGE_PAGE = 2u << 20;
// A request larger than any top the heap has before the game loads, so that it grows the heap.
constexpr std::size_t PROBE_BYTES = 1u << 20;

bool g_applied = false;
bool g_advised = false;

int ClampToInt(std::size_t bytes) {
    return bytes > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}

// Grows the main heap by `bytes` once, without touching the memory, and advises huge pages for it. True when the
// advice was taken. The trim threshold must already keep the reserve (see Apply).
bool Reserve(std::size_t bytes, std::size_t topPadBytes) {
    if (bytes < HUGE_PAGE) return false;
    mallopt(M_TOP_PAD, ClampToInt(bytes));
    void* probe = std::malloc(PROBE_BYTES);
    mallopt(M_TOP_PAD, ClampToInt(topPadBytes));
    if (!probe) return false;
    // The probe came from the top of the main heap, which the growth of `bytes` follows.
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto start = reinterpret_cast<std::uintptr_t>(probe);
    bool advised = false;
    if (start < top && top - start <= bytes + PROBE_BYTES + HUGE_PAGE) {
        const std::uintptr_t begin = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
        if (begin < top) advised = madvise(reinterpret_cast<void*>(begin), top - begin, MADV_HUGEPAGE) == 0;
    }
    std::free(probe);
    return advised;
}

} // namespace

bool StartupHeap::TuningWanted(const char* variableValue) {
    return !variableValue || std::strcmp(variableValue, "") == 0 || std::strcmp(variableValue, "0") == 0;
}

bool StartupHeap::Apply(const HeapPolicy& policy) {
    if (g_applied || !GLIBC_HEAP || !TuningWanted(std::getenv(DISABLE_VARIABLE))) return false;
    g_applied = true;
    mallopt(M_ARENA_MAX, policy.arenas);
    mallopt(M_MMAP_THRESHOLD, ClampToInt(policy.mmapThresholdBytes));
    // With a reserve the heap's top starts that much larger: the threshold keeps it, and the usual allowance
    // above it, for the whole run (memory of the reserve never touched costs nothing).
    const std::size_t reserve = policy.reserveBytes >= HUGE_PAGE ? policy.reserveBytes + PROBE_BYTES + HUGE_PAGE : 0;
    mallopt(M_TRIM_THRESHOLD, ClampToInt(policy.trimThresholdBytes + reserve));
    mallopt(M_TOP_PAD, ClampToInt(policy.topPadBytes));
    if (reserve > 0) g_advised = Reserve(policy.reserveBytes, policy.topPadBytes);
    return true;
}

bool StartupHeap::ReserveAdvised() { return g_advised; }

} // namespace os
