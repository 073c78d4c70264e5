#include "platform/os/StartupHeap.h"

#include <gtest/gtest.h>

#include <malloc.h>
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

} // namespace

// Runs in a process of its own (one test per process under CTest): the reserve is once per process.
TEST(StartupHeap, AdvisesHugePagesOnceAndFaultsTheFirstPartInOnAThreadWithoutChangingWhatIsWritten) {
    if (!os::StartupHeap::GLIBC_HEAP) GTEST_SKIP() << "a sanitizer's allocator keeps its own heap";
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent huge pages";
    constexpr std::size_t MB = std::size_t{1} << 20;
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    ASSERT_TRUE(os::StartupHeap::Reserve(64 * MB, 64 * MB, 16 * MB, 16 * MB));
    EXPECT_FALSE(os::StartupHeap::Reserve(64 * MB, 64 * MB, 16 * MB, 16 * MB)) << "a second reserve does nothing";

    // A picture's worth of memory comes out of the advised heap, written while the thread touches the same pages.
    constexpr std::size_t COUNT = 4 * MB / sizeof(std::uint32_t);
    auto* picture = static_cast<std::uint32_t*>(std::malloc(COUNT * sizeof(std::uint32_t)));
    ASSERT_NE(picture, nullptr);
    for (std::size_t i = 0; i < COUNT; ++i) picture[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const std::string flags = MappingFlags(picture + 3 * MB / sizeof(std::uint32_t));
    EXPECT_NE(flags.find(" hg"), std::string::npos) << "flags:" << flags;

    // The next block, which nothing here writes, becomes resident all the same.
    void* next = std::malloc(4 * MB);
    ASSERT_NE(next, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Resident(next, 4 * MB) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(Resident(next, 4 * MB));

    os::StartupHeap::End(); // the thread is done
    std::size_t changed = 0;
    for (std::size_t i = 0; i < COUNT; ++i) changed += picture[i] != static_cast<std::uint32_t>(i * 2654435761u);
    EXPECT_EQ(changed, 0u);
    std::free(next);
    std::free(picture);
}
