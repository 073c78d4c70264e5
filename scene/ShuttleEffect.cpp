#include "scene/ShuttleEffect.h"

#include "scene/SceneEffects.h"

namespace math {

ShuttleEffect::ShuttleEffect(const std::string& name, const Vector2& a, const Vector2& b, float period)
    : m_name(name), m_position(a), m_a(a), m_b(b), m_period(period) {
    m_emitterId = scene::StartEffect(m_name, m_a, false);
}

ShuttleEffect::~ShuttleEffect() {
    m_emitterId = scene::DeleteEffect(m_emitterId);
}

void ShuttleEffect::Update(float dt) {
    // The position of this update first, then the clock; a leg that ends snaps to its end and turns. A period
    // of 0 or less turns on every update without dividing by it.
    const bool legOver = !(m_clock < m_period);
    const Vector2& start = m_direction == 0 ? m_a : m_b;
    const Vector2& end = m_direction == 0 ? m_b : m_a;
    if (legOver) {
        m_position = end;
        m_direction = 1 - m_direction;
        m_clock = 0.0f;
    } else {
        const float k = m_clock / m_period;
        m_position = start * (1.0f - k) + end * k;
        m_clock += dt;
    }
    scene::MoveEffect(m_emitterId, m_position);
    m_emitterId = scene::DropStoppedEffect(m_emitterId);
}

void ShuttleEffect::Render() {
    scene::RenderEffect(m_emitterId);
}

} // namespace math
