#include "luaVM/LuaVM.h"

#include "support/CompiledChunk.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

// The two bounded readers of files: the game's data and the player's own files.
constexpr std::unique_ptr<LuaVM> (*BOUNDED_READERS[])() = {&LuaVM::CreateDataReader, &LuaVM::CreatePlayerFileReader};

class LuaVMTest : public RecordingEngineTest {
protected:
    // Runs a chunk that must succeed.
    void Run(LuaVM& vm, const std::string& text) {
        std::string error;
        ASSERT_TRUE(vm.RunString(text, "test", &error)) << error;
    }
    double Number(LuaVM& vm, const char* global) {
        double value = -12345;
        EXPECT_TRUE(GetLuaField(vm.GetState(), 0, global, value)) << global;
        return value;
    }
    bool IsNil(LuaVM& vm, const char* global) {
        lua_getglobal(vm.GetState(), global);
        const bool nil = lua_isnil(vm.GetState(), -1);
        lua_pop(vm.GetState(), 1);
        return nil;
    }
};

// ---- running scripts ----

TEST_F(LuaVMTest, EngineRoadRunsAndKeepsGlobalsAcrossRuns) {
    LuaVM vm(true);
    vm.RunScript("luaVM/fixtures/ok.lua", true);
    vm.RunScript("luaVM/fixtures/ok.lua", false);
    EXPECT_EQ(Number(vm, "ranFromPack"), 2);
    EXPECT_EQ(vm.GetStackDepth(), 0);
    EXPECT_TRUE(engine->LogLines().empty());
}

TEST_F(LuaVMTest, EngineRoadFailuresLogTheirExactTexts) {
    LuaVM vm(true);
    vm.RunScript("luaVM/fixtures/missing.lua", true);
    EXPECT_TRUE(Logged("Can`t find script"));
    vm.RunScript("luaVM/fixtures/syntax_error.lua", true);
    EXPECT_TRUE(Logged("Can`t read script"));
    engine->ClearLog();
    // A run-time error in a script from the engine road is named with Lua's message and line; what ran before it
    // stays.
    vm.RunScript("luaVM/fixtures/runtime_error.lua", true);
    EXPECT_EQ(engine->LogLines(), std::vector<std::string>{"Lua error in script luaVM/fixtures/runtime_error.lua: "
                                                           "[string \"luaVM/fixtures/runtime_error.lua\"]:2: boom"});
    bool reached = false;
    EXPECT_TRUE(GetLuaField(vm.GetState(), 0, "reachedBeforeError", reached) && reached);
    EXPECT_EQ(vm.GetStackDepth(), 0);
}

TEST_F(LuaVMTest, AbsolutePathTakesTheDiskRoad) {
    TempDir dir;
    const std::string good = dir.Write("good.lua", "diskValue = 7");
    const std::string bad = dir.Write("bad.lua", "error('x')");
    LuaVM vm(false);
    vm.RunScript(good.c_str(), true);
    EXPECT_EQ(Number(vm, "diskValue"), 7);
    vm.RunScript(bad.c_str(), false);
    EXPECT_TRUE(Logged("Can`t read script " + bad));
    const std::string missing = dir.Str() + "/nope.lua";
    vm.RunScript(missing.c_str(), false);
    EXPECT_TRUE(Logged("Can`t read script " + missing));
    EXPECT_FALSE(Logged("Can`t find script"));
    EXPECT_EQ(vm.GetStackDepth(), 0);
}

// Each "Can`t read script" line is followed by one naming the file and Lua's message with the line at fault;
// "Can`t find script" by one naming the script and where it was looked for.
TEST_F(LuaVMTest, AScriptThatDoesNotLoadIsNamedWithItsLuaError) {
    TempDir dir;
    engine->SetProgramFolder(dir.Str() + "/");
    dir.Write("broken.lua", "x = 1\ny = = 2\n");
    const std::string failing = dir.Write("failing.lua", "x = 1\nerror('boom')\n");
    const std::string missing = dir.Str() + "/nope.lua";
    const struct {
        const char* what;
        std::string path;
        std::string first;  // the line the log has always had
        std::string second; // the line after it, or its beginning when `prefix`
        bool prefix;
    } cases[] = {
        {"syntax error on the engine road", "broken.lua", "Can`t read script",
         "Lua error in script broken.lua: [string \"broken.lua\"]:2: unexpected symbol near '='", false},
        {"run-time error on the disk road", failing, "Can`t read script " + failing,
         "Lua error in script " + failing + ": " + failing + ":2: boom", false},
        {"missing file on the disk road", missing, "Can`t read script " + missing,
         "Lua error in script " + missing + ": cannot open " + missing, true},
        {"missing file on the engine road", "scenes/nope.lua", "Can`t find script",
         "Looked for the script scenes/nope.lua in the attached resource pack and for the file " + dir.Str() +
             "/scenes/nope.lua",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine->ClearLog();
        LuaVM vm(true);
        vm.RunScript(c.path.c_str(), true);
        ASSERT_EQ(engine->LogLines().size(), 2u);
        EXPECT_EQ(engine->LogLines()[0], c.first);
        if (c.prefix)
            EXPECT_EQ(engine->LogLines()[1].rfind(c.second, 0), 0u) << engine->LogLines()[1];
        else
            EXPECT_EQ(engine->LogLines()[1], c.second);
        EXPECT_EQ(vm.GetStackDepth(), 0);
    }
}

TEST_F(LuaVMTest, FullGarbageCollectionRunsBeforeEachScript) {
    LuaVM vm(true);
    Run(vm, "local p = newproxy(true); getmetatable(p).__gc = function() collected = true end; p = nil");
    vm.RunScript("luaVM/fixtures/ok.lua", true);
    bool seen = false;
    EXPECT_TRUE(GetLuaField(vm.GetState(), 0, "seenCollected", seen) && seen);
}

TEST_F(LuaVMTest, StandardLibrariesOnlyWhenAsked) {
    LuaVM withLibs(true);
    LuaVM without(false);
    EXPECT_FALSE(IsNil(withLibs, "string"));
    EXPECT_TRUE(IsNil(without, "string"));
    EXPECT_TRUE(IsNil(without, "print"));
    // The host functions are there in both.
    EXPECT_FALSE(IsNil(without, "bitor"));
    EXPECT_FALSE(IsNil(without, "preload"));
    without.Close();
    EXPECT_EQ(without.GetState(), nullptr);
    without.RunScript("luaVM/fixtures/ok.lua", true); // a closed state runs nothing
}

// ---- host functions ----

TEST_F(LuaVMTest, BitorOrsTheTruncatedNumberArguments) {
    LuaVM vm(false);
    Run(vm, "a = bitor(1, 2, 4); b = bitor(5.9); c = bitor('x', 8); d = bitor(); e = bitor(-1, 2);"
            "f = bitor(0/0, 1e300)"
            "; g = bitor('3', {}, true)");
    EXPECT_EQ(Number(vm, "a"), 7);
    EXPECT_EQ(Number(vm, "b"), 5);
    EXPECT_EQ(Number(vm, "c"), 8);
    EXPECT_EQ(Number(vm, "d"), 0);
    EXPECT_EQ(Number(vm, "e"), -1);
    EXPECT_EQ(Number(vm, "f"), 2147483647);
    EXPECT_EQ(Number(vm, "g"), 0);
}

TEST_F(LuaVMTest, PreloadRunsAFileOrEndsTheCallingChunk) {
    TempDir dir;
    dir.Write("module.lua", "moduleValue = 11");
    dir.Write("broken.lua", "error('inner')");
    LuaVM vm(true);
    Run(vm, "preload('" + dir.Str() + "/module'); after = 1");
    EXPECT_EQ(Number(vm, "moduleValue"), 11);
    EXPECT_EQ(Number(vm, "after"), 1);

    for (const std::string name : {"/missing", "/broken"}) {
        std::string error;
        EXPECT_FALSE(vm.RunString("preload('" + dir.Str() + name + "'); after2 = 1", "test", &error)) << name;
        EXPECT_NE(error.find("preload"), std::string::npos) << error;
        EXPECT_TRUE(IsNil(vm, "after2"));
    }
    // A relative name is found below the program folder, whatever the working folder.
    Run(vm, "preload('luaVM/fixtures/ok')");
    EXPECT_EQ(Number(vm, "ranFromPack"), 1);
    std::string error;
    EXPECT_FALSE(vm.RunString("preload({})", "test", &error));
    EXPECT_EQ(vm.GetStackDepth(), 0);
}

int HostAnswer(lua_State* state) {
    lua_pushnumber(state, 42);
    return 1;
}

TEST_F(LuaVMTest, RegisteredHostFunctionsReachEveryNewState) {
    const auto saved = LuaVM::GetHostFunctions();
    LuaVM::SetHostFunctions({{"Answer", HostAnswer}, {"bitor", HostAnswer}});
    LuaVM vm(false);
    LuaVM::SetHostFunctions(saved);
    Run(vm, "a = Answer(); b = bitor(1)");
    EXPECT_EQ(Number(vm, "a"), 42);
    EXPECT_EQ(Number(vm, "b"), 42); // a later registration of a name replaces the earlier one
}

// The game's data files (scene files, GUI descriptions, mini-game settings) have the host functions and no
// standard library; the player's own files have neither.
TEST_F(LuaVMTest, DataReadersHaveTheHostFunctionsAndPlayerFileReadersNothing) {
    const auto saved = LuaVM::GetHostFunctions();
    LuaVM::SetHostFunctions({{"Answer", HostAnswer}});
    auto data = LuaVM::CreateDataReader();
    auto player = LuaVM::CreatePlayerFileReader();
    LuaVM::SetHostFunctions(saved);
    for (const char* name : {"preload", "bitor", "Answer"}) {
        EXPECT_FALSE(IsNil(*data, name)) << name;
        EXPECT_TRUE(IsNil(*player, name)) << name;
    }
    for (const char* name : {"string", "print", "pcall", "os", "io", "loadstring", "require"})
        EXPECT_TRUE(IsNil(*data, name)) << name;
    Run(*data, "align = bitor(2, 8) answer = Answer()");
    EXPECT_EQ(Number(*data, "align"), 10);
    EXPECT_EQ(Number(*data, "answer"), 42);
    std::string error;
    EXPECT_FALSE(player->RunString("align = bitor(2, 8)", "player", &error));
    EXPECT_TRUE(IsNil(*player, "align"));
}

// ---- the bounded readers ----

TEST_F(LuaVMTest, PlayerFileReaderOffersNoFunctionAtAll) {
    auto vm = LuaVM::CreatePlayerFileReader();
    for (const char* name : {"os", "io", "package", "debug", "dofile", "loadfile", "load", "loadstring", "require",
                             "module", "preload", "bitor", "pcall", "coroutine", "newproxy", "string", "table",
                             "math", "error", "setmetatable", "tostring", "unpack", "_G"})
        EXPECT_TRUE(IsNil(*vm, name)) << name;
    // Strings have no methods either, and the table constructors data files are made of still read.
    std::string error;
    EXPECT_FALSE(vm->RunString("s = ('a'):rep(10)", "method", &error));
    Run(*vm, "t = { x = 3, y = 'two', z = { 1, 2 } }");
}

// Hostile data and player files end with an error in bounded time, wherever the time would go.
TEST_F(LuaVMTest, BoundedReaderRunsAreBoundedInTime) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"repeat", "t = {}\nfor i = 1, 1000 do string.rep('', 2^31 - 1) end"},
        {"backtracking", "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')"},
        {"method", "for i = 1, 1000 do ('x'):rep(2^31 - 1) end"},
        // Few instructions, each copying megabytes: only the clock stops this one.
        {"long copies", "local s = 'x' for i = 1, 22 do s = s .. s end while true do local t = s .. s end"},
        {"long compares", "local s, t = 'x', 'x' for i = 1, 22 do s = s .. s t = t .. t end\n"
                          "while true do local b = s < t end"},
    };
    for (const auto& c : cases) {
        for (auto make : BOUNDED_READERS) {
            const auto vm = make();
            const auto start = std::chrono::steady_clock::now();
            std::string error;
            EXPECT_FALSE(vm->RunString(c.text, c.what, &error)) << c.what;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
            EXPECT_TRUE(vm->RunString("ok = 1", "after", &error)) << c.what << ": " << error;
        }
    }
}

TEST_F(LuaVMTest, BareStateKeepsItsLibrariesButBoundsEachRun) {
    auto vm = LuaVM::CreateBare();
    Run(*vm, "config = { Title = string.format('%s', 'T') } n = math.floor(2.5)");
    EXPECT_EQ(Number(*vm, "n"), 2);
    std::string error;
    for (const char* text : {"while true do end", "while true do pcall(function() while true do end end) end",
                             "s = string.rep('x', 1e9)"}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(vm->RunString(text, "config", &error)) << text;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << text;
    }
    TempDir dir;
    EXPECT_FALSE(vm->RunFile(dir.Str(), &error)); // a folder is no configuration file
}

TEST_F(LuaVMTest, BoundedReadersStopRunawayScripts) {
    for (auto make : BOUNDED_READERS) {
        const auto vm = make();
        std::string error;
        EXPECT_FALSE(vm->RunString("while true do end", "loop", &error));
        EXPECT_NE(error.find("too long"), std::string::npos) << error;
        EXPECT_FALSE(vm->RunString("while bitor ~= 0 do end", "loop", &error)); // with or without host functions
        EXPECT_FALSE(vm->RunString("s = 'x' while true do s = s .. s end", "memory", &error));
        // It is still usable afterwards.
        EXPECT_TRUE(vm->RunString("ok = 1", "after", &error)) << error;
    }
}

// A precompiled chunk of the game's own data runs as its source would; one in a player's file (settings.dat, a
// save file), which may come from anyone and which the loader would not check, is refused, on every road.
TEST_F(LuaVMTest, PrecompiledChunksRunFromGameDataAndAreRefusedInPlayerFiles) {
    TempDir dir;
    engine->SetProgramFolder(dir.Str() + "/");
    const std::string binary = CompiledChunk("x = bitor and bitor(1, 4) or 1");
    ASSERT_FALSE(binary.empty());
    ASSERT_EQ(binary[0], LUA_SIGNATURE[0]);
    const std::string onDisk = dir.Write("binary.lua", binary);
    const struct {
        const char* road;
        std::function<void(LuaVM&)> run;
        std::vector<std::string> playerLog; // what the player file reader logs
    } roads[] = {
        {"string", [&](LuaVM& vm) { vm.RunString(binary, "binary"); }, {}},
        {"file", [&](LuaVM& vm) { vm.RunFile(onDisk); }, {}},
        {"engine", [&](LuaVM& vm) { vm.RunScript("binary.lua", true); },
         {"Can`t read script", "Lua error in script binary.lua: binary chunks are not read"}},
        {"disk", [&](LuaVM& vm) { vm.RunScript(onDisk.c_str(), false); },
         {"Can`t read script " + onDisk,
          "Lua error in script " + onDisk + ": binary chunks are not accepted: @" + onDisk}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        engine->ClearLog();
        auto data = LuaVM::CreateDataReader();
        road.run(*data);
        EXPECT_EQ(Number(*data, "x"), 5);
        EXPECT_TRUE(engine->LogLines().empty());
        EXPECT_EQ(data->GetStackDepth(), 0);

        auto player = LuaVM::CreatePlayerFileReader();
        road.run(*player);
        EXPECT_TRUE(IsNil(*player, "x"));
        EXPECT_EQ(engine->LogLines(), road.playerLog);
        EXPECT_EQ(player->GetStackDepth(), 0);
    }
    std::string error;
    EXPECT_FALSE(LuaVM::CreatePlayerFileReader()->RunFile(onDisk, &error));
    EXPECT_EQ(error, "binary chunks are not accepted: @" + onDisk);
}

// Through the engine road a bounded reader logs a run that it stops, with its reason.
TEST_F(LuaVMTest, ABoundedRunStoppedOnTheEngineRoadIsLogged) {
    TempDir dir;
    engine->SetProgramFolder(dir.Str() + "/");
    dir.Write("loop.lua", "before = 1 while true do end");
    for (auto make : BOUNDED_READERS) {
        const auto vm = make();
        engine->ClearLog();
        vm->RunScript("loop.lua", true);
        ASSERT_EQ(engine->LogLines().size(), 1u);
        EXPECT_EQ(engine->LogLines()[0].rfind("Script loop.lua stopped: ", 0), 0u) << engine->LogLines()[0];
        EXPECT_NE(engine->LogLines()[0].find("too long"), std::string::npos) << engine->LogLines()[0];
        EXPECT_EQ(Number(*vm, "before"), 1);
        EXPECT_EQ(vm->GetStackDepth(), 0);
    }
}

} // namespace
