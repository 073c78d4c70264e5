#pragma once
// What the scene model asks of the game world that owns it: sounds played by name, and the two windows that a
// layer holder links to. The game world installs its implementation with SetSceneServices; until then (and in
// tests that install none) the calls do nothing.

#include "common/ValueTypes.h"

#include <map>
#include <string>

namespace scene {

class SceneServices {
public:
    virtual ~SceneServices() = default;
    // An effect by name relative to "data/sounds/effects/".
    virtual void PlayEffectSound(const std::string& name, bool loop) = 0;
    virtual void StopEffectSound(const std::string& name) = 0;
    // True while the item window shows an item (doors do not open then).
    virtual bool IsItemWindowBusy() { return false; }
};

// The services in use, not owned; null uninstalls them. The object must outlive every scene that uses it.
void SetSceneServices(SceneServices* services);
SceneServices* GetSceneServices();
// Shorthands that do nothing while no services are installed.
void PlaySceneSound(const std::string& name, bool loop = false);
void StopSceneSound(const std::string& name);

// The game world's item window as the layer holder drives it.
class ItemWindowLink {
public:
    virtual ~ItemWindowLink() = default;
    // Advances the window; entries it wants raised on regions (full name -> event) go into `table`.
    virtual void Update(const Vector2& mouse, float dt, std::map<std::string, std::string>& table) = 0;
};

// The game world's EyeSpy-complete window as the layer holder drives it.
class EyeSpyWindowLink {
public:
    virtual ~EyeSpyWindowLink() = default;
    virtual int GetState() const = 0; // 0 = closed
    virtual void OnMouseDown(const Vector2& mouse) = 0;
    virtual void OnMouseUp(const Vector2& mouse) = 0;
    virtual void Update(const Vector2& mouse, float dt) = 0;
};

} // namespace scene
