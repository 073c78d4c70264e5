#pragma once
// Type 5 component: the object's alpha, scale and angle swing by sums of two sines (a glint).

#include <vector>

class Sprite;

namespace math {

struct ObjectTransform;

class SineWobble {
public:
    // `sprite` is the object's, not owned; the base values are the transform's at creation. Sets the sprite's
    // blend mode to additive.
    SineWobble(Sprite* sprite, const ObjectTransform& transform);

    void Update(float dt, ObjectTransform& transform);
    void Render(const ObjectTransform& transform);
    // 0 alpha, 1 scale, 2 angle; a list shorter than six values leaves that quantity alone.
    void SetList(int index, const std::vector<float>& list);

    float GetClock() const { return m_clock; }

private:
    Sprite* m_sprite;
    float m_baseScale;
    float m_baseAlpha;
    float m_baseAngle;
    float m_clock;
    std::vector<float> m_alpha, m_scale, m_angle;
};

// c0 sin(c2 t + c4) + c1 sin(c3 t + c5) of a six-value list; false for a shorter list.
bool SinePairValue(const std::vector<float>& list, float t, float& value);

} // namespace math
