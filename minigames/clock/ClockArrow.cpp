#include "minigames/clock/ClockArrow.h"

#include "common/MathUtil.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"

#include <cmath>
#include <cstdint>

namespace minigames {

namespace {

// Pixels this transparent or more do not take a press.
constexpr std::uint32_t HIT_ALPHA_MIN = 0x19;

} // namespace

ClockArrow::ClockArrow(ResourceManager* resources, const std::string& name, const Vector2& centre)
    : m_name(name), m_centre(centre) {
    if (resources && !name.empty()) m_sprite = resources->GetSprite(name.c_str());
    if (m_sprite) m_sprite->SetHotSpot(m_sprite->width * 0.5f, m_sprite->height * 0.5f);
}

bool ClockArrow::HitTest(const Vector2& point) const {
    if (!m_sprite) return false;
    // Turn the point back by the hand's angle, so it can be looked up in the unturned picture.
    Vector2 p = point;
    p.RotateAround(-DegToRad(m_angle), m_centre);
    const float u = m_sprite->width * 0.5f + (p.x - m_centre.x);
    const float v = m_sprite->height * 0.5f + (p.y - m_centre.y);
    if (!(u >= 1.0f && u <= m_sprite->width && v >= 1.0f && v <= m_sprite->height)) return false;

    // The pixel lies within the sprite's own rectangle of its texture.
    const HTEXTURE texture = m_sprite->GetTexture();
    if (!texture) return false;
    EngineRef engine;
    const float column = std::trunc(m_sprite->tx) + std::trunc(u - 1.0f);
    const float row = std::trunc(m_sprite->ty) + std::trunc(v - 1.0f);
    if (!(column >= 0.0f && column < engine->Texture_GetWidth(texture) && row >= 0.0f &&
          row < engine->Texture_GetHeight(texture)))
        return false;
    const std::uint32_t* pixel =
        engine->Texture_Lock(texture, true, static_cast<int>(column), static_cast<int>(row), 1, 1);
    if (!pixel) return false;
    const bool hit = (*pixel >> 24) > HIT_ALPHA_MIN;
    engine->Texture_Unlock(texture);
    return hit;
}

void ClockArrow::Render() {
    if (m_sprite) m_sprite->RenderExAt(m_centre, DegToRad(m_angle), 1.0f, 1.0f);
}

} // namespace minigames
