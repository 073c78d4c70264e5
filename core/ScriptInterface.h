#pragma once
// The script interface as the game installs it: the global host functions for every script state, and the
// region binding of the persistent scene state.

#include "luaVM/LuaVM.h"

#include <memory>
#include <vector>

class LuaImplForRegion;
struct lua_State;

// The global host functions after preload and bitor, in registration order (wrap_Global.cpp).
const std::vector<LuaHostFunction>& GetGlobalHostFunctions();

// Makes every LuaVM created from now on register the global host functions, installs the game's script
// and scene services and makes the game world's region binding the one of the region methods. Call once at start-up,
// before the game is created.
void InstallScriptInterface();
// Undoes InstallScriptInterface (for a program or test that runs without the script interface afterwards).
void RemoveScriptInterface();

// A region binding with its method table built on `sceneState`, whose methods act only on regions of the
// scene that the installed ScriptServices give (a region of a replaced scene is left alone).
std::unique_ptr<LuaImplForRegion> MakeSceneRegionBinding(lua_State* sceneState);
