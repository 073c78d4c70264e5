#include "gui/TipPopup.h"

#include "scene/TextLayout.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"

#include <algorithm>

namespace {
constexpr float MIN_SCALE = 0.8f;
constexpr float SCALE_RANGE = 0.2f;
// The text never shrinks below this font scale, so fitting always ends.
constexpr float MIN_TEXT_SCALE = 0.01f;
constexpr float TEXT_SCALE_STEP = 0.01f;
} // namespace

TipPopup::TipPopup(const std::wstring& text, ResourceManager* manager, Font* font) : m_text(text), m_font(font) {
    if (manager) m_background = manager->GetSprite(BACKGROUND_NAME);
    if (m_background) m_background->SetHotSpot(0.0f, 0.0f);
    m_showTime = ShowTimeFor(m_text);
    Compose();
    if (m_background) {
        const float w = m_background->GetWidth();
        const float h = m_background->GetHeight();
        m_popup = std::make_unique<Sprite>(m_engine->Target_GetTexture(m_target), 0.0f, 0.0f, w, h);
        m_popup->SetHotSpot(w / 2.0f, h / 2.0f);
        m_popup->SetColor(m_color.GetHWColor());
    }
}

TipPopup::~TipPopup() {
    if (m_target) m_engine->Target_Free(m_target);
}

float TipPopup::ShowTimeFor(const std::wstring& text) {
    return std::max(static_cast<float>(text.size()) * SHOW_TIME_PER_CHAR, MIN_SHOW_TIME);
}

void TipPopup::Compose() {
    if (m_target) m_engine->Target_Free(m_target);
    m_target = 0;
    if (!m_background) return;
    m_target = m_engine->Target_CreateScreen(ClampedInt(m_background->GetWidth()),
                                             ClampedInt(m_background->GetHeight()), false);
    if (!m_target) return;

    // The font is shared: its scale and colour are put back when the scope ends.
    gui::FontStyleScope style(m_font, 1.0f, 0xFF000000u);
    if (m_font) {
        float scale = 1.0f;
        m_textHeight = m_font->GetWrappedHeight(m_text.c_str(), TEXT_WIDTH);
        while (m_textHeight > TEXT_HEIGHT && scale - TEXT_SCALE_STEP >= MIN_TEXT_SCALE) {
            scale -= TEXT_SCALE_STEP;
            m_font->SetScale(scale);
            m_textHeight = m_font->GetWrappedHeight(m_text.c_str(), TEXT_WIDTH);
        }
        m_textScale = scale;
    }

    if (!m_engine->Gfx_BeginScene(m_target)) return;
    m_engine->Gfx_Clear(0);
    m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
    m_background->Render(0.0f, 0.0f);
    // Drawn as plain text: a help text may hold '%' and is never a format.
    if (m_font)
        m_font->RenderBox(TEXT_LEFT, TEXT_TOP, TEXT_WIDTH, TEXT_HEIGHT, Font::ALIGN_CENTER | Font::ALIGN_MIDDLE,
                          m_text.c_str());
    m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
    m_engine->Gfx_EndScene();
}

bool TipPopup::Update(float dt) {
    switch (m_state) {
    case FADING_IN:
        if (m_elapsed >= FADE_TIME) {
            m_state = SHOWN;
            m_elapsed = 0.0f;
            m_scale = 1.0f;
            m_color.a = 1.0f;
        } else {
            const float a = m_elapsed / FADE_TIME;
            m_scale = MIN_SCALE + SCALE_RANGE * a;
            m_color.a = std::min(a, 1.0f);
            m_elapsed += dt;
        }
        break;
    case SHOWN:
        if (m_hold) break;
        if (m_elapsed >= m_showTime) {
            m_state = FADING_OUT;
            m_elapsed = 0.0f;
        } else {
            m_elapsed += dt;
        }
        break;
    default:
        if (m_elapsed >= FADE_TIME) return true;
        {
            const float a = 1.0f - m_elapsed / FADE_TIME;
            m_scale = MIN_SCALE + SCALE_RANGE * a;
            m_color.a = std::max(a, 0.0f);
            m_elapsed += dt;
        }
        break;
    }
    if (m_popup) m_popup->SetColor(m_color.GetHWColor());
    return false;
}

void TipPopup::Render() {
    if (!m_popup || !m_target) return;
    // A restored graphics device hands out new textures.
    m_popup->SetTexture(m_engine->Target_GetTexture(m_target));
    m_popup->RenderEx(m_position.x, m_position.y, 0.0f, m_scale, m_scale);
}

void TipPopup::SetText(const std::wstring& text) {
    // A text the game asks to show is never lost. A shown pop-up takes it and restarts its time; one fading in takes
    // it and goes on fading in; one fading out comes back: it fades in again from how far it had faded, so the new
    // text ends up fully shown for its own time.
    m_text = text;
    m_showTime = ShowTimeFor(m_text);
    if (m_state == SHOWN) {
        m_elapsed = 0.0f;
        m_color.a = 1.0f;
    } else if (m_state == FADING_OUT) {
        m_state = FADING_IN;
        m_elapsed = std::max(FADE_TIME - m_elapsed, 0.0f);
    }
    Compose();
}

void TipPopup::SetShowTime(float seconds) { m_showTime = seconds - 1.0f; }

void TipPopup::RedrawText() { Compose(); }

void TipPopup::Close() {
    m_state = FADING_OUT;
    m_elapsed = 0.0f;
}

namespace gui {
std::unique_ptr<ITipPopup> MakeTipPopup(const std::wstring& text, ResourceManager* resources, Font* font) {
    return std::make_unique<TipPopup>(text, resources, font);
}
} // namespace gui
