#pragma once
// Type 6 component: dust motes (copies of the object's sprite) drifting inside the region's polygon.
// Parameter list (list 3): c0..c5 a sine pair for the alpha, c6..c7 the vertical speed range, c8..c9 the
// lifetime range, c10 the wanted count.

#include "common/ValueTypes.h"

#include <memory>
#include <vector>

class Sprite;

namespace math {

class PolygonParticles {
public:
    // No mote is made once this many exist, whatever the data asks for.
    static constexpr int MAX_COUNT = 2000;
    // Random points tried for one mote before giving up (a polygon with no inside has none to offer).
    static constexpr int SPAWN_TRIES = 100;

    // `sprite` is the object's, not owned (may be null: then no motes); the polygon is copied.
    PolygonParticles(Sprite* sprite, const std::vector<Vector2>& polygon);
    ~PolygonParticles();

    void Update(float dt);
    void Render();
    // List 0 is kept; list 3 sets the parameters and the wanted count, and spawns up to it at once.
    void SetList(int index, const std::vector<float>& list);

    int GetCount() const { return static_cast<int>(m_particles.size()); }

private:
    struct Mote {
        std::unique_ptr<Sprite> sprite;
        Vector2 position;
        Vector2 velocity;
        float age = 0.0f;
        float lifetime = 0.0f;
        float alpha = 0.6f;
    };
    bool Spawn();
    void TopUp();

    std::vector<Mote> m_particles;
    Sprite* m_sprite;
    std::vector<Vector2> m_polygon;
    int m_wanted = 0;
    std::vector<float> m_list0;
    std::vector<float> m_list3;
};

// A random whole-numbered point of the polygon's bounding box that lies inside it, tried up to `tries` times.
bool RandomPointInPolygon(const std::vector<Vector2>& polygon, int tries, Vector2& out);

} // namespace math
