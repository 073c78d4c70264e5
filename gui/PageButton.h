#pragma once
// A page button of the item bag: pressed while the mouse lies on it, with a normal and a damaged look (the
// sprite names with "_damage" appended) chosen by the panel's age.

#include "common/ValueTypes.h"

#include <string>

class ResourceManager;
class Sprite;

namespace gui {

class PageButton {
public:
    enum Mode { MODE_FIRST = 0, MODE_SECOND = 1 };

    PageButton(int mode, const Vector2& position, const std::string& normalName, const std::string& pressedName);

    // Takes the four sprites (owned by `gui`, which outlives the button; may be null).
    void Load(ResourceManager* gui);
    // Pressed while `mouse` lies in the rectangle of the sprite's size centred on the button.
    void Update(const Vector2& mouse);
    void Render();

    void Move(const Vector2& delta) { m_position += delta; }
    void SetAge(int age) { m_age = age; }
    int GetAge() const { return m_age; }
    bool IsPressed() const { return m_pressed; }
    int GetMode() const { return m_mode; }
    const Vector2& GetPosition() const { return m_position; }

private:
    Sprite* Current() const;

    int m_mode;
    Vector2 m_position;
    std::string m_normalName, m_pressedName;
    Sprite* m_normal = nullptr;
    Sprite* m_pressedSprite = nullptr;
    Sprite* m_normalDamage = nullptr;
    Sprite* m_pressedDamage = nullptr;
    bool m_pressed = false;
    int m_age = 0;
};

} // namespace gui
