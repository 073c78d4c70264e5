#pragma once
// Checks that a routine working on a script state leaves the stack as deep as it found it.

struct lua_State;

// Records the stack depth on construction. When the depth differs at the end of the guarded scope, the
// destructor writes "Lua stack corrupted! File [%s] line[%d]" to the engine log and puts the depth back (a
// destructor must never raise a script error: Lua unwinds with longjmp). `file` must outlive the guard
// (pass __FILE__).
class LuaStackGuard {
public:
    LuaStackGuard(lua_State* state, const char* file, int line);
    ~LuaStackGuard();
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

private:
    lua_State* m_state;
    const char* m_file;
    int m_line;
    int m_depth;
};
