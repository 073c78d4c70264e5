#include "StartupHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace os {

namespace {

constexpr std::uintptr_t HUGE_PAGE = 2u << 20;
// A request larger than any top the heap has before the game loads, so that it grows the heap.
constexpr std::size_t PROBE_BYTES = 1u << 20;

constexpr std::size_t PAGE_BYTES = 4096;

bool g_reserved = false;
std::size_t g_trimBytes = 0;

// Faults in the reserve ahead of the main thread. The memory is the C library's top chunk, which the main
// thread carves allocations out of at the same time: every page is touched with an atomic add of zero to its
// first word, which leaves whatever the allocator or the game has written there as it is, and makes the kernel
// fault the page in (a zeroed huge page) on this thread. Ordinary page faults take only the mapping's own lock,
// so the main thread's own mappings and faults go on meanwhile; advice to populate the range would hold the
// process's mapping lock and stall them.
class Prefaulter {
public:
    ~Prefaulter() { Stop(); }

    void Start(std::uintptr_t begin, std::uintptr_t end) {
        if (begin >= end || m_thread.joinable()) return;
        m_stop = false;
        try {
            m_thread = std::thread([this, begin, end] { Touch(begin, end); });
        } catch (const std::system_error&) {
            // No thread: the main thread faults the pages in itself, as it would anyway.
        }
    }

    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Touch(std::uintptr_t begin, std::uintptr_t end) {
        for (std::uintptr_t page = begin; page < end && !m_stop.load(std::memory_order_relaxed); page += PAGE_BYTES)
            std::atomic_ref<std::uintptr_t>(*reinterpret_cast<std::uintptr_t*>(page))
                .fetch_add(0, std::memory_order_relaxed);
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

Prefaulter g_prefaulter;

int ClampToInt(std::size_t bytes) {
    return bytes > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}

} // namespace

bool StartupHeap::Reserve(std::size_t bytes, std::size_t trimBytes, std::size_t topPadBytes,
                          std::size_t prefaultBytes) {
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
        // The allocations after the probe start where the probe did.
        if (advised && prefaultBytes > 0) {
            const std::uintptr_t first = start & ~(PAGE_BYTES - 1);
            g_prefaulter.Start(first, first + std::min(prefaultBytes, top - first));
        }
    }
    std::free(probe);
    // Without the advice the reserve is an ordinary heap top: the usual trimming applies at once.
    if (!advised) End();
    return advised;
}

void StartupHeap::End() {
    if (!g_reserved) return;
    g_prefaulter.Stop();
    mallopt(M_TRIM_THRESHOLD, ClampToInt(g_trimBytes));
}

} // namespace os
