/*
 * Keeps leaves that each own a copy of the object's animation. Update moves them, drops those
 * outside the screen area, and spawns at most one leaf per call once the drawn interval has passed
 * and fewer than m_maxCount exist.
 */
#include "scene/FrameParticles.h"

#include "common/MathUtil.h"
#include "media/Animation.h"
#include "platform/engine/EngineRandom.h"
#include "scene/Object.h"
#include "scene/PolygonParticles.h"
#include "scene/SineWobble.h"

#include <algorithm>
#include <cmath>

namespace math {

namespace {
bool OutsideScreenArea(const Vector2& p) {
    // Any position outside x -64..1100 and y -128..800 removes the leaf in Update.
    return !(p.x >= -64.0f && p.x <= 1100.0f && p.y >= -128.0f && p.y <= 800.0f);
}
} // namespace

FrameParticles::FrameParticles(ObjectTransform* transform, Animation* animation, const std::vector<Vector2>& polygon)
    : m_transform(transform), m_animation(animation), m_polygon(polygon) {
    // The lists are still empty here, so this interval comes from 0..100 x 0.1 s.
    m_interval = DrawInterval();
}

FrameParticles::~FrameParticles() = default;

void FrameParticles::SetLists(const std::vector<std::vector<float>>& lists, int maxCount) {
    for (std::size_t i = 0; i < 5; ++i) m_lists[i] = i < lists.size() ? lists[i] : std::vector<float>{};
    m_maxCount = std::clamp(maxCount, 0, MAX_COUNT);
    m_interval = DrawInterval();
}

float FrameParticles::DrawInterval() {
    const std::vector<float>& list = m_lists[3];
    if (list.size() < 3) return static_cast<float>(RandomInt(0, 100)) * 0.1f;
    // Example: (2, 6, 0.5) gives a whole number drawn between the bounds 2 and 6, times 0.5 s.
    return static_cast<float>(RandomInt(WholeBound(list[0]), WholeBound(list[1]))) * list[2];
}

void FrameParticles::NewPush(Leaf& leaf) {
    const std::vector<float>& range = m_lists[0];
    const std::vector<float>& accel = m_lists[1];
    leaf.timer = RandomFloat(0.0f, 100.0f);
    // The limit counts from the timer's random start, so the push lasts the drawn length. Without
    // a range, the limit equals the timer and the next update pushes again.
    leaf.limit = leaf.timer + (range.size() >= 2 ? RandomFloat(range[0], range[1]) : 0.0f);
    if (accel.size() >= 4)
        leaf.acceleration = Vector2(static_cast<float>(RandomInt(WholeBound(accel[0]), WholeBound(accel[1]))),
                                    static_cast<float>(RandomInt(WholeBound(accel[2]), WholeBound(accel[3]))));
}

void FrameParticles::Spawn() {
    if (!m_animation) return;
    Vector2 position;
    if (!RandomPointInPolygon(m_polygon, SPAWN_TRIES, position)) return;
    Leaf leaf;
    leaf.animation = std::make_unique<Animation>(*m_animation);
    leaf.position = position;
    NewPush(leaf);
    m_particles.push_back(std::move(leaf));
}

void FrameParticles::Update(float dt) {
    for (Leaf& leaf : m_particles) {
        if (leaf.timer >= leaf.limit) {
            NewPush(leaf); // this update does not move the leaf
        } else {
            leaf.timer += dt;
            // Velocity is never reset, so each push adds to the speed left by the earlier ones.
            leaf.velocity += leaf.acceleration * dt;
            leaf.position += leaf.velocity * dt;
            float value = 0.0f;
            if (SinePairValue(m_lists[2], leaf.clock, value)) leaf.angle = value;
        }
        leaf.clock += dt;
        leaf.animation->Update(dt);
    }
    std::erase_if(m_particles, [](const Leaf& leaf) { return OutsideScreenArea(leaf.position); });

    m_spawnTimer += dt;
    // The timer is reset only here. At the full count it keeps growing, so a leaf spawns on the
    // first update with room; a failed spawn still resets it.
    if (static_cast<int>(m_particles.size()) < m_maxCount && m_spawnTimer > m_interval) {
        Spawn();
        m_spawnTimer = 0.0f;
        m_interval = DrawInterval();
    }
    m_clock += dt;
}

void FrameParticles::Render() {
    for (Leaf& leaf : m_particles) {
        if (m_transform) leaf.animation->SetColor(m_transform->color.GetHWColor());
        leaf.animation->RenderExAt(leaf.position, leaf.angle, m_transform ? m_transform->scale.x : 1.0f,
                                   m_transform ? m_transform->scale.y : 1.0f);
    }
}

} // namespace math
