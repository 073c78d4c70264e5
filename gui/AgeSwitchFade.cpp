#include "gui/AgeSwitchFade.h"

#include "media/Sprite.h"

namespace gui {

namespace {
constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;
} // namespace

AgeSwitchFade::AgeSwitchFade(float duration, const std::function<void()>& drawOldLook) : m_duration(duration) {
    if (!m_engine.get()) return;
    m_target = m_engine->Target_CreateScreen(SCREEN_W, SCREEN_H, false);
    if (!m_target) return;
    if (m_engine->Gfx_BeginScene(m_target)) {
        m_engine->Gfx_Clear(0);
        m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
        if (drawOldLook) drawOldLook();
        m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
        m_engine->Gfx_EndScene();
    }
    m_sprite = std::make_unique<Sprite>(m_engine->Target_GetTexture(m_target), 0.0f, 0.0f,
                                        static_cast<float>(SCREEN_W), static_cast<float>(SCREEN_H));
}

AgeSwitchFade::~AgeSwitchFade() {
    if (m_target && m_engine.get()) m_engine->Target_Free(m_target);
}

bool AgeSwitchFade::Update(float dt) {
    // The end is tested before dividing, so a fade of 0 seconds or less ends at once.
    if (m_elapsed >= m_duration) return true;
    m_alpha = 1.0f - m_elapsed / m_duration;
    ColorRGB colour(1.0f, 1.0f, 1.0f, m_alpha);
    colour.Clamp();
    if (m_sprite) m_sprite->SetColor(colour.GetHWColor());
    m_elapsed += dt;
    return false;
}

void AgeSwitchFade::Render() {
    if (!m_sprite || !m_target) return;
    // The target's texture may be new after a graphics restore.
    m_sprite->SetTexture(m_engine->Target_GetTexture(m_target));
    m_sprite->Render(0.0f, 0.0f);
}

} // namespace gui
