#include "platform/os/ProcessHeap.h"
#include "support/ThreadCount.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Whether a block lies in the main heap (below its break), not in a mapping of its own or another thread's heap,
// which glibc places far above it.
bool InMainHeap(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) < reinterpret_cast<std::uintptr_t>(sbrk(0));
}

} // namespace

TEST(ProcessHeap, OnlyAnEmptyOrZeroVariableLeavesTheTuningOn) {
    struct Case {
        const char* value;
        bool wanted;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{"0", true}, Case{"1", false},
                          Case{"yes", false}, Case{"00", false}})
        EXPECT_EQ(os::ProcessHeap::TuningWanted(c.value), c.wanted) << (c.value ? c.value : "(unset)");
}

// Runs in a process of its own (one test per process under CTest): the settings are made once per process.
TEST(ProcessHeap, PictureSizedBlocksOfEveryThreadComeFromAndStayInTheMainHeap) {
    if (!os::ProcessHeap::GLIBC_HEAP) GTEST_SKIP() << "a sanitizer's allocator keeps its own heap";
    if (!os::ProcessHeap::TuningWanted(std::getenv(os::ProcessHeap::DISABLE_VARIABLE)))
        GTEST_SKIP() << "switched off by the environment";
    constexpr std::size_t MB = std::size_t{1} << 20;
    const int threadsBefore = ThreadCount();
    ASSERT_TRUE(os::ProcessHeap::Apply());
    EXPECT_FALSE(os::ProcessHeap::Apply()) << "a second call does nothing";
    EXPECT_EQ(ThreadCount(), threadsBefore) << "nothing runs beside the caller";

    // A full-screen picture's pixels (by default a mapping of its own, given back when freed).
    void* picture = std::malloc(4 * MB);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(InMainHeap(picture));
    const void* top = sbrk(0);
    std::free(picture);
    EXPECT_EQ(sbrk(0), top) << "the freed block stays in the heap for the next picture";

    // Another thread's blocks come from the same heap (by default that thread would get a heap of its own).
    bool workerInMainHeap = false;
    std::thread worker([&] {
        void* block = std::malloc(64 * 1024);
        workerInMainHeap = block && InMainHeap(block);
        std::free(block);
    });
    worker.join();
    EXPECT_TRUE(workerInMainHeap);
}

namespace {
// This process's resident anonymous memory in MB.
double AnonymousResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::atof(line.c_str() + 8) / 1024.0;
    return -1.0;
}
} // namespace

// Runs in a process of its own. The tuned heap keeps what is freed (pictures of the next scene reuse it) until the
// game asks for it to go back, as it does once the intro's pictures are gone for good.
TEST(ProcessHeap, FreedPicturesStayResidentUntilTheMemoryIsAskedBack) {
    if (!os::ProcessHeap::GLIBC_HEAP) GTEST_SKIP() << "a sanitizer's allocator keeps its own heap";
    if (!os::ProcessHeap::TuningWanted(std::getenv(os::ProcessHeap::DISABLE_VARIABLE)))
        GTEST_SKIP() << "switched off by the environment";
    ASSERT_TRUE(os::ProcessHeap::Apply());
    constexpr std::size_t MB = std::size_t{1} << 20;
    constexpr int PICTURES = 8;
    const double before = AnonymousResidentMb();
    void* pictures[PICTURES] = {};
    for (void*& picture : pictures) {
        picture = std::malloc(4 * MB);
        ASSERT_NE(picture, nullptr);
        std::memset(picture, 1, 4 * MB); // resident
    }
    void* later = std::malloc(64); // a block above them keeps the heap's top from shrinking by itself
    for (void* picture : pictures) std::free(picture);
    const double kept = AnonymousResidentMb();
    EXPECT_GT(kept - before, 24.0) << "freed, but kept for reuse";
    os::ProcessHeap::ReturnFreeMemory();
    EXPECT_LT(AnonymousResidentMb(), kept - 24.0) << "given back";
    std::free(later);
}
