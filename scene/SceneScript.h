#pragma once
// How the scene model talks to the scene script: the string maps that events receive and return, the region's
// script object supplied by the game world, and the protected call of a global event function.
// This is the one file of scene/ that includes Lua's headers; the rest of the scene model goes through it.

#include <map>
#include <string>

struct lua_State;

namespace math {
class Region;
}

namespace scene {

// itemsMap and the result tables that event handlers return: ordered by key (byte order), so entries are
// raised and merged in a fixed order.
using StringMap = std::map<std::string, std::string>;

// The region's side of the script interface, provided by the game world (its LuaImplForRegion): during every
// region event the region is the current one, and the event's last argument is a fresh script object through
// which the script's region methods reach it.
class RegionScriptHost {
public:
    virtual ~RegionScriptHost() = default;
    // The region that region methods act on until the next event; it stays valid for the event's duration.
    virtual void SetCurrentRegion(math::Region* region) = 0;
    // Pushes exactly one value: the region's script object.
    virtual void PushScriptObject(lua_State* L) = 0;
};

// Arguments of one scene event, pushed in this order before the call.
struct EventArgs {
    const StringMap* itemsMap = nullptr; // pushed as a table when set
    bool emptyTable = false;              // pushes an empty table instead (after the dim fade)
    const std::string* text = nullptr;    // a second string argument (cursor item, dropped region)
    math::Region* region = nullptr;       // made current and pushed as the script object when set
};

// Pushes `items` as a new table of string keys and values.
void PushItemsMap(lua_State* L, const StringMap& items);
// Reads the value on top of the stack into `out` when it is a table (numbers as their text, other values as
// empty text) and pops it.
void ReadResultTable(lua_State* L, StringMap& out);
// Calls the global function `name` in a protected call expecting one result, with the arguments of `args`.
// A returned table is read into `result` when it is given. The stack is left as found; an error (including a
// missing function) is kept as LastEventError(), and in a state made by LuaVM an error of a function that is
// there is logged once per handler and message for the scene's script (LuaErrorLog); the game goes on. Returns
// true when the call succeeded.
// A null state does nothing and returns false.
bool CallSceneEvent(lua_State* L, RegionScriptHost* host, const char* name, const EventArgs& args,
                    StringMap* result);
// Calls the global function `name` with no arguments expecting one result; true only when the call succeeded
// and returned the boolean true.
bool CallSceneBoolean(lua_State* L, const char* name);
// The text of the last failed scene event call ("" when the last call succeeded).
const std::string& LastEventError();

} // namespace scene
