#pragma once
// The script host: one Lua 5.1 state. Every piece of the game that reads Lua text makes one; this header also
// brings the stack guard, the function-call helper and the typed readers.

#include "luaVM/LuaErrorLog.h"
#include "luaVM/LuaFunctionCall.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaStackGuard.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

using LuaHostCFunction = int (*)(lua_State*);

// One global host function: registered under `name` in the global table, without upvalues.
struct LuaHostFunction {
    const char* name;
    LuaHostCFunction function;
};

class LuaVM {
public:
    // A new state; the standard libraries are opened only when openLibs is true. The host functions (preload,
    // bitor, then the table set with SetHostFunctions) are registered in every case.
    explicit LuaVM(bool openLibs);
    ~LuaVM();
    LuaVM(const LuaVM&) = delete;
    LuaVM& operator=(const LuaVM&) = delete;

    // A state with every standard library and no host functions (the start-up configuration file, the game
    // maker's own). Each run is bounded in instructions, wall-clock time and memory, so a loop or a runaway table
    // in the file ends start-up with an error; a library call that blocks in C (io.read, os.execute, a read from
    // a pipe) is not interrupted, as the bounds are checked between Lua instructions only.
    static std::unique_ptr<LuaVM> CreateBare();
    // A state for the game's own data files (scene files, data/gui/gui.lua with the in-game panel's description,
    // mini-game settings): no standard library, the host functions as in LuaVM(false) (bitor, preload and the
    // rest), precompiled chunks accepted as from any script of the game; each file is bounded in instructions,
    // wall-clock time and memory from the start of its loading (what preload reads included) to the end of its
    // run, and files over a size limit are refused, so a broken file cannot hang the game or exhaust its memory.
    // An error names the bound that stopped the file.
    static std::unique_ptr<LuaVM> CreateDataReader();
    // A state for the player's own files, which the game writes and reads back (settings.dat, save files) and
    // which may come from anyone: no library and no host function at all, binary chunks and files over a size
    // limit refused, each run bounded like a data reader's.
    static std::unique_ptr<LuaVM> CreatePlayerFileReader();

    // The error log of a host state made by LuaVM(bool), through which failing event calls are logged; null for
    // any other state. Valid while that LuaVM lives.
    static LuaErrorLog* ErrorLogOf(lua_State* state);

    // Closes the state when it is open; GetState is null afterwards.
    void Close();
    lua_State* GetState() const { return m_state; }
    // The number of values on the stack (the debug overlay's figure).
    int GetStackDepth() const;
    // A bounded state's memory bound and the most bytes it has held in its life, by its own accounting (0 for a
    // host state, whose allocator is the library's).
    std::size_t MemoryBound() const;
    std::size_t PeakBytes() const;

    // Runs one script. A path that starts with '/' is read from disk ("Can`t read script %s" when it does not
    // load or run); any other path through the engine's resource loading, the pack then the disk ("Can`t find
    // script" when there are no bytes, "Can`t read script" when it does not load; a run-time error is logged as
    // "Script %s stopped: %s" in a bounded state, as "Lua error in script %s: %s" in a host state). Each "Can`t
    // read script" line is followed by one that names the file and the Lua message with its line ("Lua error in
    // script %s: %s"). A full garbage collection runs first; the stack is left as it was found. In a host state
    // the handlers' errors are from then on reported as this script's (ErrorLogOf). fromPack is kept for the
    // callers' sake: on this platform the path alone decides the road.
    void RunScript(const char* path, bool fromPack);
    // Whether the last RunScript found its file (whatever the file then did); false before the first.
    bool LastScriptFound() const { return m_lastScriptFound; }
    // Loads and runs a file from disk; false with the error text when it does not load or run. Logs nothing.
    bool RunFile(const std::string& path, std::string* error = nullptr);
    // Loads and runs a text as a chunk of that name; false with the error text on failure. Logs nothing.
    bool RunString(const std::string& text, const std::string& chunkName, std::string* error = nullptr);

    // Registers preload and bitor, then the host functions, in table order (a later name replaces an earlier
    // one of the same name).
    void RegisterFunctions();

    // The process-wide table of host functions that every new LuaVM(bool) registers after preload and bitor.
    // The script interface sets it once at start-up; `functions` must stay valid (string literals).
    static void SetHostFunctions(std::vector<LuaHostFunction> functions);
    static const std::vector<LuaHostFunction>& GetHostFunctions();

    struct Sandbox; // the limits of a bounded state (LuaVM.cpp)

private:
    enum class Kind { HOST, BARE, GAME_DATA, PLAYER_FILE };
    LuaVM(Kind kind, bool openLibs);
    bool Run(int loadStatus, std::string* error);
    // Loads a chunk from memory; in a bounded state this begins the budget (memory, time, instructions) that the
    // chunk's run continues, so loading counts against the same bounds.
    int Load(const char* bytes, std::size_t size, const char* chunkName);
    // Calls the chunk on top of the stack in protected mode, within the budget its load began.
    int Call();
    // Why a load or a run failed: the error value on top of the stack, with the bound that stopped it when one did.
    std::string FailureText(int status) const;

    Kind m_kind;
    lua_State* m_state = nullptr;
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<LuaErrorLog> m_errorLog; // a host state's; the state's allocator points at it
    bool m_lastScriptFound = false;
};

// Pushes a std::string as a script string (embedded zero bytes included).
void pushString(lua_State* state, const std::string& text);
// Pushes a 32-bit integer as a script number.
void pushIntAsNumber(lua_State* state, int value);
