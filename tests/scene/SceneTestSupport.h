#pragma once
// Helpers for scene tests: a scene script state whose event functions log their calls, and a region script
// host whose script object is a table naming the current region.

#include "scene/Object.h"
#include "scene/Region.h"
#include "scene/SceneScript.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

// The current region's script object: a table {name = full name}.
class TestRegionHost : public scene::RegionScriptHost {
public:
    void SetCurrentRegion(math::Region* region) override { current = region; }
    void PushScriptObject(lua_State* L) override {
        lua_createtable(L, 0, 1);
        lua_pushstring(L, current ? current->GetFullName().c_str() : "");
        lua_setfield(L, -2, "name");
    }
    math::Region* current = nullptr;
};

// A Lua state running `script`; the script appends lines to the global table `log` with the helper `note`.
class SceneLua {
public:
    explicit SceneLua(const std::string& script) : L(luaL_newstate()) {
        luaL_openlibs(L);
        const std::string prelude = "log = {}\nfunction note(...) log[#log + 1] = table.concat({...}, ' ') end\n";
        const std::string chunk = prelude + script;
        if (luaL_dostring(L, chunk.c_str()) != 0) ADD_FAILURE() << lua_tostring(L, -1);
    }
    ~SceneLua() { lua_close(L); }
    SceneLua(const SceneLua&) = delete;
    SceneLua& operator=(const SceneLua&) = delete;

    // The logged lines since the last call; the log is emptied.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> lines;
        lua_getglobal(L, "log");
        const int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            lines.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        lua_newtable(L);
        lua_setglobal(L, "log");
        return lines;
    }
    int Top() const { return lua_gettop(L); }

    lua_State* L;
};

// A region over the rectangle (x1, y1) - (x2, y2) with the full name `fullName`; with `withObject` it has an
// object without graphics at the rectangle's centre.
inline std::unique_ptr<math::Region> MakeRegion(const std::string& fullName, float x1, float y1, float x2, float y2,
                                                int type = 1, bool withObject = false) {
    std::unique_ptr<math::Object> object;
    if (withObject) {
        const Vector2 centre((x1 + x2) / 2, (y1 + y2) / 2);
        object = std::make_unique<math::Object>(centre, centre, Vector2(1, 1), ColorRGB(1, 1, 1, 1), 0.0f, "nothing");
    }
    const std::string name = fullName.substr(fullName.find_last_of('.') + 1);
    auto region = std::make_unique<math::Region>(std::vector<float>{x1, y1, x2, y1, x2, y2, x1, y2}, name, type, 0,
                                                 std::move(object));
    region->SetFullName(fullName);
    return region;
}
