#pragma once
// A named particle burst started at random intervals at one point (the script's GameLight).

#include "common/ValueTypes.h"

#include <string>

namespace math {

class RandomEffect {
public:
    // `delay` is (min, max) seconds between bursts, whole seconds drawn.
    RandomEffect(const std::string& name, const Vector2& position, const Vector2& delay);
    ~RandomEffect();
    RandomEffect(const RandomEffect&) = delete;
    RandomEffect& operator=(const RandomEffect&) = delete;

    void Update(float dt);
    void Render();

    int GetEmitterId() const { return m_emitterId; }
    float GetClock() const { return m_clock; }
    float GetNextTime() const { return m_nextTime; }

private:
    void DrawTimes();

    std::string m_name;
    Vector2 m_position;
    Vector2 m_delay;
    float m_clock = 0.0f;
    float m_nextTime = 0.0f;
    int m_emitterId = -1;
};

} // namespace math
