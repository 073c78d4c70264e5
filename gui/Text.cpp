/*
 * A text widget: Load looks its key up in the string table and places the block, keeping the
 * measured rectangle and draw position. Render draws from these under a temporary font style and
 * adds a caret after the text when asked. Move shifts the measured values along with the widget
 * instead of measuring again.
 */
#include "gui/Text.h"

#include "common/TextConvert.h"
#include "scene/TextLayout.h"
#include "media/Font.h"

namespace gui {

namespace {
constexpr std::uint32_t DEBUG_FRAME_COLOR = 0xFFFFFF00;
constexpr const wchar_t* CARET = L"|";
} // namespace

Text::Text(const std::string& key, const ColorRGB& color, const Vector2& pos, float size, int align)
    : m_color(color), m_key(key), m_size(size), m_align(FontAlignFromDescription(align)), m_drawPos(pos) {
    x = pos.x;
    y = pos.y;
}

Text::~Text() = default;

void Text::Load(ResourceManager* /*resources*/, Font* font, StringTable* strings) {
    m_font = font;
    LookUpText(strings, ToWide(m_key), m_text);

    PlaceTextBlock(m_font, m_text, m_size, m_align, GetPosition(), m_hitRect, m_drawPos, m_raised);
}

void Text::Render() {
    if (m_font) {
        // The style scope sets the shared font's scale and colour for this draw only.
        FontStyleScope scope(m_font, m_size * TEXT_SIZE_UNIT, m_color.GetHWColor());
        m_font->RenderAt(m_drawPos, m_align, m_text.c_str());
        if (m_caret) {
            // The caret follows the end of the text half a caret's width away, wherever the alignment put it.
            const float width = m_font->GetStringWidth(m_text.c_str(), true);
            const float left = AlignedLineLeft(m_drawPos.x, width, m_align);
            m_font->Render(left + width + m_font->GetCharWidth(CARET[0]) * 0.5f, m_drawPos.y, Font::ALIGN_LEFT, CARET);
        }
    }
    // The debug frame outlines the rectangle that Load measured, which SetText does not measure
    // again, so it can differ from the text now shown.
    if (state != 0 && m_engine.get()) {
        const Rect& r = m_hitRect;
        m_engine->Gfx_RenderRect((r.x1 + r.x2) * 0.5f, (r.y1 + r.y2) * 0.5f, r.x2 - r.x1, r.y2 - r.y1,
                                 DEBUG_FRAME_COLOR);
    }
}

bool Text::Update(const Vector2* /*mouse*/, float /*dt*/) { return false; }

void Text::OnMouseDown(const Vector2* /*mouse*/) {}

bool Text::OnMouseUp(const Vector2* /*mouse*/) { return false; }

void Text::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
    m_drawPos += *delta;
    ShiftRect(m_hitRect, *delta);
}

void Text::GetRect(Rect* out) const {
    if (out) out->clean = true;
}

float Text::GetWidth() const {
    if (!m_font) return 0.0f;
    // The width is measured under a style scope at the widget's size, so the shared font's scale
    // is put back afterwards.
    FontStyleScope scope(m_font, m_size * TEXT_SIZE_UNIT);
    return m_font->GetStringWidth(m_text.c_str(), true);
}

} // namespace gui
