/*
 * Turns host values into Lua numbers and array tables; each public push leaves exactly one new
 * value on the stack.
 */
#include "core/ScriptPush.h"

#include <lua.hpp>

namespace {
// Sets slot `index` of the table on the stack top; lua_rawseti pops the number, so the table is
// back on top.
void SetNumber(lua_State* L, int index, float value) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_rawseti(L, -2, index);
}
} // namespace

void pushPointTable(lua_State* L, const Vector2& point) {
    lua_createtable(L, 2, 0);
    SetNumber(L, 1, point.x);
    SetNumber(L, 2, point.y);
}

void pushColorTable(lua_State* L, const ColorRGB& color) {
    lua_createtable(L, 4, 0);
    SetNumber(L, 1, color.r);
    SetNumber(L, 2, color.g);
    SetNumber(L, 3, color.b);
    SetNumber(L, 4, color.a);
}

void pushPointList(lua_State* L, const std::vector<Vector2>& points) {
    lua_createtable(L, static_cast<int>(points.size()), 0);
    int index = 1;
    for (const Vector2& point : points) {
        pushPointTable(L, point);
        // The point table lies above the list; rawseti pops it into slot index, so the points fill
        // slots 1..n.
        lua_rawseti(L, -2, index++);
    }
}

void pushFloatAsNumber(lua_State* L, float value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
