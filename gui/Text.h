#pragma once
// A line or block of text from the string table at a point, left-aligned, centred or right-aligned, centred
// vertically on the point: titles, labels and the player-name edit field (which shows a caret after the text).
// It takes no clicks.

#include "gui/IGuiItem.h"
#include "platform/engine/Engine.h"

#include <string>

namespace gui {

class Text : public IGuiItem {
public:
    // `key` names the text in the string table given to Load; `size` is in units of 32; `align` is the
    // description's number (0 left, 1 centred, 2 right, anything else centred).
    Text(const std::string& key, const ColorRGB& color, const Vector2& pos, float size, int align);
    ~Text() override;

    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* mouse) override;
    bool OnMouseUp(const Vector2* mouse) override;
    void Move(const Vector2* delta) override;
    // Keeps the font (which must outlive this widget), looks the text up and measures it.
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    // Any state other than 0 adds a frame around the text's rectangle.
    void SetState(int newState) override { state = newState; }
    // Texts take no clicks: the rectangle is always empty.
    void GetRect(Rect* out) const override;

    // Replaces the text; its rectangle and draw position stay as Load measured them.
    void SetText(const std::wstring& text) { m_text = text; }
    const std::wstring& GetText() const { return m_text; }
    // The widest line's width in pixels at the widget's size; 0 before Load.
    float GetWidth() const;
    void SetCaret(bool caret) { m_caret = caret; }
    bool GetCaret() const { return m_caret; }

    const std::string& GetKey() const { return m_key; }
    const ColorRGB& GetColor() const { return m_color; }
    float GetSize() const { return m_size; }
    // The font's alignment code.
    int GetAlign() const { return m_align; }
    // Where the first line's top sits at the alignment point.
    const Vector2& GetDrawPosition() const { return m_drawPos; }
    // The rectangle of the text measured by Load (clean before it).
    const Rect& GetHitRect() const { return m_hitRect; }

private:
    Font* m_font = nullptr;
    ColorRGB m_color;
    Rect m_hitRect;
    std::wstring m_text;
    std::string m_key;
    float m_size = 0.0f;
    int m_align = 0;
    Vector2 m_drawPos;
    bool m_caret = false;
    float m_raised = 0.0f; // how far Load moved the draw position up (so a second Load does not add to it)
    EngineRef m_engine;
};

} // namespace gui
