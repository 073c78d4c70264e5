/*
 * Counts the CPUs in the affinity mask from sched_getaffinity, falling back to
 * hardware_concurrency when that call fails or counts none.
 */
#include "Processors.h"

#include <sched.h>

#include <thread>

namespace os {

unsigned UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    return std::thread::hardware_concurrency();
}

} // namespace os
