// The script host: creating and closing states, running script files from the pack or from disk, the bounded
// states' sandbox (restricted libraries, memory, instruction and time limits) and the two general host functions,
// preload and bitor, with the registration of the others.
#include "luaVM/LuaVM.h"

#include "platform/engine/Engine.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {
// The hook runs often enough that the slowest single instruction left in a bounded state (comparing or joining
// strings of many megabytes) cannot stretch one hook interval much past the deadline.
constexpr int HOOK_INSTRUCTIONS = 100;
constexpr long RUN_TICKS = 200000;                  // 20 million instructions per run
constexpr std::chrono::milliseconds RUN_TIME{2000}; // and at most this much wall-clock time
constexpr std::size_t MEMORY_LIMIT = 64u << 20;     // bytes; settings and save files need a few kilobytes
// A data file larger than this is not read at all.
constexpr std::uintmax_t MAX_DATA_FILE_BYTES = 16u << 20;
// The loader takes a chunk in pieces of this size and looks at the clock between them.
constexpr std::size_t LOAD_PIECE_BYTES = 64u << 10;
} // namespace

// The limits of a bounded state (data files, the player's files and the start-up configuration). The allocator's
// user data, so the instruction hook and the loader's reader find it too. One budget covers a file's loading and
// its run: the limits hold from the start of the load to the end of the run. Outside that, reading the results
// from C++ must never meet an allocation failure outside a protected call, so nothing is refused.
struct LuaVM::Sandbox {
    using Clock = std::chrono::steady_clock;
    enum class Bound { NONE, MEMORY, TIME, INSTRUCTIONS };

    std::size_t used = 0;
    std::size_t limit = MEMORY_LIMIT;
    std::size_t peak = 0; // the most `used` has been in the state's life
    long ticksLeft = 0;   // instruction-hook calls left in the current run
    bool running = false; // a chunk is being loaded or run
    bool loading = false; // ... and it is still being loaded
    Clock::time_point deadline{}; // the end of the current budget's time
    Bound stoppedBy = Bound::NONE; // the first bound the current budget met
    // Which bound stopped the budget, in words (empty while none did), and what was under way when a bound was
    // met inside a host function (preload's file, or empty). Plain buffers: they are filled where the state may
    // have no memory left for a message and where a script error may unwind the frame.
    char stopText[128] = {};
    char stoppedIn[512] = {};

    void Begin() {
        ticksLeft = RUN_TICKS;
        deadline = Clock::now() + RUN_TIME;
        running = true;
        loading = true;
        stoppedBy = Bound::NONE;
        stopText[0] = stoppedIn[0] = '\0';
    }
    void End() { running = loading = false; }
    bool OutOfTime() const { return running && Clock::now() > deadline; }
    // Notes the first bound the budget met.
    void Stop(Bound bound) {
        if (stoppedBy != Bound::NONE) return;
        stoppedBy = bound;
        switch (bound) {
        case Bound::MEMORY:
            std::snprintf(stopText, sizeof(stopText), "not enough memory: it reached the memory bound of %zu MB",
                          limit >> 20);
            break;
        case Bound::TIME:
            std::snprintf(stopText, sizeof(stopText), "%s: it reached the time bound of %lld s",
                          loading ? "the script took too long to load" : "the script ran too long",
                          static_cast<long long>(RUN_TIME.count() / 1000));
            break;
        case Bound::INSTRUCTIONS:
            std::snprintf(stopText, sizeof(stopText), "the script ran too long: it reached the bound of %ld %s",
                          RUN_TICKS * HOOK_INSTRUCTIONS, "instructions");
            break;
        case Bound::NONE:
            break;
        }
    }
};

namespace {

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
    // Growth is refused past the memory limit or the budget's time (a long string operation allocates as it goes,
    // and so does the loader); shrinking never fails. The growth is compared with the room left rather than the
    // new total with the limit: a request near the top of size_t (the loader takes a precompiled chunk's stated
    // string length as it is) must not wrap round to a small total and reach realloc.
    if (newSize > oldSize && box->running) {
        const std::size_t room = box->used < box->limit ? box->limit - box->used : 0;
        if (newSize - oldSize > room) {
            box->Stop(LuaVM::Sandbox::Bound::MEMORY);
            return nullptr;
        }
        if (box->OutOfTime()) {
            box->Stop(LuaVM::Sandbox::Bound::TIME);
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    if (!grown) return nullptr;
    box->used = box->used - oldSize + newSize;
    box->peak = std::max(box->peak, box->used);
    return grown;
}

// The sandbox of a bounded state, null for a host state (whose allocator is the library's own).
LuaVM::Sandbox* SandboxOf(lua_State* state) {
    void* userData = nullptr;
    const lua_Alloc alloc = lua_getallocf(state, &userData);
    return alloc == SandboxAlloc ? static_cast<LuaVM::Sandbox*>(userData) : nullptr;
}

void BudgetHook(lua_State* state, lua_Debug*) {
    LuaVM::Sandbox* box = SandboxOf(state);
    if (!box || !box->running) return;
    if (--box->ticksLeft <= 0)
        box->Stop(LuaVM::Sandbox::Bound::INSTRUCTIONS);
    else if (box->OutOfTime())
        box->Stop(LuaVM::Sandbox::Bound::TIME);
    else
        return;
    // Past the deadline the message itself may not be made; the caller then reads the bound from the sandbox.
    luaL_error(state, "%s", box->stopText);
}

// A chunk in memory handed to the loader piece by piece, so that a bounded state's loading stops at its deadline
// (the loader's own work between allocations is not seen by the allocator). Raising an error here is safe: the
// loader runs in a protected call, and nothing on this frame has a destructor.
struct PieceReader {
    const char* data;
    std::size_t left;
    LuaVM::Sandbox* box;
};

const char* ReadPiece(lua_State* state, void* userData, std::size_t* size) {
    auto* reader = static_cast<PieceReader*>(userData);
    if (reader->box && reader->box->OutOfTime()) {
        reader->box->Stop(LuaVM::Sandbox::Bound::TIME);
        luaL_error(state, "%s", reader->box->stopText);
    }
    *size = std::min(reader->left, LOAD_PIECE_BYTES);
    if (*size == 0) return nullptr;
    const char* piece = reader->data;
    reader->data += *size;
    reader->left -= *size;
    return piece;
}

// A file handed to the loader in pieces, as luaL_loadfile reads it (a first line that starts with '#' is skipped,
// its line end kept so that line numbers stay right), with the same deadline as PieceReader.
struct FilePieceReader {
    std::FILE* file;
    LuaVM::Sandbox* box;
    bool first;
    bool skipping;
    char buffer[LUAL_BUFFERSIZE];
};

const char* ReadFilePiece(lua_State* state, void* userData, std::size_t* size) {
    auto* reader = static_cast<FilePieceReader*>(userData);
    while (true) {
        if (reader->box && reader->box->OutOfTime()) {
            reader->box->Stop(LuaVM::Sandbox::Bound::TIME);
            luaL_error(state, "%s", reader->box->stopText);
        }
        *size = std::fread(reader->buffer, 1, sizeof(reader->buffer), reader->file);
        if (*size == 0) return nullptr;
        const char* piece = reader->buffer;
        if (reader->first) {
            reader->first = false;
            reader->skipping = piece[0] == '#';
        }
        if (reader->skipping) {
            const void* end = std::memchr(piece, '\n', *size);
            if (!end) continue; // the whole piece belongs to the first line
            reader->skipping = false;
            *size -= static_cast<std::size_t>(static_cast<const char*>(end) - piece);
            piece = static_cast<const char*>(end);
        }
        return piece;
    }
}

// A host state's allocator: the library's own behaviour, with the state's error log as its user data, so the
// event calls find the log from the state alone (where no script can reach or replace it).
void* HostAlloc(void* /*userData*/, void* block, std::size_t /*oldSize*/, std::size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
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

// luaL_loadfile, read in pieces that look at a bounded state's deadline. Leaves the chunk or the error message on
// the stack. Nothing on this frame has a destructor, and nothing between the opening and the closing of the file
// can raise a script error (lua_load catches its own).
int LoadFile(lua_State* state, const char* file, LuaVM::Sandbox* box) {
    if (!box) return luaL_loadfile(state, file);
    lua_pushfstring(state, "@%s", file);
    FilePieceReader reader{std::fopen(file, "r"), box, true, false, {}};
    if (!reader.file) {
        lua_pop(state, 1);
        lua_pushfstring(state, "cannot open %s", file);
        return LUA_ERRFILE;
    }
    const int status = lua_load(state, ReadFilePiece, &reader, lua_tostring(state, -1));
    const bool failed = std::ferror(reader.file) != 0;
    std::fclose(reader.file);
    lua_remove(state, -2); // the chunk name
    if (status == 0 && failed) {
        lua_pop(state, 1);
        lua_pushfstring(state, "cannot read %s", file);
        return LUA_ERRFILE;
    }
    return status;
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
    LuaVM::Sandbox* box = SandboxOf(state);
    if (LoadFile(state, file, box) != 0) {
        // A bound met in a bounded state is named (the message on the stack may be the bare "not enough memory"),
        // with the file, for the log line of the run that called preload.
        if (!box || box->stoppedBy == LuaVM::Sandbox::Bound::NONE)
            return luaL_error(state, "preload: can't load %s: %s", file, lua_tostring(state, -1));
        if (!box->stoppedIn[0]) std::snprintf(box->stoppedIn, sizeof(box->stoppedIn), "preload: can't load %s", file);
        return luaL_error(state, "%s: %s", box->stoppedIn, box->stopText);
    }
    if (lua_pcall(state, 0, LUA_MULTRET, 0) != 0) {
        if (!box || box->stoppedBy == LuaVM::Sandbox::Bound::NONE)
            return luaL_error(state, "preload: can't run %s: %s", file, lua_tostring(state, -1));
        if (!box->stoppedIn[0]) std::snprintf(box->stoppedIn, sizeof(box->stoppedIn), "preload: can't run %s", file);
        return luaL_error(state, "%s: %s", box->stoppedIn, box->stopText);
    }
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
        m_errorLog = std::make_unique<LuaErrorLog>();
        m_state = lua_newstate(HostAlloc, m_errorLog.get());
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

LuaErrorLog* LuaVM::ErrorLogOf(lua_State* state) {
    if (!state) return nullptr;
    void* userData = nullptr;
    const lua_Alloc alloc = lua_getallocf(state, &userData);
    return alloc == HostAlloc ? static_cast<LuaErrorLog*>(userData) : nullptr;
}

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

std::size_t LuaVM::PeakBytes() const { return m_sandbox ? m_sandbox->peak : 0; }

std::size_t LuaVM::MemoryBound() const { return m_sandbox ? m_sandbox->limit : 0; }

// ---------------------------------------------------------------------------------------------------------------
// Running scripts
// ---------------------------------------------------------------------------------------------------------------

void LuaVM::RunScript(const char* path, bool /*fromPack*/) {
    m_lastScriptFound = false;
    if (!m_state || !path) return;
    EngineRef engine;
    lua_gc(m_state, LUA_GCCOLLECT, 0);
    const int top = lua_gettop(m_state);
    // The handlers that run from now on are this script's.
    if (m_errorLog) m_errorLog->SetScript(path);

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
    const int status = refused ? LUA_ERRSYNTAX : Load(text, size, path);
    engine->Resource_Free(bytes);
    if (status != 0) {
        engine->System_Log("Can`t read script");
        // The loader's message carries the chunk's name (the path) and the line of the fault.
        const char* refusal = size > MAX_DATA_FILE_BYTES ? "file too large" : "binary chunks are not read";
        const std::string error = refused ? std::string(refusal) : FailureText(status);
        engine->System_Log("Lua error in script %s: %s", path, error.c_str());
    } else if (const int ran = Call(); ran != 0) {
        // A description that a bounded state stopped (too long, too much memory, an error) is reported, since
        // whatever it had not built yet is missing; so is a scene script that fails half-way, whose functions
        // after the fault are missing.
        if (m_sandbox)
            engine->System_Log("Script %s stopped: %s", path, FailureText(ran).c_str());
        else
            engine->System_Log("Lua error in script %s: %s", path, FailureText(ran).c_str());
    }
    lua_settop(m_state, top);
}

bool LuaVM::Run(int loadStatus, std::string* error) {
    const int top = lua_gettop(m_state) - 1; // the chunk, or the error value, is on top
    if (loadStatus == 0) loadStatus = Call();
    if (loadStatus != 0 && error) *error = FailureText(loadStatus);
    lua_settop(m_state, top);
    return loadStatus == 0;
}

int LuaVM::Load(const char* bytes, std::size_t size, const char* chunkName) {
    if (!m_sandbox) return luaL_loadbuffer(m_state, bytes, size, chunkName);
    // The budget starts here: what the loader builds (a precompiled chunk names its own counts of constants,
    // functions and instructions) counts against the memory bound, and the loader stops at the deadline.
    m_sandbox->Begin();
    PieceReader reader{bytes, size, m_sandbox.get()};
    const int status = lua_load(m_state, ReadPiece, &reader, chunkName);
    m_sandbox->loading = false;
    if (status != 0) m_sandbox->End();
    return status;
}

int LuaVM::Call() {
    if (!m_sandbox) return lua_pcall(m_state, 0, LUA_MULTRET, 0);
    // The run continues the budget its load began.
    const int status = lua_pcall(m_state, 0, LUA_MULTRET, 0);
    m_sandbox->End();
    return status;
}

std::string LuaVM::FailureText(int status) const {
    const char* text = lua_tostring(m_state, -1);
    std::string message = text ? text : "(error object is not a string)";
    if (!m_sandbox || m_sandbox->stoppedBy == Sandbox::Bound::NONE) return message;
    // A bound was met: say which. Past it the state may not have been able to make more than the bare "not
    // enough memory", whatever the bound was.
    const std::string bound = m_sandbox->stopText;
    if (status == LUA_ERRMEM)
        return m_sandbox->stoppedIn[0] ? std::string(m_sandbox->stoppedIn) + ": " + bound : bound;
    if (message.find(bound) == std::string::npos) message += " (" + bound + ")";
    return message;
}

bool LuaVM::RunFile(const std::string& path, std::string* error) {
    if (!m_state) return false;
    if (!lua_checkstack(m_state, 2)) return false;
    lua_gc(m_state, LUA_GCCOLLECT, 0);
    if (m_errorLog) m_errorLog->SetScript(path);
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
    // The handlers defined from now on are this chunk's ("@path" names a file, "=name" a name as it is).
    if (m_errorLog) {
        const bool marked = !chunkName.empty() && (chunkName[0] == '@' || chunkName[0] == '=');
        m_errorLog->SetScript(marked ? chunkName.substr(1) : chunkName);
    }
    return Run(Load(text.data(), text.size(), chunkName.c_str()), error);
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
