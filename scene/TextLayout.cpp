/*
 * Turns the alignment numbers and text sizes of descriptions into font terms and works out where
 * text blocks lie. PlaceTextBlock measures through a FontStyleScope and then gets its hit
 * rectangle from AlignedBlockRect. FontStyleScope saves the shared font's scale and colour when it
 * is built and puts them back in its destructor, so a measurement or drawing inside its lifetime
 * leaves the font as it found it.
 */
#include "scene/TextLayout.h"

#include "media/Font.h"
#include "media/StringTable.h"

#include <cmath>

namespace gui {

int FontAlignFromDescription(int align) {
    switch (align) {
    case 0: return Font::ALIGN_LEFT;
    case 2: return Font::ALIGN_RIGHT;
    default: return Font::ALIGN_CENTER;
    }
}

float AlignedLineLeft(float x, float width, int fontAlign) {
    switch (fontAlign & Font::ALIGN_HORZMASK) {
    case Font::ALIGN_RIGHT: return x - width;
    // The half width is truncated: a width of 101 puts the left edge at x - 50.
    case Font::ALIGN_CENTER: return x - std::trunc(width * 0.5f);
    default: return x;
    }
}

Rect AlignedBlockRect(const Vector2& anchor, float w, float h, int fontAlign) {
    // Only x1 and x2 change for left and right alignment. The centred case and the vertical extent
    // keep what Rect's constructor builds.
    Rect rect(anchor, w, h);
    switch (fontAlign & Font::ALIGN_HORZMASK) {
    case Font::ALIGN_RIGHT:
        rect.x1 = anchor.x - w;
        rect.x2 = anchor.x;
        break;
    case Font::ALIGN_CENTER: break;
    default:
        rect.x1 = anchor.x;
        rect.x2 = anchor.x + w;
        break;
    }
    return rect;
}

void PlaceTextBlock(Font* font, const std::wstring& text, float size, int fontAlign, const Vector2& anchor,
                    Rect& hitRect, Vector2& drawPos, float& raised) {
    float width = 0.0f, height = 0.0f;
    if (font) {
        // The font is measured at the description's scale, and the old scale returns when the
        // block ends. A null font leaves the width and height at 0.
        FontStyleScope scope(font, size * TEXT_SIZE_UNIT);
        width = font->GetStringWidth(text.c_str(), true);
        height = font->GetStringHeight(text.c_str(), true);
    }
    hitRect = AlignedBlockRect(anchor, width, height, fontAlign);
    // The block is centred vertically on the position: its first line starts half its height higher.
    drawPos.y += raised - height * 0.5f;
    raised = height * 0.5f;
}

void LookUpText(const StringTable* strings, const std::wstring& key, std::wstring& text) {
    if (!strings) return;
    if (const wchar_t* found = strings->GetString(key.c_str())) text = found;
}

// The delegating constructor runs first, so m_oldColor holds the font's colour from before any
// SetColor here.
FontStyleScope::FontStyleScope(Font* font, float scale, std::uint32_t color) : FontStyleScope(font, scale) {
    if (!m_font) return;
    m_colorSet = true;
    // An equal colour is not set again.
    if (color != m_oldColor) m_font->SetColor(color);
}

FontStyleScope::FontStyleScope(Font* font, float scale) : m_font(font) {
    if (!m_font) return;
    m_oldScale = m_font->GetScale();
    m_oldColor = m_font->GetColor();
    m_font->SetScale(scale);
}

FontStyleScope::~FontStyleScope() {
    if (!m_font) return;
    // The scale is always restored.
    m_font->SetScale(m_oldScale);
    // Setting a colour touches every glyph: only a colour that changed is put back.
    if (m_colorSet && m_font->GetColor() != m_oldColor) m_font->SetColor(m_oldColor);
}

} // namespace gui
