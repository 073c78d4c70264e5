#include "gui/DiaryText.h"

#include "common/TextConvert.h"
#include "scene/TextLayout.h"
#include "media/Font.h"

namespace gui {

DiaryText::DiaryText(const std::string& key, const ColorRGB& color, const Vector2& pos, const Vector2& boxSize,
                     float size)
    : m_color(color), m_key(key), m_size(size), m_boxCorner(pos), m_boxSize(boxSize) {
    x = pos.x;
    y = pos.y;
}

DiaryText::~DiaryText() = default;

void DiaryText::Load(ResourceManager* /*resources*/, Font* font, StringTable* strings) {
    m_font = font;
    LookUpText(strings, ToWide(m_key), m_text);
    if (!m_font) return;

    // Shrink in steps until the text, wrapped at the box's width, is no taller than the box. The scale never
    // steps to 0 or below, where the text would vanish or be drawn mirrored: a text that cannot fit stays at
    // the smallest scale reached.
    FontStyleScope scope(m_font, m_size * TEXT_SIZE_UNIT);
    float scale = m_size * TEXT_SIZE_UNIT;
    for (int step = 0; step < MAX_FIT_STEPS && scale > FIT_STEP; ++step) {
        m_font->SetScale(scale);
        if (m_font->GetWrappedHeight(m_text.c_str(), m_boxSize.x) <= m_boxSize.y) break;
        scale -= FIT_STEP;
    }
    m_fittedScale = scale;
}

void DiaryText::Render() {
    if (!m_font) return;
    FontStyleScope scope(m_font, m_fittedScale, m_color.GetHWColor());
    m_font->RenderBox(m_boxCorner.x, m_boxCorner.y, m_boxSize.x, m_boxSize.y, Font::ALIGN_LEFT | Font::ALIGN_TOP,
                      m_text.c_str());
}

bool DiaryText::Update(const Vector2* /*mouse*/, float /*dt*/) { return false; }

void DiaryText::OnMouseDown(const Vector2* /*mouse*/) {}

bool DiaryText::OnMouseUp(const Vector2* /*mouse*/) { return false; }

void DiaryText::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
    m_boxCorner += *delta;
    ShiftRect(m_hitRect, *delta);
}

void DiaryText::GetRect(Rect* out) const {
    if (out) out->clean = true;
}

} // namespace gui
