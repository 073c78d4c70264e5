#include "platform/os/StartupHeap.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

} // namespace

// Runs in a process of its own (one test per process under CTest): the reserve is once per process.
TEST(StartupHeap, AdvisesHugePagesOnceForTheHeapThatServesTheNextAllocations) {
    if (!os::StartupHeap::GLIBC_HEAP) GTEST_SKIP() << "a sanitizer's allocator keeps its own heap";
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent huge pages";
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    ASSERT_TRUE(os::StartupHeap::Reserve(std::size_t{64} << 20, std::size_t{64} << 20, std::size_t{16} << 20));
    EXPECT_FALSE(os::StartupHeap::Reserve(std::size_t{64} << 20, std::size_t{64} << 20, std::size_t{16} << 20))
        << "a second reserve does nothing";

    // A picture's worth of memory comes out of the advised heap.
    void* picture = std::malloc(std::size_t{4} << 20);
    ASSERT_NE(picture, nullptr);
    const std::string flags = MappingFlags(static_cast<char*>(picture) + (std::size_t{3} << 20));
    EXPECT_NE(flags.find(" hg"), std::string::npos) << "flags:" << flags;
    std::free(picture);
    os::StartupHeap::End();
}
