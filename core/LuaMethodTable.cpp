// Proxy tables and their closures. Each closure finds its record or table through a light-userdata upvalue and
// forwards to the events object; nothing here raises a script error.
#include "core/LuaMethodTable.h"

#include "core/ILuaBindableEvents.h"

#include <lua.hpp>

namespace {

// A method: forwards the call with the record's id and name.
int MethodClosure(lua_State* L) {
    const auto* record = static_cast<const LuaMethodRecord*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!record || !record->table || !record->table->GetEvents()) return 0;
    return record->table->GetEvents()->OnMethodCall(L, record->id, record->name);
}

// Reads and writes of keys that are strings (or numbers, by their text) go to the events object.
const char* KeyText(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return nullptr;
    return lua_tostring(L, index); // the key is this call's own copy, so converting it in place is harmless
}

// "__index" (proxy, key): the key is the top value.
int IndexClosure(lua_State* L) {
    const auto* table = static_cast<const LuaMethodTable*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!table || !table->GetEvents() || lua_gettop(L) < 1) return 0;
    const char* key = KeyText(L, -1);
    return key ? table->GetEvents()->OnIndex(L, key) : 0;
}

// "__newindex" (proxy, key, value): the key is the second of the three arguments.
int NewIndexClosure(lua_State* L) {
    const auto* table = static_cast<const LuaMethodTable*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!table || !table->GetEvents() || lua_gettop(L) < 2) return 0;
    const char* key = KeyText(L, 2);
    return key ? table->GetEvents()->OnNewIndex(L, key) : 0;
}

} // namespace

LuaMethodTable::LuaMethodTable(ILuaBindableEvents* events, lua_State* state) : m_events(events), m_state(state) {}

void LuaMethodTable::AddMethod(const char* name, int id) { m_records.push_back(LuaMethodRecord{this, name, id}); }

void LuaMethodTable::PushProxy() { PushProxy(m_state); }

void LuaMethodTable::PushProxy(lua_State* L) {
    if (!L) return;
    if (!lua_checkstack(L, 4)) return;
    // 1. The proxy and its metatable.
    lua_newtable(L);
    const int proxy = lua_gettop(L);
    lua_newtable(L);
    // 2. The two metamethods, with this table as their upvalue.
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, IndexClosure, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, NewIndexClosure, 1);
    lua_setfield(L, -2, "__newindex");
    // 3. The metatable on the proxy.
    lua_setmetatable(L, proxy);
    // 4. One closure per method, stored raw so "__newindex" does not see it.
    for (LuaMethodRecord& record : m_records) {
        lua_pushstring(L, record.name);
        lua_pushlightuserdata(L, &record);
        lua_pushcclosure(L, MethodClosure, 1);
        lua_rawset(L, proxy);
    }
}

bool LuaMethodTable::IsProxy(lua_State* L, int index) const {
    if (!L || !lua_istable(L, index) || !lua_checkstack(L, 3)) return false;
    if (!lua_getmetatable(L, index)) return false;
    lua_pushstring(L, "__index");
    lua_rawget(L, -2); // raw: a metatable of the metatable must not run
    bool ours = false;
    if (lua_tocfunction(L, -1) == IndexClosure && lua_getupvalue(L, -1, 1)) {
        ours = lua_touserdata(L, -1) == this;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return ours;
}
