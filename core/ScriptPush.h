#pragma once
// Push functions of the script interface: values that host functions and region methods hand back to scripts.
// Each pushes exactly one value. (pushString and pushIntAsNumber live with the script host, luaVM/LuaVM.h.)

#include "common/ValueTypes.h"

#include <vector>

struct lua_State;

// A new table {x, y}.
void pushPointTable(lua_State* L, const Vector2& point);
// A new table {r, g, b, a}.
void pushColorTable(lua_State* L, const ColorRGB& color);
// A new table whose entries 1..n are point tables.
void pushPointList(lua_State* L, const std::vector<Vector2>& points);
void pushFloatAsNumber(lua_State* L, float value);
