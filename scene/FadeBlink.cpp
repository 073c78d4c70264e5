/*
 * Blinks an object through its transform's alpha once four times are set. Each cycle flashes to 1,
 * fades linearly to 0 over the drawn fade time, and then waits until the drawn wait has passed
 * since the flash.
 */
#include "scene/FadeBlink.h"

#include "media/Sprite.h"
#include "platform/engine/EngineRandom.h"
#include "scene/Object.h"

namespace math {

FadeBlink::FadeBlink(Sprite* sprite, ObjectTransform* transform) : m_sprite(sprite), m_transform(transform) {
    if (m_sprite) m_sprite->SetBlendMode(BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE);
}

void FadeBlink::DrawTimes() {
    m_waitTime = RandomFloat(m_times[0], m_times[1]);
    m_fadeTime = RandomFloat(m_times[2], m_times[3]);
}

void FadeBlink::SetTimes(const std::vector<float>& times) {
    m_times = times;
    if (m_times.size() < 4) {
        m_times.clear();
        return;
    }
    m_transform->color.a = 0.0f;
    DrawTimes();
}

void FadeBlink::Update(float dt) {
    if (m_times.empty()) return;
    float& alpha = m_transform->color.a;
    // The wait counts from the flash: with wait 2 and fade 0.5, alpha falls from 1 to 0 in the
    // first 0.5 s and stays at 0 until 2 s.
    if (m_clock >= m_waitTime) {
        alpha = 1.0f;
        DrawTimes();
        m_clock = 0.0f;
        return;
    }
    // clock < fade time implies a fade time above 0: no division by zero.
    if (m_clock < m_fadeTime) alpha = 1.0f - m_clock / m_fadeTime;
    m_clock += dt;
    if (m_clock > m_fadeTime) alpha = 0.0f;
}

void FadeBlink::Render() {
    if (!m_sprite) return;
    m_sprite->SetColor(m_transform->color.GetHWColor());
    m_sprite->RenderExAt(m_transform->position, m_transform->angle, m_transform->scale.x, m_transform->scale.y);
}

} // namespace math
