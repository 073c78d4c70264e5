#include "scene/CaptionLine.h"

#include "scene/TextLayout.h"
#include "media/Font.h"
#include "media/Sprite.h"
#include "media/TextFit.h"

#include <algorithm>
#include <cmath>

namespace {
// The largest box a caption composes into (the screen's own size is far below it).
constexpr float MAX_SIDE = 4096.0f;

float BoxSide(float v) {
    if (!(v > 1.0f)) return 1.0f;
    return std::min(std::round(v), MAX_SIDE);
}
} // namespace

CaptionLine::CaptionLine(Font* font, float showTime, float hideTime, float scale, const std::wstring& text,
                         const Vector2& pos, const Vector2& size, const ColorRGB& color)
    : m_font(font), m_pos(pos), m_color(color), m_size(BoxSide(size.x), BoxSide(size.y)), m_text(text),
      m_showTime(showTime), m_hideTime(hideTime), m_scale(scale), m_textScale(scale),
      m_length(static_cast<int>(text.size())) {
    Compose();
    m_sprite = std::make_unique<Sprite>(m_engine->Target_GetTexture(m_target), 0.0f, 0.0f, m_size.x, m_size.y);
    m_sprite->SetHotSpot(m_size.x / 2.0f, m_size.y / 2.0f);
    SetAlpha(0.0f);
}

CaptionLine::~CaptionLine() {
    if (m_target) m_engine->Target_Free(m_target);
}

void CaptionLine::Compose() {
    if (m_target) m_engine->Target_Free(m_target);
    m_target = m_engine->Target_Create(static_cast<int>(m_size.x), static_cast<int>(m_size.y), false);
    if (!m_font) return;
    // The font is shared: its scale and colour come back when the scope ends.
    gui::FontStyleScope style(m_font, m_scale, m_color.GetHWColor());
    m_textScale = FitTextScale(m_font, m_text.c_str(), m_size.x, m_size.y, m_scale);
    m_font->SetScale(m_textScale);
    if (!m_target || !m_engine->Gfx_BeginScene(m_target)) return;
    m_engine->Gfx_Clear(0);
    m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
    // Drawn as plain text: a caption may hold '%' and is never a format.
    m_font->RenderBox(0.0f, 0.0f, m_size.x, m_size.y, Font::ALIGN_CENTER | Font::ALIGN_MIDDLE, m_text.c_str());
    m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
    m_engine->Gfx_EndScene();
}

void CaptionLine::SetAlpha(float alpha) {
    ColorRGB color(1.0f, 1.0f, 1.0f, alpha);
    color.Clamp();
    m_alpha = color.a;
    m_sprite->SetColor(color.GetHWColor());
}

void CaptionLine::Update(float dt) {
    switch (m_state) {
    case FADING_IN:
        // The end is tested before dividing, so a fade of 0 s ends at once.
        if (m_elapsed < m_showTime) {
            SetAlpha(m_elapsed / m_showTime);
            m_elapsed += dt;
        } else {
            SetAlpha(1.0f);
            m_state = SHOWN;
        }
        break;
    case FADING_OUT:
        if (m_elapsed < m_hideTime) {
            SetAlpha(1.0f - m_elapsed / m_hideTime);
            m_elapsed += dt;
        } else {
            SetAlpha(0.0f);
            m_state = FINISHED;
        }
        break;
    default:
        break;
    }
}

void CaptionLine::Render() {
    if (!m_target) return;
    // A restored graphics device hands out new textures.
    m_sprite->SetTexture(m_engine->Target_GetTexture(m_target));
    m_sprite->RenderAt(m_pos);
}

void CaptionLine::Redraw() {
    Compose();
}

void CaptionLine::FadeOut() {
    m_state = FADING_OUT;
    m_elapsed = 0.0f;
}
