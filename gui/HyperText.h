#pragma once
// A text that lights up in its hover colour under the pointer, shrinks a little while pressed and reports a
// click like a button (silently); it carries the number of the page it leads to (the strategy guide's links).

#include "gui/IGuiItem.h"
#include "platform/engine/Engine.h"

#include <string>

namespace gui {

class HyperText : public IGuiItem {
public:
    // The hover colour comes before the normal one. `size` is in units of 32, `align` the description's number
    // (0 left, 1 centred, 2 right, anything else centred), `page` the page it leads to, counted from 1.
    HyperText(const std::string& key, const ColorRGB& hoverColor, const ColorRGB& color, const Vector2& pos,
              float size, int align, int page);
    ~HyperText() override;

    void Render() override;
    // Hover test; a held press survives only while the pointer stays over the text.
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* mouse) override;
    bool OnMouseUp(const Vector2* mouse) override;
    void Move(const Vector2* delta) override;
    // Keeps the font (which must outlive this widget), looks the text up and measures its clickable rectangle.
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    // Any state other than 0 adds a frame around the clickable rectangle.
    void SetState(int newState) override { state = newState; }
    // Always empty: owners ask for clicks through OnMouseUp.
    void GetRect(Rect* out) const override;

    // The page the link leads to, counted from 1.
    int GetJumpPage() const { return m_page; }
    const std::wstring& GetText() const { return m_text; }
    const std::string& GetKey() const { return m_key; }
    // The font's alignment code.
    int GetAlign() const { return m_align; }
    const Vector2& GetDrawPosition() const { return m_drawPos; }
    // The clickable rectangle measured by Load (clean before it).
    const Rect& GetHitRect() const { return m_hitRect; }

private:
    Font* m_font = nullptr;
    ColorRGB m_color;
    ColorRGB m_hoverColor;
    Rect m_hitRect;
    std::wstring m_text;
    std::string m_key;
    float m_size = 0.0f;
    int m_align = 0;
    int m_page = 0;
    Vector2 m_drawPos;
    float m_raised = 0.0f; // how far Load moved the draw position up (so a second Load does not add to it)
    EngineRef m_engine;
};

} // namespace gui
