#pragma once
// The particle effects that scene objects start, move, draw and remove, addressed by emitter id (-1 = none).
// By default the particle manager serves them (ParticleSceneEffects); tests may install another.

#include "common/ValueTypes.h"

#include <string>

namespace scene {

class SceneEffects {
public:
    virtual ~SceneEffects() = default;
    // A started copy of the named emitter at `position` with the loop mode `loop`; -1 when there is no such
    // emitter.
    virtual int StartCopy(const std::string& name, const Vector2& position, bool loop) = 0;
    virtual void Move(int id, const Vector2& position) = 0;
    // Lets the emitter stop emitting; its particles die out.
    virtual void Interrupt(int id) = 0;
    // True when the emitter has ended (or does not exist).
    virtual bool IsStopped(int id) = 0;
    virtual void Render(int id) = 0;
    virtual void Delete(int id) = 0;
};

// Not owned; null goes back to the particle manager. The object must outlive every scene object using it.
void SetSceneEffects(SceneEffects* effects);
SceneEffects* GetSceneEffects();

// Shorthands over the effects in use; each does nothing (or answers -1 / true) for id -1 or an empty name.
int StartEffect(const std::string& name, const Vector2& position, bool loop);
void MoveEffect(int id, const Vector2& position);
void InterruptEffect(int id);
void RenderEffect(int id);
// Deletes the emitter and returns -1, the id its owner stores back.
int DeleteEffect(int id);
// Deletes a stopped emitter: returns -1 then, else `id` unchanged.
int DropStoppedEffect(int id);

} // namespace scene
