/*
 * Draws a check box and toggles it on release. Update stores whether the pointer is over the hit
 * rectangle, and OnMouseUp flips the pressed flag from that stored result, so a toggle needs an
 * Update first.
 */
#include "gui/CheckBox.h"

#include "media/Sprite.h"

namespace gui {

CheckBox::CheckBox(const std::string& emptyName, const std::string& pressedName, const Vector2& pos)
    : m_boxName(emptyName), m_tickName(pressedName) {
    x = pos.x;
    y = pos.y;
}

CheckBox::~CheckBox() = default;

void CheckBox::Load(ResourceManager* resources, Font* /*font*/, StringTable* /*strings*/) {
    m_ownSprites.Clear();
    m_boxSprite = m_ownSprites.Fetch(resources, m_boxName);
    m_tickSprite = m_ownSprites.Fetch(resources, m_tickName);
    ownsSprites = m_ownSprites.OwnsAny();
    const float w = m_boxSprite ? m_boxSprite->GetWidth() : 0.0f;
    const float h = m_boxSprite ? m_boxSprite->GetHeight() : 0.0f;
    // The hit rectangle takes the box picture's size, centred on (x, y). Without a box picture it
    // is 0 by 0.
    m_hitRect.SetCentreSize(Vector2(x, y), w, h);
}

bool CheckBox::Update(const Vector2* mouse, float /*dt*/) {
    hover = mouse && m_hitRect.TestPoint(*mouse);
    return false;
}

bool CheckBox::OnMouseUp(const Vector2* /*mouse*/) {
    if (!hover) return false;
    pressed = !pressed;
    return true;
}

void CheckBox::Render() {
    if (m_boxSprite) m_boxSprite->Render(x, y);
    if (pressed && m_tickSprite) m_tickSprite->Render(x, y);
}

void CheckBox::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
    ShiftRect(m_hitRect, *delta);
}

void CheckBox::GetRect(Rect* out) const {
    if (out) *out = m_hitRect;
}

} // namespace gui
