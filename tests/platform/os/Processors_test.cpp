/*
 * Checks that UsableProcessorCount follows the calling thread's affinity mask: a worker thread
 * limits itself to its first one or two allowed processors and must then see exactly that count.
 */
#include "platform/os/Processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>
#include <vector>

namespace {

// The count a thread restricted to the first `wanted` processors of the process's mask sees, or 0 when the
// restriction cannot be made.
unsigned CountOnThreadLimitedTo(int wanted) {
    unsigned seen = 0;
    // The mask is changed on a thread of its own, so sched_setaffinity(0, ...) restricts only that
    // thread and the test's thread keeps every processor.
    std::thread worker([&] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return;
        cpu_set_t limited;
        CPU_ZERO(&limited);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < wanted; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed)) continue;
            CPU_SET(cpu, &limited);
            ++taken;
        }
        if (taken != wanted || sched_setaffinity(0, sizeof(limited), &limited) != 0) return;
        seen = os::UsableProcessorCount();
    });
    worker.join();
    return seen;
}

TEST(UsableProcessorCount, FollowsTheAffinityMaskNotTheMachine) {
    const unsigned all = os::UsableProcessorCount();
    ASSERT_GE(all, 1u);
    for (int wanted : std::vector<int>{1, 2}) {
        if (static_cast<unsigned>(wanted) > all) continue;
        EXPECT_EQ(CountOnThreadLimitedTo(wanted), static_cast<unsigned>(wanted)) << wanted << " processors";
    }
}

} // namespace
