/*
 * Covers PhysicsWorld, the wrapper through which mini-games use Box2D. The tests check the
 * screen-to-world mapping, point picking through QueryCallback, the fixed time step, and the
 * checks that keep NaN, infinite, huge or degenerate values out of the library. They also check
 * that body destruction asked for inside a step is deferred, that fixtures are removed correctly,
 * and that the debug drawer turns shapes into engine lines. Each test builds its own world with
 * gravity (0, -10) and inspects the recording engine's log and drawn lines.
 */
#include "minigames/PhysicsWorld.h"

#include "minigames/QueryCallback.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using minigames::FixtureSettings;
using minigames::PhysicsWorld;

namespace {

using PhysicsWorldTest = RecordingEngineTest;

// Friction 0.3 and density 10 are the first and third fields, as the negative-value and mass
// checks below show. The density gives dynamic boxes a non-zero mass.
const FixtureSettings SOLID{0.3f, 0.2f, 10.0f};

// A body of the given type with one box, at a screen point.
b2Body* BoxAt(PhysicsWorld& world, b2BodyType type, const Vector2& screen, const b2Vec2& half, float angle = 0.0f) {
    // Only the position goes through ScreenToWorld; half-extents are passed unchanged, since the
    // mapping keeps one world unit per pixel.
    b2Body* body = world.CreateBody(type, minigames::ScreenToWorld(screen), angle);
    world.AddBox(body, half, SOLID);
    return body;
}

} // namespace

TEST(PhysicsCoordinatesTest, ScreenCentreIsTheOriginAndYPointsUp) {
    const struct {
        Vector2 screen;
        b2Vec2 world;
    } cases[] = {
        {{512, 384}, {0, 0}}, {{0, 0}, {-512, 384}}, {{1024, 768}, {512, -384}}, {{600, 300}, {88, 84}},
    };
    // The mapping subtracts the screen centre (512, 384) and flips y, so (600, 300) gives (600 -
    // 512, 384 - 300) = (88, 84). Exact equality holds because every value is an integer a float
    // holds exactly. The reverse conversion must give the screen point back.
    for (const auto& c : cases) {
        const b2Vec2 w = minigames::ScreenToWorld(c.screen);
        EXPECT_EQ(w.x, c.world.x);
        EXPECT_EQ(w.y, c.world.y);
        EXPECT_EQ(minigames::WorldToScreen(c.world), c.screen);
    }
}

TEST_F(PhysicsWorldTest, PickFindsTheShapeUnderTheCursorButNeverAKinematicBody) {
    PhysicsWorld world(b2Vec2(0.0f, -10.0f));
    b2Body* moving = BoxAt(world, b2_kinematicBody, {300, 300}, {50, 50});
    // Picking skips kinematic bodies, so the dynamic box beneath is found even though both contain
    // the point.
    EXPECT_EQ(world.PickFixture({300, 300}), nullptr) << "a kinematic body alone is not picked";

    b2Body* dynamic = BoxAt(world, b2_dynamicBody, {310, 300}, {20, 20});
    b2Fixture* hit = world.PickFixture({310, 300});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetBody(), dynamic) << "the dynamic body under the kinematic one is found";
    EXPECT_NE(hit->GetBody(), moving);

    // A box turned by 45 degrees: its bounding box covers the corner point, its shape does not.
    b2Body* diamond = BoxAt(world, b2_staticBody, {700, 500}, {40, 40}, b2_pi / 4.0f);
    // The turned box's corners lie 40·√2 ≈ 56.6 from its centre along the axes, so its bounding
    // box covers an offset of 50 on each axis. Turned into the box's frame, that point lies about
    // 70.7 along one axis, beyond the half-size of 40, so nothing is picked.
    EXPECT_EQ(world.PickFixture({700 + 50, 500 - 50}), nullptr);
    ASSERT_NE(world.PickFixture({700 + 20, 500}), nullptr);
    EXPECT_EQ(world.PickFixture({700 + 20, 500})->GetBody(), diamond);
    EXPECT_EQ(world.PickFixture({10, 10}), nullptr);
}

TEST_F(PhysicsWorldTest, OverlappingShapesGiveExactlyOneFixtureAndTheQueryStops) {
    PhysicsWorld world(b2Vec2(0.0f, -10.0f));
    b2Body* a = BoxAt(world, b2_staticBody, {400, 400}, {30, 30});
    b2Body* b = BoxAt(world, b2_dynamicBody, {405, 400}, {30, 30});
    b2Fixture* hit = world.PickFixture({402, 400});
    ASSERT_NE(hit, nullptr);
    // Either of two overlapping shapes may be reported first, so only membership in the pair is
    // checked.
    EXPECT_TRUE(hit->GetBody() == a || hit->GetBody() == b);

    // The callback itself: the first containing fixture ends the query, later reports are not asked for.
    minigames::QueryCallback callback(minigames::ScreenToWorld({402, 400}));
    // Returning false ends the Box2D query at this fixture, which is why only one fixture is
    // reported. Returning true for a point outside lets the query go on, with fixture still null.
    EXPECT_FALSE(callback.ReportFixture(a->GetFixtureList()));
    EXPECT_EQ(callback.fixture, a->GetFixtureList());
    minigames::QueryCallback outside(minigames::ScreenToWorld({100, 100}));
    EXPECT_TRUE(outside.ReportFixture(a->GetFixtureList()));
    EXPECT_EQ(outside.fixture, nullptr);
}

TEST_F(PhysicsWorldTest, EachStepIsOneSixtiethOfASecondWhateverTheFrameTime) {
    PhysicsWorld world(b2Vec2(0.0f, -10.0f));
    b2Body* ball = world.CreateBody(b2_dynamicBody, b2Vec2(0, 0), 0.0f);
    world.AddCircle(ball, 10.0f, SOLID);
    // Each Step advances 1/60 s, so with gravity -10 the velocity after n steps is -10·n/60 =
    // -n/6; after 6 steps it is -1.
    for (int frame = 1; frame <= 6; ++frame) {
        world.Step();
        EXPECT_NEAR(ball->GetLinearVelocity().y, -frame / 6.0f, 1e-5f) << frame;
        EXPECT_EQ(ball->GetLinearVelocity().x, 0.0f);
    }
}

TEST_F(PhysicsWorldTest, BadDataNeverReachesTheLibrary) {
    PhysicsWorld world(b2Vec2(0.0f, -10.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN position or an infinite angle makes CreateBody return null instead of passing the
    // value to Box2D.
    EXPECT_EQ(world.CreateBody(b2_dynamicBody, b2Vec2(nan, 0), 0.0f), nullptr);
    EXPECT_EQ(world.CreateBody(b2_dynamicBody, b2Vec2(0, 0), std::numeric_limits<float>::infinity()), nullptr);

    // Shapes without area on a dynamic body get no density (the library would fail its mass computation);
    // a negative size is taken by magnitude.
    const struct {
        b2Vec2 half;
        float mass;
    } boxes[] = {{{0, 0}, 0.0f}, {{0, 5}, 0.0f}, {{-3, 4}, 6 * 8 * 10.0f}};
    for (const auto& c : boxes) {
        b2Body* body = world.CreateBody(b2_dynamicBody, b2Vec2(0, 0), 0.0f);
        ASSERT_NE(world.AddBox(body, c.half, SOLID), nullptr);
        EXPECT_NEAR(body->GetMass(), c.mass, 1e-3f);
        world.Step();
        world.DestroyBody(body);
    }
    b2Body* dot = world.CreateBody(b2_dynamicBody, b2Vec2(0, 0), 0.0f);
    // A zero radius is accepted. A NaN radius, an edge whose two ends coincide and a null body are
    // each refused with null.
    ASSERT_NE(world.AddCircle(dot, 0.0f, SOLID), nullptr);
    EXPECT_EQ(world.AddCircle(dot, nan, SOLID), nullptr);
    EXPECT_EQ(world.AddEdge(dot, b2Vec2(1, 1), b2Vec2(1, 1), SOLID), nullptr);
    EXPECT_EQ(world.AddBox(nullptr, b2Vec2(1, 1), SOLID), nullptr);
    FixtureSettings negative{-1.0f, 0.0f, -5.0f};
    // Negative friction and density are clamped to 0 rather than refused, so a fixture is still
    // made.
    b2Fixture* box = world.AddBox(dot, b2Vec2(4, 4), negative);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetFriction(), 0.0f);
    EXPECT_EQ(box->GetDensity(), 0.0f);

    // Huge values are limited so that masses stay finite (the library asserts on an overflowed inertia).
    b2Body* huge = world.CreateBody(b2_dynamicBody, b2Vec2(1e38f, -1e38f), 1e38f);
    ASSERT_NE(huge, nullptr);
    // Positions are clamped to ±1e6, so (1e38, -1e38) becomes (1e6, -1e6). The huge box size,
    // density, radius and offset below are limited too, so mass and inertia stay finite.
    EXPECT_EQ(huge->GetPosition(), b2Vec2(1e6f, -1e6f));
    ASSERT_NE(world.AddBox(huge, b2Vec2(1e38f, 3e38f), FixtureSettings{0.5f, 0.0f, 1e38f}), nullptr);
    ASSERT_NE(world.AddCircle(huge, -1e38f, SOLID, b2Vec2(1e38f, 0)), nullptr);
    EXPECT_TRUE(std::isfinite(huge->GetMass()));
    EXPECT_TRUE(std::isfinite(huge->GetInertia()));
    world.Step();

    // PlaceBody ignores a NaN position and leaves the body at the origin. A valid call sets both
    // position and angle, and ten more steps must then run without failing.
    world.PlaceBody(dot, b2Vec2(nan, 1), 0.0f);
    EXPECT_EQ(dot->GetPosition(), b2Vec2(0, 0));
    world.PlaceBody(dot, b2Vec2(7, 8), 0.5f);
    EXPECT_EQ(dot->GetPosition(), b2Vec2(7, 8));
    EXPECT_FLOAT_EQ(dot->GetAngle(), 0.5f);
    for (int i = 0; i < 10; ++i) world.Step();
}

namespace {
// Asks for the destruction of every body that touches another, from inside the step.
class DestroyOnContact : public b2ContactListener {
public:
    explicit DestroyOnContact(PhysicsWorld& world) : m_world(world) {}
    // Box2D locks the world during a step, so CreateBody must return null here and DestroyBody may
    // only queue the body. Asking twice for the same body checks that the queue holds it once.
    void BeginContact(b2Contact* contact) override {
        ++contacts;
        EXPECT_TRUE(m_world.World().IsLocked());
        EXPECT_EQ(m_world.CreateBody(b2_staticBody, b2Vec2(0, 0), 0.0f), nullptr);
        m_world.DestroyBody(contact->GetFixtureA()->GetBody());
        m_world.DestroyBody(contact->GetFixtureA()->GetBody());
    }
    int contacts = 0;

private:
    PhysicsWorld& m_world;
};
} // namespace

TEST_F(PhysicsWorldTest, BodiesDestroyedFromACallbackGoAfterTheStep) {
    PhysicsWorld world(b2Vec2(0.0f, -10.0f));
    BoxAt(world, b2_staticBody, {512, 400}, {100, 5});
    b2Body* falling = world.CreateBody(b2_dynamicBody, b2Vec2(0, -10), 0.0f);
    world.AddCircle(falling, 5.0f, SOLID);
    DestroyOnContact listener(world);
    world.World().SetContactListener(&listener);
    world.Step();
    ASSERT_GT(listener.contacts, 0);
    // The static box spans world y -11 to -21, and the circle at y -10 with radius 5 reaches -15,
    // so they overlap on the first step. One of the two bodies remains after the queued
    // destruction.
    EXPECT_EQ(world.World().GetBodyCount(), 1) << "one body of the touching pair was destroyed once, after the step";
    world.World().SetContactListener(nullptr);
}

namespace {
// Tries to remove a fixture of the touching pair while the world steps.
class RemoveFixtureOnContact : public b2ContactListener {
public:
    explicit RemoveFixtureOnContact(PhysicsWorld& world) : m_world(world) {}
    // The request comes from BeginContact, inside the step, where PhysicsWorld has to refuse it.
    void BeginContact(b2Contact* contact) override { m_world.DestroyFixture(contact->GetFixtureA()); }

private:
    PhysicsWorld& m_world;
};
} // namespace

TEST_F(PhysicsWorldTest, AFixtureIsRemovedWithItsMassButNeverWhileTheWorldSteps) {
    PhysicsWorld world(b2Vec2(0.0f, -10.0f));
    b2Body* body = world.CreateBody(b2_dynamicBody, b2Vec2(0, 0), 0.0f);
    world.AddCircle(body, 5.0f, SOLID, b2Vec2(-10, 0));
    b2Fixture* last = world.AddCircle(body, 5.0f, SOLID, b2Vec2(10, 0));
    // The body has two equal circles. DestroyFixture(nullptr) does nothing; removing the second
    // circle leaves one fixture and half the mass, so mass is recomputed on removal.
    const float twoMasses = body->GetMass();
    world.DestroyFixture(nullptr);
    world.DestroyFixture(last);
    ASSERT_NE(body->GetFixtureList(), nullptr);
    EXPECT_EQ(body->GetFixtureList()->GetNext(), nullptr);
    EXPECT_FLOAT_EQ(body->GetMass(), twoMasses / 2);

    BoxAt(world, b2_staticBody, {512, 400}, {100, 5});
    RemoveFixtureOnContact listener(world);
    world.World().SetContactListener(&listener);
    // Over 120 steps the circle falls onto the static box. The removal asked for from BeginContact
    // happens while the world is locked and is refused, so the circle and the box both keep their
    // fixtures.
    for (int i = 0; i < 120; ++i) world.Step();
    world.World().SetContactListener(nullptr);
    int fixtures = 0;
    for (b2Body* b = world.World().GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 2) << "a removal asked for during a step is refused";
}

TEST_F(PhysicsWorldTest, DebugDrawingShowsTheShapesOnlyWhenAsked) {
    PhysicsWorld world(b2Vec2(0.0f, -10.0f));
    b2Body* wall = world.CreateBody(b2_staticBody, b2Vec2(0, 0), 0.0f);
    world.AddBox(wall, b2Vec2(10, 5), SOLID);
    b2Body* ball = world.CreateBody(b2_staticBody, b2Vec2(100, 100), 0.0f);
    world.AddCircle(ball, 20.0f, SOLID);

    engine->ClearDrawn();
    // Calling Box2D's DebugDraw directly draws nothing, because the drawer's flags are 0 outside
    // DrawDebug.
    world.World().DebugDraw();
    EXPECT_TRUE(engine->Lines().empty()) << "flags stay 0 in play";

    world.DrawDebug();
    // DrawDebug sets the flags for one drawing and clears them afterwards. The box gives 4 lines
    // and the radius-20 circle 25, as CircleSegments decides.
    EXPECT_EQ(engine->Lines().size(), 4u + 25u) << "a box's four sides and a radius-20 circle's 25 segments";
    EXPECT_EQ(world.DebugDraw().GetFlags(), 0u);
    bool sawCorner = false;
    for (const auto& line : engine->Lines()) {
        // A half-size of (10, 5) puts the corner (-10, -5) at screen (512 - 10, 384 + 5) = (502,
        // 389).
        if (line.x1 == 512 - 10 && line.y1 == 384 + 5) sawCorner = true; // world (-10, -5) on screen
        EXPECT_EQ(line.color >> 24, 200u) << "solid shapes are drawn dimmer";
    }
    EXPECT_TRUE(sawCorner);
    engine->ClearDrawn();
    world.World().DebugDraw();
    EXPECT_TRUE(engine->Lines().empty());
}

TEST_F(PhysicsWorldTest, DebugDrawerOutlinesAndColours) {
    // CircleSegments gives 24 at radii 0 and 19, 25 at 20 and 29 at 100, and stops at 4096 for a
    // huge radius.
    for (const auto& [radius, segments] : {std::pair{19.0f, 24}, {20.0f, 25}, {100.0f, 29}, {0.0f, 24}, {1e30f, 4096}})
        EXPECT_EQ(minigames::Box2DDebugDraw::CircleSegments(radius), segments) << radius;

    const b2Color colour(1.0f, 0.5f, 0.0f);
    // The outline colour is fully opaque, with each channel scaled to 0-255: 1 gives 0xFF, 0.5
    // gives 0x7F and 0 gives 0x00. The solid colour has alpha 200 (0xC8) and each channel at about
    // half: 0x80 and 0x40.
    EXPECT_EQ(minigames::Box2DDebugDraw::OutlineColor(colour), 0xFFFF7F00u);
    EXPECT_EQ(minigames::Box2DDebugDraw::SolidColor(colour), 0xC8804000u);

    minigames::Box2DDebugDraw drawer;
    engine->ClearDrawn();
    const b2Vec2 triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    drawer.DrawPolygon(triangle, 3, colour);
    ASSERT_EQ(engine->Lines().size(), 3u);
    // World (0, 10) maps to screen (512, 374) and world (0, 0) to (512, 384), so the third line
    // runs from the last vertex back to the first.
    const auto& closing = engine->Lines()[2];
    EXPECT_EQ(closing.x1, 512.0f);
    EXPECT_EQ(closing.y1, 374.0f);
    EXPECT_EQ(closing.x2, 512.0f);
    EXPECT_EQ(closing.y2, 384.0f) << "the last vertex joins the first";
    EXPECT_EQ(closing.color, 0xFFFF7F00u);

    engine->ClearDrawn();
    drawer.DrawSegment({-512, 384}, {512, -384}, colour);
    drawer.DrawTransform(b2Transform());
    drawer.DrawPoint({0, 0}, 3.0f, colour);
    // DrawTransform and DrawPoint add no lines, so the single line is the segment. Its ends map to
    // the screen corners (0, 0) and (1024, 768).
    ASSERT_EQ(engine->Lines().size(), 1u);
    EXPECT_EQ(engine->Lines()[0].x1, 0.0f);
    EXPECT_EQ(engine->Lines()[0].y1, 0.0f);
    EXPECT_EQ(engine->Lines()[0].x2, 1024.0f);
    EXPECT_EQ(engine->Lines()[0].y2, 768.0f);

    engine->ClearDrawn();
    drawer.DrawCircle({0, 0}, 19.0f, colour);
    ASSERT_EQ(engine->Lines().size(), 24u);
    // The circle's first line starts at angle 0, on the right at x = 512 + 19, and the last line
    // ends there within rounding.
    EXPECT_FLOAT_EQ(engine->Lines()[0].x1, 512.0f + 19.0f);
    EXPECT_NEAR(engine->Lines().back().x2, 512.0f + 19.0f, 1e-3f) << "the outline closes";
}
