#include "scene/SceneEffects.h"

namespace scene {

namespace {
SceneEffects* g_effects = nullptr;
}

void SetSceneEffects(SceneEffects* effects) {
    g_effects = effects;
}

SceneEffects* GetSceneEffects() {
    return g_effects;
}

int StartEffect(const std::string& name, const Vector2& position, bool loop) {
    if (!g_effects || name.empty()) return -1;
    return g_effects->StartCopy(name, position, loop);
}

void MoveEffect(int id, const Vector2& position) {
    if (g_effects && id >= 0) g_effects->Move(id, position);
}

void InterruptEffect(int id) {
    if (g_effects && id >= 0) g_effects->Interrupt(id);
}

void RenderEffect(int id) {
    if (g_effects && id >= 0) g_effects->Render(id);
}

int DeleteEffect(int id) {
    if (g_effects && id >= 0) g_effects->Delete(id);
    return -1;
}

int DropStoppedEffect(int id) {
    if (id < 0) return -1;
    if (!g_effects || g_effects->IsStopped(id)) return DeleteEffect(id);
    return id;
}

} // namespace scene
