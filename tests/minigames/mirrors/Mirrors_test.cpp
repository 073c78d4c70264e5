#include "minigames/mirrors/Mirrors.h"

#include "actions/Actions.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using minigames::ModeMirrors;
using Desc = ModeMirrors::ObjectDesc;

constexpr float NEAR = 0.02f;

std::string Entry(const Vector2& pos, float angle, const std::string& sprite = "") {
    return "{ pos = {" + std::to_string(pos.x) + ", " + std::to_string(pos.y) + "}, truePos = {0, 0}, angle = " +
           std::to_string(angle) + ", spriteName = '" + sprite + "' }";
}

// A settings text without resources: the emitter at `ray` pointing `rayAngle`, plain mirrors and detectors.
std::string Board(const Vector2& ray, float rayAngle, const std::vector<std::pair<Vector2, float>>& mirrors,
                  const std::vector<std::pair<Vector2, float>>& detectors = {}) {
    std::string text = "MiniGameType = 'Mirrors'\nRay = " + Entry(ray, rayAngle) + "\nMirrors = {\n";
    for (const auto& m : mirrors) text += Entry(m.first, m.second) + ",\n";
    text += "}\nDetectors = {\n";
    for (const auto& d : detectors) text += Entry(d.first, d.second) + ",\n";
    return text + "}\n";
}

void ExpectPoint(const Vector2& actual, const Vector2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, NEAR) << what;
    EXPECT_NEAR(actual.y, expected.y, NEAR) << what;
}

Vector2 Direction(const Vector2& from, const Vector2& to) {
    Vector2 d = to - from;
    return d.Normalize();
}

class MirrorsTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        m_saved = minigames::RegisterMiniGameKind(ModeMirrors::TYPE, minigames::MakeMirrorsGame);
    }
    void TearDown() override {
        minigames::RegisterMiniGameKind(ModeMirrors::TYPE, std::move(m_saved));
        RecordingEngineTest::TearDown();
    }
    std::unique_ptr<ModeMirrors> Build(const std::string& text) {
        auto game = minigames::CreateMiniGame(dir.Write("mirrors.lua", text), nullptr, nullptr, true);
        if (!game) return nullptr;
        EXPECT_EQ(game->GetType(), 2);
        return std::unique_ptr<ModeMirrors>(static_cast<ModeMirrors*>(game.release()));
    }
    // Builds the board and traces the beam once.
    std::unique_ptr<ModeMirrors> Traced(const std::string& text) {
        auto game = Build(text);
        if (game) game->Update(0.016f, {0, 0});
        return game;
    }

    // Moves the cursor to `from`, presses, drags to `to` in one update and releases there.
    static void Drag(ModeMirrors& game, const Vector2& from, const Vector2& to) {
        game.Update(0.016f, from);
        game.OnLButtonDown(from);
        game.Update(0.016f, to);
        game.OnLButtonUp(to);
    }

    TempDir dir;
    ActionRecorder listener;
    minigames::MiniGameMaker m_saved;
};

} // namespace

// ---- settings ----

TEST_F(MirrorsTest, SettingsKeepDefaultsForMissingKeysAndCutEntriesAtTheFirstBadField) {
    auto game = Build("MiniGameType = 'Mirrors'\n"
                      "Mirrors = {\n"
                      "  { pos = {100, 200}, truePos = {1, 2}, angle = 30, spriteName = 'x' },\n"
                      "  { pos = {300, 400}, truePos = 'bad', angle = 30, spriteName = 'x' },\n"
                      "  { pos = {500, 600}, truePos = {5, 6}, angle = '45' },\n"
                      "  7,\n"
                      "}\n"
                      "Detectors = 'none'\n");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    EXPECT_EQ(game->GetResourcePath(), "");
    EXPECT_TRUE(game->GetDetectors().empty());
    const Desc expected[] = {
        {{100, 200}, {1, 2}, 30, "x"},
        {{300, 400}, {0, 0}, 0, ""},
        {{500, 600}, {5, 6}, 45, ""},
        {{0, 0}, {0, 0}, 0, ""},
    };
    const auto& mirrors = game->GetMirrors();
    ASSERT_EQ(mirrors.size(), std::size(expected));
    for (std::size_t i = 0; i < mirrors.size(); ++i) {
        EXPECT_EQ(mirrors[i]->desc, expected[i]) << i;
        EXPECT_EQ(mirrors[i]->pos, expected[i].pos) << i;
        // Without a resource manager every mirror is the plain 100 x 6 rectangle, and its body sits there.
        EXPECT_EQ(mirrors[i]->size, Vector2(100, 6)) << i;
        ASSERT_NE(mirrors[i]->body, nullptr);
        EXPECT_EQ(mirrors[i]->body->GetType(), b2_staticBody);
        EXPECT_NEAR(mirrors[i]->body->GetAngle(), expected[i].angle * 3.14159265f / 180.0f, 1e-5f);
        EXPECT_EQ(mirrors[i]->body->GetPosition(), b2Vec2(expected[i].pos.x - 512, 384 - expected[i].pos.y));
        const b2Fixture* fixture = mirrors[i]->body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetFriction(), 1.0f);
        EXPECT_EQ(fixture->GetDensity(), 10.0f);
        EXPECT_FALSE(fixture->IsSensor());
    }
    // No "Ray": an emitter at (0, 0) pointing right with the plain 20 x 2 beam, drawn straight ahead.
    const auto& ray = game->GetRay();
    EXPECT_EQ(ray.desc, Desc{});
    ASSERT_NE(ray.sprite, nullptr);
    EXPECT_EQ(ray.sprite->GetWidth(), 20.0f);
    EXPECT_EQ(ray.sprite->GetHeight(), 2.0f);
    ASSERT_EQ(ray.points.size(), 2u);
    ExpectPoint(ray.points[1], {1500, 0}, "initial beam");
}

TEST_F(MirrorsTest, PicturesComeFromTheResourcesAndUnknownNamesFallBackToPlainRectangles) {
    auto game = Build("MiniGameType = 'Mirrors'\nResourcePath = 'minigames/fixtures/mirrors.res'\n"
                      "Ray = " + Entry({100, 100}, 0, "beam") + "\n"
                      "Mirrors = { " + Entry({300, 300}, 0, "glass") + ", " + Entry({600, 300}, 0, "nothing") +
                      " }\nDetectors = { " + Entry({200, 500}, 8, "sensor") + ", " + Entry({300, 500}, 5) + " }\n");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(Logged("Can't find resource: nothing"));
    const auto& mirrors = game->GetMirrors();
    ASSERT_EQ(mirrors.size(), 2u);
    EXPECT_NE(mirrors[0]->sprite->GetTexture(), 0u);
    EXPECT_EQ(mirrors[0]->size, Vector2(60, 10));
    EXPECT_EQ(mirrors[0]->sprite->hotX, 30.0f);
    EXPECT_EQ(mirrors[1]->sprite->GetTexture(), 0u);
    EXPECT_EQ(mirrors[1]->size, Vector2(100, 6));
    // The box follows the picture: a press 29 pixels right of the first centre holds it, 31 does not.
    game->OnLButtonDown({329, 304});
    EXPECT_EQ(game->GetHeldMirror(), mirrors[0].get());
    game->OnLButtonUp({329, 304});
    game->OnLButtonDown({331, 300});
    EXPECT_EQ(game->GetHeldMirror(), nullptr);

    const auto& detectors = game->GetDetectors();
    ASSERT_EQ(detectors.size(), 2u);
    // Only the mirrors have bodies: the emitter and the detectors are no part of the world.
    EXPECT_EQ(game->GetWorld().World().GetBodyCount(), 2);
    // A detector's hot spot is its radius, whatever the picture's size; the plain one is 2 * radius square.
    EXPECT_EQ(detectors[0]->sprite->GetWidth(), 24.0f);
    EXPECT_EQ(detectors[0]->sprite->hotX, 8.0f);
    EXPECT_EQ(detectors[0]->radiusSquared, 64.0f);
    EXPECT_EQ(detectors[1]->sprite->GetWidth(), 10.0f);
    EXPECT_EQ(detectors[1]->sprite->hotY, 5.0f);
    EXPECT_EQ(game->GetRay().sprite->GetWidth(), 16.0f);
}

// ---- the beam ----

TEST_F(MirrorsTest, BeamLeavesEachMirrorAlongTheNormalOfTheFaceItStruck) {
    const float s = std::sqrt(0.5f);
    const struct {
        const char* what;
        std::string board;
        std::vector<Vector2> points; // expected hit points and end; NaN in x: skip the check of that point
        Vector2 lastLeg;             // direction of the last leg
    } cases[] = {
        {"no mirror", Board({100, 384}, 0, {}), {{100, 384}, {1600, 384}}, {1, 0}},
        {"pointing up at 90 degrees", Board({100, 384}, 90, {}), {{100, 384}, {100, -1116}}, {0, -1}},
        {"long face square on", Board({100, 384}, 0, {{{400, 384}, 90}}),
         {{100, 384}, {397, 384}, {-1103, 384}}, {-1, 0}},
        // Arriving at 45 degrees onto a horizontal mirror from above-left, it goes straight back up.
        {"long face at an angle", Board({300, 184}, -45, {{{500, 384}, 0}}),
         {{300, 184}, {497, 381}, {497, -1119}}, {0, -1}},
        {"turned mirror", Board({100, 384}, 0, {{{400, 384}, 45}}), {{100, 384}}, {-s, -s}},
        {"short end face", Board({100, 384}, 0, {{{400, 384}, 0}}), {{100, 384}, {350, 384}, {-1150, 384}},
         {-1, 0}},
        {"only the nearest of several", Board({100, 384}, 0, {{{600, 384}, 90}, {{400, 384}, 90}, {{800, 384}, 90}}),
         {{100, 384}, {397, 384}, {-1103, 384}}, {-1, 0}},
        {"emitter inside a mirror", Board({400, 384}, 0, {{{400, 384}, 90}}), {{400, 384}, {1900, 384}}, {1, 0}},
    };
    for (const auto& c : cases) {
        auto game = Traced(c.board);
        ASSERT_NE(game, nullptr) << c.what;
        const auto& points = game->GetRay().points;
        ASSERT_GE(points.size(), 2u) << c.what;
        if (c.points.size() > 1) {
            ASSERT_EQ(points.size(), c.points.size()) << c.what;
            for (std::size_t i = 0; i < points.size(); ++i) ExpectPoint(points[i], c.points[i], c.what);
        }
        const Vector2 leg = Direction(points[points.size() - 2], points.back());
        ExpectPoint(leg, c.lastLeg, c.what);
        EXPECT_NEAR((points.back() - points[points.size() - 2]).Length(), 1500.0f, 0.1f) << c.what;
    }
}

TEST_F(MirrorsTest, ParallelMirrorsEndTheBeamAtTheLastCountedHit) {
    auto game = Traced(Board({400, 384}, 0, {{{300, 384}, 90}, {{500, 384}, 90}}));
    ASSERT_NE(game, nullptr);
    const auto& points = game->GetRay().points;
    ASSERT_EQ(points.size(), 258u);
    for (std::size_t i = 1; i < points.size(); ++i)
        ExpectPoint(points[i], {i % 2 ? 497.0f : 303.0f, 384}, "hit " + std::to_string(i));
    // The trace is rebuilt, not appended to, on the next frame.
    game->Update(0.016f, {0, 0});
    EXPECT_EQ(game->GetRay().points.size(), 258u);
}

TEST_F(MirrorsTest, BeamsThatCannotBeCastStayStraight) {
    // Coordinates so large that a leg's two ends are the same float: no cast is made (the library asserts on
    // an empty ray) and the beam is drawn straight, never crashing.
    for (const float far : {3.0e38f, -1.0e30f, 2.0e7f}) {
        auto game = Traced("MiniGameType = 'Mirrors'\nRay = { pos = {" + std::to_string(far) + ", 384} }\n"
                           "Mirrors = { " + Entry({far, 384}, 90) + " }\n");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetRay().points.size(), 2u) << far;
        game->Render();
    }
}

TEST_F(MirrorsTest, DetectorsLightOnlyWhereTheBeamPassesStrictlyInsideThem) {
    // The beam runs right along y = 384 to a mirror at x = 397 and back; the second leg passes the same line.
    // A 45-degree mirror sends a second board's beam up-left from (400, 384).
    const struct {
        const char* what;
        Vector2 centre;
        float radius;
        float mirrorAngle;
        bool lit;
    } cases[] = {
        {"on the beam", {250, 384}, 10, 90, true},
        {"just touching", {250, 394}, 10, 90, false},
        {"just inside", {250, 393.9f}, 10, 90, true},
        {"missed", {250, 420}, 10, 90, false},
        {"behind the mirror", {600, 384}, 10, 90, false},
        {"after a bounce", {300, 284}, 5, 45, true},
        {"zero radius", {250, 384}, 0, 90, false},
    };
    for (const auto& c : cases) {
        auto game = Traced(Board({100, 384}, 0, {{{400, 384}, c.mirrorAngle}}, {{c.centre, c.radius}}));
        ASSERT_NE(game, nullptr) << c.what;
        ASSERT_EQ(game->GetDetectors().size(), 1u);
        EXPECT_EQ(game->GetDetectors()[0]->lit, c.lit) << c.what;
    }
}

// ---- play ----

TEST_F(MirrorsTest, DraggingMovesTheMirrorAndItsBodyBeforeTheBeamIsTraced) {
    auto game = Traced(Board({100, 384}, 0, {{{400, 384}, 90}}, {{{700, 384}, 10}}));
    ASSERT_NE(game, nullptr);
    const auto& mirror = *game->GetMirrors()[0];
    EXPECT_FALSE(game->GetDetectors()[0]->lit);

    game->Update(0.016f, {401, 380}); // the cursor arrives over the mirror
    EXPECT_TRUE(listener.HeardLine("SetCursor:hand:0"));
    game->OnLButtonDown({401, 380});
    ASSERT_EQ(game->GetHeldMirror(), &mirror);
    listener.heard.clear();
    game->Update(0.016f, {401, 280}); // 100 up: the beam now passes under it to the detector
    EXPECT_TRUE(listener.HeardLine("SetCursor:handForItem:0"));
    EXPECT_EQ(mirror.pos, Vector2(400, 284));
    EXPECT_EQ(mirror.body->GetPosition(), b2Vec2(-112, 100));
    EXPECT_NEAR(mirror.body->GetAngle(), 3.14159265f / 2, 1e-5f);
    EXPECT_EQ(game->GetRay().points.size(), 2u);
    EXPECT_TRUE(game->GetDetectors()[0]->lit);
    // No bounds: the mirror follows wherever the cursor goes, over the emitter too.
    game->Update(0.016f, {-200, 380});
    EXPECT_EQ(mirror.pos, Vector2(-201, 384));
    game->OnLButtonUp({-200, 380});
    EXPECT_EQ(game->GetHeldMirror(), nullptr);
    game->Update(0.016f, {0, 380});
    EXPECT_EQ(mirror.pos, Vector2(-201, 384));
    // The kind has no goal of its own: all detectors lit, still playing.
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
}

TEST_F(MirrorsTest, PressesOffTheMirrorsHoldNothing) {
    auto game = Traced(Board({100, 384}, 0, {{{400, 384}, 0}, {{420, 384}, 0}}, {{{200, 200}, 30}}));
    ASSERT_NE(game, nullptr);
    const struct {
        Vector2 point;
        int mirror; // -1: none
    } cases[] = {
        {{360, 384}, 0}, {{349, 384}, -1}, {{351, 382}, 0}, {{465, 384}, 1}, {{400, 388}, -1}, {{200, 200}, -1},
    };
    for (const auto& c : cases) {
        game->OnLButtonDown(c.point);
        const ModeMirrors::Mirror* expected = c.mirror < 0 ? nullptr : game->GetMirrors()[c.mirror].get();
        EXPECT_EQ(game->GetHeldMirror(), expected) << c.point.x << "," << c.point.y;
        game->OnLButtonUp(c.point);
        EXPECT_EQ(game->GetHeldMirror(), nullptr);
    }
    listener.heard.clear();
    game->Update(0.016f, {200, 200});
    EXPECT_TRUE(listener.Lines().empty());
}

// The board has no goal: lighting every detector never solves it (the scene script judges the detectors).
TEST_F(MirrorsTest, LightingEveryDetectorNeverSolvesTheBoard) {
    // The detector starts lit; the mirror at (400, 484), below the beam, is dragged onto it and released.
    auto game = Traced(Board({100, 384}, 0, {{{400, 484}, 90}}, {{{300, 384}, 10}}));
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->GetDetectors()[0]->lit);
    Drag(*game, {400, 484}, {400, 384});
    game->Update(0.016f, {400, 384});
    EXPECT_TRUE(game->GetDetectors()[0]->lit);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    // A skip request changes nothing either.
    game->Skip();
    game->Update(0.016f, {400, 384});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
}

TEST_F(MirrorsTest, RenderDrawsTheBeamThenMirrorsThenTintedDetectors) {
    auto game = Traced(Board({100, 384}, 0, {{{400, 384}, 90}}, {{{250, 384}, 10}, {{250, 200}, 10}}));
    ASSERT_NE(game, nullptr);
    engine->ClearDrawn();
    game->Render();
    const auto& quads = engine->Quads();
    ASSERT_EQ(quads.size(), 2u + 1u + 2u);
    // Beam legs: (100, 384) to (397, 384), then back 1500 to the left; 2 pixels high, as long as the leg.
    const Quad& leg = quads[0].quad;
    EXPECT_NEAR(std::fabs(leg.v[1].x - leg.v[0].x), 297.0f, NEAR);
    EXPECT_NEAR((leg.v[0].x + leg.v[2].x) * 0.5f, 248.5f, NEAR);
    EXPECT_NEAR((leg.v[0].y + leg.v[2].y) * 0.5f, 384.0f, NEAR);
    EXPECT_NEAR(std::fabs(leg.v[3].y - leg.v[0].y), 2.0f, NEAR);
    EXPECT_NEAR(std::fabs(quads[1].quad.v[1].x - quads[1].quad.v[0].x), 1500.0f, 0.1f);
    // The beam sprite is back to its own size afterwards.
    EXPECT_EQ(game->GetRay().sprite->GetWidth(), 20.0f);
    // The mirror, turned a quarter: 6 wide and 100 high on screen, centred on its place.
    const Quad& mirror = quads[2].quad;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : mirror.v) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(maxX - minX, 6.0f, NEAR);
    EXPECT_NEAR(maxY - minY, 100.0f, NEAR);
    EXPECT_NEAR(minY, 334.0f, NEAR);
    // Detectors: the lit one green, the dark one blue, each centred on its place; the colour is put back.
    EXPECT_EQ(quads[3].quad.v[2].col, 0xFF00FF00u);
    EXPECT_EQ(quads[4].quad.v[0].col, 0xFF0000FFu);
    EXPECT_EQ(quads[3].quad.v[0].x, 240.0f);
    EXPECT_EQ(quads[4].quad.v[2].y, 210.0f);
    EXPECT_EQ(game->GetDetectors()[0]->sprite->GetColor(1), 0xFFFFFFFFu);
}

TEST_F(MirrorsTest, ATexturedBeamIsWidenedInTextureSpaceAndTheSharedSpriteIsPutBack) {
    auto game = Traced("MiniGameType = 'Mirrors'\nResourcePath = 'minigames/fixtures/mirrors.res'\n"
                       "Ray = " + Entry({100, 384}, 0, "beam") + "\n");
    ASSERT_NE(game, nullptr);
    Sprite* beam = game->GetRay().sprite;
    ASSERT_NE(beam, nullptr);
    beam->SetHotSpot(1, 2);
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    const Quad& quad = engine->Quads()[0].quad;
    // 64-pixel texture: the rectangle starts at the sprite's own corner (4, 8) and runs 1500 pixels.
    EXPECT_FLOAT_EQ(quad.v[0].tx, 4.0f / 64);
    EXPECT_FLOAT_EQ(quad.v[1].tx, 1504.0f / 64);
    EXPECT_FLOAT_EQ(quad.v[2].ty, 12.0f / 64);
    // Turned half a circle (the leg points from its far end back to the origin): the first corner is the far
    // end's, 4 pixels high about the beam's line.
    EXPECT_NEAR(quad.v[0].x, 1600.0f, NEAR);
    EXPECT_NEAR(quad.v[0].y, 386.0f, NEAR);
    EXPECT_NEAR(quad.v[2].x, 100.0f, NEAR);
    EXPECT_EQ(beam->tx, 4.0f);
    EXPECT_EQ(beam->ty, 8.0f);
    EXPECT_EQ(beam->GetWidth(), 16.0f);
    EXPECT_EQ(beam->GetHeight(), 4.0f);
    EXPECT_EQ(beam->hotX, 1.0f);
    EXPECT_EQ(beam->hotY, 2.0f);
}

// ---- editing ----

TEST_F(MirrorsTest, EditorKeysAddTurnStoreAndRestorePieces) {
    auto game = Traced(Board({100, 384}, 10, {{{400, 300}, 358}}));
    ASSERT_NE(game, nullptr);
    game->EditKeyDown(0x31);
    game->EditKeyDown(0x32);
    game->EditKeyDown(0x41); // not an editing key
    ASSERT_EQ(game->GetMirrors().size(), 2u);
    ASSERT_EQ(game->GetDetectors().size(), 1u);
    const auto& added = *game->GetMirrors()[1];
    EXPECT_EQ(added.desc, (Desc{{512, 384}, {0, 0}, 0, ""}));
    EXPECT_EQ(added.size, Vector2(100, 6));
    EXPECT_EQ(game->GetWorld().PickFixture({512, 384})->GetBody(), added.body);
    EXPECT_EQ(game->GetDetectors()[0]->radius, 16.0f);
    EXPECT_EQ(game->GetDetectors()[0]->pos, Vector2(512, 384));

    // Without a held mirror the angle keys turn the emitter.
    game->EditKeyDown(0xBB);
    game->EditKeyDown(0xBD);
    game->EditKeyDown(0xBD);
    EXPECT_FLOAT_EQ(game->GetRay().desc.angle, 9.0f);
    // With one held they turn it (and its body); past 360 it starts again at 0.
    const auto& first = *game->GetMirrors()[0];
    game->EditLButtonDown({400, 300});
    ASSERT_EQ(game->GetHeldMirror(), &first);
    game->EditKeyDown(0xBB);
    game->EditKeyDown(0xBB);
    EXPECT_FLOAT_EQ(first.desc.angle, 360.0f);
    game->EditKeyDown(0xBB);
    EXPECT_FLOAT_EQ(first.desc.angle, 0.0f);
    EXPECT_NEAR(first.body->GetAngle(), 0.0f, 1e-6f);
    for (int i = 0; i < 361; ++i) game->EditKeyDown(0xBD);
    EXPECT_FLOAT_EQ(first.desc.angle, 0.0f);
    game->EditLButtonUp({400, 300});

    // T stores every mirror's place, R brings them back (with their bodies).
    game->EditKeyDown(0x54);
    EXPECT_EQ(first.desc.truePos, Vector2(400, 300));
    game->EditUpdate(0.016f, {400, 300});
    game->EditLButtonDown({400, 300});
    game->EditUpdate(0.016f, {450, 350});
    game->EditLButtonUp({450, 350});
    EXPECT_EQ(first.pos, Vector2(450, 350));
    game->EditKeyDown(0x52);
    EXPECT_EQ(first.pos, Vector2(400, 300));
    EXPECT_EQ(first.body->GetPosition(), b2Vec2(-112, 84));
    EXPECT_EQ(added.pos, Vector2(512, 384)); // stored by T as well
}

TEST_F(MirrorsTest, EditorPicksAndMovesDetectorsAndTheEmitter) {
    auto game = Traced(Board({100, 384}, 0, {}, {{{300, 300}, 10}, {{305, 300}, 10}}));
    ASSERT_NE(game, nullptr);
    game->EditUpdate(0.016f, {308, 300});
    game->EditLButtonDown({308, 300});
    ASSERT_EQ(game->GetPickedDetector(), game->GetDetectors()[0].get()); // the first in the list wins
    EXPECT_FALSE(game->IsRayPicked());
    game->EditUpdate(0.016f, {318, 320});
    EXPECT_EQ(game->GetDetectors()[0]->pos, Vector2(310, 320));
    EXPECT_EQ(game->GetDetectors()[0]->desc.pos, Vector2(310, 320));
    EXPECT_EQ(game->GetDetectors()[1]->pos, Vector2(305, 300));
    game->EditLButtonUp({318, 320});
    EXPECT_EQ(game->GetPickedDetector(), nullptr);

    // The emitter is picked within a squared distance of 32 of its origin: (105, 388) is 41 away.
    game->EditUpdate(0.016f, {105, 388});
    game->EditLButtonDown({105, 388});
    EXPECT_FALSE(game->IsRayPicked());
    game->EditLButtonUp({105, 388});
    game->EditLButtonDown({104, 388}); // exactly 32 away: not below it
    EXPECT_FALSE(game->IsRayPicked());
    game->EditLButtonUp({104, 388});
    game->EditUpdate(0.016f, {104, 387});
    game->EditLButtonDown({104, 387});
    EXPECT_TRUE(game->IsRayPicked());
    game->EditUpdate(0.016f, {104, 287});
    EXPECT_EQ(game->GetRay().desc.pos, Vector2(100, 284));
    ExpectPoint(game->GetRay().points[1], {1600, 284}, "moved beam");
    game->EditLButtonUp({104, 287});
    EXPECT_FALSE(game->IsRayPicked());
}

TEST_F(MirrorsTest, EditRenderDrawsTheBoardThenTheShapes) {
    auto game = Traced(Board({100, 384}, 0, {{{400, 384}, 0}}));
    ASSERT_NE(game, nullptr);
    engine->ClearDrawn();
    game->EditRender();
    EXPECT_EQ(engine->Quads().size(), 3u);
    // The mirror's box outline: four lines around (350..450, 381..387).
    ASSERT_EQ(engine->Lines().size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& line : engine->Lines()) {
        minX = std::min({minX, line.x1, line.x2}), maxX = std::max({maxX, line.x1, line.x2});
        minY = std::min({minY, line.y1, line.y2}), maxY = std::max({maxY, line.y1, line.y2});
    }
    EXPECT_NEAR(minX, 350.0f, NEAR);
    EXPECT_NEAR(maxX, 450.0f, NEAR);
    EXPECT_NEAR(minY, 381.0f, NEAR);
    EXPECT_NEAR(maxY, 387.0f, NEAR);
    // In play nothing draws the shapes.
    engine->ClearDrawn();
    game->Render();
    EXPECT_TRUE(engine->Lines().empty());
}

// ---- settings writer ----

TEST_F(MirrorsTest, SaveSettingsWritesTheLayoutThatReadsBackUnchanged) {
    auto game = Build("MiniGameType = 'Mirrors'\nResourcePath = 'minigames/fixtures/mirrors.res'\n"
                      "Ray = { pos = {100, 384}, truePos = {1, 2}, angle = 12.5, spriteName = 'beam' }\n"
                      "Mirrors = {\n"
                      "  { pos = {400, 384}, truePos = {410, 390}, angle = 90, spriteName = 'glass' },\n"
                      "  { pos = {600, 200}, truePos = {0, 0}, angle = -30.25 },\n"
                      "}\n"
                      "Detectors = { { pos = {250, 384}, truePos = {3, 4}, angle = 10, spriteName = 'sensor' } }\n");
    ASSERT_NE(game, nullptr);
    // Drag the second mirror: its current centre is written.
    Drag(*game, {600, 200}, {620, 190});
    const std::string text = game->SaveSettings();
    EXPECT_EQ(text, "MiniGameType = 'Mirrors'\n\n"
                    "ResourcePath = 'minigames/fixtures/mirrors.res'\n\n"
                    "Ray = { pos = {100, 384}, truePos = {1, 2}, angle = 12.5, spriteName = 'beam' }\n\n"
                    "Mirrors = \n{\n"
                    "\t{ pos = {400, 384}, truePos = {410, 390}, angle = 90, spriteName = 'glass' },\n"
                    "\t{ pos = {620, 190}, truePos = {0, 0}, angle = -30.25, spriteName = '' }\n"
                    "}\n\n"
                    "Detectors = \n{\n"
                    "\t{ pos = {250, 384}, truePos = {3, 4}, angle = 10, spriteName = 'sensor' }\n"
                    "}\n\n");

    auto again = Build(text);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetResourcePath(), game->GetResourcePath());
    EXPECT_EQ(again->GetRay().desc, game->GetRay().desc);
    ASSERT_EQ(again->GetMirrors().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(again->GetMirrors()[i]->desc, game->GetMirrors()[i]->desc) << i;
        EXPECT_EQ(again->GetMirrors()[i]->pos, game->GetMirrors()[i]->pos) << i;
    }
    ASSERT_EQ(again->GetDetectors().size(), 1u);
    EXPECT_EQ(again->GetDetectors()[0]->desc, game->GetDetectors()[0]->desc);
    EXPECT_EQ(again->SaveSettings(), text);

    // Empty lists and an odd name survive the round trip too.
    auto odd = Build("MiniGameType = 'Mirrors'\nResourcePath = 'it\\'s'\nRay = { pos = {1, 2}, truePos = {3, 4}, "
                     "angle = 5, spriteName = 'a\\\\b' }\n");
    ASSERT_NE(odd, nullptr);
    const std::string oddText = odd->SaveSettings();
    EXPECT_NE(oddText.find("Mirrors = \n{\n}\n\nDetectors = \n{\n}\n"), std::string::npos);
    auto oddAgain = Build(oddText);
    ASSERT_NE(oddAgain, nullptr);
    EXPECT_EQ(oddAgain->GetResourcePath(), "it's");
    EXPECT_EQ(oddAgain->GetRay().desc.spriteName, "a\\b");
    EXPECT_EQ(oddAgain->SaveSettings(), oddText);
}

// In a frame the beam ends where it leaves the frame, on every leg, and a dragged mirror stays wholly inside.
TEST_F(MirrorsTest, InAFrameTheBeamStopsAtItsEdgeAndMirrorsStayInside) {
    const std::string frame = "Bounds = {100, 100, 900, 700}\n";
    const struct {
        const char* what;
        Vector2 ray;
        float angle;
        std::vector<std::pair<Vector2, float>> mirrors;
        std::vector<Vector2> beam;
    } cases[] = {
        {"straight to the right", {200, 400}, 0, {}, {{200, 400}, {900, 400}}},
        {"up and left", {200, 400}, 135, {}, {{200, 400}, {100, 300}}},
        // A flat mirror struck from below sends the beam straight back down to the frame's bottom.
        {"off a mirror", {500, 600}, 90, {{{500, 300}, 0}}, {{500, 600}, {500, 303}, {500, 700}}},
        {"an emitter outside", {50, 400}, 0, {}, {{50, 400}}},
    };
    for (const auto& c : cases) {
        auto game = Traced(Board(c.ray, c.angle, c.mirrors) + frame);
        ASSERT_NE(game, nullptr) << c.what;
        const std::vector<Vector2>& beam = game->GetRay().points;
        ASSERT_EQ(beam.size(), c.beam.size()) << c.what;
        for (std::size_t i = 0; i < beam.size(); ++i) ExpectPoint(beam[i], c.beam[i], c.what);
    }

    // Dragged far out, the 100 x 6 plain mirror stops where its turned box still fits.
    auto game = Traced(Board({200, 400}, 0, {{{500, 300}, 30}}) + frame);
    ASSERT_NE(game, nullptr);
    Drag(*game, {500, 300}, {1500, -400});
    const float reach = std::sqrt(100.0f * 100.0f + 6.0f * 6.0f) / 2;
    ExpectPoint(game->GetMirrors()[0]->pos, {900 - reach, 100 + reach}, "kept in the frame");
    // Without a frame the same drag takes it off the screen, and the beam runs its full length.
    auto free = Traced(Board({200, 400}, 0, {{{500, 300}, 30}}));
    ASSERT_NE(free, nullptr);
    Drag(*free, {500, 300}, {1500, -400});
    ExpectPoint(free->GetMirrors()[0]->pos, {1500, -400}, "no frame");
    ExpectPoint(free->GetRay().points.back(), {200 + ModeMirrors::BEAM_LENGTH, 400}, "no frame");
    EXPECT_NE(game->SaveSettings().find("Bounds = {100, 100, 900, 700}\n"), std::string::npos);
    EXPECT_EQ(free->SaveSettings().find("Bounds"), std::string::npos);
}
