// The script host: creating and closing states, running script files from the pack or from disk, the bounded
// states' sandbox (restricted libraries, memory, instruction and time limits) and the two general host functions,
// preload and bitor, with the registration of the others.
#include "luaVM/LuaVM.h"

#include "platform/engine/Engine.h"

#include <lua.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

// The limits of a bounded state (data files, the player's files and the start-up configuration). The allocator's
// user data, so the instruction hook finds it too. The limits hold only while a chunk runs: reading the results
// afterwards from C++ must never meet an allocation failure outside a protected call.
struct LuaVM::Sandbox {
    using Clock = std::chrono::steady_clock;
    std::size_t used = 0;
    std::size_t limit = 64u << 20; // bytes; settings and save files need a few kilobytes
    long ticksLeft = 0;            // instruction-hook calls left in the current run
    bool running = false;
    Clock::time_point deadline{};  // the end of the current run's time

    bool OutOfTime() const { return running && Clock::now() > deadline; }
};

namespace {

// The hook runs often enough that the slowest single instruction left in a bounded state (comparing or joining
// strings of many megabytes) cannot stretch one hook interval much past the deadline.
constexpr int HOOK_INSTRUCTIONS = 100;
constexpr long RUN_TICKS = 200000;                // 20 million instructions per run
constexpr std::chrono::milliseconds RUN_TIME{2000}; // and at most this much wall-clock time
// A data file larger than this is not read at all (parsing is not reached by the hook).
constexpr std::uintmax_t MAX_DATA_FILE_BYTES = 16u << 20;

// ---------------------------------------------------------------------------------------------------------------
// Sandbox
// ---------------------------------------------------------------------------------------------------------------

void* SandboxAlloc(void* userData, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* box = static_cast<LuaVM::Sandbox*>(userData);
    if (!block) oldSize = 0;
    if (newSize == 0) {
        std::free(block);
        box->used -= oldSize;
        return nullptr;
    }
    // Growth is refused past the memory limit or the run's time (a long string operation allocates as it goes);
    // shrinking never fails.
    if (newSize > oldSize && box->running && (box->used - oldSize + newSize > box->limit || box->OutOfTime()))
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (!grown) return nullptr;
    box->used = box->used - oldSize + newSize;
    return grown;
}

void BudgetHook(lua_State* state, lua_Debug*) {
    void* userData = nullptr;
    lua_getallocf(state, &userData);
    auto* box = static_cast<LuaVM::Sandbox*>(userData);
    if (box && box->running && (--box->ticksLeft <= 0 || box->OutOfTime()))
        luaL_error(state, "the script ran too long");
}

int Panic(lua_State* state) {
    const char* text = lua_tostring(state, -1);
    EngineRef engine;
    engine->System_Log("Lua error outside a protected call: %s", text ? text : "(no message)");
    std::abort();
}

// ---------------------------------------------------------------------------------------------------------------
// Host functions
// ---------------------------------------------------------------------------------------------------------------

// Pushes the program folder (with its trailing '/'). The engine reference is gone before anything that can
// raise a script error runs.
void PushProgramFolder(lua_State* state) {
    char folder[4096];
    {
        EngineRef engine;
        std::snprintf(folder, sizeof(folder), "%s", engine->Resource_MakePath(nullptr));
    }
    lua_pushstring(state, folder);
}

// preload(name): runs the file name .. ".lua" from disk (a relative name below the program folder, so the game
// runs from any working folder); a failure raises a script error in the caller. No object with a destructor may
// live on this frame: luaL_error unwinds with longjmp.
int HostPreload(lua_State* state) {
    const char* name = lua_tostring(state, 1);
    if (!name) return luaL_error(state, "preload: a script name is expected");
    if (name[0] == '/') {
        lua_pushfstring(state, "%s.lua", name);
    } else {
        PushProgramFolder(state);
        lua_pushfstring(state, "%s.lua", name);
        lua_concat(state, 2);
    }
    const char* file = lua_tostring(state, -1);
    if (luaL_loadfile(state, file) != 0)
        return luaL_error(state, "preload: can't load %s: %s", file, lua_tostring(state, -1));
    if (lua_pcall(state, 0, LUA_MULTRET, 0) != 0)
        return luaL_error(state, "preload: can't run %s: %s", file, lua_tostring(state, -1));
    return 0;
}

std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// bitor(...): the bitwise OR of the arguments that are numbers, each truncated to a 32-bit integer.
int HostBitor(lua_State* state) {
    std::uint32_t bits = 0;
    const int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i)
        if (lua_type(state, i) == LUA_TNUMBER)
            bits |= static_cast<std::uint32_t>(TruncateToInt32(lua_tonumber(state, i)));
    lua_pushnumber(state, static_cast<lua_Number>(static_cast<std::int32_t>(bits)));
    return 1;
}

std::vector<LuaHostFunction>& HostFunctionTable() {
    static std::vector<LuaHostFunction> table;
    return table;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Life of a state
// ---------------------------------------------------------------------------------------------------------------

LuaVM::LuaVM(bool openLibs) : LuaVM(Kind::HOST, openLibs) {}

LuaVM::LuaVM(Kind kind, bool openLibs) : m_kind(kind) {
    if (kind != Kind::HOST) {
        m_sandbox = std::make_unique<Sandbox>();
        m_state = lua_newstate(SandboxAlloc, m_sandbox.get());
    } else {
        m_state = luaL_newstate();
    }
    if (!m_state) return;
    lua_atpanic(m_state, Panic);
    if (m_sandbox) lua_sethook(m_state, BudgetHook, LUA_MASKCOUNT, HOOK_INSTRUCTIONS);
    // The player's files are table constructors and may come from anyone: their state offers no function at
    // all, so nothing can spend time inside C where the hook cannot see it, reach files or load other code.
    if (kind == Kind::PLAYER_FILE) return;
    if (openLibs) luaL_openlibs(m_state);
    if (kind != Kind::BARE) RegisterFunctions();
}

LuaVM::~LuaVM() { Close(); }

std::unique_ptr<LuaVM> LuaVM::CreateBare() { return std::unique_ptr<LuaVM>(new LuaVM(Kind::BARE, true)); }

std::unique_ptr<LuaVM> LuaVM::CreateDataReader() {
    return std::unique_ptr<LuaVM>(new LuaVM(Kind::GAME_DATA, false));
}

std::unique_ptr<LuaVM> LuaVM::CreatePlayerFileReader() {
    return std::unique_ptr<LuaVM>(new LuaVM(Kind::PLAYER_FILE, false));
}

void LuaVM::Close() {
    if (m_state) lua_close(m_state);
    m_state = nullptr;
}

int LuaVM::GetStackDepth() const { return m_state ? lua_gettop(m_state) : 0; }

// ---------------------------------------------------------------------------------------------------------------
// Running scripts
// ---------------------------------------------------------------------------------------------------------------

void LuaVM::RunScript(const char* path, bool /*fromPack*/) {
    m_lastScriptFound = false;
    if (!m_state || !path) return;
    EngineRef engine;
    lua_gc(m_state, LUA_GCCOLLECT, 0);
    const int top = lua_gettop(m_state);

    if (path[0] == '/') {
        // Disk road: a full path.
        std::error_code code;
        m_lastScriptFound = std::filesystem::is_regular_file(path, code);
        std::string error;
        const bool ran = m_sandbox ? RunFile(path, &error) : Run(luaL_loadfile(m_state, path), &error);
        if (!ran) {
            engine->System_Log("Can`t read script %s", path);
            engine->System_Log("Lua error in script %s: %s", path, error.c_str());
        }
        lua_settop(m_state, top);
        return;
    }

    // Engine road: the attached pack, then the disk below the program folder.
    std::uint32_t size = 0;
    void* bytes = engine->Resource_Load(path, &size);
    if (!bytes) {
        engine->System_Log("Can`t find script");
        // Where the engine looked, by full path, for a maker whose file is named or placed otherwise.
        const std::string file = engine->Resource_MakePath(path);
        engine->System_Log("Looked for the script %s in the attached resource pack and for the file %s", path,
                           file.c_str());
        return;
    }
    m_lastScriptFound = true;
    const char* text = static_cast<const char*>(bytes);
    // A bounded state takes a file as RunFile does: within the size limit, and a player's file from source text
    // only.
    const bool refused = m_sandbox && (size > MAX_DATA_FILE_BYTES ||
                                       (m_kind == Kind::PLAYER_FILE && size > 0 && text[0] == LUA_SIGNATURE[0]));
    const int status = refused ? LUA_ERRSYNTAX : luaL_loadbuffer(m_state, text, size, path);
    engine->Resource_Free(bytes);
    if (status != 0) {
        engine->System_Log("Can`t read script");
        // The loader's message carries the chunk's name (the path) and the line of the fault.
        const char* error = refused ? (size > MAX_DATA_FILE_BYTES ? "file too large" : "binary chunks are not read")
                                    : lua_tostring(m_state, -1);
        engine->System_Log("Lua error in script %s: %s", path, error ? error : "(error object is not a string)");
    } else if (Call() != 0 && m_sandbox) {
        // A scene script's run-time error is its own business; a description that a bounded state stopped (too
        // long, too much memory, an error) is reported, since whatever it had not built yet is missing.
        const char* error = lua_tostring(m_state, -1);
        engine->System_Log("Script %s stopped: %s", path, error ? error : "(error object is not a string)");
    }
    lua_settop(m_state, top);
}

bool LuaVM::Run(int loadStatus, std::string* error) {
    const int top = lua_gettop(m_state) - 1; // the chunk, or the error value, is on top
    if (loadStatus == 0) loadStatus = Call();
    if (loadStatus != 0 && error) {
        const char* text = lua_tostring(m_state, -1);
        *error = text ? text : "(error object is not a string)";
    }
    lua_settop(m_state, top);
    return loadStatus == 0;
}

int LuaVM::Call() {
    if (!m_sandbox) return lua_pcall(m_state, 0, LUA_MULTRET, 0);
    m_sandbox->ticksLeft = RUN_TICKS;
    m_sandbox->deadline = Sandbox::Clock::now() + RUN_TIME;
    m_sandbox->running = true;
    const int status = lua_pcall(m_state, 0, LUA_MULTRET, 0);
    m_sandbox->running = false;
    return status;
}

bool LuaVM::RunFile(const std::string& path, std::string* error) {
    if (!m_state) return false;
    if (!lua_checkstack(m_state, 2)) return false;
    lua_gc(m_state, LUA_GCCOLLECT, 0);
    if (!m_sandbox) return Run(luaL_loadfile(m_state, path.c_str()), error);

    // A bounded state reads only a regular file of bounded size (a folder or a device is no data file).
    std::error_code code;
    const bool regular = std::filesystem::is_regular_file(path, code);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, code) : 0;
    if (!regular || code || size > MAX_DATA_FILE_BYTES) {
        if (error) *error = regular && !code ? "file too large: " + path : "cannot open " + path;
        return false;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return RunString(text, "@" + path, error);
}

bool LuaVM::RunString(const std::string& text, const std::string& chunkName, std::string* error) {
    if (!m_state) return false;
    if (!lua_checkstack(m_state, 2)) return false;
    if (m_kind == Kind::PLAYER_FILE && !text.empty() && text[0] == LUA_SIGNATURE[0]) {
        // Precompiled chunks are not checked by the loader; a player's file, which may come from anyone, is read
        // back from source text only. The game's own data may be precompiled, as its scripts may.
        if (error) *error = "binary chunks are not accepted: " + chunkName;
        return false;
    }
    return Run(luaL_loadbuffer(m_state, text.data(), text.size(), chunkName.c_str()), error);
}

// ---------------------------------------------------------------------------------------------------------------
// Host functions
// ---------------------------------------------------------------------------------------------------------------

void LuaVM::RegisterFunctions() {
    if (!m_state) return;
    lua_register(m_state, "preload", HostPreload);
    lua_register(m_state, "bitor", HostBitor);
    for (const LuaHostFunction& entry : HostFunctionTable())
        if (entry.name && entry.function) lua_register(m_state, entry.name, entry.function);
}

void LuaVM::SetHostFunctions(std::vector<LuaHostFunction> functions) { HostFunctionTable() = std::move(functions); }

const std::vector<LuaHostFunction>& LuaVM::GetHostFunctions() { return HostFunctionTable(); }

void pushString(lua_State* state, const std::string& text) { lua_pushlstring(state, text.data(), text.size()); }

void pushIntAsNumber(lua_State* state, int value) { lua_pushnumber(state, static_cast<lua_Number>(value)); }
