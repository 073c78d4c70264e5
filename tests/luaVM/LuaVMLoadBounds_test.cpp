// A bounded state's budget (memory, time, instructions) covers loading a chunk as well as running it: a
// precompiled chunk that claims far more elements than it holds, and a file that preload reads without end or
// past the memory bound, stop at a bound that the error names, and the state stays usable.

#include "luaVM/LuaVM.h"

#include "support/CompiledChunk.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::string MEMORY_BOUND = "not enough memory: it reached the memory bound of 64 MB";
const std::string TIME_BOUND = "the script ran too long: it reached the time bound of 2 s";

class LuaVMLoadBoundsTest : public RecordingEngineTest {};

// A program that writes "--" and then comment text into a named pipe until the reader goes: a file without end
// that the loader reads without allocating anything.
class EndlessCommentWriter {
public:
    explicit EndlessCommentWriter(std::string path) : m_path(std::move(path)) {
        EXPECT_EQ(mkfifo(m_path.c_str(), 0600), 0);
        m_thread = std::thread([this] { Write(); });
    }
    ~EndlessCommentWriter() { m_thread.join(); }

private:
    void Write() {
        // The reader's going must end the writes with an error, not end the test program.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        int fd = -1;
        for (const auto end = Clock::now() + std::chrono::seconds(20); fd < 0 && Clock::now() < end;) {
            fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd < 0) return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const std::vector<char> text(1 << 16, 'x');
        bool open = write(fd, "--", 2) == 2;
        while (open) open = write(fd, text.data(), text.size()) > 0;
        close(fd);
    }

    std::string m_path;
    std::thread m_thread;
};

} // namespace

// The loader allocates what a precompiled function says it holds (its instructions, constants and functions)
// before it finds the data short; in a bounded state that allocation meets the memory bound, on every road.
TEST_F(LuaVMLoadBoundsTest, APrecompiledChunkClaimingHugeCountsStopsAtTheMemoryBound) {
    TempDir dir;
    engine->SetProgramFolder(dir.Str() + "/");
    const std::string chunk = CompiledChunk("x = 1 y = 'two' function f() return 3 end");
    const struct {
        const char* what;
        ChunkCount count;
        std::int32_t claim;
        bool overBound;
    } cases[] = {
        {"50 million constants", ChunkCount::CONSTANTS, 50'000'000, true},
        {"200 million instructions", ChunkCount::INSTRUCTIONS, 200'000'000, true},
        {"100 million functions", ChunkCount::FUNCTIONS, 100'000'000, true},
        // Within the bound the loader finds the data short by itself.
        {"1000 constants", ChunkCount::CONSTANTS, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string claimed = ChunkClaiming(chunk, c.count, c.claim);
        ASSERT_FALSE(claimed.empty());
        const std::string file = dir.Write("claims.lua", claimed);
        const auto start = Clock::now();
        for (int road = 0; road < 3; ++road) {
            SCOPED_TRACE(road);
            auto vm = LuaVM::CreateDataReader();
            engine->ClearLog();
            std::string error;
            if (road == 0) {
                EXPECT_FALSE(vm->RunString(claimed, "claims", &error));
            } else if (road == 1) {
                EXPECT_FALSE(vm->RunFile(file, &error));
            } else {
                vm->RunScript("claims.lua", true);
                ASSERT_EQ(engine->LogLines().size(), 2u);
                EXPECT_EQ(engine->LogLines()[0], "Can`t read script");
                error = engine->LogLines()[1];
                EXPECT_EQ(error.rfind("Lua error in script claims.lua: ", 0), 0u) << error;
            }
            if (c.overBound)
                EXPECT_NE(error.find(MEMORY_BOUND), std::string::npos) << error;
            else
                EXPECT_EQ(error.find("bound"), std::string::npos) << error;
            EXPECT_EQ(vm->GetStackDepth(), 0);
            EXPECT_TRUE(vm->RunString("ok = 1", "after", &error)) << error;
            // Unbounded, each load would have held some 800 MB; by the state's own accounting it never held more
            // than the bound.
            EXPECT_GT(vm->PeakBytes(), 0u);
            EXPECT_LE(vm->PeakBytes(), vm->MemoryBound());
        }
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    }
}

// The loader takes a precompiled chunk's string lengths as they stand: a source name whose length is all ones (or
// nearly) is one request for nearly all of size_t. It must meet the memory bound like any other request, not wrap
// round past it to reach the allocator, and the error names the bound.
TEST_F(LuaVMLoadBoundsTest, AStringLengthNearTheTopOfSizeTStopsAtTheMemoryBound) {
    const std::string chunk = CompiledChunk("x = 1 y = 'two' function f() return 3 end");
    constexpr std::size_t SOURCE_NAME_LENGTH_AT = 12; // right after the header
    ASSERT_GT(chunk.size(), SOURCE_NAME_LENGTH_AT + sizeof(std::size_t));
    for (const std::size_t length : {SIZE_MAX, SIZE_MAX - 0xFF, SIZE_MAX / 2 + 1}) {
        SCOPED_TRACE(length);
        std::string claimed = chunk;
        std::memcpy(claimed.data() + SOURCE_NAME_LENGTH_AT, &length, sizeof(length));
        auto vm = LuaVM::CreateDataReader();
        // Something is held already, so that a wrapped total would land far below the bound.
        std::string error;
        ASSERT_TRUE(vm->RunString("held = {1, 2, 3, 4, 5, 6, 7, 8}", "before", &error)) << error;
        EXPECT_FALSE(vm->RunString(claimed, "claims", &error));
        EXPECT_NE(error.find(MEMORY_BOUND), std::string::npos) << error;
        EXPECT_LE(vm->PeakBytes(), vm->MemoryBound());
        EXPECT_EQ(vm->GetStackDepth(), 0);
        EXPECT_TRUE(vm->RunString("ok = 1", "after", &error)) << error;
    }
}

// preload inside a bounded state reads its file within the same budget: a file that does not end stops at the
// deadline (no allocation tells the allocator), one whose loading asks for too much memory at the memory bound,
// and the error says which bound, with the file.
TEST_F(LuaVMLoadBoundsTest, APreloadedFileStopsAtTheBoundThatItMeetsAndTheErrorSaysWhich) {
    TempDir dir;
    const std::string endless = dir.Str() + "/endless.lua";
    // A precompiled file (which preload takes, as any data file) that claims 50 million constants.
    dir.Write("claims.lua", ChunkClaiming(CompiledChunk("x = 1"), ChunkCount::CONSTANTS, 50'000'000));
    const struct {
        const char* file;
        const std::string& bound;
        bool pipe;
    } cases[] = {{"endless", TIME_BOUND, true}, {"claims", MEMORY_BOUND, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<EndlessCommentWriter> writer;
        if (c.pipe) writer = std::make_unique<EndlessCommentWriter>(endless);
        auto vm = LuaVM::CreateDataReader();
        const std::string path = dir.Str() + "/" + c.file;
        const auto start = Clock::now();
        std::string error;
        EXPECT_FALSE(vm->RunString("preload('" + path + "') after = 1", "reader", &error));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        EXPECT_NE(error.find("preload: can't load " + path + ".lua: " + c.bound), std::string::npos) << error;
        EXPECT_EQ(vm->GetStackDepth(), 0);
        EXPECT_TRUE(vm->RunString("ok = 1", "after", &error)) << error;
    }
}

// The bounded loader of preload takes a file as luaL_loadfile does: a first line that starts with '#' is left out
// and the line numbers stay those of the file; a folder does not read.
TEST_F(LuaVMLoadBoundsTest, PreloadInABoundedStateReadsAFileAsTheLibraryDoes) {
    TempDir dir;
    dir.Write("marked.lua", "#!/usr/bin/env lua\nmarked = 5\n");
    dir.Write("failing.lua", "#" + std::string(20000, 'x') + "\n\nNoSuchFunction()\n");
    std::filesystem::create_directory(dir.Path() / "folder.lua");
    for (const bool bounded : {true, false}) {
        SCOPED_TRACE(bounded ? "data reader" : "host state");
        const std::unique_ptr<LuaVM> vm = bounded ? LuaVM::CreateDataReader() : std::make_unique<LuaVM>(false);
        std::string error;
        EXPECT_TRUE(vm->RunString("preload('" + dir.Str() + "/marked')", "reader", &error)) << error;
        double marked = 0;
        EXPECT_TRUE(GetLuaField(vm->GetState(), 0, "marked", marked));
        EXPECT_EQ(marked, 5);
        EXPECT_FALSE(vm->RunString("preload('" + dir.Str() + "/failing')", "reader", &error));
        EXPECT_NE(error.find("failing.lua:3: attempt to call global 'NoSuchFunction'"), std::string::npos) << error;
        EXPECT_FALSE(vm->RunString("preload('" + dir.Str() + "/folder')", "reader", &error));
        EXPECT_NE(error.find("preload: can't load " + dir.Str() + "/folder.lua"), std::string::npos) << error;
        EXPECT_EQ(vm->GetStackDepth(), 0);
    }
}
