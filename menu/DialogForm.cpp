/*
 * Keeps one paragraph of dialog text and draws it after the widgets. Init stores the font and
 * string table, then moves the form by its position, which also carries the text position onto the
 * screen. SetText looks a key up and passes the found text to ShowText, which measures its wrapped
 * height at the form's scale. RenderItems uses that height to centre the box vertically on the
 * text position.
 */
#include "menu/DialogForm.h"

#include "media/Font.h"
#include "media/StringTable.h"

namespace menu {

DialogForm::DialogForm(const Vector2& position, const Vector2& textPos, const ColorRGB& textColor, float textSize,
                       float boxWidth)
    : m_position(position), m_textPos(textPos), m_textColor(textColor), m_textSize(textSize),
      m_boxWidth(boxWidth) {}

void DialogForm::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    m_font = font;
    m_strings = strings;
    IMenu::Init(resources, font, strings, manager);
    // Move adds the position to the text position too, so a text position given relative to the
    // form lands on the screen: position (100,50) and text position (0,20) put the text centre at
    // (100,70).
    Move(m_position);
}

void DialogForm::Move(const Vector2& delta) {
    IMenu::Move(delta);
    m_textPos += delta;
}

void DialogForm::SetText(const std::wstring& key) {
    if (!m_strings) return;
    const wchar_t* found = m_strings->GetString(key.c_str());
    if (!found) return;
    ShowText(found);
}

void DialogForm::ShowText(std::wstring text) {
    m_text = std::move(text);
    // Without a font the text is kept but its height counts as zero, and RenderItems draws
    // nothing.
    if (!m_font) {
        m_textHeight = 0.0f;
        return;
    }
    // The font is shared: measure at this form's scale and give the old scale back.
    const float oldScale = m_font->GetScale();
    // For example, a text size of 16 gives a font scale of 0.5.
    m_font->SetScale(m_textSize / GLYPH_BASE);
    m_textHeight = m_font->GetWrappedHeight(m_text.c_str(), m_boxWidth);
    m_font->SetScale(oldScale);
}

void DialogForm::RenderItems() {
    IMenu::RenderItems();
    // The widgets are drawn even when there is no font or no text.
    if (!m_font || m_text.empty()) return;
    // Scale and color are saved and restored around the drawing. The box's top-left is the centre
    // less half the width and the measured height: width 200 and height 40 around (100,70) start
    // at (0,50).
    const float oldScale = m_font->GetScale();
    const std::uint32_t oldColor = m_font->GetColor();
    m_font->SetScale(m_textSize / GLYPH_BASE);
    m_font->SetColor(m_textColor.GetHWColor());
    // The text is data, never a format: drawn as plain text.
    m_font->RenderBox(m_textPos.x - m_boxWidth / 2.0f, m_textPos.y - m_textHeight / 2.0f, m_boxWidth, m_textHeight,
                      Font::ALIGN_CENTER | Font::ALIGN_MIDDLE, m_text.c_str());
    m_font->SetColor(oldColor);
    m_font->SetScale(oldScale);
}

} // namespace menu
