#pragma once
// The method table of a script object: named method ids, and the proxy tables that scripts receive. A proxy
// holds one native closure per method and a metatable whose "__index" and "__newindex" go to the events object;
// it carries no reference to any native object, so a proxy kept by a script can never reach a deleted one.

#include <deque>

struct lua_State;
class ILuaBindableEvents;
class LuaMethodTable;

// One method of the table. Its address is the upvalue of the method's closures, so records never move.
struct LuaMethodRecord {
    LuaMethodTable* table;
    const char* name; // a string literal
    int id;
};

class LuaMethodTable {
public:
    // `events` (not owned) receives the calls; it must outlive every proxy that can still be called, which holds
    // when it owns this table and dies after the state (or with it). `state` is the state proxies are pushed on.
    LuaMethodTable(ILuaBindableEvents* events, lua_State* state);
    LuaMethodTable(const LuaMethodTable&) = delete;
    LuaMethodTable& operator=(const LuaMethodTable&) = delete;

    // Appends a method; `name` must be a string literal (or outlive the table).
    void AddMethod(const char* name, int id);

    // Pushes a new proxy table onto the table's own state / onto `L` (one value).
    void PushProxy();
    void PushProxy(lua_State* L);

    // True when the value at `index` is a proxy of this table.
    bool IsProxy(lua_State* L, int index) const;

    ILuaBindableEvents* GetEvents() const { return m_events; }
    lua_State* GetState() const { return m_state; }

private:
    ILuaBindableEvents* m_events;
    lua_State* m_state;
    std::deque<LuaMethodRecord> m_records;
};
