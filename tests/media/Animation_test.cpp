#include "support/EngineFixture.h"

#include "media/Animation.h"
#include "media/DistortionMesh.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using AnimationTest = RecordingEngineTest;

// Frames seen after each of `updates` updates of dt.
std::vector<int> RunFrames(Animation& a, float dt, int updates) {
    std::vector<int> frames;
    for (int i = 0; i < updates; ++i) {
        a.Update(dt);
        frames.push_back(a.GetFrame());
    }
    return frames;
}

TEST_F(AnimationTest, FirstUpdateOnlyStartsTheClockThenFramesStepAndLoop) {
    Animation a(0, 4, 10.0f, 0, 0, 16, 16);
    a.Play();
    a.Update(0.25f);
    EXPECT_EQ(a.GetFrame(), 0);
    a.Update(0.25f);
    EXPECT_EQ(a.GetFrame(), 2);
    a.Update(0.1f);
    EXPECT_EQ(a.GetFrame(), 3);
    a.Update(0.1f);
    EXPECT_EQ(a.GetFrame(), 0);
    EXPECT_TRUE(a.IsPlaying());
}

TEST_F(AnimationTest, ModesStopOrTurnAtTheEndsOfARun) {
    struct Case {
        int mode;
        std::vector<int> frames;
        bool playingAfter;
    } cases[] = {
        {Animation::MODE_FORWARD, {0, 1, 2, 3, 3, 3, 3, 3}, false},
        {Animation::MODE_REVERSE, {3, 2, 1, 0, 0, 0, 0, 0}, false},
        {Animation::MODE_REVERSE | Animation::MODE_LOOP, {3, 2, 1, 0, 3, 2, 1, 0}, true},
        {Animation::MODE_PINGPONG | Animation::MODE_LOOP, {0, 1, 2, 3, 2, 1, 0, 1}, true},
        {Animation::MODE_REVERSE | Animation::MODE_PINGPONG | Animation::MODE_LOOP, {3, 2, 1, 0, 1, 2, 3, 2}, true},
        // Forward ping-pong without loop turns at the far end and stops when it is back at the start.
        {Animation::MODE_PINGPONG, {0, 1, 2, 3, 2, 1, 0, 0}, false},
        // Reverse ping-pong without loop turns at frame 0 and stops back at the last frame.
        {Animation::MODE_REVERSE | Animation::MODE_PINGPONG, {3, 2, 1, 0, 1, 2, 3, 3}, false},
    };
    for (const Case& c : cases) {
        Animation a(0, 4, 10.0f, 0, 0, 16, 16);
        a.SetMode(c.mode);
        a.Play();
        a.Update(0.0f);
        std::vector<int> seen{a.GetFrame()};
        const std::vector<int> rest = RunFrames(a, 0.1f, 7);
        seen.insert(seen.end(), rest.begin(), rest.end());
        EXPECT_EQ(seen, c.frames) << "mode " << c.mode;
        EXPECT_EQ(a.IsPlaying(), c.playingAfter) << "mode " << c.mode;
    }
}

TEST_F(AnimationTest, DelayRangePausesWholeSecondsAtEveryRunEndThenWraps) {
    // The pause length is the engine's next random integer in 1..3: predict it from the same seed.
    engine->Random_Seed(77);
    const int first = engine->Random_Int(1, 3);
    const int second = engine->Random_Int(1, 3);
    engine->Random_Seed(77);

    // Ping-pong without loop: a pause range makes it restart from frame 0 instead of turning. Steps of 1/8 s
    // keep the clock exact.
    Animation a(0, 4, 8.0f, 0, 0, 16, 16);
    a.SetDelay(1.5f, 3.9f); // truncated to 1 and 3
    a.SetMode(Animation::MODE_PINGPONG);
    a.Play();
    a.Update(0.0f);
    RunFrames(a, 0.125f, 3);
    ASSERT_EQ(a.GetFrame(), 3);
    a.Update(0.125f); // run end: the pause starts on the last frame
    EXPECT_TRUE(a.IsWaiting());
    const int steps = first * 8 - 1;
    EXPECT_EQ(RunFrames(a, 0.125f, steps), std::vector<int>(static_cast<std::size_t>(steps), 3));
    a.Update(0.125f);
    EXPECT_FALSE(a.IsWaiting());
    // The pause ended in that update, which also counted its time: frame 0 shows, then the run goes on.
    EXPECT_EQ(a.GetFrame(), 1);
    RunFrames(a, 0.125f, 2);
    EXPECT_EQ(a.GetFrame(), 3);
    a.Update(0.125f);
    EXPECT_TRUE(a.IsWaiting());
    a.Update(static_cast<float>(second) - 0.125f);
    EXPECT_TRUE(a.IsWaiting());
    a.Update(0.125f);
    EXPECT_FALSE(a.IsWaiting());
    EXPECT_TRUE(a.IsPlaying());
}

TEST_F(AnimationTest, FrameRatesThatCannotStepNeverStep) {
    for (float fps : {0.0f, -5.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Animation a(0, 4, fps, 0, 0, 16, 16);
        a.Play();
        RunFrames(a, 1.0f, 3);
        EXPECT_EQ(a.GetFrame(), 0) << fps;
    }
    // A rate far beyond what the clock resolves still returns.
    Animation fast(0, 4, 1e12f, 0, 0, 16, 16);
    fast.Play();
    RunFrames(fast, 10.0f, 3);
    SUCCEED();
}

TEST_F(AnimationTest, FramesFillRowsOfOriginWidth) {
    const HTEXTURE tex = engine->Texture_Create(256, 256);
    Animation a(tex, 6, 10.0f, 0, 32, 64, 64, 256);
    struct Case {
        int frame;
        float x, y;
    } cases[] = {{0, 0, 32}, {3, 192, 32}, {4, 0, 96}, {5, 64, 96}, {-1, 64, 96}, {10, 0, 96}};
    for (const Case& c : cases) {
        a.SetFrame(c.frame);
        EXPECT_FLOAT_EQ(a.quad.v[0].tx * 256, c.x) << c.frame;
        EXPECT_FLOAT_EQ(a.quad.v[0].ty * 256, c.y) << c.frame;
        EXPECT_FLOAT_EQ(a.quad.v[2].tx * 256, c.x + 64) << c.frame;
    }
    // A flipped animation stays flipped from frame to frame.
    a.SetFlip(true, false);
    a.SetFrame(1);
    EXPECT_FLOAT_EQ(a.quad.v[0].tx * 256, 128);
    EXPECT_FLOAT_EQ(a.quad.v[1].tx * 256, 64);
    // A copy plays on its own.
    Animation copy(a);
    copy.Play();
    copy.Update(0);
    copy.Update(0.1f);
    EXPECT_EQ(copy.GetFrame(), 1);
    EXPECT_FALSE(a.IsPlaying());
    engine->Texture_Free(tex);
}

// A description's numbers past the whole-number range (or not numbers at all) lay frames out on one row and pause
// at the ends of the range, without an out-of-range conversion (the sanitizer build checks them).
TEST_F(AnimationTest, FrameWidthsAndPausesBeyondWholeNumbersAreHeld) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float width : {3.0e9f, -3.0e9f, inf, nan}) {
        Animation a(0, 4, 10.0f, 0, 0, width, 4, 64);
        a.SetFrame(2);
        EXPECT_EQ(a.GetFrame(), 2) << width;
        EXPECT_FLOAT_EQ(a.quad.v[0].ty, a.quad.v[1].ty) << width;
    }
    Animation paused(0, 2, 10.0f, 0, 0, 16, 16);
    paused.SetDelay(3.0e9f, inf);
    paused.Play();
    RunFrames(paused, 0.1f, 4);
    EXPECT_EQ(paused.GetFrame(), 1) << "waiting at the end of the run";
}

using DistortionMeshTest = RecordingEngineTest;

TEST_F(DistortionMeshTest, ADescriptionCannotSizeAnEndlessMesh) {
    engine->ClearLog();
    DistortionMesh mesh(2000000000, 3);
    EXPECT_EQ(mesh.GetCols(), 256);
    EXPECT_EQ(mesh.GetRows(), 3);
    EXPECT_EQ(engine->LogLines(),
              std::vector<std::string>{"Distortion mesh of 2000000000 x 3 points is too fine; cut to 256 x 3"});
}

TEST_F(DistortionMeshTest, GridTextureCoordinatesDisplacementAndDrawing) {
    DistortionMesh mesh(3, 3);
    EXPECT_EQ(mesh.GetBlendMode(), BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE);
    // On texture 0 the rectangle's size is the texture size.
    mesh.SetTextureRect(10, 20, 100, 50);
    const Vertex* centre = mesh.GetVertex(1, 1);
    ASSERT_NE(centre, nullptr);
    EXPECT_FLOAT_EQ(centre->x, 50);
    EXPECT_FLOAT_EQ(centre->y, 25);
    EXPECT_FLOAT_EQ(centre->tx, 0.6f);
    EXPECT_FLOAT_EQ(centre->ty, 0.9f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2, 2)->tx, 1.1f);

    mesh.SetDisplacement(0, 0, 0, 0, DistortionMesh::DISP_CENTER);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 0)->x, 50);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 0)->y, 25);
    mesh.SetDisplacement(2, 0, 3, 4, DistortionMesh::DISP_NODE);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2, 0)->x, 103);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2, 0)->y, 4);
    mesh.SetDisplacement(1, 2, 3, 4, DistortionMesh::DISP_TOPLEFT);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 2)->x, 3);
    mesh.SetDisplacement(3, 0, 9, 9, DistortionMesh::DISP_NODE);
    mesh.SetDisplacement(0, 3, 9, 9, DistortionMesh::DISP_NODE);
    mesh.SetColor(3, 1, 0x11223344);
    mesh.SetColor(1, 1, 0x11223344);
    EXPECT_EQ(mesh.GetVertex(1, 1)->col, 0x11223344u);
    EXPECT_EQ(mesh.GetVertex(3, 0), nullptr);

    mesh.RenderAt({1000, 2000});
    ASSERT_EQ(engine->Quads().size(), 4u);
    const Quad& last = engine->Quads()[3].quad; // cell (row 1, col 1)
    EXPECT_FLOAT_EQ(last.v[0].x, 1050);
    EXPECT_FLOAT_EQ(last.v[0].y, 2025);
    EXPECT_EQ(last.v[0].col, 0x11223344u);
    EXPECT_FLOAT_EQ(last.v[2].x, 1100);
    EXPECT_FLOAT_EQ(last.v[2].y, 2050);
    EXPECT_FLOAT_EQ(last.v[3].x, 1003); // moved vertex (col 1, row 2)

    mesh.Clear(0xFF00FF00, 0.25f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 0)->x, 0);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 2)->x, 50);
    EXPECT_EQ(mesh.GetVertex(1, 1)->col, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1)->z, 0.25f);

    DistortionMesh tiny(1, 0);
    EXPECT_EQ(tiny.GetCols(), 2);
    EXPECT_EQ(tiny.GetRows(), 2);
}

} // namespace
