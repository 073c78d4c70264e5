/*
 * Reads the item table on top of the Lua stack into a bag entry; `out` changes only when both
 * fields read.
 */
#include "scene/SavedItem.h"

#include "luaVM/LuaReaders.h"

bool LuaToSavedItem(lua_State* state, SavedItem& out) {
    SavedItem item;
    if (!GetLuaField(state, -1, "name", item.name)) return false;
    if (!GetLuaField(state, -1, "parts", item.parts)) return false;
    out = std::move(item);
    return true;
}
