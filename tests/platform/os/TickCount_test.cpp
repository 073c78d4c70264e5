/*
 * Checks that both tick counters advance by at least 50 over a 50 ms sleep, the 64-bit one by less
 * than 5000, and that 1000 back-to-back reads never go backwards.
 */
#include "platform/os/TickCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(TickCount, AdvancesInMillisecondsAndNeverGoesBack) {
    const std::uint64_t start = os::GetTickCount64();
    const std::uint32_t start32 = os::GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::uint64_t later = os::GetTickCount64();
    const std::uint32_t later32 = os::GetTickCount();
    EXPECT_GE(later - start, 50u);
    EXPECT_LT(later - start, 5000u);
    EXPECT_GE(static_cast<std::uint32_t>(later32 - start32), 50u) << "unsigned differences survive the wrap";
    std::uint64_t previous = os::GetTickCount64();
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t now = os::GetTickCount64();
        ASSERT_GE(now, previous);
        previous = now;
    }
}
