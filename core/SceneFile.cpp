/*
 * Turns the scene description's global LayerHolder table into native objects, down through its
 * layers, their regions and each region's object. Every reader needs all of its keys, and a bad
 * element refuses the whole tree, so a scene is either read whole or not at all. When a scene is
 * refused, DescribeSceneFault walks the same keys in the same order to name the first one that
 * failed, for the log. Once a holder has been read, BindSceneRegions must run to give regions
 * their full names and to set up their objects.
 */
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
    // A missing key pushes nothing, so the function returns here, before the closing pop.
    if (!PushLuaField(state, -1, key)) return false;
    bool ok = IsLuaTable(state, -1);
    // A value that is not a table leaves `ok` false and `count` at 0, so the loop is skipped, but
    // the value is still popped below.
    const int count = ok ? LuaLength(state, -1) : 0;
    for (int i = 1; ok && i <= count; ++i) {
        if (!PushLuaIndex(state, -1, i)) {
            ok = false;
            break;
        }
        E item;
        // A reader that reports success but leaves the pointer empty still refuses the list. `out`
        // may already hold the elements read before the fault; the callers drop it on failure.
        ok = reader(state, item) && item;
        if (ok) out.push_back(std::move(item));
        // The element is popped so the list is back on top for the next PushLuaIndex.
        LuaPop(state, 1);
    }
    LuaPop(state, 1);
    return ok;
}

// A numeric array with at least `minimum` elements.
bool ReadNumbers(lua_State* state, const char* key, std::size_t minimum, std::vector<float>& out) {
    // Elements past `minimum` are accepted and ignored; for example, a "color" with only three
    // numbers refuses the object.
    return GetLuaField(state, -1, key, out) && out.size() >= minimum;
}
} // namespace

// All six keys are required. "angle" is read in degrees and stored in radians.
bool LuaToObject(lua_State* state, std::unique_ptr<math::Object>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string descName;
    float angle = 0.0f;
    std::vector<float> scale, position, pivot, color;
    if (!GetLuaField(state, -1, "descName", descName) || !GetLuaField(state, -1, "angle", angle) ||
        !ReadNumbers(state, "scale", 2, scale) || !ReadNumbers(state, "position", 2, position) ||
        !ReadNumbers(state, "pointRotate", 2, pivot) || !ReadNumbers(state, "color", 4, color))
        return false;
    // The indexing is within range because ReadNumbers already checked the sizes; only the first
    // two or four numbers are used.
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
    // The "object" key is read through LuaToObject, so a region whose object does not read is
    // refused as well.
    if (!GetLuaField(state, -1, "regionsPoint", points) || !GetLuaField(state, -1, "Name", name) ||
        !GetLuaField(state, -1, "Type", type) || !GetLuaField(state, -1, "LayerShowType", showType) ||
        !GetLuaField(state, -1, "object", object, LuaToObject))
        return false;
    // The region takes ownership of the object that was read.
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
    // The layer takes ownership of its regions; a single bad region refuses the whole layer.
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
    // The holder takes ownership of its layers.
    out = std::make_unique<LayerHolder>(scriptName, holderName, resourceName, sceneType, std::move(layers));
    return true;
}

// Index 0 reads the global "LayerHolder". The holder stays null for a null state or when any part
// of the tree fails to read, because each reader sets `out` only on success.
std::unique_ptr<LayerHolder> ReadSceneFile(lua_State* state) {
    std::unique_ptr<LayerHolder> holder;
    if (!state) return holder;
    GetLuaField(state, 0, "LayerHolder", holder, LuaToLayerHolder);
    return holder;
}

// ---------------------------------------------------------------------------------------------------------------
// The first fault of a refused scene table, for the log
// ---------------------------------------------------------------------------------------------------------------

namespace {
// Walks the table on top of the stack with the readers' own getters, in their order, and says where the first key
// that does not read is. Each function leaves the stack as it found it.
class SceneFaultFinder {
public:
    // Each check mirrors a reader key for key and in the same order, so the fault reported is the
    // one that made the reader refuse.
    explicit SceneFaultFinder(lua_State* state) : m_state(state) {}

    std::string Holder() {
        // Holder expects the global's value to be on top already, as DescribeSceneFault pushes it.
        if (!IsLuaTable(m_state, -1)) return "the file leaves no global table LayerHolder";
        const std::string where = "LayerHolder";
        std::string text;
        int number = 0;
        if (!GetLuaField(m_state, -1, "ScriptName", text)) return Key(where, "ScriptName", "a string");
        if (!GetLuaField(m_state, -1, "HolderName", text)) return Key(where, "HolderName", "a string");
        if (!GetLuaField(m_state, -1, "ResourceName", text)) return Key(where, "ResourceName", "a string");
        if (!GetLuaField(m_state, -1, "SceneType", number)) return Key(where, "SceneType", "a number");
        return List(where, "Layers", "layer", &SceneFaultFinder::Layer);
    }

private:
    using Element = std::string (SceneFaultFinder::*)(const std::string&);

    std::string Layer(const std::string& where) {
        std::string text;
        int number = 0;
        if (!GetLuaField(m_state, -1, "Name", text)) return Key(where, "Name", "a string");
        if (!GetLuaField(m_state, -1, "MiniGamePath", text)) return Key(where, "MiniGamePath", "a string");
        if (!GetLuaField(m_state, -1, "ButtonType", number)) return Key(where, "ButtonType", "a number");
        if (!GetLuaField(m_state, -1, "AllLayers", number)) return Key(where, "AllLayers", "a number");
        return List(where, "Regions", "region", &SceneFaultFinder::Region);
    }

    std::string Region(const std::string& where) {
        std::vector<float> numbers;
        std::string text;
        int number = 0;
        if (!GetLuaField(m_state, -1, "regionsPoint", numbers))
            return Key(where, "regionsPoint", "an array of numbers");
        if (!GetLuaField(m_state, -1, "Name", text)) return Key(where, "Name", "a string");
        if (!GetLuaField(m_state, -1, "Type", number)) return Key(where, "Type", "a number");
        if (!GetLuaField(m_state, -1, "LayerShowType", number)) return Key(where, "LayerShowType", "a number");
        // The object is a single nested table rather than a list, so Table is used instead of
        // List.
        return Table(where, "object", "an object table", &SceneFaultFinder::Object);
    }

    std::string Object(const std::string& where) {
        std::string text;
        float number = 0.0f;
        if (!GetLuaField(m_state, -1, "descName", text)) return Key(where, "descName", "a string");
        if (!GetLuaField(m_state, -1, "angle", number)) return Key(where, "angle", "a number");
        // These are the same four arrays and minimums as LuaToObject; the message is chosen by the
        // minimum, 2 or 4.
        for (const auto& [key, minimum] : {std::pair<const char*, std::size_t>{"scale", 2}, {"position", 2},
                                           {"pointRotate", 2}, {"color", 4}}) {
            std::vector<float> numbers;
            if (!ReadNumbers(m_state, key, minimum, numbers))
                return Key(where, key, minimum == 2 ? "an array of 2 numbers" : "an array of 4 numbers");
        }
        // An empty string means this object reads.
        return {};
    }

    // A table under `key`, checked by `element`.
    std::string Table(const std::string& where, const char* key, const char* expected, Element element) {
        if (!PushLuaField(m_state, -1, key)) return Key(where, key, expected);
        std::string fault =
            IsLuaTable(m_state, -1) ? (this->*element)(where + "." + key) : Key(where, key, expected, 1);
        LuaPop(m_state, 1);
        return fault;
    }

    // An array of `kind` tables under `key`, each checked by `element`.
    std::string List(const std::string& where, const char* key, const char* kind, Element element) {
        const std::string expected = std::string("an array of ") + kind + " tables";
        if (!PushLuaField(m_state, -1, key)) return Key(where, key, expected.c_str());
        std::string fault;
        if (!IsLuaTable(m_state, -1)) fault = Key(where, key, expected.c_str(), 1);
        // After a fault the loop does not run, but the list value is still popped at the end.
        const int count = fault.empty() ? LuaLength(m_state, -1) : 0;
        for (int i = 1; fault.empty() && i <= count; ++i) {
            // An element that cannot be pushed ends the walk with no fault named.
            if (!PushLuaIndex(m_state, -1, i)) break;
            // For example, the second layer's first region is named
            // "LayerHolder.Layers[2].Regions[1]".
            const std::string at = where + "." + key + "[" + std::to_string(i) + "]";
            fault = IsLuaTable(m_state, -1) ? (this->*element)(at) : "in " + at + " there is no " + kind + " table";
            LuaPop(m_state, 1);
        }
        LuaPop(m_state, 1);
        return fault;
    }

    // The key at fault: missing (nil) or present with a value that is not `expected`. `depth` is 1 when the value
    // is already pushed.
    std::string Key(const std::string& where, const char* key, const char* expected, int depth = 0) {
        bool present = false;
        // A value that reads as a table, a text or a flag counts as present and is reported as not
        // `expected`; anything else is reported as missing. For example: in LayerHolder.Layers[1]
        // the key "ButtonType" is not a number.
        if (depth == 1 || PushLuaField(m_state, -1, key)) {
            std::string text;
            bool flag = false;
            present = IsLuaTable(m_state, -1) || GetLuaValue(m_state, -1, text) || GetLuaValue(m_state, -1, flag);
            // Only a value this call pushed is popped; at depth 1 the caller pops it.
            if (depth == 0) LuaPop(m_state, 1);
        }
        return "in " + where + " the key \"" + key + "\" is " +
               (present ? std::string("not ") + expected : std::string("missing (") + expected + " expected)");
    }

    lua_State* m_state;
};
} // namespace

std::string DescribeSceneFault(lua_State* state) {
    // A null state means there is no scene state to inspect.
    if (!state) return "the file did not run";
    LuaStackGuard guard(state, __FILE__, __LINE__);
    // When the global cannot be pushed, an empty text is returned.
    if (!PushLuaField(state, 0, "LayerHolder")) return {};
    std::string fault = SceneFaultFinder(state).Holder();
    LuaPop(state, 1);
    return fault;
}

void BindSceneRegions(LayerHolder& holder, float clock, int gameType, ResourceManager* resources) {
    for (int i = 0; i < holder.GetLayerCount(); ++i) {
        Layer* layer = holder.GetLayer(i);
        if (!layer) continue;
        for (const auto& region : layer->Regions()) {
            // For example, holder "H", layer "L" and region "R" give "H.L.R". LuaImplForRegion
            // compares this name to tell a region of the running scene from another one at the
            // same address.
            region->SetFullName(holder.GetHolderName() + "." + layer->GetName() + "." + region->GetName());
            math::Object* object = region->GetObject();
            // A region without an object keeps only its full name.
            if (!object) continue;
            // Graphics are loaded before SetType. The region's color is then taken from the
            // object's transform, and every object gets the same game type and clock.
            object->LoadGraphics(resources);
            object->SetType(region->GetType(), region->GetPolygon());
            region->SetColor(object->Transform().color);
            object->SetEffectMode(gameType);
            object->Transform().clock = clock;
        }
    }
}
