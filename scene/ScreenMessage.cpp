/*
 * Shows one line of yellow text through three phases, kept in m_phase with one m_elapsed clock:
 * fade in, hold for the given seconds, fade out. Update returns true after the fade-out, and
 * Render draws the text centred at the position.
 */
#include "scene/ScreenMessage.h"

#include "media/Font.h"

namespace {
constexpr std::uint32_t YELLOW = 0x00FFFF00u;
constexpr std::uint32_t OPAQUE_YELLOW = 0xFFFFFF00u;
constexpr int ALIGN_CENTRE = 2;

// Clamps alpha and puts its byte above the yellow colour bits: 0.5 gives 127 in the top byte.
std::uint32_t YellowWithAlpha(float alpha) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    return (static_cast<std::uint32_t>(255.0f * alpha) << 24) | YELLOW;
}
} // namespace

ScreenMessage::ScreenMessage(Font* font, const Vector2& position, std::wstring text, float showSeconds)
    : m_font(font), m_showDuration(showSeconds), m_text(std::move(text)), m_position(position) {
    if (m_font) {
        m_font->SetColor(OPAQUE_YELLOW);
        m_font->SetScale(0.8f);
    }
}

bool ScreenMessage::Update(float dt) {
    std::uint32_t color = OPAQUE_YELLOW;
    switch (m_phase) {
    case 0:
        // Each phase change takes one update that resets the clock and draws opaque yellow.
        if (m_elapsed >= m_fadeDuration) {
            m_elapsed = 0.0f;
            m_phase = 1;
        } else {
            color = YellowWithAlpha(m_elapsed / m_fadeDuration);
            m_elapsed += dt;
        }
        break;
    case 1:
        if (m_elapsed >= m_showDuration) {
            m_phase = 2;
            m_elapsed = 0.0f;
        } else {
            m_elapsed += dt;
        }
        break;
    default:
        // Phase 2 ends only once its clock reaches the fade duration.
        if (m_elapsed >= m_fadeDuration) return true;
        color = YellowWithAlpha(1.0f - m_elapsed / m_fadeDuration);
        m_elapsed += dt;
        break;
    }
    // The font is shared: set the colour on every update so another user's colour never shows here.
    if (m_font) m_font->SetColor(color);
    return false;
}

void ScreenMessage::Render() {
    if (m_font) m_font->Render(m_position.x, m_position.y, ALIGN_CENTRE, m_text.c_str());
}
