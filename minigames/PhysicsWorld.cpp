/*
 * Stands between the mini-games and the physics library. Points are clamped to a million units,
 * sizes to a hundred thousand and densities to a million, and input that is not finite gives null
 * or is ignored. Creation, placement and fixture removal refuse to act while a step locks the
 * world. Body destruction is queued then, and Step carries it out after its sub-steps.
 */
#include "minigames/PhysicsWorld.h"

#include "minigames/QueryCallback.h"

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {
// Below this area a polygon's mass cannot be computed by the library (it asserts).
constexpr float MIN_MASS_AREA = 1.0e-3f;
// Limits that keep masses and inertias finite (beyond them the library's mass computation overflows and fails
// its asserts): points within a million pixels of the origin, shapes up to a hundred thousand pixels across
// their half size, densities up to a million.
constexpr float MAX_COORDINATE = 1.0e6f;
constexpr float MAX_HALF_SIZE = 1.0e5f;
constexpr float MAX_DENSITY = 1.0e6f;

// Clamps into [-limit, limit]; HalfSize takes the magnitude first, so a half extent of -3 becomes
// 3 and 2e5 becomes 1e5.
float Limit(float v, float limit) { return std::clamp(v, -limit, limit); }
b2Vec2 LimitPoint(const b2Vec2& p) { return b2Vec2(Limit(p.x, MAX_COORDINATE), Limit(p.y, MAX_COORDINATE)); }
float HalfSize(float v) { return std::min(std::fabs(v), MAX_HALF_SIZE); }

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }
} // namespace

// Screen (612, 284) lies 100 right of and 100 above the centre (512, 384), so it maps to world
// (100, 100); WorldToScreen undoes this exactly.
b2Vec2 ScreenToWorld(const Vector2& screen) {
    return b2Vec2(screen.x - WORLD_ORIGIN_X, WORLD_ORIGIN_Y - screen.y);
}

Vector2 WorldToScreen(const b2Vec2& world) { return Vector2(WORLD_ORIGIN_X + world.x, WORLD_ORIGIN_Y - world.y); }

// A gravity that is not finite becomes zero before it reaches the library; the drawer is attached
// with flags 0, so a plain World().DebugDraw() draws nothing.
PhysicsWorld::PhysicsWorld(const b2Vec2& gravity)
    : m_debugDraw(std::make_unique<Box2DDebugDraw>()),
      m_world(std::make_unique<b2World>(Finite(gravity) ? gravity : b2Vec2(0.0f, 0.0f))) {
    m_world->SetAllowSleeping(true);
    m_debugDraw->SetFlags(0);
    m_world->SetDebugDraw(m_debugDraw.get());
}

PhysicsWorld::~PhysicsWorld() {
    // The world frees every body and fixture; the drawer goes after it.
    m_world.reset();
}

void PhysicsWorld::Step(int substeps) {
    // A call with 0 runs one step and a call with 100 runs 16. With 4, each step lasts 1/240 s, so
    // an update always covers 1/60 s.
    substeps = std::clamp(substeps, 1, MAX_PHYSICS_SUBSTEPS);
    const float timeStep = PHYSICS_TIME_STEP / static_cast<float>(substeps);
    for (int step = 0; step < substeps; ++step)
        m_world->Step(timeStep, PHYSICS_VELOCITY_ITERATIONS, PHYSICS_POSITION_ITERATIONS);
    std::vector<b2Body*> pending;
    // The queue is taken out before any body is destroyed, so it starts empty for the next step.
    // The world is unlocked here, so the bodies go at once.
    pending.swap(m_pendingDestroy);
    for (b2Body* body : pending) m_world->DestroyBody(body);
}

b2Fixture* PhysicsWorld::PickFixture(const Vector2& screenPoint) const {
    const b2Vec2 p = ScreenToWorld(screenPoint);
    if (!Finite(p)) return nullptr;
    QueryCallback callback(p);
    b2AABB box;
    // A box 0.002 units wide around the point gathers candidates; the callback keeps only a
    // fixture whose shape contains the point.
    box.lowerBound = b2Vec2(p.x - PICK_HALF_SIZE, p.y - PICK_HALF_SIZE);
    box.upperBound = b2Vec2(p.x + PICK_HALF_SIZE, p.y + PICK_HALF_SIZE);
    m_world->QueryAABB(&callback, box);
    return callback.fixture;
}

void PhysicsWorld::DrawDebug(std::uint32_t flags) {
    m_debugDraw->SetFlags(flags);
    m_world->DebugDraw();
    m_debugDraw->SetFlags(0);
}

b2Body* PhysicsWorld::CreateBody(b2BodyType type, const b2Vec2& position, float angle, bool fixedRotation) {
    if (m_world->IsLocked() || !Finite(position) || !Finite(angle)) return nullptr;
    b2BodyDef def;
    def.type = type;
    // Only the position is clamped: (2e6, 5) becomes (1e6, 5). The angle is passed on as given
    // once it is finite.
    def.position = LimitPoint(position);
    def.angle = angle;
    def.fixedRotation = fixedRotation;
    return m_world->CreateBody(&def);
}

b2Fixture* PhysicsWorld::AddFixture(b2Body* body, const b2Shape& shape, const FixtureSettings& settings,
                                    float density) {
    if (!body || m_world->IsLocked()) return nullptr;
    if (!Finite(settings.friction) || !Finite(settings.restitution) || !Finite(density)) return nullptr;
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = NonNegative(settings.friction);
    // Restitution is passed on unchanged. Friction below 0 becomes 0, and a density of 5e6 becomes
    // 1e6. The density comes from the argument, not from settings, so callers can force 0.
    def.restitution = settings.restitution;
    def.density = std::min(NonNegative(density), MAX_DENSITY);
    def.isSensor = settings.sensor;
    def.filter.categoryBits = settings.categoryBits;
    def.filter.maskBits = settings.maskBits;
    def.filter.groupIndex = settings.groupIndex;
    return body->CreateFixture(&def);
}

b2Fixture* PhysicsWorld::AddBox(b2Body* body, const b2Vec2& halfExtents, const FixtureSettings& settings,
                                const b2Vec2& centre, float angle) {
    if (!Finite(halfExtents) || !Finite(centre) || !Finite(angle)) return nullptr;
    const float hx = HalfSize(halfExtents.x), hy = HalfSize(halfExtents.y);
    b2PolygonShape box;
    box.SetAsBox(hx, hy, LimitPoint(centre), angle);
    // Half extents of 0.01 x 0.01 give an area of 0.0004, under MIN_MASS_AREA, so the box is added
    // with density 0.
    const bool massless = 4.0f * hx * hy < MIN_MASS_AREA;
    return AddFixture(body, box, settings, massless ? 0.0f : settings.density);
}

b2Fixture* PhysicsWorld::AddCircle(b2Body* body, float radius, const FixtureSettings& settings,
                                   const b2Vec2& centre) {
    if (!Finite(radius) || !Finite(centre)) return nullptr;
    b2CircleShape circle;
    circle.m_radius = HalfSize(radius);
    circle.m_p = LimitPoint(centre);
    // A radius of 0.01 gives about 0.00031 and is massless; a radius of 0.02 gives about 0.00126
    // and keeps the settings' density.
    const bool massless = b2_pi * circle.m_radius * circle.m_radius < MIN_MASS_AREA;
    return AddFixture(body, circle, settings, massless ? 0.0f : settings.density);
}

b2Fixture* PhysicsWorld::AddEdge(b2Body* body, const b2Vec2& a, const b2Vec2& b, const FixtureSettings& settings) {
    // The ends are compared after clamping: (2e6, 0) and (3e6, 0) both become (1e6, 0), which is a
    // zero-length edge, so the result is null.
    if (!Finite(a) || !Finite(b) || LimitPoint(a) == LimitPoint(b)) return nullptr;
    b2EdgeShape edge;
    edge.SetTwoSided(LimitPoint(a), LimitPoint(b));
    // An edge has no area: it never adds mass.
    return AddFixture(body, edge, settings, 0.0f);
}

void PhysicsWorld::DestroyBody(b2Body* body) {
    if (!body) return;
    if (m_world->IsLocked()) {
        // A body is queued at most once, so Step never destroys the same body twice.
        if (std::find(m_pendingDestroy.begin(), m_pendingDestroy.end(), body) == m_pendingDestroy.end())
            m_pendingDestroy.push_back(body);
        return;
    }
    m_world->DestroyBody(body);
}

void PhysicsWorld::DestroyFixture(b2Fixture* fixture) {
    // Unlike DestroyBody, a request made during a step is dropped, not queued.
    if (!fixture || m_world->IsLocked()) return;
    fixture->GetBody()->DestroyFixture(fixture);
}

void PhysicsWorld::PlaceBody(b2Body* body, const b2Vec2& position, float angle) {
    if (!body || m_world->IsLocked() || !Finite(position) || !Finite(angle)) return;
    body->SetTransform(LimitPoint(position), angle);
}

} // namespace minigames
