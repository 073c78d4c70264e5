#include "scene/SceneScript.h"

#include "luaVM/LuaFunctionCall.h"

#include <lua.hpp>

namespace scene {

namespace {
std::string g_lastError;

// The text of a key or value: strings as they are, numbers as the script language writes them, anything
// else empty. Works on a copy, so a number key is not turned into a string in the table being walked.
std::string ValueText(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return {};
    lua_pushvalue(L, index);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string out(text, length);
    lua_pop(L, 1);
    return out;
}
} // namespace

void PushItemsMap(lua_State* L, const StringMap& items) {
    lua_createtable(L, 0, static_cast<int>(items.size()));
    for (const auto& [key, value] : items) {
        lua_pushlstring(L, key.data(), key.size());
        lua_pushlstring(L, value.data(), value.size());
        lua_rawset(L, -3);
    }
}

void ReadResultTable(lua_State* L, StringMap& out) {
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            out[ValueText(L, -2)] = ValueText(L, -1);
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

bool CallSceneEvent(lua_State* L, RegionScriptHost* host, const char* name, const EventArgs& args,
                    StringMap* result) {
    if (!L) return false;
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 8)) return false;
    if (args.region && host) host->SetCurrentRegion(args.region);
    // The call logs a failing handler (once per handler and message) in the scene's state.
    LuaFunctionCall call(L, name);
    if (args.emptyTable || args.itemsMap) {
        const StringMap noItems;
        PushItemsMap(L, args.emptyTable ? noItems : *args.itemsMap);
        call.ArgumentPushed();
    }
    if (args.text) call.PushString(*args.text);
    if (args.region) {
        const int before = lua_gettop(L);
        if (host) {
            host->PushScriptObject(L);
            // The host pushes exactly one value; anything else would shift the call.
            if (lua_gettop(L) != before + 1) {
                lua_settop(L, before);
                lua_pushnil(L);
            }
        } else {
            lua_pushnil(L);
        }
        call.ArgumentPushed();
    }
    call.SetResultCount(1);
    const bool ok = call.Call();
    if (ok) {
        g_lastError.clear();
        if (result) ReadResultTable(L, *result);
    } else {
        g_lastError = call.GetError() ? call.GetError() : "error object is not a string";
    }
    lua_settop(L, top);
    return ok;
}

bool CallSceneBoolean(lua_State* L, const char* name) {
    if (!L) return false;
    LuaFunctionCall call(L, name);
    call.SetResultCount(1);
    bool answer = false;
    if (call.Call()) {
        g_lastError.clear();
        call.PopBoolean(answer);
    } else {
        g_lastError = call.GetError() ? call.GetError() : "error object is not a string";
    }
    return answer;
}

const std::string& LastEventError() {
    return g_lastError;
}

} // namespace scene
