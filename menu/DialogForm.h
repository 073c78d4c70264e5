#pragma once
// The small dialog form shared by the message box and the confirmation menus: widgets (a background picture and
// one or two buttons) plus one paragraph of text, looked up by string-table key, word-wrapped and centred in a
// box. The form moves its text with its widgets and draws the text after them.

#include "menu/IMenu.h"

#include <string>

namespace menu {

class DialogForm : public IMenu {
public:
    // `textPos` is the centre of the text box relative to `position` until Init places the form on the screen.
    DialogForm(const Vector2& position, const Vector2& textPos, const ColorRGB& textColor, float textSize,
               float boxWidth);

    // Stores the manager, font and string table (not owned; they outlive the menu), loads every widget and moves
    // the form by its position.
    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) override;
    // Every widget and the text position move by `delta`.
    void Move(const Vector2& delta) override;
    // Looks `key` up; a key the string table lacks leaves the text and its height as they were.
    void SetText(const std::wstring& key) override;

    const std::wstring& GetText() const { return m_text; }
    float GetTextHeight() const { return m_textHeight; }
    const Vector2& GetTextPos() const { return m_textPos; }
    float GetBoxWidth() const { return m_boxWidth; }

    // The font scale for the text: glyph size / 32.
    static constexpr float GLYPH_BASE = 32.0f;

protected:
    // The widgets in list order, then the text centred in its box.
    void RenderItems() override;
    // Shows `text` as it is (no string-table lookup) and measures its height in the box.
    void ShowText(std::wstring text);

    Font* m_font = nullptr;
    StringTable* m_strings = nullptr;
    Vector2 m_position;
    Vector2 m_textPos;
    ColorRGB m_textColor;
    float m_textHeight = 0.0f;
    float m_textSize;
    float m_boxWidth;
    std::wstring m_text;
};

} // namespace menu
