/*
 * Keeps a pool of dust motes inside a polygon. Each mote is a copy of the object's sprite, spawned
 * at a random point inside, drifting at a vertical speed with an alpha taken from a sine pair in
 * list 3. Update moves the live motes, drops any that left the polygon and tops the pool back up
 * to the wanted count. That count is set only when SetList receives list 3.
 */
#include "scene/PolygonParticles.h"

#include "common/MathUtil.h"
#include "media/Sprite.h"
#include "platform/engine/EngineRandom.h"
#include "scene/Region.h"
#include "scene/SineWobble.h"

#include <algorithm>
#include <cmath>

namespace math {

bool RandomPointInPolygon(const std::vector<Vector2>& polygon, int tries, Vector2& out) {
    if (polygon.size() < 3) return false;
    const Rect box = PolygonBounds(polygon);
    for (int i = 0; i < tries; ++i) {
        // The bounding box is sampled and points outside the polygon are rejected. Each try
        // succeeds with a chance equal to the polygon's share of the box, so a thin polygon can
        // fail every try.
        const Vector2 p(static_cast<float>(RandomInt(WholeBound(box.x1), WholeBound(box.x2))),
                        static_cast<float>(RandomInt(WholeBound(box.y1), WholeBound(box.y2))));
        if (PolygonContains(polygon, p)) {
            out = p;
            return true;
        }
    }
    return false;
}

PolygonParticles::PolygonParticles(Sprite* sprite, const std::vector<Vector2>& polygon)
    : m_sprite(sprite), m_polygon(polygon) {}

PolygonParticles::~PolygonParticles() = default;

void PolygonParticles::SetList(int index, const std::vector<float>& list) {
    if (index == 0) {
        m_list0 = list;
    } else if (index == 3) {
        m_list3 = list;
        // A list with fewer than 11 values wants no motes. A c10 of 5000 is held to MAX_COUNT, and
        // a negative one is held to 0.
        m_wanted = list.size() >= 11 ? std::clamp(WholeBound(list[10]), 0, MAX_COUNT) : 0;
        TopUp();
    }
}

bool PolygonParticles::Spawn() {
    if (!m_sprite || m_list3.size() < 11) return false;
    Vector2 position;
    if (!RandomPointInPolygon(m_polygon, SPAWN_TRIES, position)) return false;
    Mote mote;
    mote.sprite = std::make_unique<Sprite>(*m_sprite);
    mote.sprite->SetBlendMode(0);
    mote.position = position;
    mote.velocity = Vector2(0.0f, RandomFloat(m_list3[6], m_list3[7]));
    // The age starts between 0 and 1000 s, so motes begin at different phases of the sine pair.
    // The lifetime counts from that starting age.
    mote.age = static_cast<float>(RandomInt(0, 1000));
    mote.lifetime = mote.age + RandomFloat(m_list3[8], m_list3[9]);
    mote.alpha = 0.6f;
    m_particles.push_back(std::move(mote));
    return true;
}

void PolygonParticles::TopUp() {
    while (static_cast<int>(m_particles.size()) < m_wanted)
        if (!Spawn()) break; // no room inside the polygon: try again next update
}

void PolygonParticles::Update(float dt) {
    for (Mote& mote : m_particles) {
        if (mote.age >= mote.lifetime) continue; // keeps its last place and alpha
        mote.position += mote.velocity * dt;
        float value = 0.0f;
        // The alpha stays within 0.4..1.0. When no sine value is given, the mote keeps its last
        // alpha.
        if (SinePairValue(m_list3, mote.age, value)) mote.alpha = std::clamp(0.6f + value, 0.4f, 1.0f);
        mote.age += dt;
    }
    // A mote that drifted out of the polygon is removed here and replaced by TopUp in the same
    // update.
    std::erase_if(m_particles, [this](const Mote& mote) { return !PolygonContains(m_polygon, mote.position); });
    TopUp();
}

void PolygonParticles::Render() {
    for (Mote& mote : m_particles) {
        mote.sprite->SetColor(ColorRGB(1.0f, 1.0f, 1.0f, mote.alpha).GetHWColor());
        mote.sprite->RenderAt(mote.position);
    }
}

} // namespace math
