#pragma once
// A named particle effect travelling back and forth between two points (the script's ISpyDoor).

#include "common/ValueTypes.h"

#include <string>

namespace math {

class ShuttleEffect {
public:
    // Starts the effect at `a` at once. `period` is the seconds of one leg.
    ShuttleEffect(const std::string& name, const Vector2& a, const Vector2& b, float period);
    ~ShuttleEffect();
    ShuttleEffect(const ShuttleEffect&) = delete;
    ShuttleEffect& operator=(const ShuttleEffect&) = delete;

    void Update(float dt);
    void Render();

    const Vector2& GetPosition() const { return m_position; }
    int GetDirection() const { return m_direction; }
    int GetEmitterId() const { return m_emitterId; }

private:
    std::string m_name;
    Vector2 m_position;
    Vector2 m_a, m_b;
    float m_clock = 0.0f;
    float m_period;
    int m_direction = 0; // 0 from A to B, 1 back
    int m_emitterId = -1;
};

} // namespace math
