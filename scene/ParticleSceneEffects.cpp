/*
 * Implements the scene effects on the MP_Manager singleton. StartCopy duplicates a named emitter
 * and returns the copy's id. The other calls look that id up again each time, and an id with no
 * emitter makes Move, Interrupt and Render do nothing and makes IsStopped answer true.
 */
#include "scene/ParticleSceneEffects.h"

#include "media/MP_Emitter.h"
#include "media/MP_Manager.h"
#include "platform/particles/Magic.h"

namespace scene {

namespace {
constexpr int STATE_STOPPED = 0;
constexpr int STATE_UPDATING = 1;
constexpr int STATE_INTERRUPTED = 2;
} // namespace

int ParticleSceneEffects::StartCopy(const std::string& name, const Vector2& position, bool loop) {
    MP_Manager& manager = MP_Manager::GetInstance();
    MP_Emitter* source = manager.GetEmitterByName(name.c_str());
    if (!source) return -1;
    const int id = manager.DuplicateEmitter(source->GetId());
    // Only a positive id counts as a copy. An unknown name and a failed duplicate both answer -1.
    MP_Emitter* copy = id > 0 ? manager.GetEmitter(id) : nullptr;
    if (!copy) return -1;
    Magic_SetLoopMode(id, loop ? 1 : 0);
    copy->SetPosition(position);
    // The copy starts in the updating state. Interrupt later moves it to the interrupted state,
    // and IsStopped waits for the stopped state.
    copy->SetState(STATE_UPDATING);
    return id;
}

void ParticleSceneEffects::Move(int id, const Vector2& position) {
    if (MP_Emitter* emitter = MP_Manager::GetInstance().GetEmitter(id)) emitter->SetPosition(position);
}

void ParticleSceneEffects::Interrupt(int id) {
    if (MP_Emitter* emitter = MP_Manager::GetInstance().GetEmitter(id)) emitter->SetState(STATE_INTERRUPTED);
}

bool ParticleSceneEffects::IsStopped(int id) {
    MP_Emitter* emitter = MP_Manager::GetInstance().GetEmitter(id);
    return !emitter || emitter->GetState() == STATE_STOPPED;
}

void ParticleSceneEffects::Render(int id) {
    if (MP_Emitter* emitter = MP_Manager::GetInstance().GetEmitter(id)) emitter->Render();
}

void ParticleSceneEffects::Delete(int id) {
    MP_Manager::GetInstance().DeleteEmitter(id);
}

} // namespace scene
