#pragma once
// The link between the scene script and the region an event is about. The script interface installs the maker
// of its binding (the region methods) at start-up; without one the game world uses a plain binding whose
// script object is an empty table, so scenes still run their events.

#include <functional>
#include <memory>

struct lua_State;
namespace scene {
class RegionScriptHost;
}

using RegionBindingMaker = std::function<std::unique_ptr<scene::RegionScriptHost>(lua_State* sceneState)>;

// Installs the maker that the next game world uses (an empty function restores the plain binding).
void SetRegionBindingMaker(RegionBindingMaker maker);
// A binding for the given persistent scene state, by the installed maker or the plain one.
std::unique_ptr<scene::RegionScriptHost> MakeRegionBinding(lua_State* sceneState);
