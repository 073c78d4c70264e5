#pragma once
// The catapult tests' fixture: a layout with a ledge, a ball, two baskets and a sack over a small picture, and
// helpers that update, throw and place the ball.

#include "minigames/catapult/Catapult.h"

#include "actions/Actions.h"
#include "common/MathUtil.h"
#include "media/Sprite.h"
#include "minigames/catapult/CatapultPieces.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/PhysicsWorld.h"
#include "platform/particles/ParticleImage.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using minigames::ModeCatapult;
using Basket = minigames::ModeCatapult::Basket;

namespace catapult_test {

inline constexpr int CATAPULT_TYPE = 4;
inline constexpr float PI = 3.14159265f;

using Heard = HeardAction;

inline const Heard TENSION{"PlayEffectSound", "MGCatapulta/tention.ogg", 1};
inline const Heard TENSION_STOP{"StopEffectSound", "MGCatapulta/tention.ogg", 0};
inline const Heard THROW_1{"PlayEffectSound", "MGCatapulta/startBall.ogg", 0};
inline const Heard THROW_2{"PlayEffectSound", "MGCatapulta/startBall2.ogg", 0};
inline const Heard HIT{"PlayEffectSound", "MGCatapulta/hitBasket.ogg", 0};
inline const Heard SACK{"PlayEffectSound", "MGCatapulta/basketDown.ogg", 1};
inline const Heard SACK_STOP{"StopEffectSound", "MGCatapulta/basketDown.ogg", 0};

inline std::string OpaquePng(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 255);
    return particles::EncodePng(width, height, rgba.data());
}

struct Box {
    float x1, y1, x2, y2;
};
inline Box Bounds(const Quad& q) {
    Box b{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y};
    for (const Vertex& v : q.v) {
        b.x1 = std::min(b.x1, v.x);
        b.y1 = std::min(b.y1, v.y);
        b.x2 = std::max(b.x2, v.x);
        b.y2 = std::max(b.y2, v.y);
    }
    return b;
}
inline void ExpectBox(const Quad& q, const Box& expected, const std::string& what, float tolerance = 0.01f) {
    const Box b = Bounds(q);
    EXPECT_NEAR(b.x1, expected.x1, tolerance) << what;
    EXPECT_NEAR(b.y1, expected.y1, tolerance) << what;
    EXPECT_NEAR(b.x2, expected.x2, tolerance) << what;
    EXPECT_NEAR(b.y2, expected.y2, tolerance) << what;
}
inline void ExpectNear(const Vector2& actual, const Vector2& expected, const std::string& what,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}
inline int FixtureCount(const b2Body* body) {
    int count = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++count;
    return count;
}

// The entry of a ball, basket or sack as a settings line value.
inline std::string Entry(const std::string& fields) { return "{ " + fields + " }"; }
inline const std::string BALL_ENTRY = "pos = {200, 595}, angle = 0, spriteName = 'ball', dekorName = 'arrow', "
                               "scaleFinal = 0.5, scaleStart = 1, delta = 0.25, allTime = 0";

class CatapultTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        m_saved = minigames::RegisterMiniGameKind(CATAPULT_TYPE, minigames::MakeCatapultGame);
        const std::string pics = dir.Write("pics.png", OpaquePng(64, 64));
        m_resources = dir.Write("catapult.res", "Texture pics { filename = \"" + pics +
                                                    "\" }\n"
                                                    "Sprite ball { texture = pics rect = 0, 0, 20, 20 }\n"
                                                    "Sprite arrow { texture = pics rect = 0, 0, 30, 6 }\n"
                                                    "Sprite basket { texture = pics rect = 0, 0, 64, 64 }\n"
                                                    "Sprite rope { texture = pics rect = 8, 16, 8, 4 }\n"
                                                    "Sprite sack { texture = pics rect = 0, 0, 40, 60 }\n"
                                                    "Sprite point { texture = pics rect = 0, 0, 6, 6 }\n");
    }
    void TearDown() override {
        minigames::RegisterMiniGameKind(CATAPULT_TYPE, std::move(m_saved));
        RecordingEngineTest::TearDown();
    }

    // A ledge from x 50 to 350 at y 600 with the ball (radius 5) lying on it at (200, 595); a straight basket
    // (radius 32, cup 10 pixels below its centre) at (600, 300) and a tilted smaller one (radius 24) at
    // (800, 200); the sack at (900, 400). `extra` lines override keys.
    std::string Settings(const std::string& extra = "") const {
        return "MiniGameType = 'Catapult'\n"
               "ResourcePath = '" +
               m_resources +
               "'\n"
               "thickTros = 3\n"
               "Ground = { pos = {200, 600}, angle = 300 }\n"
               "Detectors = {\n"
               "  { pos = {600, 300}, angle = 0, spriteName = 'basket', dekorName = 'rope', scaleFinal = 1, "
               "scaleStart = 1, delta = 10, allTime = 0.5 },\n"
               "  { pos = {800, 200}, angle = 20, spriteName = 'basket', dekorName = 'rope', scaleFinal = 0.75, "
               "scaleStart = 1, delta = 10, allTime = 1 },\n"
               "}\n"
               "Ball = " +
               Entry(BALL_ENTRY) +
               "\n"
               "Meshok = { pos = {900, 400}, angle = 0, spriteName = 'sack', dekorName = 'rope', scaleFinal = 1, "
               "scaleStart = 0.5, delta = 40, allTime = 0 }\n" +
               extra;
    }
    std::unique_ptr<ModeCatapult> Make(const std::string& text) {
        auto game = minigames::CreateMiniGame(dir.Write("catapult.lua", text), nullptr, nullptr, true);
        if (!game) return nullptr;
        EXPECT_EQ(game->GetType(), CATAPULT_TYPE);
        return std::unique_ptr<ModeCatapult>(static_cast<ModeCatapult*>(game.release()));
    }
    // Updates one frame of 1/60 s at a time until `done` holds; false when it does not within `limit` frames.
    static bool RunUntil(ModeCatapult& game, const std::function<bool()>& done, int limit,
                         const Vector2& cursor = {0, 0}) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            game.Update(1.0f / 60.0f, cursor);
        }
        return done();
    }
    static void Updates(ModeCatapult& game, int count, const Vector2& cursor = {0, 0}) {
        for (int i = 0; i < count; ++i) game.Update(1.0f / 60.0f, cursor);
    }
    // Aims up and to the right at 45 degrees and holds the button for `frames` updates; the point aimed at.
    static Vector2 Hold(ModeCatapult& game, int frames) {
        const Vector2 aim = game.GetBall().GetPos() + Vector2(100, -100);
        game.Update(1.0f / 60.0f, aim);
        game.OnLButtonDown(aim);
        Updates(game, frames, aim);
        return aim;
    }
    // Holds as above and lets go.
    static void Throw(ModeCatapult& game, int frames) { game.OnLButtonUp(Hold(game, frames)); }
    // Puts the ball's body at a screen point, at rest.
    static void PlaceBall(ModeCatapult& game, const Vector2& screen) {
        b2Body* body = game.GetBall().GetBody();
        body->SetTransform(minigames::ScreenToWorld(screen), 0.0f);
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAwake(true);
    }

    TempDir dir;
    ActionRecorder listener;
    std::string m_resources;

private:
    minigames::MiniGameMaker m_saved;
};

} // namespace catapult_test
