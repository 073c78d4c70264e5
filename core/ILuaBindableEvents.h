#pragma once
// The native side of a script object: the receiver of its method calls and of reads and writes of its other
// fields. LuaMethodTable's closures call it; LuaImplForRegion is the one implementation.

struct lua_State;

class ILuaBindableEvents {
public:
    virtual ~ILuaBindableEvents() = default;
    // A method of the object was called; its arguments are on the stack. Returns the number of results.
    virtual int OnMethodCall(lua_State* L, int methodId, const char* name) = 0;
    // A field that is not a method was read; `key` is the field's name. Returns the number of results.
    virtual int OnIndex(lua_State* L, const char* key) = 0;
    // A field that is not a method was written; `key` is the field's name. Returns the number of results.
    virtual int OnNewIndex(lua_State* L, const char* key) = 0;
};
