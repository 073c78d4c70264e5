/*
 * Reads a script call's arguments in two ways. HostArgs walks a host function's arguments by
 * position, with one counter shared by the chained readers, and stops at the first failure.
 * MethodArgs maps each region-method parameter to a stack slot counted down from the top. Both
 * convert through GetLuaValue and never read past the top, and MethodArgs never reads below
 * firstArg.
 */
#include "core/ScriptArgs.h"

#include "luaVM/LuaReaders.h"

#include <lua.hpp>

// ---------------------------------------------------------------------------------------------------------------
// Global host functions: by position, chained
// ---------------------------------------------------------------------------------------------------------------

HostArgs::HostArgs(lua_State* L) : m_state(L), m_top(L ? lua_gettop(L) : 0) {}

template <typename T>
HostArgs& HostArgs::Next(T& out) {
    // After a failure, later reads change nothing: `out` keeps its prior value and m_next stays at
    // the failed position.
    if (!m_ok) return *this;
    // An argument that was not given is missing, whatever lies beyond the frame.
    if (m_next > m_top || !GetLuaValue<T>(m_state, m_next, out)) {
        m_ok = false;
        return *this;
    }
    ++m_next;
    return *this;
}

HostArgs& HostArgs::String(std::string& out) { return Next(out); }
HostArgs& HostArgs::Int(int& out) { return Next(out); }
HostArgs& HostArgs::Number(float& out) { return Next(out); }
HostArgs& HostArgs::Bool(bool& out) { return Next(out); }
HostArgs& HostArgs::Point(Vector2& out) { return Next(out); }
HostArgs& HostArgs::Color(ColorRGB& out) { return Next(out); }

HostArgs& HostArgs::StringList(std::vector<std::string>& out) {
    // Read into a fresh list so that a failed read leaves `out` as it was.
    std::vector<std::string> list;
    Next(list);
    if (m_ok) out = std::move(list);
    return *this;
}

HostArgs& HostArgs::PointList(std::vector<Vector2>& out) {
    std::vector<Vector2> list;
    Next(list);
    if (m_ok) out = std::move(list);
    return *this;
}

void PopHostArgs(lua_State* L) {
    // Setting the top to 0 drops every value of the current frame: the arguments and anything
    // pushed since.
    if (L) lua_settop(L, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Region methods: from the top down, each parameter on its own
// ---------------------------------------------------------------------------------------------------------------

MethodArgs::MethodArgs(lua_State* L, int paramCount, int firstArg)
    : m_state(L), m_paramCount(paramCount), m_firstArg(firstArg < 1 ? 1 : firstArg), m_top(L ? lua_gettop(L) : 0) {}

int MethodArgs::IndexOf(int param) const {
    if (param < 0 || param >= m_paramCount) return 0;
    // Parameters bind from the top down. With three parameters, top 5 and firstArg 4, parameter 2
    // is slot 5 and parameter 1 is slot 4. Parameter 0 would be slot 3, which is below firstArg,
    // so it gets 0.
    const int index = m_top - (m_paramCount - 1 - param);
    return index >= m_firstArg ? index : 0;
}

template <typename T>
T MethodArgs::Get(int param, const T& fallback) const {
    const int index = IndexOf(param);
    T value = fallback;
    // The fallback is returned explicitly on failure, so anything a failed read may have written
    // to `value` is discarded.
    if (index == 0 || !GetLuaValue<T>(m_state, index, value)) return fallback;
    return value;
}

int MethodArgs::Int(int param, int fallback) const { return Get(param, fallback); }
float MethodArgs::Number(int param, float fallback) const { return Get(param, fallback); }
bool MethodArgs::Bool(int param, bool fallback) const { return Get(param, fallback); }
std::string MethodArgs::String(int param, const std::string& fallback) const { return Get(param, fallback); }
Vector2 MethodArgs::Point(int param, const Vector2& fallback) const { return Get(param, fallback); }
ColorRGB MethodArgs::Color(int param, const ColorRGB& fallback) const { return Get(param, fallback); }
std::vector<float> MethodArgs::NumberList(int param) const { return Get(param, std::vector<float>()); }
