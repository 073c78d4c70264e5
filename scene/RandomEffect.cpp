/*
 * Counts a clock up to a drawn time. On reaching it, the object draws new times and restarts the
 * named effect at its fixed point, after deleting the previous burst. A finished burst is dropped
 * on each update, and the destructor deletes any burst still running.
 */
#include "scene/RandomEffect.h"

#include "common/MathUtil.h"
#include "platform/engine/EngineRandom.h"
#include "scene/SceneEffects.h"

#include <cmath>
#include <limits>

namespace math {

RandomEffect::RandomEffect(const std::string& name, const Vector2& position, const Vector2& delay)
    : m_name(name), m_position(position), m_delay(delay) {
    DrawTimes();
}

RandomEffect::~RandomEffect() {
    m_emitterId = scene::DeleteEffect(m_emitterId);
}

void RandomEffect::DrawTimes() {
    m_clock = static_cast<float>(RandomInt(0, 1000));
    // Both times share the same random start, so the wait is the whole-second draw between min and
    // max. For example, delay (2, 5) waits 2 to 5 s.
    m_nextTime = static_cast<float>(RandomInt(WholeBound(m_delay.x), WholeBound(m_delay.y))) + m_clock;
}

void RandomEffect::Update(float dt) {
    if (m_clock >= m_nextTime) {
        DrawTimes();
        if (!m_name.empty()) {
            m_emitterId = scene::DeleteEffect(m_emitterId);
            m_emitterId = scene::StartEffect(m_name, m_position, false);
        }
    } else {
        m_clock += dt;
    }
    m_emitterId = scene::DropStoppedEffect(m_emitterId);
}

void RandomEffect::Render() {
    scene::RenderEffect(m_emitterId);
}

} // namespace math
