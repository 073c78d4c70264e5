#pragma once
// Argument readers of the script interface.
//
// HostArgs reads a global host function's arguments by position (1, 2, ...) and chains: once one argument is
// missing or of the wrong type, later reads are skipped and Ok() stays false, so the function's action does not
// run. MethodArgs binds a region method's arguments from the top of the stack downward: the last value given
// goes to the last parameter, and parameters for which no value was given (or whose value does not convert)
// keep their defaults. Neither reads below the function's own stack frame, and neither raises a script error.
//
// Conversions (the typed readers of luaVM/LuaReaders.h): a number accepts a number or a numeric string
// (integers truncate toward zero); a string accepts a string or a number; a boolean only a real boolean; points
// {x, y}, colours {r, g, b, a} and lists are array tables.

#include "common/ValueTypes.h"

#include <string>
#include <vector>

struct lua_State;

class HostArgs {
public:
    explicit HostArgs(lua_State* L);

    HostArgs& String(std::string& out);
    HostArgs& Int(int& out);
    HostArgs& Number(float& out);
    HostArgs& Bool(bool& out);
    HostArgs& Point(Vector2& out);
    HostArgs& Color(ColorRGB& out);
    HostArgs& StringList(std::vector<std::string>& out);
    HostArgs& PointList(std::vector<Vector2>& out);

    // True while every read so far succeeded.
    bool Ok() const { return m_ok; }
    // How many arguments were read successfully.
    int Read() const { return m_next - 1; }

private:
    template <typename T>
    HostArgs& Next(T& out);

    lua_State* m_state;
    int m_top;
    int m_next = 1;
    bool m_ok = true;
};

// Pops a host function's arguments (everything on its frame).
void PopHostArgs(lua_State* L);

class MethodArgs {
public:
    // `paramCount` parameters; the values from `firstArg` to the top are the ones the call gave.
    MethodArgs(lua_State* L, int paramCount, int firstArg);

    // Parameter `param` (0-based, in call order), or `fallback` when the call gave no convertible value for it.
    int Int(int param, int fallback = 0) const;
    float Number(int param, float fallback = 0.0f) const;
    bool Bool(int param, bool fallback = false) const;
    std::string String(int param, const std::string& fallback = std::string()) const;
    Vector2 Point(int param, const Vector2& fallback = Vector2()) const;
    ColorRGB Color(int param, const ColorRGB& fallback = ColorRGB(0.0f, 0.0f, 0.0f, 0.0f)) const;
    std::vector<float> NumberList(int param) const;

    // The stack index bound to parameter `param`, or 0 when the call gave no value for it.
    int IndexOf(int param) const;

private:
    template <typename T>
    T Get(int param, const T& fallback) const;

    lua_State* m_state;
    int m_paramCount;
    int m_firstArg;
    int m_top;
};
