/*
 * Tests of PanelSlide and the SpriteSequence curtain. A PanelSlide captures each layer of a game
 * panel into its pieces once, on construction or on RedrawTargets, then only moves those pieces
 * out of place and back, reporting done once every piece is back in place. FakePanel records each
 * layer request and draws one quad for it, so the number of drawn quads and recorded layers shows
 * when a capture happened. A SpriteSequence loads named frames from a resource manager, skips the
 * missing ones, and steps forward (ending hidden) or backward (staying visible) at its frame rate.
 */
#include "scene/PanelSlide.h"

#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "scene/PanelPiece.h"
#include "scene/SpriteSequence.h"
#include "support/ActionRecorder.h"
#include "support/NullGamePlayPanel.h"
#include "tests/scene/StoryTestSupport.h"

#include <gmock/gmock.h>

#include <utility>
#include <vector>

namespace {

// An in-game panel that draws one quad per layer and notes which layers it was asked for.
class FakePanel : public NullGamePlayPanel {
public:
    // The empty quad marks the capture in the engine's record, including the target it was drawn
    // into.
    void RenderLayer(int layer, int sceneType) override {
        layers.emplace_back(layer, sceneType);
        EngineRef engine;
        Quad quad{};
        engine->Gfx_RenderQuad(&quad);
    }
    std::vector<std::pair<int, int>> layers;
};

class PanelSlideTest : public StoryTest {
protected:
    FakePanel panel;
    ActionRecorder actions;
};

TEST_F(PanelSlideTest, CapturesEachLayerOnceThenOnlyMovesThePieces) {
    PanelSlide slide(&panel, 0.5f, 1);
    using P = std::pair<int, int>;
    // The constructor captures layers 0, 1 and 2, each with the scene type given as the third
    // argument.
    EXPECT_THAT(panel.layers, testing::ElementsAre(P{0, 1}, P{1, 1}, P{2, 1}));
    const auto snapshots = engine->Quads();
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_NE(snapshots[0].target, 0u) << "drawn into the piece's target";
    slide.Start(1);
    EXPECT_TRUE(actions.Heard("PlayEffectSound", "guiGoCome.ogg"));
    for (int i = 0; i < 20; ++i) {
        slide.Update(DT);
        slide.Render();
    }
    EXPECT_EQ(panel.layers.size(), 3u) << "no capture while sliding";
    // Recapturing draws the three layers again, doubling the count to 6.
    slide.RedrawTargets();
    EXPECT_EQ(panel.layers.size(), 6u) << "a graphics restore captures again";
}

TEST_F(PanelSlideTest, ALeftPieceSlidesOutInHalfASecondAndIsThenNotDrawn) {
    PanelSlide slide(&panel, 0.5f, 0);
    slide.Start(1);
    const PanelPiece& left = slide.GetPiece(PanelPiece::LEFT);
    // The left piece starts at x = 256 and ends at -256, a travel of 512 pixels, so half way is x
    // = 0.
    EXPECT_EQ(left.GetPosition(), Vector2(256, 384));
    // Each step's position comes from the time elapsed before it: the fifth stands half way.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(slide.Update(DT));
    EXPECT_FLOAT_EQ(left.GetPosition().x, 0.0f) << "half way after 0.25 s";
    while (left.GetState() != PanelPiece::GONE) ASSERT_FALSE(slide.Update(DT));
    EXPECT_EQ(left.GetPosition(), Vector2(-256, 384));
    EXPECT_EQ(slide.GetPiece(PanelPiece::BOTTOM).GetPosition(), Vector2(512, 960));
    EXPECT_EQ(slide.GetPiece(PanelPiece::RIGHT).GetPosition(), Vector2(1280, 384));
    engine->ClearDrawn();
    slide.Render();
    EXPECT_TRUE(engine->Quads().empty()) << "gone pieces are not drawn";
    // A slid-out piece never returns done, so only a slide back with Start(0) can finish.
    EXPECT_FALSE(slide.Update(DT)) << "pieces that slid out never report done";
}

TEST_F(PanelSlideTest, TheSlideIsDoneOnlyWhenEveryPieceIsBackInPlace) {
    // The zero duration checks that an instant slide yields no NaN positions and is done within
    // one step.
    for (float seconds : {1.0f, 0.0f}) {
        SCOPED_TRACE(seconds);
        PanelSlide slide(&panel, seconds, 0);
        slide.Start(1);
        for (int i = 0; i < 20; ++i) slide.Update(DT);
        slide.Start(0);
        const PanelPiece& bottom = slide.GetPiece(PanelPiece::BOTTOM);
        float t = 0.0f;
        // The 5 s bound stops the loop if the slide never reports done.
        while (!slide.Update(DT) && t < 5.0f) {
            t += DT;
            EXPECT_FALSE(std::isnan(bottom.GetPosition().y));
        }
        EXPECT_NEAR(t, seconds, DT);
        for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(slide.GetPiece(kind).GetPosition(), PanelPiece::InPlace(kind));
        engine->ClearDrawn();
        slide.Render();
        EXPECT_EQ(engine->Quads().size(), 3u);
        EXPECT_TRUE(slide.Update(DT)) << "and stays done";
    }
}

// ---- curtains ----

class SpriteSequenceTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // Each test gets a fresh manager, released in TearDown before the base teardown.
        resources = std::make_unique<ResourceManager>("scene/fixtures/story.res");
    }
    void TearDown() override {
        resources.reset();
        StoryTest::TearDown();
    }
    std::unique_ptr<ResourceManager> resources;
    // Frames F0..F4 are 16, 14, 12, 10 and 8 pixels wide.
    SpriteSequence Make(std::vector<std::string> names, float fps = 10.0f) {
        SpriteSequence curtain(std::move(names), fps);
        curtain.Load(resources.get());
        return curtain;
    }
    // The frame index after each update until the curtain is done.
    static std::vector<int> Steps(SpriteSequence& curtain) {
        std::vector<int> frames;
        for (int i = 0; i < 200 && curtain.GetState() == SpriteSequence::RUNNING; ++i) {
            curtain.Update(0.05f);
            if (frames.empty() || frames.back() != curtain.GetFrame()) frames.push_back(curtain.GetFrame());
        }
        return frames;
    }
};

TEST_F(SpriteSequenceTest, ForwardsStepsThroughEveryFrameAndHidesBackwardsStaysOnTheFirst) {
    auto curtain = Make({"F0", "F1", "F2", "F3", "F4"});
    EXPECT_FALSE(curtain.IsActive());
    EXPECT_EQ(curtain.GetFrame(), 4) << "loading leaves it on the last frame";
    EXPECT_EQ(curtain.GetDrawPosition(), Vector2(4, 4));

    // Forward play steps 0 to 4, then becomes inactive and draws nothing.
    curtain.PlayForward();
    EXPECT_TRUE(curtain.IsActive());
    EXPECT_THAT(Steps(curtain), testing::ElementsAre(0, 1, 2, 3, 4));
    EXPECT_FALSE(curtain.IsActive());
    engine->ClearDrawn();
    curtain.Render();
    EXPECT_TRUE(engine->Quads().empty());

    // Start runs backward from 4 to 0 and stays active, drawing frame 0.
    curtain.Start();
    EXPECT_THAT(Steps(curtain), testing::ElementsAre(4, 3, 2, 1, 0));
    EXPECT_TRUE(curtain.IsActive());
    EXPECT_EQ(curtain.GetDrawPosition(), Vector2(8, 4));
    engine->ClearDrawn();
    curtain.Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    const Quad& frame = engine->Quads()[0].quad;
    EXPECT_FLOAT_EQ(frame.v[0].x, 0.0f) << "frame 0 (16 x 8) covers its place from the corner";
    EXPECT_FLOAT_EQ(frame.v[2].x, 16.0f);

    curtain.SetEnabled(false);
    engine->ClearDrawn();
    curtain.Render();
    EXPECT_TRUE(engine->Quads().empty());
}

TEST_F(SpriteSequenceTest, MissingFramesAreSkippedAndACurtainWithoutFramesIsDoneAtOnce) {
    // The missing name is dropped, leaving two frames, so forward play steps 0, 1.
    auto gappy = Make({"F0", "Missing", "F4"});
    EXPECT_EQ(gappy.GetFrameCount(), 2);
    gappy.PlayForward();
    EXPECT_THAT(Steps(gappy), testing::ElementsAre(0, 1));

    // With no frames loaded, both directions are done at once and draw nothing.
    auto empty = Make({"Missing"});
    for (int play = 0; play < 2; ++play) {
        if (play == 0) empty.Start(); else empty.PlayForward();
        EXPECT_EQ(empty.GetState(), SpriteSequence::DONE);
        empty.Update(0.5f);
        engine->ClearDrawn();
        empty.Render();
        EXPECT_TRUE(engine->Quads().empty());
    }
}

TEST_F(SpriteSequenceTest, TheReaderTakesNamesAndFps) {
    LuaVM vm(false);
    ASSERT_TRUE(vm.RunString("ok = {names = {'F0', 'F4'}, fps = 20}\nnoFps = {names = {'F0'}}", "curtain"));
    lua_State* L = vm.GetState();
    // Each successful push is matched by a LuaPop so the stack stays balanced.
    ASSERT_TRUE(PushLuaField(L, 0, "ok"));
    auto read = gui::LuaToSpriteSequence(L);
    LuaPop(L, 1);
    ASSERT_NE(read, nullptr);
    read->Load(resources.get());
    read->PlayForward();
    read->Update(0.04f);
    // At 20 fps a frame lasts 0.05 s: after 0.04 s the curtain is still on frame 0, and after 0.06
    // s it is on frame 1.
    EXPECT_EQ(dynamic_cast<SpriteSequence&>(*read).GetFrame(), 0) << "1 / 20 s a frame";
    read->Update(0.02f);
    EXPECT_EQ(dynamic_cast<SpriteSequence&>(*read).GetFrame(), 1);
    ASSERT_TRUE(PushLuaField(L, 0, "noFps"));
    // A table without fps gives no sequence.
    EXPECT_EQ(gui::LuaToSpriteSequence(L), nullptr);
    LuaPop(L, 1);
}

} // namespace
