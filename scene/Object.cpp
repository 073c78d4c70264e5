// math::Object: loading its picture or animation, the type components, the per-frame pass (animation, effects,
// component, tape, distortion wave) and drawing.

#include "scene/Object.h"

#include "media/Animation.h"
#include "media/DistortionMesh.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "scene/FadeBlink.h"
#include "scene/FrameParticles.h"
#include "scene/PolygonParticles.h"
#include "scene/RandomEffect.h"
#include "scene/SceneEffects.h"
#include "scene/ShuttleEffect.h"
#include "scene/SineWobble.h"

#include <cmath>

namespace math {

// startPosition and startAngle keep the values given here while position and angle change later.
// The emitter starts at the object's own position.
Object::Object(const Vector2& position, const Vector2& pivot, const Vector2& scale, const ColorRGB& color,
               float angle, const std::string& descName) {
    m_transform.position = position;
    m_transform.startPosition = position;
    m_transform.pivot = pivot;
    m_transform.scale = scale;
    m_transform.color = color;
    m_transform.angle = angle;
    m_transform.startAngle = angle;
    m_transform.descName = descName;
    m_transform.emitterPosition = position;
}

Object::~Object() {
    m_emitterId = scene::DeleteEffect(m_emitterId);
}

// ---------------------------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------------------------

void Object::LoadGraphics(ResourceManager* sceneResources) {
    const std::string& desc = m_transform.descName;
    // The resource name is the last path part of descName without its extension:
    // "gfx/room/door.png" gives "door". A descName without a slash gives an empty name, and
    // nothing is loaded.
    const std::size_t slash = desc.find_last_of('/');
    std::string name;
    if (slash != std::string::npos) {
        name = desc.substr(slash + 1);
        const std::size_t dot = name.find_last_of('.');
        if (dot != std::string::npos) name.erase(dot);
    }
    m_transform.resName = name;
    if (name.empty()) return;

    ResourceManager* resources = sceneResources;
    // Without a scene manager, the object builds its own manager from the description file and
    // keeps it for its lifetime.
    if (!resources) {
        m_resources = std::make_unique<ResourceManager>(desc.c_str());
        resources = m_resources.get();
    }

    // The sprite is tried first. An object that shows an animation asks for no sprite, so the log gets no
    // "Can't find resource" line for it; a name that is neither still logs that line once.
    const bool isAnimation = !resources->FindDescriptor(ResKind::Sprite, name.c_str()) &&
                             resources->FindDescriptor(ResKind::Animation, name.c_str());
    if (Sprite* sprite = isAnimation ? nullptr : resources->GetSprite(name.c_str())) {
        // A sprite from the shared scene manager is copied, so this object's colour, hot spot and
        // texture-rectangle changes do not reach other users of that resource.
        if (m_resources) {
            m_sprite = sprite; // the own manager's sprite: it stays the manager's
        } else {
            m_ownedSprite = std::make_unique<Sprite>(*sprite);
            m_sprite = m_ownedSprite.get();
        }
        m_sprite->SetColor(m_transform.color.GetHWColor());
        m_sprite->SetZ(0.0f);
        // A centred hot spot makes position the picture's centre and the pivot for rotation and
        // scaling.
        m_sprite->SetHotSpot(m_sprite->width * 0.5f, m_sprite->height * 0.5f);
        // textureOrigin is kept so SetTextureRect can take rectangles relative to the picture's
        // own corner in the texture.
        m_transform.textureOrigin = Vector2(m_sprite->tx, m_sprite->ty);
        m_transform.textureSize = Vector2(m_sprite->width, m_sprite->height);
        return;
    }
    if (Animation* animation = resources->GetAnimation(name.c_str())) {
        // The animation is copied, so each object keeps its own frame, colour and playing state.
        m_animation = std::make_unique<Animation>(*animation);
        m_animation->SetBlendMode(BLEND_DEFAULT);
        m_transform.isAnimation = true;
        m_animation->SetColor(m_transform.color.GetHWColor());
        m_animation->Play();
    }
}

// Only the types named below change anything, and a door only stops its animation. Wobble needs a
// sprite: without one, the earlier components stay. The particle and blink types are built even
// when the sprite or animation pointer is null.
void Object::SetType(int type, const std::vector<Vector2>& polygon) {
    m_type = type;
    auto clearComponents = [this] {
        m_wobble.reset();
        m_polygonParticles.reset();
        m_frameParticles.reset();
        m_fadeBlink.reset();
    };
    switch (type) {
    case TYPE_DOOR:
        if (m_animation) m_animation->playing = false;
        break;
    case TYPE_WOBBLE:
        if (m_sprite) {
            // Clearing first keeps at most one component alive, because Update and Render each use
            // only the first component they find.
            clearComponents();
            m_wobble = std::make_unique<SineWobble>(m_sprite, m_transform);
        }
        break;
    case TYPE_POLYGON_PARTICLES:
        clearComponents();
        m_polygonParticles = std::make_unique<PolygonParticles>(m_sprite, polygon);
        break;
    case TYPE_FRAME_PARTICLES:
        clearComponents();
        m_frameParticles = std::make_unique<FrameParticles>(&m_transform, m_animation.get(), polygon);
        break;
    case TYPE_FADE_BLINK:
        clearComponents();
        m_fadeBlink = std::make_unique<FadeBlink>(m_sprite, &m_transform);
        break;
    default:
        break;
    }
}

// Values other than 1 and 2 leave the setting as it was.
void Object::SetEffectMode(int mode) {
    if (mode == 1) m_effectsEnabled = true;
    if (mode == 2) m_effectsEnabled = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Per-frame pass and drawing
// ---------------------------------------------------------------------------------------------------------------

void Object::Update(float dt) {
    if (m_animation) m_animation->Update(dt);
    if (m_shuttleEffect) m_shuttleEffect->Update(dt);
    if (m_randomEffect) m_randomEffect->Update(dt);
    // The id is replaced by what DropStoppedEffect returns, so a finished effect's handle is
    // dropped here each frame.
    m_emitterId = scene::DropStoppedEffect(m_emitterId);
    if (m_wobble)
        m_wobble->Update(dt, m_transform);
    else if (m_polygonParticles)
        m_polygonParticles->Update(dt);
    else if (m_frameParticles)
        m_frameParticles->Update(dt);
    else if (m_fadeBlink)
        m_fadeBlink->Update(dt);
    UpdateTape(dt);
    UpdateWave();
    // The clock advances after UpdateWave, so the wave of this frame uses the clock of the frame
    // before.
    m_transform.clock += dt;
}

void Object::UpdateTape(float dt) {
    ObjectTransform& t = m_transform;
    // Scrolling needs a sprite and a non-zero speed. SetTape fills origin and bound only when a
    // sprite exists.
    if (!m_sprite || (t.tapeSpeed.x == 0.0f && t.tapeSpeed.y == 0.0f)) return;
    t.tapeOffset += t.tapeSpeed * dt;
    // Wrap example: origin (64, 0), bound (128, 32), speed (10, 0). The x offset grows each frame
    // and jumps back to 64 once it passes 128.
    if (std::fabs(t.tapeOffset.x) > t.tapeBound.x) t.tapeOffset.x = t.tapeOrigin.x;
    if (std::fabs(t.tapeOffset.y) > t.tapeBound.y) t.tapeOffset.y = t.tapeOrigin.y;
    // The rectangle keeps its size; the texture repeats past its edge.
    m_sprite->SetTextureRect(t.tapeOffset.x, t.tapeOffset.y, t.tapeBound.x - t.tapeOrigin.x,
                             t.tapeBound.y - t.tapeOrigin.y, false);
}

void Object::UpdateWave() {
    // Only inner nodes move and the border stays fixed, so a grid needs at least 3 x 3 nodes to
    // have an inner node.
    if (!m_mesh || m_mesh->GetCols() < 3 || m_mesh->GetRows() < 3) return;
    const ObjectTransform& t = m_transform;
    // A wave length of 0 would divide by zero: the nodes then move in step.
    const float perNode = t.waveLength != 0.0f ? 1.0f / t.waveLength : 0.0f;
    for (int i = 1; i < m_mesh->GetCols() - 1; ++i) {
        for (int j = 1; j < m_mesh->GetRows() - 1; ++j) {
            // With waveLength 4, perNode is 0.25, so node (1, 1) at clock 0 has phase 0.5. The
            // cos/sin pair moves each node on a circle whose radius is waveAmplitude.
            const float phase = static_cast<float>(i + j) * perNode + t.waveSpeed * t.clock;
            m_mesh->SetDisplacement(i, j, std::cos(phase) * t.waveAmplitude, std::sin(phase) * t.waveAmplitude,
                                    DistortionMesh::DISP_NODE);
        }
    }
}

void Object::Render() {
    const ObjectTransform& t = m_transform;
    // The first drawer present wins, in this order: wobble, polygon particles, frame particles,
    // mesh, fade blink, animation, sprite. So after SetDistort the mesh replaces the plain
    // picture, but not a particle or wobble component.
    if (m_wobble)
        m_wobble->Render(t);
    else if (m_polygonParticles)
        m_polygonParticles->Render();
    else if (m_frameParticles)
        m_frameParticles->Render();
    else if (m_mesh)
        m_mesh->RenderAt(t.position);
    else if (m_fadeBlink)
        m_fadeBlink->Render();
    else if (m_animation)
        m_animation->RenderExAt(t.position, t.angle, t.scale.x, t.scale.y);
    else if (m_sprite)
        m_sprite->RenderExAt(t.position, t.angle, t.scale.x, t.scale.y);
    // The random effect is drawn only while effects are enabled; the shuttle effect is always
    // drawn.
    if (m_randomEffect && m_effectsEnabled) m_randomEffect->Render();
    if (m_shuttleEffect) m_shuttleEffect->Render();
}

void Object::RenderEmitter() {
    // The emitter is drawn apart from Render, so callers choose when it appears relative to the
    // other objects.
    scene::RenderEffect(m_emitterId);
}

// ---------------------------------------------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------------------------------------------

void Object::RemoveEffect() {
    scene::InterruptEffect(m_emitterId);
}

// Position, pivot and emitter shift together, and the running effect follows the new emitter
// position.
void Object::Move(const Vector2& delta) {
    m_transform.position += delta;
    m_transform.pivot += delta;
    m_transform.emitterPosition += delta;
    scene::MoveEffect(m_emitterId, m_transform.emitterPosition);
}

void Object::SetColor(const ColorRGB& color) {
    m_transform.color = color;
    ApplyColor();
}

void Object::ApplyColor() {
    const std::uint32_t argb = m_transform.color.GetHWColor();
    // The sprite takes the colour, else the animation. A mesh, when present, also gets it on every
    // node, because Render draws the mesh instead of the picture.
    if (m_sprite)
        m_sprite->SetColor(argb);
    else if (m_animation)
        m_animation->SetColor(argb);
    if (m_mesh)
        for (int col = 0; col < m_mesh->GetCols(); ++col)
            for (int row = 0; row < m_mesh->GetRows(); ++row) m_mesh->SetColor(col, row, argb);
}

void Object::SetTape(float speedX, float speedY) {
    ObjectTransform& t = m_transform;
    t.tapeSpeed = Vector2(speedX, speedY);
    // The speed is kept even without a sprite, but UpdateTape then does nothing. The origin is the
    // sprite's current texture corner, so an earlier SetTextureRect moves where scrolling starts.
    if (!m_sprite) return;
    t.tapeOrigin = Vector2(m_sprite->tx, m_sprite->ty);
    t.tapeOffset = t.tapeOrigin;
    t.tapeBound = Vector2(m_sprite->tx + m_sprite->width, m_sprite->ty + m_sprite->height);
}

void Object::SetTextureRect(const Vector2& pos, const Vector2& size) {
    if (m_sprite) {
        // The sprite's rectangle is offset from its loaded corner, while the animation takes pos
        // as given.
        const Vector2 corner = m_transform.textureOrigin + pos;
        m_sprite->SetTextureRect(corner.x, corner.y, size.x, size.y);
    } else if (m_animation) {
        m_animation->SetTextureRect(pos.x, pos.y, size.x, size.y);
        m_animation->SetFrame(m_animation->GetFrame());
    }
}

void Object::PlayAnimation(int mode, int frame) {
    if (!m_animation) return;
    m_animation->SetMode(mode);
    m_animation->Play();
    m_animation->SetFrame(frame);
}

void Object::AnimationGo(float fps, int mode) {
    if (!m_animation) return;
    m_animation->SetMode(mode);
    m_animation->SetSpeed(fps);
    m_animation->Play();
}

void Object::AnimationStop() {
    if (m_animation) m_animation->playing = false;
}

int Object::GetFrame() const {
    // Returns 0 when there is no animation, which reads the same as frame 0.
    return m_animation ? m_animation->GetFrame() : 0;
}

bool Object::IsAnimationPlaying() const {
    return m_animation && m_animation->playing;
}

void Object::SetFrame(int frame) {
    if (m_animation) m_animation->SetFrame(frame);
}

void Object::Flip(int x, int y) {
    if (m_sprite)
        m_sprite->SetFlip(x == 1, y == 1);
    else if (m_animation)
        m_animation->SetFlip(x == 1, y == 1);
}

void Object::SetRandomEffect(const std::string& name, const Vector2& position, const Vector2& delay) {
    // While effects are disabled, the request is dropped and any current random effect stays.
    if (!m_effectsEnabled) return;
    m_randomEffect.reset();
    m_randomEffect = std::make_unique<RandomEffect>(name, position, delay);
}

void Object::KillRandomEffect() {
    m_randomEffect.reset();
}

void Object::SetShuttleEffect(const std::string& name, const Vector2& a, const Vector2& b, float period) {
    m_shuttleEffect.reset();
    // Unlike the random effect, the shuttle effect is set whatever the effect mode is.
    m_shuttleEffect = std::make_unique<ShuttleEffect>(name, a, b, period);
}

void Object::SetDistort(int columns, int rows, float speed, float amplitude, float length) {
    // The animation is used as a Sprite here; without a sprite or an animation, no mesh is made. A
    // later call replaces the mesh.
    Sprite* picture = m_sprite ? m_sprite : m_animation.get();
    if (!picture) return;
    m_mesh = std::make_unique<DistortionMesh>(columns, rows);
    m_mesh->SetTexture(picture->GetTexture());
    m_mesh->SetTextureRect(picture->tx, picture->ty, picture->width, picture->height);
    // The mesh starts with the object's colour, because ApplyColor reaches it only on a later
    // SetColor.
    m_mesh->Clear(m_transform.color.GetHWColor());
    m_transform.waveSpeed = speed;
    m_transform.waveAmplitude = amplitude;
    m_transform.waveLength = length;
}

void Object::SetEffect(const Vector2& position, const std::string& name, bool /*flag*/, bool loop) {
    // The previous effect is deleted first, so the object runs at most one emitter; the flag
    // argument is unused.
    m_emitterId = scene::DeleteEffect(m_emitterId);
    m_transform.emitterPosition = position;
    m_emitterId = scene::StartEffect(name, position, loop);
}

void Object::SetCoefficients(const std::vector<float>& list, int index) {
    // A list reaches a component only when the object's type matches it and the component exists.
    // The fade blink takes the list as its times and ignores the index.
    if (m_type == TYPE_WOBBLE && m_wobble)
        m_wobble->SetList(index, list);
    else if (m_type == TYPE_POLYGON_PARTICLES && m_polygonParticles)
        m_polygonParticles->SetList(index, list);
    else if (m_type == TYPE_FADE_BLINK && m_fadeBlink)
        m_fadeBlink->SetTimes(list);
}

void Object::SetFrameParticleLists(const std::vector<std::vector<float>>& lists, int count) {
    if (m_frameParticles) m_frameParticles->SetLists(lists, count);
}

} // namespace math
