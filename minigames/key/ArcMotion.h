#pragma once
// A point moved from a start to an end over a fixed time along a path bowed sideways by sin(pi u).

#include "common/ValueTypes.h"

namespace minigames {

class ArcMotion {
public:
    // `angle` (radians) turns the bow direction from (from - to); `tag` is kept for the owner only.
    ArcMotion(const Vector2& from, const Vector2& to, float duration, float amplitude, float angle, int tag);

    // Writes the current point into `position`; returns true once the motion has ended (then the point is
    // exactly `to` and stays there).
    bool Update(float dt, Vector2& position);
    int GetTag() const { return m_tag; }
    // Where the motion ends.
    const Vector2& GetTo() const { return m_to; }

private:
    Vector2 m_from;
    Vector2 m_to;
    float m_elapsed = 0.0f;
    float m_duration;
    float m_amplitude;
    float m_angle;
    int m_tag;
};

} // namespace minigames
