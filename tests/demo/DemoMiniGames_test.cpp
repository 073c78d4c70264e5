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

// The round window's turn search, which the solver here and the walk by what the screen shows both follow: one
// knob's turn carries top left to bottom left, bottom left to bottom right, bottom right to top right and top right
// to top left, and the search finds the shortest row of turns or says there is none.
TEST(WindowKnobTurns, FindTheShortestRowOfTurnsOrNone) {
    using Knobs = std::vector<std::array<int, 4>>;
    const Knobs one = {{0, 1, 2, 3}};
    // Two knobs side by side over a row of three cells on a row of three: cells 0 1 2 above 3 4 5.
    const Knobs two = {{0, 1, 4, 3}, {1, 2, 5, 4}};
    struct Case {
        const char* what;
        Knobs knobs;
        std::vector<int> panes, wanted;
        std::optional<std::vector<int>> turns;
    };
    const Case cases[] = {
        {"already there", one, {1, 2, 3, 4}, {1, 2, 3, 4}, std::vector<int>{}},
        {"one turn", one, {1, 2, 3, 4}, {2, 3, 4, 1}, std::vector<int>{0}},
        {"three turns, not one back", one, {1, 2, 3, 4}, {4, 1, 2, 3}, std::vector<int>{0, 0, 0}},
        {"two panes swapped cannot be reached", one, {1, 2, 3, 4}, {1, 3, 2, 4}, std::nullopt},
        {"the right knob, then the left", two, {0, 1, 2, 3, 4, 5}, {2, 1, 5, 0, 3, 4}, std::vector<int>{1, 0}},
        {"a knob on a cell that is not there", Knobs{{0, 1, 9, 3}}, {1, 2, 3, 4}, {2, 3, 4, 1}, std::nullopt},
        {"fewer wanted panes than cells", one, {1, 2, 3, 4}, {1, 2, 3}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(solvers::KnobTurns(c.knobs, c.panes, c.wanted), c.turns);
    }
}
