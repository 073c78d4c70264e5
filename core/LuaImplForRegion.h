#pragma once
// The region binding: the script object of every region event. The game world owns one; each region event
// makes its region current and pushes a fresh proxy (LuaMethodTable) whose 63 methods act on the region that is
// current when they are called. The current region is checked on every call: before the first event, or once
// the region's scene is gone, a method does nothing and a getter returns its default. A region counts as gone
// when the check says its address is not in the running scene, or when the region found there has another full
// name (a new region that happens to sit at the old one's address).

#include "core/ILuaBindableEvents.h"
#include "scene/SceneScript.h"

#include <functional>
#include <memory>
#include <string>

class LuaMethodTable;

// Appends the 63 region methods, in id order, to `table` (wrap_Region.cpp).
void AddRegionMethods(LuaMethodTable& table);

class LuaImplForRegion : public ILuaBindableEvents, public scene::RegionScriptHost {
public:
    // Tells whether a region is still part of the running scene (so a method may touch it). Without one every
    // region that was made current counts as alive, which suits a caller that clears the current region before
    // deleting it.
    using RegionCheck = std::function<bool(const math::Region*)>;

    explicit LuaImplForRegion(RegionCheck isAlive = RegionCheck());
    ~LuaImplForRegion() override;
    LuaImplForRegion(const LuaImplForRegion&) = delete;
    LuaImplForRegion& operator=(const LuaImplForRegion&) = delete;

    // Creates the method table on `state` with the 63 region methods in id order (once; a second call rebuilds
    // it for the new state).
    void BuildMethodTable(lua_State* state);

    // ---- scene::RegionScriptHost ----
    void SetCurrentRegion(math::Region* region) override;
    // Pushes a new proxy (a method table is built on `L` first when there is none).
    void PushScriptObject(lua_State* L) override;

    // The region methods act on, or null (none yet, or its scene is gone).
    math::Region* GetCurrentRegion() const;

    // ---- ILuaBindableEvents ----
    // The dispatcher of the region methods (wrap_Region.cpp).
    int OnMethodCall(lua_State* L, int methodId, const char* name) override;
    // Other fields read as nil and writes are dropped.
    int OnIndex(lua_State*, const char*) override { return 0; }
    int OnNewIndex(lua_State*, const char*) override { return 0; }

private:
    math::Region* m_region = nullptr; // not owned
    std::string m_regionName;         // its full name when it became current
    std::unique_ptr<LuaMethodTable> m_methods;
    RegionCheck m_isAlive;
};
