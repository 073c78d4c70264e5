#include "core/RegionBinding.h"

#include "scene/SceneScript.h"

extern "C" {
#include <lua.h>
}

namespace {
// Keeps the current region for the event's duration and gives the script an empty object.
class PlainRegionBinding : public scene::RegionScriptHost {
public:
    void SetCurrentRegion(math::Region* region) override { m_region = region; }
    void PushScriptObject(lua_State* L) override { lua_newtable(L); }

private:
    math::Region* m_region = nullptr;
};

RegionBindingMaker& Maker() {
    static RegionBindingMaker maker;
    return maker;
}
} // namespace

void SetRegionBindingMaker(RegionBindingMaker maker) {
    Maker() = std::move(maker);
}

std::unique_ptr<scene::RegionScriptHost> MakeRegionBinding(lua_State* sceneState) {
    if (Maker()) {
        if (auto binding = Maker()(sceneState)) return binding;
    }
    return std::make_unique<PlainRegionBinding>();
}
