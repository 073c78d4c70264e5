/*
 * Checks that a named particle effect attached to a scene object gets its own emitter copy rather
 * than the source emitter. The emitter starts, follows the object's moves and draws quads. Once
 * the effect is removed, the emitter is deleted after it ends. An unknown effect name leaves the
 * object with no emitter, and later update and render calls must still return.
 */
#include "scene/ParticleSceneEffects.h"

#include "media/MP_TestFixture.h"
#include "scene/Object.h"
#include "scene/Region.h"
#include "scene/SceneEffects.h"

#include <gtest/gtest.h>

using SceneParticlesTest = ParticleManagerTest;

TEST_F(SceneParticlesTest, ObjectEffectIsACopyThatStartsMovesDrawsAndIsDroppedWhenItEnds) {
    StartUp(DemoFolder());
    auto object = std::make_unique<math::Object>(Vector2(100, 100), Vector2(100, 100), Vector2(1, 1),
                                                 ColorRGB(1, 1, 1, 1), 0.0f, "nothing");
    math::Region region({0, 0, 200, 0, 200, 200, 0, 200}, "r", 1, 0, std::move(object));
    math::Object* o = region.GetObject();
    region.AddEffect("puff", false, false, false);
    const int id = o->GetEmitterId();
    ASSERT_GT(id, 0);
    MP_Emitter* emitter = manager.GetEmitter(id);
    ASSERT_NE(emitter, nullptr);
    EXPECT_NE(emitter, manager.GetEmitterByName("puff")) << "a copy, not the source";
    EXPECT_EQ(emitter->GetState(), 1);
    EXPECT_FALSE(region.EffectsUnder());
    // The emitter is expected at (105, 105) after both the region's translation and the (5, 5)
    // move. That is the object's start of (100, 100) plus the move alone.
    region.Translate({10, 0});
    o->Move({5, 5});
    EXPECT_EQ(emitter->GetPosition(), Vector2(105, 105));
    Advance(16);
    engine->ClearDrawn();
    o->RenderEmitter();
    EXPECT_FALSE(engine->Quads().empty());

    o->RemoveEffect();
    EXPECT_EQ(emitter->GetState(), 2);
    // The loop is capped at 600 frames of 16 ms, about 9.6 s of simulated time, so an emitter that
    // never ends fails the check below instead of hanging the test.
    for (int i = 0; i < 600 && o->GetEmitterId() != -1; ++i) {
        Advance(16);
        o->Update(0.016f);
    }
    EXPECT_EQ(o->GetEmitterId(), -1) << "an ended emitter is deleted";
    EXPECT_EQ(manager.GetEmitter(id), nullptr);
}

TEST_F(SceneParticlesTest, UnknownEffectNameStartsNothing) {
    StartUp(DemoFolder());
    math::Object object({1, 1}, {1, 1}, {1, 1}, {1, 1, 1, 1}, 0.0f, "nothing");
    // The id stays -1 because no emitter is made for a name the manager does not know.
    object.SetEffect({0, 0}, "no such effect", true, false);
    EXPECT_EQ(object.GetEmitterId(), -1);
    // With no emitter attached, these calls only have to return without touching the manager.
    object.Update(0.1f);
    object.RenderEmitter();
}
