#pragma once
// The bar of the in-game panel that shows the mini-game tip in mini-game scenes, in place of the bag: the bag's
// bar picture with the tip text fitted into a 580 x 80 box.

#include "common/ValueTypes.h"

#include <string>

class Font;
class Sprite;

namespace gui {

class MiniGameTipBar {
public:
    static constexpr float BOX_WIDTH = 580.0f;
    static constexpr float BOX_HEIGHT = 80.0f;
    // The largest font scale of the tip; longer tips get smaller.
    static constexpr float MAX_SCALE = 0.7f;

    // `bagPosition` is the bag's position (the bar stands 22 pixels lower), `client` the bag's client rectangle;
    // the sprite and font (may be null) stay their owners'.
    MiniGameTipBar(const Vector2& bagPosition, const Rect& client, Sprite* bar, Font* font);

    // Sets the tip and fits it: the font scale goes down from MAX_SCALE in steps of 0.01 until the wrapped text
    // is no higher than the box.
    void SetText(const std::wstring& text);
    void Render();

    const std::wstring& GetText() const { return m_text; }
    float GetScale() const { return m_scale; }
    const Vector2& GetPosition() const { return m_position; }

private:
    Vector2 m_position;
    Rect m_client;
    std::wstring m_text;
    float m_scale = 1.0f;
    Sprite* m_bar = nullptr;
    Font* m_font = nullptr;
};

} // namespace gui
