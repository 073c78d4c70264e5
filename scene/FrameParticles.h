#pragma once
// Type 7 component: copies of the object's animation (falling leaves) spawned inside the region's polygon,
// pushed by random accelerations and turned by a sine pair, until they leave the screen area.
// The five lists, in the order the script gives them: 0 the range of a push's length (seconds, first two
// values), 1 the acceleration ranges (x min, x max, y min, y max), 2 the angle's sine pair, 3 the spawn interval
// (min, max, step seconds; empty: 0..100 x 0.1 s), 4 kept, not read.

#include "common/ValueTypes.h"

#include <memory>
#include <vector>

class Animation;

namespace math {

struct ObjectTransform;

class FrameParticles {
public:
    static constexpr int MAX_COUNT = 500;
    static constexpr int SPAWN_TRIES = 100;

    // `transform` and `animation` are the object's, not owned (a null animation makes no particles).
    FrameParticles(ObjectTransform* transform, Animation* animation, const std::vector<Vector2>& polygon);
    ~FrameParticles();

    void Update(float dt);
    void Render();
    void SetLists(const std::vector<std::vector<float>>& lists, int maxCount);

    int GetCount() const { return static_cast<int>(m_particles.size()); }

private:
    struct Leaf {
        std::unique_ptr<Animation> animation;
        Vector2 position, velocity, acceleration;
        float clock = 0.0f, timer = 0.0f, limit = 0.0f;
        float angle = 0.0f;
    };
    void NewPush(Leaf& leaf);
    void Spawn();
    float DrawInterval();

    ObjectTransform* m_transform;
    Animation* m_animation;
    std::vector<Leaf> m_particles;
    std::vector<Vector2> m_polygon;
    float m_clock = 0.0f;
    float m_spawnTimer = 0.0f;
    float m_interval = 0.0f;
    std::vector<float> m_lists[5];
    int m_maxCount = 0;
};

} // namespace math
