#pragma once
// A text of the string table word-wrapped into a box and shrunk until it fits: the texts of the diary's pages.
// It takes no clicks.

#include "gui/IGuiItem.h"

#include <string>

namespace gui {

class DiaryText : public IGuiItem {
public:
    // `pos` is the box's top-left corner, `boxSize` its width and height; `size` is in units of 32.
    DiaryText(const std::string& key, const ColorRGB& color, const Vector2& pos, const Vector2& boxSize, float size);
    ~DiaryText() override;

    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* mouse) override;
    bool OnMouseUp(const Vector2* mouse) override;
    void Move(const Vector2* delta) override;
    // Keeps the font (which must outlive this widget), looks the text up and fits it to the box.
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    void SetState(int newState) override { state = newState; }
    // Texts take no clicks: the rectangle is always empty.
    void GetRect(Rect* out) const override;

    // The font scale the text is drawn at: size / 32, or smaller when the text had to shrink to fit the box.
    float GetFittedScale() const { return m_fittedScale; }
    const std::wstring& GetText() const { return m_text; }
    const std::string& GetKey() const { return m_key; }
    const Vector2& GetBoxCorner() const { return m_boxCorner; }
    const Vector2& GetBoxSize() const { return m_boxSize; }

    // The scale drops by this much per step while the wrapped text is taller than the box.
    static constexpr float FIT_STEP = 0.01f;
    // The fitting gives up after this many steps (a size far beyond any screen).
    static constexpr int MAX_FIT_STEPS = 10000;
    // The scale before Load fits the text.
    static constexpr float UNFITTED_SCALE = 0.7f;

private:
    Font* m_font = nullptr;
    ColorRGB m_color;
    Rect m_hitRect; // never set: a diary text has no clickable area
    std::wstring m_text;
    std::string m_key;
    float m_size = 0.0f;
    float m_fittedScale = UNFITTED_SCALE;
    Vector2 m_boxCorner;
    Vector2 m_boxSize;
};

} // namespace gui
