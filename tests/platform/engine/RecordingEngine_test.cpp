/*
 * Checks the recording engine that the other engine tests run on, covering the frame loop, queued
 * mouse clicks, random integers, which render target each drawn quad was recorded under, and
 * texture locking. Each test drives the engine by hand, through System_Start or Frame, and then
 * checks the calls or state that were recorded.
 */
#include "support/EngineFixture.h"

#include "platform/engine/AudioMixer.h"

using RecordingEngineFrames = RecordingEngineTest;

TEST_F(RecordingEngineFrames, FrameCallsFrameThenRenderUntilQuit) {
    std::vector<std::string> calls;
    int frames = 0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        calls.push_back("frame");
        // The third frame returns true and stops the loop before a third render. So there are five
        // calls, and the clock reaches 3 × 0.25 = 0.75.
        return ++frames == 3;
    });
    engine->System_SetStateFunc(HGE_RENDERFUNC, [&] {
        calls.push_back("render");
        return false;
    });
    engine->SetFrameTime(0.25f);
    ASSERT_TRUE(engine->System_Initiate());
    engine->System_Start();
    EXPECT_EQ(calls, (std::vector<std::string>{"frame", "render", "frame", "render", "frame"}));
    EXPECT_FLOAT_EQ(engine->Timer_GetTime(), 0.75f);
    EXPECT_FLOAT_EQ(engine->Timer_GetDelta(), 0.25f);
}

TEST_F(RecordingEngineFrames, ClickPressesThenReleasesOnTheNextFrame) {
    std::vector<std::string> seen;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        float x, y;
        engine->Input_GetMousePos(&x, &y);
        seen.push_back(std::to_string(engine->Input_KeyDown(vk::LBUTTON)) +
                       std::to_string(engine->Input_KeyUp(vk::LBUTTON)) + "@" + std::to_string(int(x)) + "," +
                       std::to_string(int(y)));
        return false;
    });
    // The click shows on the next Frame as pressed (KeyDown 1, KeyUp 0), then as released (0 1),
    // then as neither. The mouse stays at 10,20 throughout.
    engine->Click(10, 20);
    engine->Frame();
    engine->Frame();
    engine->Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"10@10,20", "01@10,20", "00@10,20"}));
}

TEST_F(RecordingEngineFrames, RandomIntIncludesBothEndsAndSwaps) {
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 500; ++i) {
        // The ends are given high first. Over 500 draws, both 3 and 5 must still appear.
        const int v = engine->Random_Int(5, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 5);
        sawLow |= v == 3;
        sawHigh |= v == 5;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST_F(RecordingEngineFrames, QuadsAreRecordedWithTheirTarget) {
    const HTARGET target = engine->Target_Create(64, 32, false);
    ASSERT_NE(target, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(engine->Target_GetTexture(target)), 64);
    Quad q;
    engine->Gfx_BeginScene(0);
    engine->Gfx_RenderQuad(&q);
    engine->Gfx_BeginScene(target);
    engine->Gfx_RenderQuad(&q);
    engine->Gfx_EndScene();
    // After the inner EndScene, quads are recorded against target 0 again.
    engine->Gfx_RenderQuad(&q);
    engine->Gfx_EndScene();
    ASSERT_EQ(engine->Quads().size(), 3u);
    EXPECT_EQ(engine->Quads()[0].target, 0u);
    EXPECT_EQ(engine->Quads()[1].target, target);
    EXPECT_EQ(engine->Quads()[2].target, 0u);
    engine->Target_Free(target);
}

TEST_F(RecordingEngineFrames, TextureLockRoundTrip) {
    const HTEXTURE tex = engine->Texture_Create(4, 4);
    std::uint32_t* p = engine->Texture_Lock(tex, false, 1, 1, 2, 2);
    ASSERT_NE(p, nullptr);
    // Pixel (1,1) of a 4-wide texture is index 1*4+1 = 5 in the whole-texture lock.
    p[0] = 0xFF112233;
    engine->Texture_Unlock(tex);
    const std::uint32_t* all = engine->Texture_Lock(tex, true);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all[1 * 4 + 1], 0xFF112233u);
    EXPECT_EQ(all[0], 0u);
    EXPECT_EQ(engine->Texture_Lock(tex, true), nullptr) << "a second lock must fail while one is open";
    engine->Texture_Unlock(tex);
    // A 2×2 area starting at 3,3 would end at 5, which is past the texture's width of 4.
    EXPECT_EQ(engine->Texture_Lock(tex, true, 3, 3, 2, 2), nullptr) << "area outside the texture";
    engine->Texture_Free(tex);
}
