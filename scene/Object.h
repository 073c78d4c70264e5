#pragma once
// math::Object: what a region shows. A sprite, a frame animation or a distortion mesh placed by a transform
// record, with optional behaviour components, an own particle emitter, texture scrolling ("tape") and a
// distortion wave.

#include "common/ValueTypes.h"

#include <memory>
#include <string>
#include <vector>

class Animation;
class DistortionMesh;
class ResourceManager;
class Sprite;

namespace math {

class FadeBlink;
class FrameParticles;
class PolygonParticles;
class RandomEffect;
class ShuttleEffect;
class SineWobble;

// Placement and state of an object.
struct ObjectTransform {
    Vector2 position;
    Vector2 startPosition;
    Vector2 pivot; // rotation centre; moves with the object
    Vector2 scale{1.0f, 1.0f};
    ColorRGB color{1.0f, 1.0f, 1.0f, 1.0f}; // its alpha is the object's alpha
    float angle = 0.0f;                      // radians
    float startAngle = 0.0f;
    std::string descName; // resource script path or picture path
    std::string resName = "none";
    bool isAnimation = false;
    Vector2 tapeSpeed;  // texture scroll, pixels per second
    Vector2 tapeOffset; // current texture offset
    Vector2 tapeBound;  // x + w and y + h of the texture rectangle when the tape was set
    Vector2 tapeOrigin; // x and y of that rectangle
    float clock = 0.0f; // seconds since construction; drives the wave
    float waveSpeed = 0.0f, waveAmplitude = 0.0f, waveLength = 0.0f;
    Vector2 textureSize;
    Vector2 emitterPosition;
    Vector2 textureOrigin;
};

class Object {
public:
    // Region types that select a component.
    static constexpr int TYPE_DOOR = 4;
    static constexpr int TYPE_WOBBLE = 5;
    static constexpr int TYPE_POLYGON_PARTICLES = 6;
    static constexpr int TYPE_FRAME_PARTICLES = 7;
    static constexpr int TYPE_FADE_BLINK = 9;

    Object(const Vector2& position, const Vector2& pivot, const Vector2& scale, const ColorRGB& color, float angle,
           const std::string& descName);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Loads the sprite or animation named by descName from the scene's manager (may be null: then from an own
    // manager on descName).
    void LoadGraphics(ResourceManager* sceneResources);
    // Stores the type and creates the component it selects, replacing an earlier one.
    void SetType(int type, const std::vector<Vector2>& polygon);
    // 1 enables the effects (GameLight), 2 disables them, other values change nothing.
    void SetEffectMode(int mode);
    void Update(float dt);
    void Render();
    void RenderEmitter();
    // Interrupts the object's emitter: it stops emitting and its particles die out.
    void RemoveEffect();
    // Moves position, pivot and emitter by `delta`.
    void Move(const Vector2& delta);
    void SetColor(const ColorRGB& color);
    void SetTape(float speedX, float speedY);
    void SetTextureRect(const Vector2& pos, const Vector2& size);
    void PlayAnimation(int mode, int frame);
    void AnimationGo(float fps, int mode);
    void AnimationStop();
    int GetFrame() const;
    bool IsAnimationPlaying() const;
    void SetFrame(int frame);
    void Flip(int x, int y);
    // Only while effects are enabled: bursts of the named effect at `position` every `delay` (min, max) seconds.
    void SetRandomEffect(const std::string& name, const Vector2& position, const Vector2& delay);
    void KillRandomEffect();
    void SetShuttleEffect(const std::string& name, const Vector2& a, const Vector2& b, float period);
    void SetDistort(int columns, int rows, float speed, float amplitude, float length);
    // Replaces the object's emitter with a copy of the named one at `position`, started. `flag` is kept by the
    // region (its effects-under flag); `loop` sets the copy's loop mode.
    void SetEffect(const Vector2& position, const std::string& name, bool flag, bool loop);
    // Hands a coefficient list to the type component: type 5 list 0 alpha, 1 scale, 2 angle; type 6 list 0 or
    // 3; type 9 the times list.
    void SetCoefficients(const std::vector<float>& list, int index);
    // The frame particles' five lists and maximum count.
    void SetFrameParticleLists(const std::vector<std::vector<float>>& lists, int count);

    ObjectTransform& Transform() { return m_transform; }
    const ObjectTransform& Transform() const { return m_transform; }
    int GetType() const { return m_type; }
    bool EffectsEnabled() const { return m_effectsEnabled; }
    int GetEmitterId() const { return m_emitterId; }
    // The graphics, owned by the object (or, for a sprite from its own manager, by that manager); null when none.
    Sprite* GetSprite() const { return m_sprite; }
    Animation* GetAnimation() const { return m_animation.get(); }
    DistortionMesh* GetMesh() const { return m_mesh.get(); }
    bool HasGraphics() const { return m_sprite || m_animation; }
    // Components, null when absent.
    SineWobble* GetWobble() const { return m_wobble.get(); }
    PolygonParticles* GetPolygonParticles() const { return m_polygonParticles.get(); }
    FrameParticles* GetFrameParticles() const { return m_frameParticles.get(); }
    RandomEffect* GetRandomEffect() const { return m_randomEffect.get(); }

private:
    void UpdateTape(float dt);
    void UpdateWave();
    void ApplyColor();

    Sprite* m_sprite = nullptr;            // m_ownedSprite, or a sprite of m_resources
    std::unique_ptr<Sprite> m_ownedSprite; // a copy of the scene manager's sprite
    std::unique_ptr<Animation> m_animation;
    std::unique_ptr<DistortionMesh> m_mesh;
    std::unique_ptr<ResourceManager> m_resources;
    std::unique_ptr<SineWobble> m_wobble;
    std::unique_ptr<PolygonParticles> m_polygonParticles;
    std::unique_ptr<FrameParticles> m_frameParticles;
    std::unique_ptr<FadeBlink> m_fadeBlink;
    std::unique_ptr<RandomEffect> m_randomEffect;
    std::unique_ptr<ShuttleEffect> m_shuttleEffect;
    ObjectTransform m_transform;
    int m_type = 0;
    bool m_effectsEnabled = false;
    int m_emitterId = -1;
    int m_meshColumns = 0, m_meshRows = 0;
};

} // namespace math
