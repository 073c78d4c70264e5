/*
 * Swings an object's alpha, scale and angle around their values at creation. Each quantity has its
 * own six-value list, and all are read through SinePairValue on one shared clock. Update writes
 * the results into the transform, and Render draws the sprite from it.
 */
#include "scene/SineWobble.h"

#include "media/Sprite.h"
#include "platform/engine/EngineRandom.h"
#include "scene/Object.h"

#include <algorithm>
#include <cmath>

namespace math {

bool SinePairValue(const std::vector<float>& c, float t, float& value) {
    if (c.size() < 6) return false;
    // The list {0.1, 0, 2, 0, 0, 0} at t = 0.785 gives about 0.1 · sin(1.57) ≈ 0.1.
    value = c[0] * std::sin(c[2] * t + c[4]) + c[1] * std::sin(c[3] * t + c[5]);
    return true;
}

// The clock starts at a random whole number between 0 and 500, so wobbles created together are out
// of step.
SineWobble::SineWobble(Sprite* sprite, const ObjectTransform& transform)
    : m_sprite(sprite), m_baseScale(transform.scale.x), m_baseAlpha(transform.color.a),
      m_baseAngle(transform.angle), m_clock(static_cast<float>(RandomInt(0, 500))) {
    if (m_sprite) m_sprite->SetBlendMode(BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE);
}

void SineWobble::SetList(int index, const std::vector<float>& list) {
    switch (index) {
    case 0: m_alpha = list; break;
    case 1: m_scale = list; break;
    case 2: m_angle = list; break;
    default: break;
    }
}

void SineWobble::Update(float dt, ObjectTransform& transform) {
    m_clock += dt;
    float value = 0.0f;
    // Alpha is held within 0.5..0.95, and scale applies the base x to both axes.
    if (SinePairValue(m_alpha, m_clock, value)) transform.color.a = std::clamp(m_baseAlpha + value, 0.5f, 0.95f);
    if (SinePairValue(m_scale, m_clock, value)) transform.scale = Vector2(m_baseScale + value, m_baseScale + value);
    if (SinePairValue(m_angle, m_clock, value)) transform.angle = m_baseAngle + value;
}

void SineWobble::Render(const ObjectTransform& transform) {
    if (!m_sprite) return;
    m_sprite->SetColor(transform.color.GetHWColor());
    m_sprite->RenderExAt(transform.position, transform.angle, transform.scale.x, transform.scale.y);
}

} // namespace math
