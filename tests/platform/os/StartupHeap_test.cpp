#include "platform/os/StartupHeap.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The kernel's flags of the mapping that holds `address` ("hg": huge pages advised), empty when none does.
std::string MappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = begin <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line.substr(8);
        }
    }
    return {};
}

// Whether every page of [address, address + size) is in memory.
bool Resident(const void* address, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(address) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(address) + size;
    std::vector<unsigned char> pages((end - begin + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, pages.data()) != 0) return false;
    for (unsigned char p : pages)
        if (!(p & 1)) return false;
    return true;
}

// The number of threads of this process.
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return -1;
}

} // namespace

TEST(StartupHeap, OnlyAnEmptyOrZeroVariableLeavesTheTuningOn) {
    struct Case {
        const char* value;
        bool wanted;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{"0", true}, Case{"1", false},
                          Case{"yes", false}, Case{"00", false}})
        EXPECT_EQ(os::StartupHeap::TuningWanted(c.value), c.wanted) << (c.value ? c.value : "(unset)");
}

// Runs in a process of its own (one test per process under CTest): the settings are made once per process.
TEST(StartupHeap, AdvisesHugePagesForTheReserveOnceAndStartsNoThread) {
    if (!os::StartupHeap::GLIBC_HEAP) GTEST_SKIP() << "a sanitizer's allocator keeps its own heap";
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent huge pages";
    if (!os::StartupHeap::TuningWanted(std::getenv(os::StartupHeap::DISABLE_VARIABLE)))
        GTEST_SKIP() << "switched off by the environment";
    constexpr std::size_t MB = std::size_t{1} << 20;
    os::HeapPolicy policy;
    policy.reserveBytes = 64 * MB;
    const int threadsBefore = ThreadCount();
    ASSERT_TRUE(os::StartupHeap::Apply(policy));
    EXPECT_TRUE(os::StartupHeap::ReserveAdvised());
    EXPECT_FALSE(os::StartupHeap::Apply(policy)) << "a second call does nothing";
    EXPECT_EQ(ThreadCount(), threadsBefore) << "nothing runs beside the caller";

    // A picture's worth of memory comes out of the advised heap and keeps what is written into it.
    constexpr std::size_t COUNT = 4 * MB / sizeof(std::uint32_t);
    auto* picture = static_cast<std::uint32_t*>(std::malloc(COUNT * sizeof(std::uint32_t)));
    ASSERT_NE(picture, nullptr);
    for (std::size_t i = 0; i < COUNT; ++i) picture[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const std::string flags = MappingFlags(picture + 3 * MB / sizeof(std::uint32_t));
    EXPECT_NE(flags.find(" hg"), std::string::npos) << "flags:" << flags;

    // Memory of the reserve that nothing wrote stays out of memory: nobody touches it ahead of its user.
    void* next = std::malloc(8 * MB);
    ASSERT_NE(next, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(Resident(static_cast<char*>(next) + 4 * MB, 2 * MB));

    std::size_t changed = 0;
    for (std::size_t i = 0; i < COUNT; ++i) changed += picture[i] != static_cast<std::uint32_t>(i * 2654435761u);
    EXPECT_EQ(changed, 0u);
    std::free(next);
    std::free(picture);
}
