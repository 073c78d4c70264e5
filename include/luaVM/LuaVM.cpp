// The script host: creating and closing states, running script files from the pack or from disk, the data
// reader's sandbox (restricted libraries, memory and instruction limits) and the two general host functions,
// preload and bitor, with the registration of the others.
#include "luaVM/LuaVM.h"

#include "platform/engine/Engine.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

// The limits of a data reader's state. The allocator's user data, so the instruction hook finds it too.
struct LuaVM::Sandbox {
    std::size_t used = 0;
    std::size_t limit = 64u << 20; // bytes; settings and save files need a few kilobytes
    long ticksLeft = 0;            // instruction-hook calls left in the current run
};

namespace {

constexpr int HOOK_INSTRUCTIONS = 1000;
constexpr long RUN_TICKS = 20000; // 20 million instructions per run of a data file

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
    if (newSize > oldSize && box->used - oldSize + newSize > box->limit) return nullptr;
    void* grown = std::realloc(block, newSize);
    if (!grown) return nullptr;
    box->used = box->used - oldSize + newSize;
    return grown;
}

void BudgetHook(lua_State* state, lua_Debug*) {
    void* userData = nullptr;
    lua_getallocf(state, &userData);
    auto* box = static_cast<LuaVM::Sandbox*>(userData);
    if (box && --box->ticksLeft <= 0) luaL_error(state, "the script ran too long");
}

int Panic(lua_State* state) {
    const char* text = lua_tostring(state, -1);
    EngineRef engine;
    engine->System_Log("Lua error outside a protected call: %s", text ? text : "(no message)");
    std::abort();
}

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

void OpenDataLibraries(lua_State* state) {
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    // Everything of the base library that reaches files or loads other code, and what could catch the
    // instruction limit's error or run code at collection time (data files need none of it).
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module", "print", "pcall",
                             "xpcall", "coroutine", "newproxy", "collectgarbage", "gcinfo", "getfenv", "setfenv"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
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

LuaVM::LuaVM(Kind kind, bool openLibs) {
    if (kind == Kind::DATA) {
        m_sandbox = std::make_unique<Sandbox>();
        m_state = lua_newstate(SandboxAlloc, m_sandbox.get());
    } else {
        m_state = luaL_newstate();
    }
    if (!m_state) return;
    lua_atpanic(m_state, Panic);
    if (kind == Kind::DATA) {
        OpenDataLibraries(m_state);
        lua_sethook(m_state, BudgetHook, LUA_MASKCOUNT, HOOK_INSTRUCTIONS);
        return;
    }
    if (openLibs) luaL_openlibs(m_state);
    if (kind == Kind::HOST) RegisterFunctions();
}

LuaVM::~LuaVM() { Close(); }

std::unique_ptr<LuaVM> LuaVM::CreateBare() { return std::unique_ptr<LuaVM>(new LuaVM(Kind::BARE, true)); }

std::unique_ptr<LuaVM> LuaVM::CreateDataReader() { return std::unique_ptr<LuaVM>(new LuaVM(Kind::DATA, false)); }

void LuaVM::Close() {
    if (m_state) lua_close(m_state);
    m_state = nullptr;
}

int LuaVM::GetStackDepth() const { return m_state ? lua_gettop(m_state) : 0; }

// ---------------------------------------------------------------------------------------------------------------
// Running scripts
// ---------------------------------------------------------------------------------------------------------------

void LuaVM::RunScript(const char* path, bool /*fromPack*/) {
    if (!m_state || !path) return;
    EngineRef engine;
    lua_gc(m_state, LUA_GCCOLLECT, 0);
    const int top = lua_gettop(m_state);
    if (m_sandbox) m_sandbox->ticksLeft = RUN_TICKS;

    if (path[0] == '/') {
        // Disk road: a full path.
        const bool ran = m_sandbox ? RunFile(path)
                                   : luaL_loadfile(m_state, path) == 0 && lua_pcall(m_state, 0, LUA_MULTRET, 0) == 0;
        if (!ran) engine->System_Log("Can`t read script %s", path);
        lua_settop(m_state, top);
        return;
    }

    // Engine road: the attached pack, then the disk below the program folder.
    std::uint32_t size = 0;
    void* bytes = engine->Resource_Load(path, &size);
    if (!bytes) {
        engine->System_Log("Can`t find script");
        return;
    }
    const int status = luaL_loadbuffer(m_state, static_cast<const char*>(bytes), size, path);
    engine->Resource_Free(bytes);
    if (status != 0) {
        engine->System_Log("Can`t read script");
    } else {
        lua_pcall(m_state, 0, LUA_MULTRET, 0); // a run-time error here is the script's own business
    }
    lua_settop(m_state, top);
}

bool LuaVM::Run(int loadStatus, std::string* error) {
    const int top = lua_gettop(m_state) - 1; // the chunk, or the error value, is on top
    if (loadStatus == 0) {
        if (m_sandbox) m_sandbox->ticksLeft = RUN_TICKS;
        loadStatus = lua_pcall(m_state, 0, LUA_MULTRET, 0);
    }
    if (loadStatus != 0 && error) {
        const char* text = lua_tostring(m_state, -1);
        *error = text ? text : "(error object is not a string)";
    }
    lua_settop(m_state, top);
    return loadStatus == 0;
}

bool LuaVM::RunFile(const std::string& path, std::string* error) {
    if (!m_state) return false;
    if (!lua_checkstack(m_state, 2)) return false;
    lua_gc(m_state, LUA_GCCOLLECT, 0);
    if (!m_sandbox) return Run(luaL_loadfile(m_state, path.c_str()), error);

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return RunString(text, "@" + path, error);
}

bool LuaVM::RunString(const std::string& text, const std::string& chunkName, std::string* error) {
    if (!m_state) return false;
    if (!lua_checkstack(m_state, 2)) return false;
    if (m_sandbox && !text.empty() && text[0] == LUA_SIGNATURE[0]) {
        // Precompiled chunks are not checked by the loader; data is read back from source text only.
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
