#include "luaVM/LuaStackGuard.h"

#include "platform/engine/Engine.h"

#include <lua.hpp>

LuaStackGuard::LuaStackGuard(lua_State* state, const char* file, int line)
    : m_state(state), m_file(file ? file : ""), m_line(line), m_depth(state ? lua_gettop(state) : 0) {}

LuaStackGuard::~LuaStackGuard() {
    if (!m_state) return;
    const int depth = lua_gettop(m_state);
    if (depth == m_depth) return;
    EngineRef engine;
    engine->System_Log("Lua stack corrupted! File [%s] line[%d]", m_file, m_line);
    // Growing back (someone popped values that were not theirs) fills with nils; make room first.
    if (depth < m_depth && !lua_checkstack(m_state, m_depth - depth)) return;
    lua_settop(m_state, m_depth);
}
