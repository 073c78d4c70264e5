/*
 * Installs the game's script interface and takes it down again: host functions for new LuaVMs, the
 * script and scene services, and the maker of region bindings. The region methods of those
 * bindings act only on regions of the scene that the script services report at call time.
 */
#include "core/ScriptInterface.h"

#include "core/GameSceneServices.h"
#include "core/GameScriptServices.h"
#include "core/LuaImplForRegion.h"
#include "core/RegionBinding.h"
#include "core/ScriptServices.h"
#include "scene/Layer.h"
#include "scene/LayerHolder.h"

namespace {

// True when `region` is one of the scene's regions (compared by address, never dereferenced).
bool SceneHolds(const LayerHolder& scene, const math::Region* region) {
    // Every layer index is walked and missing layers are skipped, so a scene with empty slots
    // still answers.
    for (int i = 0; i < scene.GetLayerCount(); ++i) {
        const Layer* layer = scene.GetLayer(i);
        if (!layer) continue;
        for (const auto& candidate : layer->Regions())
            if (candidate.get() == region) return true;
    }
    return false;
}

} // namespace

void InstallScriptInterface() {
    // These are function-local statics, so the services outlive every call and stay alive after
    // RemoveScriptInterface drops the pointers to them.
    static GameScriptServices services;
    static GameSceneServices sceneServices;
    LuaVM::SetHostFunctions(GetGlobalHostFunctions());
    SetScriptServices(&services);
    scene::SetSceneServices(&sceneServices);
    SetRegionBindingMaker([](lua_State* sceneState) -> std::unique_ptr<scene::RegionScriptHost> {
        return MakeSceneRegionBinding(sceneState);
    });
}

std::unique_ptr<LuaImplForRegion> MakeSceneRegionBinding(lua_State* sceneState) {
    auto binding = std::make_unique<LuaImplForRegion>([](const math::Region* region) {
        // The scene is fetched on each call, so a binding stops accepting a region once the scene
        // that held it is replaced.
        const LayerHolder* scene = GetScriptServices().GetScene();
        return scene && SceneHolds(*scene, region);
    });
    binding->BuildMethodTable(sceneState);
    return binding;
}

void RemoveScriptInterface() {
    LuaVM::SetHostFunctions({});
    SetScriptServices(nullptr);
    scene::SetSceneServices(nullptr);
    SetRegionBindingMaker(RegionBindingMaker());
}
