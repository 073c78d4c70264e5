#pragma once
// One hand of the clock mini-game: a picture turning about the clock's centre.

#include "common/ValueTypes.h"

#include <string>

class ResourceManager;
class Sprite;

namespace minigames {

class ClockArrow {
public:
    // Takes the resource sprite `name` (shared, its hot spot moved to its centre); a hand without a manager,
    // with an empty name or with a name the resources lack has no picture: it is neither drawn nor grabbed.
    ClockArrow(ResourceManager* resources, const std::string& name, const Vector2& centre);

    // True when the point falls on a pixel of the turned hand whose alpha is above 0x19.
    bool HitTest(const Vector2& point) const;
    // Draws the hand about its centre, turned by its angle.
    void Render();

    const std::string& GetName() const { return m_name; }
    const Sprite* GetSprite() const { return m_sprite; }
    float GetAngle() const { return m_angle; }
    // Degrees; a positive angle turns clockwise on the screen.
    void SetAngle(float degrees) { m_angle = degrees; }
    const Vector2& GetCentre() const { return m_centre; }

private:
    std::string m_name;
    Sprite* m_sprite = nullptr; // the resource manager's
    float m_angle = 0.0f;
    Vector2 m_centre;
};

} // namespace minigames
