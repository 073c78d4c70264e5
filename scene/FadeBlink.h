#pragma once
// Type 9 component: the object flashes to full alpha after a random wait and fades out over a random time.

#include <vector>

class Sprite;

namespace math {

struct ObjectTransform;

class FadeBlink {
public:
    // `sprite` and `transform` are the object's, not owned. Sets the sprite's blend mode to additive.
    FadeBlink(Sprite* sprite, ObjectTransform* transform);

    void Update(float dt);
    void Render();
    // (min wait, max wait, min fade, max fade): the alpha drops to 0 and new times are drawn. A list shorter
    // than four values stops the blinking.
    void SetTimes(const std::vector<float>& times);

private:
    void DrawTimes();

    Sprite* m_sprite;
    ObjectTransform* m_transform;
    std::vector<float> m_times;
    float m_clock = 0.0f;
    float m_fadeTime = 0.0f;
    float m_waitTime = 0.0f;
    bool m_started = true;
};

} // namespace math
