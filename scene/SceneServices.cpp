/*
 * Holds the installed scene services in one unowned global pointer; the sound shorthands forward
 * to it and do nothing while it is null.
 */
#include "scene/SceneServices.h"

namespace scene {

namespace {
SceneServices* g_services = nullptr;
}

void SetSceneServices(SceneServices* services) {
    g_services = services;
}

SceneServices* GetSceneServices() {
    return g_services;
}

void PlaySceneSound(const std::string& name, bool loop) {
    if (g_services) g_services->PlayEffectSound(name, loop);
}

void StopSceneSound(const std::string& name) {
    if (g_services) g_services->StopEffectSound(name);
}

} // namespace scene
