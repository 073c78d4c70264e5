#pragma once
// The scene effects over the particle manager: named emitters are duplicated, set to their loop mode, moved,
// started, drawn and deleted by id. Used when the game world installs no other SceneEffects.

#include "scene/SceneEffects.h"

namespace scene {

class ParticleSceneEffects : public SceneEffects {
public:
    int StartCopy(const std::string& name, const Vector2& position, bool loop) override;
    void Move(int id, const Vector2& position) override;
    void Interrupt(int id) override;
    bool IsStopped(int id) override;
    void Render(int id) override;
    void Delete(int id) override;
};

} // namespace scene
