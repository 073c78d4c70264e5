/*
 * Tests of the scene object and the effect helpers it drives, run against the recording engine and
 * a RecordingEffects sink that each test installs as the scene effects. Most tests build an object
 * through Make, load its graphics from the fixture resource file, pick a type or effect, and then
 * check drawn quads, transform fields or the recorded effect calls after Update and Render.
 * RandomEffect and ShuttleEffect are also built directly, so their calls reach the same sink.
 * Effect ids come from the sink, so a test can make an emitter count as stopped by setting
 * stoppedId.
 */
#include "scene/Object.h"

#include "common/MathUtil.h"
#include "media/Animation.h"
#include "media/DistortionMesh.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "scene/FadeBlink.h"
#include "scene/FrameParticles.h"
#include "scene/PolygonParticles.h"
#include "scene/RandomEffect.h"
#include "scene/SceneEffects.h"
#include "scene/ShuttleEffect.h"
#include "scene/SineWobble.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixture resource file. One test passes this path as the descriptor name itself, so the object
// loads it through a manager of its own.
constexpr const char* RESOURCES = "scene/fixtures/objects.res";

// Effects recorded instead of drawn: every start gets a new id, every call is remembered.
class RecordingEffects : public scene::SceneEffects {
public:
    // Ids start at 1, because nextId starts at 0 and is incremented first, so no real id can equal
    // -1, the value an object reports once its emitter is dropped.
    int StartCopy(const std::string& name, const Vector2& position, bool loop) override {
        started.push_back(name);
        last = position;
        lastLoop = loop;
        return ++nextId;
    }
    void Move(int, const Vector2& position) override { last = position; }
    void Interrupt(int id) override { interrupted.push_back(id); }
    // The default stoppedId of -100 never matches an issued id, so emitters run until a test marks
    // one as stopped.
    bool IsStopped(int id) override { return id == stoppedId; }
    void Render(int id) override { rendered.push_back(id); }
    void Delete(int id) override { deleted.push_back(id); }

    std::vector<std::string> started;
    std::vector<int> interrupted, rendered, deleted;
    Vector2 last;
    bool lastLoop = false;
    int nextId = 0;
    int stoppedId = -100;
};

class ObjectTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // Installed after the base setup. TearDown clears it first, so no later code keeps a
        // pointer to this fixture's member once the fixture is destroyed.
        scene::SetSceneEffects(&effects);
    }
    void TearDown() override {
        scene::SetSceneEffects(nullptr);
        RecordingEngineTest::TearDown();
    }
    // White, opaque, unscaled and unrotated, with the same point passed twice. The default (100,
    // 50) is the centre the sprite test checks against.
    std::unique_ptr<math::Object> Make(const std::string& descName, const Vector2& at = {100, 50}) {
        return std::make_unique<math::Object>(at, at, Vector2(1, 1), ColorRGB(1, 1, 1, 1), 0.0f, descName);
    }

    RecordingEffects effects;
};

// 40 x 40 outline used as the shape for the typed effects.
const std::vector<Vector2> SQUARE = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};

} // namespace

TEST_F(ObjectTest, NameWithoutSlashLoadsAndDrawsNothing) {
    ResourceManager resources(RESOURCES);
    auto object = Make("box");
    object->LoadGraphics(&resources);
    EXPECT_FALSE(object->HasGraphics());
    EXPECT_EQ(object->Transform().resName, "");
    engine->ClearDrawn();
    object->Render();
    EXPECT_TRUE(engine->Quads().empty());
}

TEST_F(ObjectTest, SceneSpriteIsCopiedCentredAndDrawnAtThePosition) {
    ResourceManager resources(RESOURCES);
    auto object = Make("pictures/box.png");
    object->LoadGraphics(&resources);
    ASSERT_NE(object->GetSprite(), nullptr);
    // The pointers differ, so the object holds its own copy and not the manager's sprite.
    EXPECT_NE(object->GetSprite(), resources.GetSprite("box")) << "the scene's sprite is copied";
    EXPECT_EQ(object->Transform().resName, "box");
    EXPECT_EQ(object->Transform().textureSize, Vector2(16, 8));
    engine->ClearDrawn();
    object->Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    const Quad& q = engine->Quads()[0].quad;
    // The 16 x 8 sprite is centred on (100, 50): 100 - 16 / 2 = 92 and 50 - 8 / 2 = 46, and the
    // far corner is at 108, 54.
    EXPECT_FLOAT_EQ(q.v[0].x, 92.0f);
    EXPECT_FLOAT_EQ(q.v[0].y, 46.0f);
    EXPECT_FLOAT_EQ(q.v[2].x, 108.0f);
    EXPECT_FLOAT_EQ(q.v[2].y, 54.0f);
}

TEST_F(ObjectTest, OwnManagerSpriteIsUsedInPlaceAndFreedOnlyByTheManager) {
    // The descriptor's own picture name is "objects": the object loads it from a manager of its own.
    auto object = Make(RESOURCES);
    object->LoadGraphics(nullptr);
    ASSERT_NE(object->GetSprite(), nullptr);
    // Colouring, updating and rendering go through the in-place sprite before the object is
    // destroyed.
    object->SetColor({1, 0, 0, 1});
    object->Update(0.1f);
    object->Render();
    object.reset(); // the sanitizer build catches a second free here
}

TEST_F(ObjectTest, AnimationIsCopiedAndPlaysAndDoorTypeStopsIt) {
    ResourceManager resources(RESOURCES);
    auto object = Make("anims/walk");
    object->LoadGraphics(&resources);
    ASSERT_NE(object->GetAnimation(), nullptr);
    EXPECT_EQ(object->GetSprite(), nullptr);
    EXPECT_TRUE(object->Transform().isAnimation);
    EXPECT_TRUE(object->IsAnimationPlaying());
    EXPECT_TRUE(engine->LogLines().empty()) << "no missing-sprite line for an animation";
    // A missing animation leaves the object without graphics and logs only the bare resource name.
    auto missing = Make("anims/absent");
    missing->LoadGraphics(&resources);
    EXPECT_FALSE(missing->HasGraphics());
    EXPECT_TRUE(Logged("Can't find resource: absent"));
    object->SetType(math::Object::TYPE_WOBBLE, SQUARE);
    EXPECT_EQ(object->GetWobble(), nullptr) << "no wobble without a sprite";
    // The door type stops playback. PlayAnimation then restarts it, and the frame lands on 3, the
    // second argument.
    object->SetType(math::Object::TYPE_DOOR, SQUARE);
    EXPECT_FALSE(object->IsAnimationPlaying());
    object->PlayAnimation(1, 3);
    EXPECT_EQ(object->GetFrame(), 3);
    EXPECT_TRUE(object->IsAnimationPlaying());
}

TEST_F(ObjectTest, EffectModeAndTapeRules) {
    ResourceManager resources(RESOURCES);
    auto object = Make("anims/walk");
    object->LoadGraphics(&resources);
    // Mode 1 enables effects, 0 leaves the current setting unchanged, and 2 disables them.
    object->SetEffectMode(1);
    EXPECT_TRUE(object->EffectsEnabled());
    object->SetEffectMode(0);
    EXPECT_TRUE(object->EffectsEnabled()) << "mode 0 changes nothing";
    object->SetEffectMode(2);
    EXPECT_FALSE(object->EffectsEnabled());

    // The walk object has an animation and no sprite, so SetTape has nothing to move and tx stays
    // the same.
    const float before = object->GetAnimation()->tx;
    object->SetTape(5, 0);
    object->Update(1.0f);
    EXPECT_EQ(object->GetAnimation()->tx, before) << "no tape without a sprite";

    auto taped = Make("pictures/box.png");
    taped->LoadGraphics(&resources);
    taped->SetTape(10, 0);
    // After 1 s with rate 10, tx is 10. A second second would reach 20, but the test expects 0
    // instead.
    taped->Update(1.0f);
    EXPECT_FLOAT_EQ(taped->GetSprite()->tx, 10.0f);
    EXPECT_FLOAT_EQ(taped->GetSprite()->width, 16.0f) << "the strip keeps its width";
    taped->Update(1.0f);
    EXPECT_FLOAT_EQ(taped->GetSprite()->tx, 0.0f) << "past the bound the offset returns to the origin";
}

TEST_F(ObjectTest, WobbleWithOnlyAScaleListLeavesAlphaAlone) {
    ResourceManager resources(RESOURCES);
    auto object = Make("pictures/box.png");
    object->LoadGraphics(&resources);
    object->SetColor({1, 1, 1, 0.3f});
    object->SetType(math::Object::TYPE_WOBBLE, SQUARE);
    ASSERT_NE(object->GetWobble(), nullptr);
    // Switching to the wobble type leaves the sprite's blend mode at 0.
    EXPECT_EQ(object->GetSprite()->GetBlendMode(), 0);
    // With the second argument 1, only the scale follows the first coefficient: x scale = 1 + 0.5
    // sin(clock), and alpha keeps its 0.3.
    object->SetCoefficients({0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 1);
    object->Update(0.25f);
    EXPECT_FLOAT_EQ(object->Transform().color.a, 0.3f);
    const float t = object->GetWobble()->GetClock();
    EXPECT_NEAR(object->Transform().scale.x, 1.0f + 0.5f * std::sin(t), 1e-5f);
    // With the second argument 0 and amplitude 1, the alpha moves into the 0.5 to 0.95 band.
    object->SetCoefficients({1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 0);
    object->Update(0.25f);
    EXPECT_GE(object->Transform().color.a, 0.5f);
    EXPECT_LE(object->Transform().color.a, 0.95f);
}

TEST_F(ObjectTest, FadeBlinkWithoutTimesNeverChangesAlpha) {
    ResourceManager resources(RESOURCES);
    auto object = Make("pictures/box.png");
    object->LoadGraphics(&resources);
    object->SetColor({1, 1, 1, 0.7f});
    object->SetType(math::Object::TYPE_FADE_BLINK, SQUARE);
    // Ten updates, 5 s in all, with no times set leave alpha at the colour's 0.7.
    for (int i = 0; i < 10; ++i) object->Update(0.5f);
    EXPECT_FLOAT_EQ(object->Transform().color.a, 0.7f);
    object->SetCoefficients({1.0f, 1.0f, 0.5f, 0.5f}, 0);
    EXPECT_EQ(object->Transform().color.a, 0.0f) << "new times start dark";
    // Trace of the new times: at 1.2 s alpha is still 0, at 1.45 s it is 1, at 1.7 s still 1, and
    // at 1.95 s it has dropped to 0.5.
    object->Update(0.6f);
    object->Update(0.6f);
    EXPECT_EQ(object->Transform().color.a, 0.0f);
    object->Update(0.25f);
    EXPECT_EQ(object->Transform().color.a, 1.0f) << "flash after the wait";
    object->Update(0.25f);
    EXPECT_FLOAT_EQ(object->Transform().color.a, 1.0f);
    object->Update(0.25f);
    EXPECT_FLOAT_EQ(object->Transform().color.a, 0.5f);
}

TEST_F(ObjectTest, PolygonParticlesFillTheShapeAndStopTryingInAShapeWithNoInside) {
    ResourceManager resources(RESOURCES);
    auto object = Make("pictures/box.png");
    object->LoadGraphics(&resources);
    // The last element, 6, is the particle count that the test checks in both GetCount and the
    // drawn quads.
    std::vector<float> list = {0.1f, 0.1f, 1, 1, 0, 0, 0, 0, 1, 2, 6};
    object->SetType(math::Object::TYPE_POLYGON_PARTICLES, SQUARE);
    object->SetCoefficients(list, 3);
    EXPECT_EQ(object->GetPolygonParticles()->GetCount(), 6);
    engine->ClearDrawn();
    object->Render();
    EXPECT_EQ(engine->Quads().size(), 6u);

    auto flat = Make("pictures/box.png");
    flat->LoadGraphics(&resources);
    // Three collinear points enclose no area, so no particle can be placed; the count stays 0 even
    // after an update.
    flat->SetType(math::Object::TYPE_POLYGON_PARTICLES, {{0, 0}, {40, 0}, {80, 0}});
    flat->SetCoefficients(list, 3); // returns: the flat shape has no inside
    EXPECT_EQ(flat->GetPolygonParticles()->GetCount(), 0);
    flat->Update(0.1f);
    EXPECT_EQ(flat->GetPolygonParticles()->GetCount(), 0);
}

TEST_F(ObjectTest, DistortionWithZeroWaveLengthStaysFinite) {
    ResourceManager resources(RESOURCES);
    auto object = Make("pictures/box.png");
    object->LoadGraphics(&resources);
    // A 4 x 3 vertex grid with a last argument of 0. Two updates move the vertices before each one
    // is checked for finite coordinates.
    object->SetDistort(4, 3, 2.0f, 3.0f, 0.0f);
    ASSERT_NE(object->GetMesh(), nullptr);
    object->Update(0.3f);
    object->Update(0.3f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) {
            const Vertex* v = object->GetMesh()->GetVertex(c, r);
            EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y));
        }
    engine->ClearDrawn();
    object->Render();
    EXPECT_EQ(engine->Quads().size(), 6u) << "the mesh replaces the sprite: 3 x 2 cells";
}

TEST_F(ObjectTest, EmitterFollowsMovesAndIsDroppedWhenStopped) {
    auto object = Make("nothing");
    object->SetEffect({10, 20}, "sparks", true, true);
    EXPECT_EQ(effects.started, std::vector<std::string>{"sparks"});
    EXPECT_TRUE(effects.lastLoop);
    const int id = object->GetEmitterId();
    object->Move({5, 5});
    // The recorded position 15, 25 is the effect's offset plus the move; the object's own position
    // (100, 50) does not enter into it.
    EXPECT_EQ(effects.last, Vector2(15, 25));
    object->RemoveEffect();
    // RemoveEffect only interrupts. The emitter is deleted and the id reset to -1 on the first
    // Update after IsStopped reports true.
    EXPECT_EQ(effects.interrupted, std::vector<int>{id});
    effects.stoppedId = id;
    object->Update(0.1f);
    EXPECT_EQ(object->GetEmitterId(), -1);
    EXPECT_EQ(effects.deleted, std::vector<int>{id});
}

TEST_F(ObjectTest, RandomEffectWithAnEmptyNameKeepsItsTimingButStartsNothing) {
    math::RandomEffect quiet("", {1, 1}, {1, 2});
    const float firstNext = quiet.GetNextTime();
    // Up to 5000 half-second updates, stopping as soon as the next time changes, which shows the
    // timer runs even when nothing can be started.
    for (int i = 0; i < 5000 && quiet.GetNextTime() == firstNext; ++i) quiet.Update(0.5f);
    EXPECT_NE(quiet.GetNextTime(), firstNext) << "the times are drawn again";
    EXPECT_TRUE(effects.started.empty());

    // With both time pairs at 0, the effect starts within the loop and uses the given position.
    math::RandomEffect light("glow", {3, 4}, {0, 0});
    for (int i = 0; i < 5000 && effects.started.empty(); ++i) light.Update(0.5f);
    EXPECT_EQ(effects.started, std::vector<std::string>{"glow"});
    EXPECT_EQ(effects.last, Vector2(3, 4));
}

TEST_F(ObjectTest, RandomEffectOnlyWhileEffectsAreEnabled) {
    auto object = Make("nothing");
    // Effects start disabled on a fresh object, so this first request creates nothing.
    object->SetRandomEffect("glow", {1, 1}, {1, 2});
    EXPECT_EQ(object->GetRandomEffect(), nullptr);
    object->SetEffectMode(1);
    object->SetRandomEffect("glow", {1, 1}, {1, 2});
    EXPECT_NE(object->GetRandomEffect(), nullptr);
    object->KillRandomEffect();
    EXPECT_EQ(object->GetRandomEffect(), nullptr);
}

TEST_F(ObjectTest, ShuttleTravelsAndTurnsAndAZeroPeriodTurnsEveryUpdate) {
    math::ShuttleEffect shuttle("door", {0, 0}, {100, 0}, 1.0f);
    EXPECT_EQ(effects.started, std::vector<std::string>{"door"});
    // The first half second leaves the shuttle at the start. After the second it stands at 50,
    // half of the 100-pixel leg in a period of 1 s.
    shuttle.Update(0.5f);
    EXPECT_EQ(shuttle.GetPosition(), Vector2(0, 0));
    shuttle.Update(0.5f);
    EXPECT_FLOAT_EQ(shuttle.GetPosition().x, 50.0f);
    shuttle.Update(0.5f);
    shuttle.Update(0.5f);
    EXPECT_EQ(shuttle.GetPosition(), Vector2(100, 0)) << "snaps to the leg's end";
    EXPECT_EQ(shuttle.GetDirection(), 1);
    EXPECT_EQ(effects.last, Vector2(100, 0)) << "the emitter follows";

    // With a zero period, every update ends a leg: the direction alternates 1, 0, 1, 0 and the
    // position stays finite.
    math::ShuttleEffect fast("door", {0, 0}, {10, 10}, 0.0f);
    for (int i = 0; i < 4; ++i) {
        fast.Update(0.1f);
        EXPECT_EQ(fast.GetDirection(), (i + 1) % 2);
        EXPECT_TRUE(std::isfinite(fast.GetPosition().x));
    }
}

TEST_F(ObjectTest, FrameParticlesSpawnUpToTheirCountAndDieOutsideTheScreenArea) {
    ResourceManager resources(RESOURCES);
    auto object = Make("anims/walk");
    object->LoadGraphics(&resources);
    object->SetType(math::Object::TYPE_FRAME_PARTICLES, SQUARE);
    ASSERT_NE(object->GetFrameParticles(), nullptr);
    // Pushes of 5 s with a steady downward acceleration, an angle sine, a spawn every 0.1 s, at most 3 leaves.
    const std::vector<std::vector<float>> lists = {
        {5, 5}, {0, 0, 400, 400}, {0.5f, 0, 1, 0, 0, 0}, {1, 1, 0.1f}, {}};
    object->SetFrameParticleLists(lists, 3);
    // Eight updates of 0.11 s give 0.88 s, enough time for more spawns than the limit of 3, so the
    // count shows the cap.
    for (int i = 0; i < 8; ++i) object->Update(0.11f);
    EXPECT_EQ(object->GetFrameParticles()->GetCount(), 3);
    engine->ClearDrawn();
    object->Render();
    EXPECT_EQ(engine->Quads().size(), 3u) << "the leaves replace the animation";
    // Falling at 400 px/s^2 from y <= 40 they pass y = 800 within about two seconds.
    object->SetFrameParticleLists(lists, 0);
    for (int i = 0; i < 60; ++i) object->Update(0.05f);
    EXPECT_EQ(object->GetFrameParticles()->GetCount(), 0);
}

TEST_F(ObjectTest, FrameParticlesGiveUpInAShapeWithNoInside) {
    ResourceManager resources(RESOURCES);
    auto object = Make("anims/walk");
    object->LoadGraphics(&resources);
    object->SetType(math::Object::TYPE_FRAME_PARTICLES, {{0, 0}, {10, 10}, {20, 20}});
    // The three points lie on one line, so 20 updates at a spawn interval of 0.01 s still produce
    // no leaves.
    object->SetFrameParticleLists({{1, 2}, {0, 0, 0, 0}, {}, {1, 1, 0.01f}, {}}, 10);
    for (int i = 0; i < 20; ++i) object->Update(0.05f);
    EXPECT_EQ(object->GetFrameParticles()->GetCount(), 0);
}
