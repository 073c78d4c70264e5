#pragma once
// Scene files: Lua text whose global table "LayerHolder" describes a scene (script, names, resources, type and
// its layers of regions with their objects). The readers build the scene model from it; a scene whose table
// or any of its layer, region or object entries lacks a key or has one of the wrong kind is refused whole, so
// a broken file never becomes a half scene.

#include <memory>
#include <string>

class LayerHolder;
class Layer;
class ResourceManager;
struct lua_State;
namespace math {
class Region;
class Object;
} // namespace math

// The scene of the global "LayerHolder" of a state in which a scene file has run; null when it is missing or
// incomplete.
std::unique_ptr<LayerHolder> ReadSceneFile(lua_State* state);

// Where a state's global "LayerHolder" first fails the readers, as a sentence for the log ("in
// LayerHolder.Layers[1].Regions[2].object the key \"color\" is missing (...)"); empty when it reads whole.
std::string DescribeSceneFault(lua_State* state);

// Element readers of the table on top of the stack; false and nothing made when a key is missing or mistyped.
bool LuaToLayerHolder(lua_State* state, std::unique_ptr<LayerHolder>& out);
bool LuaToLayer(lua_State* state, std::unique_ptr<Layer>& out);
bool LuaToRegion(lua_State* state, std::unique_ptr<math::Region>& out);
bool LuaToObject(lua_State* state, std::unique_ptr<math::Object>& out);

// The binding at load: every region gets its full name (holder.layer.region), its object loads its graphics
// from `resources` (may be null), takes its type from the region's type and points and its effect mode from
// the game type, and the region takes the object's colour; then every object is given the world clock.
void BindSceneRegions(LayerHolder& holder, float clock, int gameType, ResourceManager* resources);
