#pragma once
// The physics frame of the mini-games that run on rigid bodies. One world unit is one screen pixel; the world
// origin is the screen centre (512, 384) and y points up, so a sprite that shows a body is drawn with the
// rotation minus the body's angle. A world advances one fixed step of 1/60 s per update whatever the frame
// time. PhysicsWorld owns the world and its debug drawer, steps it, finds the body under the cursor, and is
// the one place where bodies and fixtures are made, moved and destroyed: it checks the data before it reaches
// the physics library (whose asserts stay on) and never changes bodies while the world is stepping.
//
// How a kind uses it: hold a std::unique_ptr<PhysicsWorld> made in the constructor with the kind's gravity;
// make bodies with CreateBody and Add*, and remember the piece in the body with SetBodyObject; call Step() first
// thing in Update (and EditUpdate); find the piece under a press with PickFixture and GetBodyObject; draw the
// shapes in EditRender with DrawDebug(). Queries, ray casts, impulses, activation and waking go straight to
// World() and the bodies. Bodies and fixtures belong to the world and go with it.

#include "common/ValueTypes.h"
#include "minigames/Box2DDebugDraw.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace minigames {

constexpr float WORLD_ORIGIN_X = 512.0f; // the screen point of the world origin
constexpr float WORLD_ORIGIN_Y = 384.0f;
constexpr float PHYSICS_TIME_STEP = 1.0f / 60.0f;
constexpr int PHYSICS_VELOCITY_ITERATIONS = 8;
constexpr int PHYSICS_POSITION_ITERATIONS = 3;
constexpr int MAX_PHYSICS_SUBSTEPS = 16;
// Half the side of the box around the cursor that a pick asks the world about.
constexpr float PICK_HALF_SIZE = 0.001f;
// The debug drawer's flags while the layout editor draws the shapes: shapes and joints.
constexpr std::uint32_t DEBUG_DRAW_FLAGS = b2Draw::e_shapeBit | b2Draw::e_jointBit;

// Screen pixels (origin top left, y down) to world units and back.
b2Vec2 ScreenToWorld(const Vector2& screen);
Vector2 WorldToScreen(const b2Vec2& world);

// The material and collision filter of one fixture. Negative friction and density are taken as 0, densities
// above a million as a million.
struct FixtureSettings {
    float friction = 0.2f;
    float restitution = 0.0f;
    float density = 0.0f;
    bool sensor = false;
    std::uint16_t categoryBits = 1;
    std::uint16_t maskBits = 0xFFFF;
    std::int16_t groupIndex = 0;
};

// The object a body shows, kept in the body's user data. A kind stores one type per world and reads it back
// with that same type.
template <typename T>
void SetBodyObject(b2Body* body, T* object) {
    if (body) body->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(object);
}
template <typename T>
T* GetBodyObject(b2Body* body) {
    return body ? reinterpret_cast<T*>(body->GetUserData().pointer) : nullptr;
}

class PhysicsWorld {
public:
    // A world with the given gravity (pixels per second squared, y up), sleeping allowed, and its debug drawer
    // attached (flags 0, so nothing is drawn until DrawDebug).
    explicit PhysicsWorld(const b2Vec2& gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The library's world, for queries and ray casts. Bodies are made and destroyed through this class.
    b2World& World() { return *m_world; }
    const b2World& World() const { return *m_world; }
    Box2DDebugDraw& DebugDraw() { return *m_debugDraw; }

    // One step of PHYSICS_TIME_STEP with 8 velocity and 3 position iterations; bodies whose destruction was
    // asked for during the step (from a callback) are destroyed right after it. With `substeps` above 1 the same
    // time is run as that many equal steps (at most MAX_PHYSICS_SUBSTEPS), which lets a body move that many times
    // the library's per-step limit of 2 units in one update.
    void Step(int substeps = 1);
    // The fixture under a screen point: the first fixture the world reports whose shape contains the point and
    // whose body is not kinematic. Null when there is none.
    b2Fixture* PickFixture(const Vector2& screenPoint) const;
    // Draws the world's shapes through the debug drawer with `flags`, then sets the flags back to 0.
    void DrawDebug(std::uint32_t flags = DEBUG_DRAW_FLAGS);

    // A body at a world point and angle (radians). Null while the world is stepping or when the values are
    // not finite. Points here and below are kept within a million units of the origin. The body belongs to the world; it stays valid until DestroyBody or the world's end.
    b2Body* CreateBody(b2BodyType type, const b2Vec2& position, float angle, bool fixedRotation = false);
    // Fixtures on a body, null for a null body, a stepping world or values that are not finite. Sizes are taken
    // by magnitude, at most 100000 units of half size; a shape too small to have an area adds no mass (the
    // library cannot compute one and would stop the program).
    b2Fixture* AddBox(b2Body* body, const b2Vec2& halfExtents, const FixtureSettings& settings,
                      const b2Vec2& centre = b2Vec2(0.0f, 0.0f), float angle = 0.0f);
    b2Fixture* AddCircle(b2Body* body, float radius, const FixtureSettings& settings,
                         const b2Vec2& centre = b2Vec2(0.0f, 0.0f));
    // A two-sided edge from a to b (relative to the body); null when both ends are the same point.
    b2Fixture* AddEdge(b2Body* body, const b2Vec2& a, const b2Vec2& b, const FixtureSettings& settings);
    // Destroys a body with its fixtures, at once, or right after the running step when called from a callback.
    void DestroyBody(b2Body* body);
    // Removes one fixture from its body (the body's mass follows); ignored for null or while the world is
    // stepping.
    void DestroyFixture(b2Fixture* fixture);
    // Moves a body to a world point and angle (radians); ignored for values that are not finite or while the
    // world is stepping.
    void PlaceBody(b2Body* body, const b2Vec2& position, float angle);

private:
    b2Fixture* AddFixture(b2Body* body, const b2Shape& shape, const FixtureSettings& settings, float density);

    std::unique_ptr<Box2DDebugDraw> m_debugDraw;
    std::unique_ptr<b2World> m_world;
    std::vector<b2Body*> m_pendingDestroy;
};

} // namespace minigames
