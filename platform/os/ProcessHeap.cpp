/*
 * Applies the HeapPolicy to glibc through mallopt at most once per process, guarded by g_applied,
 * and calls malloc_trim on request. Both do nothing in a build where GLIBC_HEAP is false.
 */
#include "ProcessHeap.h"

#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace os {

namespace {

bool g_applied = false;

// mallopt takes an int, so sizes above INT_MAX become INT_MAX instead of wrapping to a negative
// value.
int ClampToInt(std::size_t bytes) {
    return bytes > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}

} // namespace

bool ProcessHeap::TuningWanted(const char* variableValue) {
    return !variableValue || std::strcmp(variableValue, "") == 0 || std::strcmp(variableValue, "0") == 0;
}

bool ProcessHeap::Apply(const HeapPolicy& policy) {
    if (g_applied || !GLIBC_HEAP || !TuningWanted(std::getenv(DISABLE_VARIABLE))) return false;
    g_applied = true;
    mallopt(M_ARENA_MAX, policy.arenas);
    mallopt(M_MMAP_THRESHOLD, ClampToInt(policy.mmapThresholdBytes));
    mallopt(M_TRIM_THRESHOLD, ClampToInt(policy.trimThresholdBytes));
    mallopt(M_TOP_PAD, ClampToInt(policy.topPadBytes));
    return true;
}

void ProcessHeap::ReturnFreeMemory() {
    if (GLIBC_HEAP) malloc_trim(0);
}

} // namespace os
