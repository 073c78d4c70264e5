/*
 * Walks the Lua global table and the tables inside it with lua_next, collecting distinct strings
 * in the order found; Walk carries the visited tables, the seen strings and the result through the
 * recursion.
 */
#include "core/ScriptStrings.h"

#include <lua.hpp>

#include <set>

namespace {

struct Walk {
    lua_State* state;
    std::set<const void*> tables;
    std::set<std::string> seen;
    std::vector<std::string> strings;

    // Walks the table at the top of the stack.
    void Table(int depth) {
        // lua_topointer identifies each table, so a cycle or a shared table is walked only on its
        // first visit.
        if (depth > SCRIPT_STRINGS_MAX_DEPTH || !tables.insert(lua_topointer(state, -1)).second) return;
        // Makes room for the key and value that lua_next pushes; when the stack cannot grow, the
        // table is left out.
        if (!lua_checkstack(state, 3)) return;
        lua_pushnil(state);
        while (lua_next(state, -2) != 0) {
            // Only real strings: lua_tolstring on a number would change the key under lua_next.
            if (lua_type(state, -1) == LUA_TSTRING) {
                std::size_t length = 0;
                const char* text = lua_tolstring(state, -1, &length);
                std::string value(text, length);
                if (strings.size() < SCRIPT_STRINGS_MAX_COUNT && seen.insert(value).second)
                    strings.push_back(std::move(value));
            } else if (lua_type(state, -1) == LUA_TTABLE) {
                Table(depth + 1);
            }
            // Pops the value and keeps the key for the next lua_next; the recursive call leaves
            // the nested table where it found it.
            lua_pop(state, 1);
        }
    }
};

} // namespace

std::vector<std::string> CollectScriptStrings(lua_State* state) {
    if (!state) return {};
    Walk walk{state, {}, {}, {}};
    // Table reads the table at -1, so the globals are pushed first and popped afterwards.
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    walk.Table(0);
    lua_pop(state, 1);
    return walk.strings;
}
