#include "minigames/key/ArcMotion.h"

#include <cmath>
#include <numbers>

namespace minigames {

ArcMotion::ArcMotion(const Vector2& from, const Vector2& to, float duration, float amplitude, float angle, int tag)
    : m_from(from), m_to(to), m_duration(duration), m_amplitude(amplitude), m_angle(angle), m_tag(tag) {}

bool ArcMotion::Update(float dt, Vector2& position) {
    // The end is tested first, so a zero or negative duration never divides.
    if (!(m_elapsed < m_duration)) {
        position = m_to;
        return true;
    }
    const float t = m_elapsed / m_duration;
    const float u = 1.0f - t;
    Vector2 d = m_from - m_to;
    d.Rotate(m_angle);
    const float lengthSq = d.Dot(d);
    // A motion from a point to itself has no bow direction: it simply stays at that point.
    d *= lengthSq > 0.0f ? m_amplitude / std::sqrt(lengthSq) : 0.0f;
    position = m_from * u + m_to * t + d * (0.5f * std::sin(std::numbers::pi_v<float> * u));
    m_elapsed += dt;
    return false;
}

} // namespace minigames
