/*
 * Draws the bar sprite and centres the tip text in a fixed box around it. SetText must run before
 * Render to pick a scale that fits.
 */
#include "gui/MiniGameTipBar.h"

#include "scene/TextLayout.h"
#include "media/Font.h"
#include "media/Sprite.h"

namespace gui {

namespace {
constexpr float BAR_DROP = 22.0f;
constexpr float SCALE_STEP = 0.01f;
} // namespace

MiniGameTipBar::MiniGameTipBar(const Vector2& bagPosition, const Rect& client, Sprite* bar, Font* font)
    : m_position(bagPosition + Vector2(0.0f, BAR_DROP)), m_client(client), m_bar(bar), m_font(font) {}

void MiniGameTipBar::SetText(const std::wstring& text) {
    m_text = text;
    m_scale = MAX_SCALE;
    if (!m_font) return;
    // The step count is bounded by the scale range, whatever the text.
    while (m_scale > SCALE_STEP) {
        FontStyleScope scope(m_font, m_scale);
        if (m_font->GetWrappedHeight(m_text.c_str(), BOX_WIDTH) <= BOX_HEIGHT) break;
        m_scale -= SCALE_STEP;
    }
}

void MiniGameTipBar::Render() {
    if (m_bar) m_bar->Render(m_position.x, m_position.y);
    if (!m_font || m_text.empty()) return;
    FontStyleScope scope(m_font, m_scale);
    // The box is centred on the bar position, so its corner lies half a box up and left.
    m_font->RenderBox(m_position.x - BOX_WIDTH * 0.5f, m_position.y - BOX_HEIGHT * 0.5f, BOX_WIDTH, BOX_HEIGHT,
                      Font::ALIGN_CENTER | Font::ALIGN_MIDDLE, m_text.c_str());
}

} // namespace gui
