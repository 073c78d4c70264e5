/*
 * A cycling light made of several sprites. The constructor loads up to MAX_PICTURES numbered
 * sprites and picks a random one to start with. Update fades that picture in over m_period
 * seconds, then cross-fades from it to a randomly drawn different picture, again and again. Render
 * draws the current picture and, during a cross-fade, the next one as well, both at the same
 * position. A light with a single picture fades in and then holds.
 */
#include "gui/DiaryLight.h"

#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace gui {

namespace {
constexpr std::uint32_t INVISIBLE_WHITE = 0x00FFFFFF;

void SetAlpha(Sprite* sprite, float alpha) {
    // Null sprites are skipped, so a missing picture simply stays undrawn.
    if (!sprite) return;
    ColorRGB colour(1.0f, 1.0f, 1.0f, alpha);
    colour.Clamp();
    sprite->SetColor(colour.GetHWColor());
}

int RandomInt(int low, int high) {
    EngineRef engine;
    // Without an engine the low bound is returned: the light then starts on picture 0 and
    // alternates between pictures 0 and 1.
    return engine.get() ? engine->Random_Int(low, high) : low;
}
} // namespace

DiaryLight::DiaryLight(ResourceManager* resources, const std::string& name, int count, const Vector2& position)
    : m_position(position) {
    // Pictures beyond MAX_PICTURES are logged and dropped. A count of 0 or less loads no pictures,
    // and the light stays empty.
    if (count > MAX_PICTURES) {
        EngineRef engine;
        if (engine.get()) engine->System_Log("Diary light '%s': %d pictures, only %d are used", name.c_str(), count,
                                             MAX_PICTURES);
        count = MAX_PICTURES;
    }
    for (int i = 1; i <= count; ++i)
        m_pictures.push_back(resources ? resources->GetSprite((name + std::to_string(i)).c_str()) : nullptr);
    if (m_pictures.empty()) return;
    m_current = RandomInt(0, GetCount() - 1);
    // Only the starting picture is made transparent here; each later picture is set to
    // INVISIBLE_WHITE just before it joins a cross-fade.
    SetAlpha(Picture(m_current), 0.0f);
}

Sprite* DiaryLight::Picture(int index) const {
    return index >= 0 && index < GetCount() ? m_pictures[static_cast<std::size_t>(index)] : nullptr;
}

int DiaryLight::OtherPicture() const {
    // Callers make sure there are two pictures at least, so a different one exists. The draw repeats until it
    // differs; a random source that keeps answering the same picture is given up on after a bounded number of
    // draws and the following picture is taken.
    constexpr int MAX_DRAWS = 32;
    for (int i = 0; i < MAX_DRAWS; ++i)
        if (const int drawn = RandomInt(0, GetCount() - 1); drawn != m_current) return drawn;
    return (m_current + 1) % GetCount();
}

void DiaryLight::Update(float dt) {
    if (m_pictures.empty() || m_mode == HOLD) return;
    if (m_mode == FADE_IN) {
        // With the default period of 0.75 and dt 0.25, the alpha goes 0, 1/3, 2/3, and the fourth
        // frame takes one of the branches below.
        if (m_elapsed < m_period) {
            SetAlpha(Picture(m_current), m_elapsed / m_period);
        } else if (GetCount() < 2) {
            SetAlpha(Picture(m_current), 1.0f);
            m_mode = HOLD;
            return;
        } else {
            m_mode = CROSS_FADE;
            m_elapsed = 0.0f;
            m_next = OtherPicture();
            if (Sprite* next = Picture(m_next)) next->SetColor(INVISIBLE_WHITE);
        }
    } else if (m_elapsed < m_period) {
        const float t = m_elapsed / m_period;
        SetAlpha(Picture(m_current), 1.0f - t);
        SetAlpha(Picture(m_next), t);
    } else {
        // The picture that just finished fading in becomes current. On the next frame, at t 0, it
        // is set fully opaque and its successor transparent.
        m_current = m_next;
        m_elapsed = 0.0f;
        m_next = OtherPicture();
        if (Sprite* next = Picture(m_next)) next->SetColor(INVISIBLE_WHITE);
    }
    // Update has already returned for HOLD and for an empty light, so time stops advancing in both
    // cases.
    m_elapsed += dt;
}

void DiaryLight::Render() {
    if (Sprite* current = Picture(m_current)) current->Render(m_position.x, m_position.y);
    if (m_mode == CROSS_FADE)
        if (Sprite* next = Picture(m_next)) next->Render(m_position.x, m_position.y);
}

} // namespace gui
