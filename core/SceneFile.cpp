#include "core/SceneFile.h"

#include "common/MathUtil.h"
#include "luaVM/LuaReaders.h"
#include "scene/Layer.h"
#include "scene/LayerHolder.h"
#include "scene/Object.h"
#include "scene/Region.h"

#include <string>
#include <vector>

namespace {
// A list of element tables where every element must read: one that does not refuses the whole list.
template <typename E, typename Reader>
bool ReadStrictList(lua_State* state, const char* key, std::vector<E>& out, Reader reader) {
    LuaStackGuard guard(state, __FILE__, __LINE__);
    if (!PushLuaField(state, -1, key)) return false;
    bool ok = IsLuaTable(state, -1);
    const int count = ok ? LuaLength(state, -1) : 0;
    for (int i = 1; ok && i <= count; ++i) {
        if (!PushLuaIndex(state, -1, i)) {
            ok = false;
            break;
        }
        E item;
        ok = reader(state, item) && item;
        if (ok) out.push_back(std::move(item));
        LuaPop(state, 1);
    }
    LuaPop(state, 1);
    return ok;
}

// A numeric array with at least `minimum` elements.
bool ReadNumbers(lua_State* state, const char* key, std::size_t minimum, std::vector<float>& out) {
    return GetLuaField(state, -1, key, out) && out.size() >= minimum;
}
} // namespace

bool LuaToObject(lua_State* state, std::unique_ptr<math::Object>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string descName;
    float angle = 0.0f;
    std::vector<float> scale, position, pivot, color;
    if (!GetLuaField(state, -1, "descName", descName) || !GetLuaField(state, -1, "angle", angle) ||
        !ReadNumbers(state, "scale", 2, scale) || !ReadNumbers(state, "position", 2, position) ||
        !ReadNumbers(state, "pointRotate", 2, pivot) || !ReadNumbers(state, "color", 4, color))
        return false;
    out = std::make_unique<math::Object>(Vector2(position[0], position[1]), Vector2(pivot[0], pivot[1]),
                                         Vector2(scale[0], scale[1]), ColorRGB(color[0], color[1], color[2], color[3]),
                                         DegToRad(angle), descName);
    return true;
}

bool LuaToRegion(lua_State* state, std::unique_ptr<math::Region>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::vector<float> points;
    std::string name;
    int type = 0, showType = 0;
    std::unique_ptr<math::Object> object;
    if (!GetLuaField(state, -1, "regionsPoint", points) || !GetLuaField(state, -1, "Name", name) ||
        !GetLuaField(state, -1, "Type", type) || !GetLuaField(state, -1, "LayerShowType", showType) ||
        !GetLuaField(state, -1, "object", object, LuaToObject))
        return false;
    out = std::make_unique<math::Region>(points, name, type, showType, std::move(object));
    return true;
}

bool LuaToLayer(lua_State* state, std::unique_ptr<Layer>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string name, miniGamePath;
    int buttonType = 0, allLayers = 0;
    std::vector<std::unique_ptr<math::Region>> regions;
    if (!GetLuaField(state, -1, "Name", name) || !GetLuaField(state, -1, "MiniGamePath", miniGamePath) ||
        !GetLuaField(state, -1, "ButtonType", buttonType) || !GetLuaField(state, -1, "AllLayers", allLayers) ||
        !ReadStrictList(state, "Regions", regions, LuaToRegion))
        return false;
    out = std::make_unique<Layer>(name, miniGamePath, buttonType, allLayers, std::move(regions));
    return true;
}

bool LuaToLayerHolder(lua_State* state, std::unique_ptr<LayerHolder>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string scriptName, holderName, resourceName;
    int sceneType = 0;
    std::vector<std::unique_ptr<Layer>> layers;
    if (!GetLuaField(state, -1, "ScriptName", scriptName) || !GetLuaField(state, -1, "HolderName", holderName) ||
        !GetLuaField(state, -1, "ResourceName", resourceName) || !GetLuaField(state, -1, "SceneType", sceneType) ||
        !ReadStrictList(state, "Layers", layers, LuaToLayer))
        return false;
    out = std::make_unique<LayerHolder>(scriptName, holderName, resourceName, sceneType, std::move(layers));
    return true;
}

std::unique_ptr<LayerHolder> ReadSceneFile(lua_State* state) {
    std::unique_ptr<LayerHolder> holder;
    if (!state) return holder;
    GetLuaField(state, 0, "LayerHolder", holder, LuaToLayerHolder);
    return holder;
}

void BindSceneRegions(LayerHolder& holder, float clock, int gameType, ResourceManager* resources) {
    for (int i = 0; i < holder.GetLayerCount(); ++i) {
        Layer* layer = holder.GetLayer(i);
        if (!layer) continue;
        for (const auto& region : layer->Regions()) {
            region->SetFullName(holder.GetHolderName() + "." + layer->GetName() + "." + region->GetName());
            math::Object* object = region->GetObject();
            if (!object) continue;
            object->LoadGraphics(resources);
            object->SetType(region->GetType(), region->GetPolygon());
            region->SetColor(object->Transform().color);
            object->SetEffectMode(gameType);
            object->Transform().clock = clock;
        }
    }
}
