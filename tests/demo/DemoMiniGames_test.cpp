// Every mini-game of the demo with an end of its own is solved in the real game on the recording engine: its
// close-up is opened with a click, the kind is driven only with mouse events by the shared solvers (which read
// from the kind what a player reads from the screen: which flag a card shows, where a ring points, where a piece
// lies), and the scene script's answer to the solve is checked: the thing is marked solved and the close-up
// closes after showing the finished puzzle for a moment. The pastime with no end (the signal lamp's mirrors)
// opens, takes a drag and closes.

#include "DemoGameFixture.h"
#include "MiniGameSolvers.h"

#include "core/BuiltInParts.h"
#include "scene/GameParts.h"

namespace {

constexpr float FPS = 60.0f;

class DemoMiniGamesTest : public DemoGameTest, public PlayerHands {
protected:
    // The game's GUI pieces, as the program has them: the close-ups' back button among them.
    void SetUp() override {
        m_savedReaders = gui::GetGuiPartReaders();
        gui::RegisterBuiltInGuiParts();
        DemoGameTest::SetUp();
        // A player who asked for no tutorial: no tutorial hand holds the clicks on the way to the close-ups.
        world->SetTutorial(0);
    }
    void TearDown() override {
        DemoGameTest::TearDown();
        gui::SetGuiPartReaders(m_savedReaders);
    }

    // The hands on the recording engine.
    void MoveMouse(const Vector2& at) override { engine->SetMouse(at.x, at.y); }
    void PressButton() override { engine->PressKey(vk::LBUTTON); }
    void ReleaseButton() override { engine->ReleaseKey(vk::LBUTTON); }
    void RunFrames(int count) override { DemoGameTest::Frames(count); }
    float FrameTime() const override { return 1.0f / FPS; }
    GameWorld& World() const override { return *world; }

private:
    gui::GuiPartReaders m_savedReaders;
};

} // namespace

TEST_F(DemoMiniGamesTest, EveryPuzzleWithAnEndIsSolvedWithTheMouseAndTheSceneKeepsIt) {
    for (const solvers::Puzzle& puzzle : solvers::PUZZLES) {
        SCOPED_TRACE(puzzle.thing);
        GoTo(puzzle.scene);
        ASSERT_NE(Item(puzzle.thing), solvers::SOLVED);
        OpenCloseUp(puzzle.thing);
        const int layer = world->GetScene()->GetActiveLayer();
        puzzle.solve(*this);
        // Every close-up still shows the finished puzzle for a second or more after the solve before it closes.
        int frames = 0;
        while (frames < 30 * 60 && Item(puzzle.thing) != solvers::SOLVED) {
            Frames(1);
            ++frames;
        }
        int shown = 0;
        while (shown < 5 * 60 && world->GetScene()->GetActiveLayer() == layer) {
            Frames(1);
            ++shown;
        }
        EXPECT_GE(shown, 60) << "the finished puzzle is shown for a second at least";
        EXPECT_TRUE(RunUntilClosed(30.0f)) << "the close-up closes once its mini-game is solved";
        EXPECT_EQ(Item(puzzle.thing), solvers::SOLVED);
        // Solved, the thing only says so.
        const Vector2 at = Find(puzzle.thing)->GetPosition();
        DemoGameTest::ClickSteady(at, TRANSITION_FRAMES);
        EXPECT_EQ(world->GetScene()->GetActiveLayer(), 0);
    }
}

TEST_F(DemoMiniGamesTest, PastimesOpenTakeADragAndCloseWithoutAnEnd) {
    GoTo("Boathouse/Boathouse.scene");
    const auto itemsBefore = world->GetItemsMap();
    for (const solvers::Pastime& pastime : solvers::PASTIMES) {
        SCOPED_TRACE(pastime.thing);
        OpenCloseUp(pastime.thing);
        const int layer = world->GetScene()->GetActiveLayer();
        ASSERT_GT(layer, 0);
        ASSERT_NE(world->GetScene()->GetLayer(layer)->GetMiniGame(), nullptr);
        DemoGameTest::Drag(pastime.from, pastime.to);
        Frames(60);
        EXPECT_EQ(world->GetScene()->GetActiveLayer(), layer) << "nothing ends a pastime but its back button";
        DemoGameTest::ClickSteady(pastime.back, TRANSITION_FRAMES);
        EXPECT_EQ(world->GetScene()->GetActiveLayer(), 0);
    }
    EXPECT_EQ(world->GetItemsMap(), itemsBefore) << "no pastime marks anything";
}
