/*
 * Wraps one protected call of a global function. The constructor records the stack depth and
 * pushes the global. The Push methods add arguments only while Room allows. Call runs lua_pcall;
 * on failure it clears the stack back to that depth and reports to the state's error log.
 * PopBoolean takes results from the top down. Any failure sets m_broken or m_failed, and the
 * destructor restores the recorded depth.
 */
#include "luaVM/LuaFunctionCall.h"

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"

#include <lua.hpp>

LuaFunctionCall::LuaFunctionCall(lua_State* state, const char* name) : m_state(state), m_name(name ? name : "") {
    if (!m_state) {
        m_broken = true;
        return;
    }
    // The global will sit at m_baseDepth + 1, with the arguments above it.
    m_baseDepth = lua_gettop(m_state);
    // A protected lookup: a globals table with a raising __index must not escape as an unprotected error.
    if (!PushLuaField(m_state, 0, m_name)) m_broken = true;
}

LuaFunctionCall::~LuaFunctionCall() {
    if (!m_state) return;
    const int depth = lua_gettop(m_state);
    if (depth > m_baseDepth) lua_settop(m_state, m_baseDepth);
}

bool LuaFunctionCall::Room(int slots) {
    // Once broken the object stays broken, and pushes after Call are refused, so a call never runs
    // with an argument missing.
    if (m_broken || m_called || !lua_checkstack(m_state, slots)) {
        m_broken = true;
        return false;
    }
    return true;
}

void LuaFunctionCall::PushString(const std::string& text) {
    if (!Room(1)) return;
    lua_pushlstring(m_state, text.data(), text.size());
    ++m_argumentCount;
}

void LuaFunctionCall::PushNumber(double value) {
    if (!Room(1)) return;
    lua_pushnumber(m_state, value);
    ++m_argumentCount;
}

void LuaFunctionCall::PushBoolean(bool value) {
    if (!Room(1)) return;
    lua_pushboolean(m_state, value ? 1 : 0);
    ++m_argumentCount;
}

bool LuaFunctionCall::Call() {
    m_hasError = false;
    m_error.clear();
    m_failed = false;
    if (!m_state) {
        m_failed = true;
        return false;
    }
    if (m_broken || m_called) {
        m_failed = true;
        m_hasError = true;
        m_error = m_called ? "function already called" : "script stack exhausted";
        lua_settop(m_state, m_baseDepth);
        return false;
    }
    m_called = true;
    // A global that holds nothing is a handler the script does not have, which is no fault of the script's.
    const bool absent = lua_isnil(m_state, m_baseDepth + 1);
    const int resultCount = m_resultCount < 0 ? LUA_MULTRET : m_resultCount;
    if (resultCount > 0 && !lua_checkstack(m_state, resultCount)) {
        m_failed = true;
        lua_settop(m_state, m_baseDepth);
        return false;
    }
    if (lua_pcall(m_state, m_argumentCount, resultCount, 0) != 0) {
        m_failed = true;
        const int type = lua_type(m_state, -1);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            std::size_t length = 0;
            const char* text = lua_tolstring(m_state, -1, &length);
            // Copied before lua_settop pops the error value, so m_error stays valid for the report
            // and for GetError.
            m_error.assign(text, length);
            m_hasError = true;
        }
        lua_settop(m_state, m_baseDepth);
        if (LuaErrorLog* log = LuaVM::ErrorLogOf(m_state); log && !absent)
            log->Report(m_name, m_hasError ? m_error : std::string("(error object is not a string)"));
        return false;
    }
    m_resultIndex = lua_gettop(m_state);
    return true;
}

void LuaFunctionCall::PopBoolean(bool& out) {
    out = false;
    if (!m_state || m_resultCount == 0 || m_resultIndex <= m_baseDepth || m_resultIndex > lua_gettop(m_state)) return;
    if (lua_type(m_state, m_resultIndex) == LUA_TBOOLEAN) out = lua_toboolean(m_state, m_resultIndex) != 0;
    lua_remove(m_state, m_resultIndex);
    // Example: with one result and a base depth of 3 the result is at 4. After this pop the index
    // is 3, the base, so a further PopBoolean gives false.
    --m_resultIndex;
}
