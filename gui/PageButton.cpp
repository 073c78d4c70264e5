/*
 * Keeps four sprites of the gui manager: normal and pressed, each with a damaged twin. The button
 * picks one from the pressed flag and the age. Load must precede Update and Render, which do
 * nothing useful until it has run.
 */
#include "gui/PageButton.h"

#include "media/ResourceManager.h"
#include "media/Sprite.h"

namespace gui {

namespace {

// The centred hotspot makes the sprite render centred on the button's position. The result is null
// when the manager lacks the name.
Sprite* Take(ResourceManager* gui, const std::string& name) {
    Sprite* sprite = gui->GetSprite(name.c_str());
    if (sprite) sprite->SetHotSpot(sprite->GetWidth() * 0.5f, sprite->GetHeight() * 0.5f);
    return sprite;
}

} // namespace

PageButton::PageButton(int mode, const Vector2& position, const std::string& normalName,
                       const std::string& pressedName)
    : m_mode(mode), m_position(position), m_normalName(normalName), m_pressedName(pressedName) {}

void PageButton::Load(ResourceManager* gui) {
    if (!gui) return;
    m_normal = Take(gui, m_normalName);
    m_pressedSprite = Take(gui, m_pressedName);
    m_normalDamage = Take(gui, m_normalName + "_damage");
    m_pressedDamage = Take(gui, m_pressedName + "_damage");
}

Sprite* PageButton::Current() const {
    // Age 1 picks the damaged pair and any other age the normal pair. A missing damaged sprite
    // draws nothing.
    if (m_age == 1) return m_pressed ? m_pressedDamage : m_normalDamage;
    return m_pressed ? m_pressedSprite : m_normal;
}

void PageButton::Update(const Vector2& mouse) {
    // The press area uses the normal sprite's size. Without that sprite the button is never
    // pressed.
    const Sprite* sprite = m_normal;
    m_pressed = sprite && Rect(m_position, sprite->GetWidth(), sprite->GetHeight()).TestPoint(mouse);
}

void PageButton::Render() {
    // Both buttons share one picture; the second is drawn mirrored so that the two point away from each other.
    if (Sprite* sprite = Current())
        sprite->RenderEx(m_position.x, m_position.y, 0.0f, m_mode == MODE_SECOND ? -1.0f : 1.0f, 1.0f);
}

} // namespace gui
