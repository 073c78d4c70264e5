/*
 * Routes each effect call to an installed SceneEffects or, when none is set, to a file-level
 * particle manager; the shorthands drop negative ids and empty names before forwarding.
 */
#include "scene/SceneEffects.h"

#include "scene/ParticleSceneEffects.h"

namespace scene {

namespace {
ParticleSceneEffects g_particles;
// Null until SetSceneEffects installs one; setting null again falls back to g_particles.
SceneEffects* g_installed = nullptr;
// The installed effects, else the particle manager's.
SceneEffects* Effects() {
    return g_installed ? g_installed : &g_particles;
}
} // namespace

void SetSceneEffects(SceneEffects* effects) {
    g_installed = effects;
}

SceneEffects* GetSceneEffects() {
    return Effects();
}

int StartEffect(const std::string& name, const Vector2& position, bool loop) {
    if (name.empty()) return -1;
    return Effects()->StartCopy(name, position, loop);
}

void MoveEffect(int id, const Vector2& position) {
    if (id >= 0) Effects()->Move(id, position);
}

void InterruptEffect(int id) {
    if (id >= 0) Effects()->Interrupt(id);
}

void RenderEffect(int id) {
    if (id >= 0) Effects()->Render(id);
}

int DeleteEffect(int id) {
    if (id >= 0) Effects()->Delete(id);
    // Always -1, so an owner can write id = DeleteEffect(id).
    return -1;
}

int DropStoppedEffect(int id) {
    if (id < 0) return -1;
    if (Effects()->IsStopped(id)) return DeleteEffect(id);
    return id;
}

} // namespace scene
