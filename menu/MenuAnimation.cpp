/*
 * Animates a menu opening or closing by drawing it once into a 1024 by 768 off-screen target and
 * showing that picture as one sprite centred on the screen. The constructor takes the snapshot and
 * sets the start alpha and scale. Each Update moves both linearly with elapsed time, and Render
 * draws the sprite at the current scale about its centre.
 */
#include "menu/MenuAnimation.h"

#include "media/Sprite.h"
#include "menu/IMenu.h"

#include <algorithm>

namespace {
constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;
constexpr float SCALE_RANGE = 0.2f;
} // namespace

MenuAnimation::MenuAnimation(menu::IMenu* menu, float duration, int direction)
    : m_duration(duration), m_direction(direction) {
    if (direction == OPENING) {
        m_color = ColorRGB(1, 1, 1, 0);
        m_scale = m_baseScale = 0.8f;
    } else {
        m_color = ColorRGB(1, 1, 1, 1);
        m_scale = m_baseScale = 1.0f;
    }
    m_target = m_engine->Target_CreateScreen(SCREEN_W, SCREEN_H, false);
    // If the target cannot be created or its scene cannot begin, no snapshot is drawn, but the
    // sprite is still built on the target's texture.
    if (m_target && m_engine->Gfx_BeginScene(m_target)) {
        m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
        m_engine->Gfx_Clear(0);
        if (menu) menu->Render();
        m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
        m_engine->Gfx_EndScene();
    }
    m_sprite = std::make_unique<Sprite>(m_engine->Target_GetTexture(m_target), 0.0f, 0.0f,
                                        static_cast<float>(SCREEN_W), static_cast<float>(SCREEN_H));
    // The hot spot at the centre makes RenderEx scale the snapshot about the screen centre.
    m_sprite->SetHotSpot(SCREEN_W / 2.0f, SCREEN_H / 2.0f);
    m_sprite->SetColor(m_color.GetHWColor());
}

MenuAnimation::~MenuAnimation() {
    if (m_target) m_engine->Target_Free(m_target);
}

bool MenuAnimation::Update(float dt) {
    // A zero duration finishes at the first call and keeps the start values.
    if (m_elapsed >= m_duration) return true;
    // k comes from the time before this frame's dt is added, so the first call shows the start
    // state. For example, duration 0.5 and elapsed 0.25 give k 0.5: opening yields alpha 0.5 and
    // scale 0.9, and closing yields alpha 0.5 and scale 0.9.
    const float k = std::min(m_elapsed / m_duration, 1.0f);
    if (m_direction == OPENING) {
        m_color.a = k;
        m_scale = m_baseScale + SCALE_RANGE * k;
    } else {
        m_color.a = 1.0f - k;
        m_scale = m_baseScale - SCALE_RANGE * k;
    }
    m_sprite->SetColor(m_color.GetHWColor());
    m_elapsed += dt;
    return false;
}

void MenuAnimation::Render() {
    // The target's texture can change after a graphics restore; take the current one at every draw.
    m_sprite->SetTexture(m_engine->Target_GetTexture(m_target));
    m_sprite->RenderEx(SCREEN_W / 2.0f, SCREEN_H / 2.0f, 0.0f, m_scale, m_scale);
}
