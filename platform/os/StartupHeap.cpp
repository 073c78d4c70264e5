#include "StartupHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace os {

namespace {

constexpr std::uintptr_t HUGE_PAGE = 2u << 20;
// A request larger than any top the heap has before the game loads, so that it grows the heap.
constexpr std::size_t PROBE_BYTES = 1u << 20;

bool g_reserved = false;
std::size_t g_trimBytes = 0;

int ClampToInt(std::size_t bytes) {
    return bytes > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}

} // namespace

bool StartupHeap::Reserve(std::size_t bytes, std::size_t trimBytes, std::size_t topPadBytes) {
    if (g_reserved || !GLIBC_HEAP || bytes < HUGE_PAGE) return false;
    g_reserved = true;
    g_trimBytes = trimBytes;
    // The reserve must stay when the probe is freed: no trimming below reserve plus the usual allowance.
    mallopt(M_TRIM_THRESHOLD, ClampToInt(bytes + trimBytes));
    mallopt(M_TOP_PAD, ClampToInt(bytes));
    void* probe = std::malloc(PROBE_BYTES);
    mallopt(M_TOP_PAD, ClampToInt(topPadBytes));
    if (!probe) {
        End();
        return false;
    }
    // The probe came from the top of the main heap, which the growth of `bytes` follows.
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto start = reinterpret_cast<std::uintptr_t>(probe);
    bool advised = false;
    if (start < top && top - start <= bytes + PROBE_BYTES + HUGE_PAGE) {
        const std::uintptr_t begin = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
        if (begin < top) advised = madvise(reinterpret_cast<void*>(begin), top - begin, MADV_HUGEPAGE) == 0;
    }
    std::free(probe);
    // Without the advice the reserve is an ordinary heap top: the usual trimming applies at once.
    if (!advised) End();
    return advised;
}

void StartupHeap::End() {
    if (!g_reserved) return;
    mallopt(M_TRIM_THRESHOLD, ClampToInt(g_trimBytes));
}

} // namespace os
