// The rotated-squares mini-game on the recording engine: settings and their defaults, turning clicks, the field
// check and its solved state, the window effects, drawing, the settings writer and the layout editor.

#include "minigames/rotatedsquares/RotatedSquares.h"

#include "actions/Actions.h"
#include "luaVM/LuaVM.h"
#include "media/MP_TestFixture.h"
#include "minigames/MiniGameFactory.h"
#include "platform/particles/Magic.h"
#include "support/ActionRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using minigames::ModeRotatedSquare;
using minigames::SquareInfo;
using minigames::TurnSquare;

namespace {

// One 60 Hz frame. Timings below are counted in these steps, so 0.25 s is 15 frames.
constexpr float FRAME = 1.0f / 60.0f;
constexpr const char* RESOURCES = "minigames/fixtures/rotated_squares.res";

using Heard = HeardAction;

// Builds one Lua table entry with a trailing comma and newline, so entries can be joined inside a
// list. std::to_string prints floats with six decimals, for example 150 as 150.000000, which Lua
// still reads as 150.
std::string Entry(const std::string& name, float x, float y, float size, int type) {
    return "{ name = '" + name + "', pos = {" + std::to_string(x) + ", " + std::to_string(y) +
           "}, size = " + std::to_string(size) + ", type = " + std::to_string(type) + " },\n";
}

// A grid of `rows` x `columns` squares (pitch 100, first centre at (150, 150)) over cells of the same places,
// with a working button of side 40 at every inner corner. Types are given in row-major order.
struct Layout {
    // squareTypes and cellTypes are indexed as r × columns + c, so each needs rows × columns
    // entries; tests that change the grid size resize them too.
    int rows = 2, columns = 2;
    std::vector<int> squareTypes = {0, 0, 0, 0};
    std::vector<int> cellTypes = {0, 0, 0, 0};
    std::string extraButtons;
    std::string extraKeys;

    // For the default 2 × 2 grid, squares and cells lie at (150, 150), (250, 150), (150, 250) and
    // (250, 250). Only the corner shared by four squares gets a type-1 button, at (200, 200),
    // covering 180 to 220. extraKeys comes after the fixed keys, so it overrides them by Lua
    // reassignment. extraButtons follow the generated buttons, so they get the higher indexes.
    std::string Text() const {
        std::string squares, field, buttons;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const float x = 150.0f + 100.0f * static_cast<float>(c), y = 150.0f + 100.0f * static_cast<float>(r);
                const std::size_t i = static_cast<std::size_t>(r * columns + c);
                squares += Entry("square", x, y, 100, squareTypes[i]);
                field += Entry("cell", x, y, 100, cellTypes[i]);
                if (r + 1 < rows && c + 1 < columns) buttons += Entry("turn", x + 50, y + 50, 40, 1);
            }
        }
        return std::string("MiniGameType = 'RotatedSquares'\nResourcePath = '") + RESOURCES +
               "'\nSqSize = 100\nTurnSound = 'MGSquares/turn.ogg'\nWindowTrueSound = 'MGSquares/window.ogg'\n" +
               "WindowTrueEffect = 'puff'\n" + extraKeys + "\nsquares = {\n" + squares + "}\nfield = {\n" + field +
               "}\nbuttons = {\n" + buttons + extraButtons + "}\n";
    }
};

// Uses the particle-manager fixture for the engine, the emitter manager, StartUp, Advance and the
// log check. SetUp and TearDown only forward to it.
class RotatedSquaresTest : public ParticleManagerTest {
protected:
    void SetUp() override {
        ParticleManagerTest::SetUp();
    }
    void TearDown() override {
        ParticleManagerTest::TearDown();
    }

    // Runs the settings text in a fresh LuaVM and builds the game straight from that VM, without
    // going through the factory. A script error fails the test, but a game is still built from
    // whatever globals were set.
    std::unique_ptr<ModeRotatedSquare> Make(const std::string& text) {
        LuaVM vm(false);
        std::string error;
        EXPECT_TRUE(vm.RunString(text, "settings", &error)) << error;
        return std::make_unique<ModeRotatedSquare>(vm, nullptr, nullptr);
    }
    // Updates frame by frame for `seconds`.
    static void Run(ModeRotatedSquare& game, float seconds, const Vector2& cursor = {0, 0}) {
        // Steps are counted by adding FRAME to a float, so 0.6 s gives about 36 updates; float
        // rounding can add one more.
        for (float t = 0; t < seconds; t += FRAME) game.Update(FRAME, cursor);
    }
    static std::vector<Vector2> Positions(const ModeRotatedSquare& game) {
        std::vector<Vector2> out;
        for (const auto& square : game.GetSquares()) out.push_back(square->GetPos());
        return out;
    }
    // True when every square lies on the cell of its own index (where the settings put it).
    static bool AtHome(const ModeRotatedSquare& game) {
        for (std::size_t i = 0; i < game.GetSquares().size(); ++i)
            if (game.GetSquares()[i]->GetPos() != game.GetField()[i]->GetPos()) return false;
        return true;
    }

    ActionRecorder listener;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------------------------

TEST_F(RotatedSquaresTest, MissingOrMistypedKeysKeepTheirDefaults) {
    // Numbers are truncated (3.9 gives 3), numeric strings are converted ('6' gives 6, '64.5'
    // gives 64.5), and a number becomes a string for TurnSound. Tables, booleans and non-numeric
    // strings keep the defaults: 4 lines, 4 columns, size 128, empty sound.
    const struct {
        const char* text;
        int lines, columns;
        float sqSize;
        const char* turnSound;
    } cases[] = {
        {"", 4, 4, 128.0f, ""},
        {"NumberOfLines = 3.9 NumberOfColumns = '6' SqSize = '64.5' TurnSound = 12", 3, 6, 64.5f, "12"},
        {"NumberOfLines = 'many' NumberOfColumns = {} SqSize = true TurnSound = {}", 4, 4, 128.0f, ""},
    };
    for (const auto& c : cases) {
        auto game = Make(c.text);
        EXPECT_EQ(game->GetNumberOfLines(), c.lines) << c.text;
        EXPECT_EQ(game->GetNumberOfColumns(), c.columns) << c.text;
        EXPECT_FLOAT_EQ(game->GetSqSize(), c.sqSize) << c.text;
        EXPECT_NE(game->SaveSettings().find(std::string("TurnSound = '") + c.turnSound + "'\n"), std::string::npos)
            << c.text;
        EXPECT_EQ(game->GetType(), 9);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    }
}

TEST_F(RotatedSquaresTest, ListEntriesStopAtTheFirstBadFieldAndAreKeptAnyway) {
    // No working button: the squares stay where the settings put them.
    auto game = Make("squares = {\n"
                     "  { name = 'square', pos = {10, 20}, size = 30, type = 1 },\n"
                     "  { name = 'square', size = 30, type = 1 },\n"
                     "  5,\n"
                     "  { name = 'x', pos = {1, 2}, size = 'big', type = 1 },\n"
                     "  { name = 7, pos = {3, 4}, size = '12', type = 2.9 },\n"
                     "}\n"
                     "field = 'not a list'\n"
                     "buttons = { { pos = {1, 1} } }\n");
    // Fields are read in the order name, pos, size, type, and reading stops at the first missing
    // or mistyped one. Entry 2 has no pos, so it keeps only its name. The bare 5 keeps nothing.
    // Size 'big' also drops the type. Name 7 becomes "7", '12' becomes 12, and 2.9 becomes 2.
    // Every entry is kept.
    const struct {
        const char* name;
        Vector2 pos;
        float size;
        int type;
    } expected[] = {
        {"square", {10, 20}, 30, 1}, {"square", {0, 0}, 0, 0}, {"", {0, 0}, 0, 0}, {"x", {1, 2}, 0, 0},
        {"7", {3, 4}, 12, 2},
    };
    ASSERT_EQ(game->GetSquares().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SquareInfo& info = game->GetSquares()[i]->GetInfo();
        EXPECT_EQ(info.name, expected[i].name) << i;
        EXPECT_EQ(info.pos, expected[i].pos) << i;
        EXPECT_FLOAT_EQ(info.size, expected[i].size) << i;
        EXPECT_EQ(info.type, expected[i].type) << i;
        EXPECT_EQ(game->GetSquares()[i]->GetPos(), expected[i].pos) << i;
    }
    // A field given as a string yields no cells. The button entry has no name, so its given pos is
    // dropped along with everything after it.
    EXPECT_TRUE(game->GetField().empty());
    ASSERT_EQ(game->GetButtons().size(), 1u);
    EXPECT_EQ(game->GetButtons()[0]->GetInfo().name, "") << "a missing name keeps the rest at their defaults";
    EXPECT_EQ(game->GetButtons()[0]->GetInfo().pos, Vector2(0, 0));
}

// A 3 × 3 grid with an extra type-0 button. For each seed, every square must rest on exactly one
// cell position, and erasing each match catches two squares on one place. Across the three seeds
// at least one arrangement must differ from the settings order.
TEST_F(RotatedSquaresTest, ShuffleOnlyPermutesTheSquaresOverTheirPlaces) {
    Layout layout;
    layout.rows = 3;
    layout.columns = 3;
    layout.squareTypes.assign(9, 0);
    layout.cellTypes.assign(9, 0);
    layout.extraButtons = Entry("turn", 900, 700, 40, 0);
    bool moved = false;
    for (int seed : {1, 2, 3}) {
        engine->Random_Seed(seed);
        auto game = Make(layout.Text());
        std::vector<Vector2> places;
        for (const auto& cell : game->GetField()) places.push_back(cell->GetPos());
        for (const auto& square : game->GetSquares()) {
            EXPECT_FALSE(square->IsMoving());
            EXPECT_EQ(std::count(places.begin(), places.end(), square->GetPos()), 1) << "on a place";
            places.erase(std::find(places.begin(), places.end(), square->GetPos()));
        }
        moved = moved || !AtHome(*game);
    }
    EXPECT_TRUE(moved) << "three shuffles all left the grid untouched";
}

// ---------------------------------------------------------------------------------------------------------------
// Clicks and turns
// ---------------------------------------------------------------------------------------------------------------

TEST_F(RotatedSquaresTest, ButtonAreaCountsLeftAndTopEdgesOnly) {
    // The default button is centred at (200, 200) with side 40. Its area takes x and y in [180,
    // 220): 180 and 219.9 hit, 220 misses, and 179.9 misses.
    const struct {
        Vector2 point;
        bool hit;
    } cases[] = {
        {{180, 180}, true}, {{219.9f, 219.9f}, true}, {{200, 200}, true}, {{220, 200}, false},
        {{200, 220}, false}, {{179.9f, 200}, false}, {{200, 179.9f}, false},
    };
    for (const auto& c : cases) {
        auto game = Make(Layout().Text());
        listener.heard.clear();
        game->OnLButtonDown(c.point);
        // A hit does three things at once: it plays the turn sound, marks a field check as pending
        // and starts square 0 moving.
        EXPECT_EQ(game->IsCheckPending(), c.hit) << c.point.x << "," << c.point.y;
        EXPECT_EQ(listener.Count("PlayEffectSound", "MGSquares/turn.ogg"), c.hit ? 1 : 0);
        EXPECT_EQ(game->GetSquares()[0]->IsMoving(), c.hit);
    }
}

TEST_F(RotatedSquaresTest, ClickTurnsTheFourSquaresAnticlockwiseInHalfASecond) {
    auto game = Make(Layout().Text());
    const std::vector<Vector2> before = Positions(*game);
    const Vector2 tl(150, 150), bl(150, 250), tr(250, 150), br(250, 250);
    // Maps each corner to the next on screen with y pointing down: top-left goes to bottom-left,
    // then bottom-right, then top-right. That is an anticlockwise turn.
    auto next = [&](const Vector2& p) { return p == tl ? bl : p == bl ? br : p == br ? tr : tl; };

    game->OnLButtonDown({200, 200});
    for (int frame = 0; frame < 16; ++frame) game->Update(FRAME, {0, 0}); // 15 steps of 1/60 s after the start
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Each square must reach the midpoint of its straight path to the next corner after 0.25
        // s. So the move runs in a straight line, at a constant speed, over 0.5 s.
        const Vector2 mid = (before[i] + next(before[i])) * 0.5f;
        EXPECT_NEAR(game->GetSquares()[i]->GetPos().x, mid.x, 1e-3f) << i;
        EXPECT_NEAR(game->GetSquares()[i]->GetPos().y, mid.y, 1e-3f) << i;
    }
    Run(*game, 0.3f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_FALSE(game->GetSquares()[i]->IsMoving());
        EXPECT_EQ(game->GetSquares()[i]->GetPos(), next(before[i])) << i;
    }
}

// After 5 frames the squares are mid-move. A second click on the same button makes no sound and
// leaves the check pending with press state 1. The next frame still changes positions, so the
// first move goes on.
TEST_F(RotatedSquaresTest, ButtonWhoseSquaresAreNotAtRestPassesTheClickOn) {
    // Alone: the second click is refused and changes nothing.
    auto game = Make(Layout().Text());
    game->OnLButtonDown({200, 200});
    for (int frame = 0; frame < 5; ++frame) game->Update(FRAME, {0, 0});
    const std::vector<Vector2> midway = Positions(*game);
    listener.heard.clear();
    game->OnLButtonDown({200, 200});
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(game->IsCheckPending());
    EXPECT_EQ(game->GetButtons()[0]->GetPressState(), 1) << "the press animation is not restarted";
    game->Update(FRAME, {0, 0});
    for (std::size_t i = 0; i < midway.size(); ++i)
        EXPECT_NE(game->GetSquares()[i]->GetPos(), midway[i]) << "still on the first move";
    Run(*game, 0.6f);
    EXPECT_EQ(game->GetState(), 1) << "every type is 0";

    // With an invisible button listed after it: that one takes the click.
    Layout layout;
    // This type-0 button sits over the same point with side 60 and is listed after the grid
    // button. The second click, refused by the busy button, reaches it: one turn sound, no press
    // animation and no movement.
    layout.extraButtons = Entry("turn", 200, 200, 60, 0);
    game = Make(layout.Text());
    game->OnLButtonDown({200, 200});
    const std::vector<Vector2> moving = Positions(*game);
    listener.heard.clear();
    game->OnLButtonDown({200, 200});
    EXPECT_EQ(listener.Count("PlayEffectSound", "MGSquares/turn.ogg"), 1);
    EXPECT_EQ(game->GetButtons()[1]->GetPressState(), 0) << "an invisible button has no press animation";
    EXPECT_EQ(Positions(*game), moving);
}

// A 2 × 3 grid has buttons at (200, 200) and (300, 200), which share the middle column of squares.
// The second button is clicked one frame after the first, before any square has left its place.
// Every type is distinct, so after both settle each square must sit alone on its own cell
// position.
TEST_F(RotatedSquaresTest, QuickClicksOnNeighbouringButtonsNeverStackTwoSquares) {
    Layout layout;
    layout.columns = 3;
    layout.squareTypes = {1, 2, 3, 4, 5, 6};
    layout.cellTypes = {1, 2, 3, 4, 5, 6};
    for (int seed : {1, 2, 3, 4}) {
        engine->Random_Seed(seed);
        auto game = Make(layout.Text());
        game->OnLButtonDown({200, 200});
        game->Update(FRAME, {0, 0}); // the squares have not left their places yet
        game->OnLButtonDown({300, 200});
        Run(*game, 1.2f);
        game->OnLButtonDown({300, 200});
        Run(*game, 1.2f);
        std::vector<Vector2> places;
        for (const auto& cell : game->GetField()) places.push_back(cell->GetPos());
        for (const Vector2& pos : Positions(*game))
            EXPECT_EQ(std::count(places.begin(), places.end(), pos), 1) << seed;
        std::vector<Vector2> taken = Positions(*game);
        std::sort(taken.begin(), taken.end(), [](const Vector2& a, const Vector2& b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        });
        EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end()) << "two squares on one place";
    }
}

// The scale falls during the press to exactly 0.05 below the base, never lower, then returns to
// the base with press state 0 within 40 frames.
TEST_F(RotatedSquaresTest, PressAnimationShrinksAndGrowsBack) {
    auto game = Make(Layout().Text());
    const auto& button = *game->GetButtons()[0];
    const float base = button.GetScale();
    EXPECT_FLOAT_EQ(base, 10.0f) << "40 pixels over a 4-pixel sprite";
    game->OnLButtonDown({200, 200});
    float smallest = base;
    for (int i = 0; i < 40; ++i) {
        game->Update(FRAME, {0, 0});
        smallest = std::min(smallest, button.GetScale());
        EXPECT_GE(button.GetScale(), base - 0.05f - 1e-5f);
    }
    EXPECT_NEAR(smallest, base - 0.05f, 1e-5f);
    EXPECT_EQ(button.GetPressState(), 0);
    EXPECT_FLOAT_EQ(button.GetScale(), base);
}

// Only the visible type-1 button at (200, 200) sets the hand cursor. The type-0 button at (600,
// 600) and empty space do not.
TEST_F(RotatedSquaresTest, HandCursorOverVisibleButtonsOnly) {
    Layout layout;
    layout.extraButtons = Entry("turn", 600, 600, 40, 0);
    auto game = Make(layout.Text());
    const struct {
        Vector2 cursor;
        bool hand;
    } cases[] = {{{200, 200}, true}, {{600, 600}, false}, {{50, 50}, false}};
    for (const auto& c : cases) {
        listener.heard.clear();
        game->Update(FRAME, c.cursor);
        EXPECT_EQ(listener.Count("SetCursor", "hand"), c.hand ? 1 : 0) << c.cursor.x;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The field check
// ---------------------------------------------------------------------------------------------------------------

TEST_F(RotatedSquaresTest, SolvedExactlyWhenAllSquaresRestOnCellsOfTheirType) {
    // Each cell has a distinct type, so only the settings order solves. For each frame after a
    // click, the state must read 1 exactly when square 0 has stopped and every square is at home.
    // State 1 must not appear before the first click, even if the shuffle already left the grid
    // right.
    Layout layout;
    layout.squareTypes = {2, 3, 4, 5};
    layout.cellTypes = {2, 3, 4, 5};
    for (int seed : {1, 2, 3, 4, 5}) {
        engine->Random_Seed(seed);
        auto game = Make(layout.Text());
        Run(*game, 0.2f);
        EXPECT_EQ(game->GetState(), 0) << "no check before the first click, even when the shuffle left it right";

        bool solved = false;
        for (int click = 0; click < 4 && !solved; ++click) {
            game->OnLButtonDown({200, 200});
            for (int frame = 0; frame < 40; ++frame) {
                game->Update(FRAME, {0, 0});
                const bool resting = !game->GetSquares()[0]->IsMoving();
                EXPECT_EQ(game->GetState() == 1, resting && AtHome(*game)) << seed << " " << click << " " << frame;
            }
            solved = game->GetState() == 1;
            // After a move ends, a wrong arrangement clears the pending check and a right one
            // leaves it set.
            EXPECT_EQ(game->IsCheckPending(), solved) << "a mismatch clears the pending check";
        }
        ASSERT_TRUE(solved) << seed;
        // Once solved, further updates and Skip leave the state at 1.
        Run(*game, 2.0f);
        EXPECT_EQ(game->GetState(), 1) << "stays solved";
        game->Skip();
        EXPECT_EQ(game->GetState(), 1);
    }
}

// The type-0 button at (600, 600) plays the turn sound and sets up a check without moving
// anything. With every type 0, the next update solves, and type-0 cells start no effect.
TEST_F(RotatedSquaresTest, InvisibleButtonStartsACheckWithoutMovingAnything) {
    Layout layout;
    layout.extraButtons = Entry("turn", 600, 600, 40, 0);
    auto game = Make(layout.Text()); // every type 0: any order is right
    Run(*game, 0.5f);
    EXPECT_EQ(game->GetState(), 0);
    const std::vector<Vector2> before = Positions(*game);
    game->OnLButtonDown({600, 600});
    EXPECT_EQ(listener.Count("PlayEffectSound", "MGSquares/turn.ogg"), 1);
    EXPECT_TRUE(game->IsCheckPending());
    game->Update(FRAME, {0, 0});
    EXPECT_EQ(game->GetState(), 1);
    EXPECT_EQ(Positions(*game), before);
    for (const auto& cell : game->GetField()) EXPECT_EQ(cell->GetEmitter(), -1) << "type 0 lights nothing";
}

// Only the square and the cell at (150, 150) have type 1. So the game solves exactly when that
// square rests on that cell, and that is also when the window gets its effect. StartUp loads the
// demo effects so that 'puff' exists.
TEST_F(RotatedSquaresTest, WindowLightsOnceWithALoopedEffectAndDarkensUnderAnotherSquare) {
    StartUp(DemoFolder());
    Layout layout;
    layout.squareTypes = {1, 0, 0, 0};
    layout.cellTypes = {1, 0, 0, 0};
    auto game = Make(layout.Text());
    const TurnSquare& window = *game->GetField()[0];
    Run(*game, 0.2f);
    EXPECT_EQ(window.GetEmitter(), -1) << "no effect before the first check";

    // Turn until the type-1 square rests on the window.
    for (int click = 0; click < 4 && game->GetState() != 1; ++click) {
        game->OnLButtonDown({200, 200});
        Run(*game, 0.6f);
        EXPECT_EQ(window.GetEmitter() != -1, game->GetState() == 1);
    }
    ASSERT_EQ(game->GetState(), 1);
    const int id = window.GetEmitter();
    // The window's emitter is a separate copy of 'puff' in loop mode 1 and state 1, placed at the
    // cell centre (150, 150).
    MP_Emitter* emitter = manager.GetEmitter(id);
    ASSERT_NE(emitter, nullptr);
    EXPECT_NE(emitter, manager.GetEmitterByName("puff")) << "a copy, not the loaded emitter";
    EXPECT_EQ(Magic_GetLoopMode(emitter->GetEmitter()), 1);
    EXPECT_EQ(emitter->GetState(), 1);
    EXPECT_EQ(emitter->GetPosition(), Vector2(150, 150));
    Run(*game, 1.0f);
    EXPECT_EQ(listener.Count("PlayEffectSound", "MGSquares/window.ogg"), 1) << "once while it stays covered";
    EXPECT_EQ(window.GetEmitter(), id);

    // Drawn after the squares and buttons.
    Advance(16);
    engine->ClearDrawn();
    game->Render();
    // Cells, squares and the button make 9 quads, so anything more comes from the window effect,
    // which is drawn after them.
    EXPECT_GT(engine->Quads().size(), 9u);

    // The next turn puts a type-0 square on the window.
    game->OnLButtonDown({200, 200});
    Run(*game, 0.6f);
    EXPECT_EQ(game->GetState(), 0);
    EXPECT_EQ(window.GetEmitter(), -1);
    EXPECT_EQ(manager.GetEmitter(id), nullptr) << "the copy is deleted";
}

// All types are 1, so the check from the invisible button lights all four windows with four
// sounds. Destroying the game must delete every copied emitter.
TEST_F(RotatedSquaresTest, WindowEffectGoesWithTheGameAndAnUnknownEffectIsSkipped) {
    StartUp(DemoFolder());
    Layout layout;
    layout.squareTypes = {1, 1, 1, 1};
    layout.cellTypes = {1, 1, 1, 1};
    layout.extraButtons = Entry("turn", 600, 600, 40, 0);
    auto game = Make(layout.Text());
    game->OnLButtonDown({600, 600});
    game->Update(FRAME, {0, 0});
    std::vector<int> ids;
    for (const auto& cell : game->GetField()) ids.push_back(cell->GetEmitter());
    EXPECT_EQ(listener.Count("PlayEffectSound", "MGSquares/window.ogg"), 4);
    game.reset();
    for (int id : ids) {
        EXPECT_GT(id, 0);
        EXPECT_EQ(manager.GetEmitter(id), nullptr);
    }

    // An effect name that is not loaded still lets the game solve. No cell gets an emitter, and
    // rendering runs without one.
    layout.extraKeys = "WindowTrueEffect = 'no such effect'\n";
    game = Make(layout.Text());
    game->OnLButtonDown({600, 600});
    game->Update(FRAME, {0, 0});
    EXPECT_EQ(game->GetState(), 1);
    for (const auto& cell : game->GetField()) EXPECT_EQ(cell->GetEmitter(), -1);
    game->Render();
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

TEST_F(RotatedSquaresTest, DrawsCellsThenSquaresThenVisibleButtons) {
    // The extras are a type-0 button and a type-1 button whose resource is missing (this is
    // logged). Only the grid's button is drawn, after 4 cells and 4 squares.
    Layout layout;
    layout.extraButtons = Entry("turn", 600, 600, 40, 0) + Entry("nosuch", 700, 600, 40, 1);
    engine->ClearLog();
    auto game = Make(layout.Text());
    EXPECT_TRUE(Logged("Can't find resource: nosuch"));
    engine->ClearDrawn();
    game->Render();
    const auto& quads = engine->Quads();
    ASSERT_EQ(quads.size(), 9u) << "4 cells, 4 squares, 1 visible button with a picture";
    // Uses vertices 0 and 2 as opposite corners of the quad.
    auto box = [](const Quad& q) {
        return Rect(q.v[0].x, q.v[0].y, q.v[2].x, q.v[2].y);
    };
    for (std::size_t i = 0; i < 8; ++i) {
        const TurnSquare& piece = i < 4 ? *game->GetField()[i] : *game->GetSquares()[i - 4];
        const Rect r = box(quads[i].quad);
        // With SqSize 100, each piece spans ±50 about its position. Cells come from the half of
        // the texture starting at u 0.5, squares from u 0.
        EXPECT_FLOAT_EQ(r.x1, piece.GetPos().x - 50) << i;
        EXPECT_FLOAT_EQ(r.y2, piece.GetPos().y + 50) << i;
        EXPECT_FLOAT_EQ(quads[i].quad.v[0].tx, i < 4 ? 0.5f : 0.0f) << "cells use the cell picture";
    }
    const Rect button = box(quads[8].quad);
    EXPECT_FLOAT_EQ(button.x1, 180);
    EXPECT_FLOAT_EQ(button.x2, 220);
}

// ---------------------------------------------------------------------------------------------------------------
// Settings writer
// ---------------------------------------------------------------------------------------------------------------

TEST_F(RotatedSquaresTest, WriterGivesTheSettingsForm) {
    auto game = Make("ResourcePath = 'res/squares.res'\nNumberOfLines = 3\nSqSize = 90.5\nTurnSound = 'MGSq/t.ogg'\n"
                     "squares = { { name = 'a', pos = {1.5, 2}, size = 3, type = 1 } }\n"
                     "buttons = { { name = 'b', pos = {4, 5}, size = 6, type = 0 },"
                     " { name = 'c', pos = {7, 8}, size = 9, type = 2 } }\n");
    // The writer puts the keys in a fixed order, filling in 4 columns and empty sound and effect
    // names. Lists are written as buttons, field, squares, with double-quoted names and numbers in
    // shortest form (1.5, 2). The missing field is still written as an empty list.
    EXPECT_EQ(game->SaveSettings(),
              "MiniGameType = 'RotatedSquares'\n\n"
              "ResourcePath = 'res/squares.res'\n\n"
              "NumberOfLines = 3\n\n"
              "NumberOfColumns = 4\n\n"
              "SqSize = 90.5\n\n"
              "TurnSound = 'MGSq/t.ogg'\n\n"
              "WindowTrueSound = ''\n\n"
              "WindowTrueEffect = ''\n\n"
              "buttons = \n{\n"
              "\t{ name = \"b\", pos = {4, 5}, size = 6, type = 0 },\n"
              "\t{ name = \"c\", pos = {7, 8}, size = 9, type = 2 }\n"
              "}\n\n\n"
              "field = \n{\n}\n\n\n"
              "squares = \n{\n"
              "\t{ name = \"a\", pos = {1.5, 2}, size = 3, type = 1 }\n"
              "}\n\n\n");
}

// The rotated-squares maker is registered for type 9 and restored after the second build. A button
// name with double quotes, a backslash and single quotes, and a fractional position, must survive
// the write and the read. NumberOfLines 5 and NumberOfColumns 2 are written as given, even though
// the grid is 2 × 2.
TEST_F(RotatedSquaresTest, WrittenSettingsBuildAnEqualGameThroughTheFactory) {
    minigames::MiniGameMaker saved = minigames::RegisterMiniGameKind(9, minigames::MakeRotatedSquaresGame);
    Layout layout;
    layout.squareTypes = {1, 2, 3, 4};
    layout.cellTypes = {4, 3, 2, 1};
    layout.extraButtons = R"({ name = 'odd "name" \\ \'x\'', pos = {600.25, 600}, size = 40, type = 7 },)" "\n";
    layout.extraKeys = "NumberOfLines = 5 NumberOfColumns = 2 TurnSound = \"it's.ogg\"\n";
    TempDir dir;
    auto first = minigames::CreateMiniGame(dir.Write("first.lua", layout.Text()), nullptr, nullptr, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), 9);
    const std::string text = first->SaveSettings();
    auto second = minigames::CreateMiniGame(dir.Write("second.lua", text), nullptr, nullptr, true);
    minigames::RegisterMiniGameKind(9, std::move(saved));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->SaveSettings(), text);
    const auto& copy = static_cast<ModeRotatedSquare&>(*second);
    ASSERT_EQ(copy.GetButtons().size(), 2u);
    EXPECT_EQ(copy.GetButtons()[1]->GetInfo().name, "odd \"name\" \\ 'x'");
    EXPECT_EQ(copy.GetButtons()[1]->GetInfo().pos, Vector2(600.25f, 600));
    EXPECT_EQ(copy.GetField()[3]->GetType(), 1);
    EXPECT_EQ(copy.GetNumberOfLines(), 5);
}

// ---------------------------------------------------------------------------------------------------------------
// Layout editor
// ---------------------------------------------------------------------------------------------------------------

TEST_F(RotatedSquaresTest, ArrowKeysShiftEverythingAndItsLayoutEntry) {
    // 37 to 40 are the Windows virtual-key codes for left, up, right and down. The five presses
    // add up to (0, 1). Squares, cell entries and button entries all shift, so the button's saved
    // pos becomes {200, 201} and clicking there still triggers it.
    auto game = Make(Layout().Text());
    const Vector2 square = game->GetSquares()[0]->GetPos();
    const struct {
        int key;
        Vector2 delta;
    } cases[] = {{37, {-1, 0}}, {38, {0, -1}}, {39, {1, 0}}, {40, {0, 1}}, {40, {0, 1}}};
    Vector2 total;
    for (const auto& c : cases) {
        game->EditKeyDown(c.key);
        total += c.delta;
    }
    EXPECT_EQ(game->GetSquares()[0]->GetPos(), square + total);
    EXPECT_EQ(game->GetField()[0]->GetInfo().pos, Vector2(150, 150) + total);
    EXPECT_EQ(game->GetButtons()[0]->GetInfo().pos, Vector2(200, 200) + total);
    EXPECT_NE(game->SaveSettings().find("pos = {200, 201}"), std::string::npos);
    game->EditLButtonDown(Vector2(200, 201)); // the buttons' click areas moved too
    EXPECT_TRUE(game->IsCheckPending());
}

TEST_F(RotatedSquaresTest, GridKeysRebuildAPlayableBlankGrid) {
    auto game = Make("NumberOfLines = 2 NumberOfColumns = 3 SqSize = 33");
    // Key traces from 2 × 3 at size 33: P (80) adds a column and O (79) removes one. L (76) adds a
    // line and K (75) removes one, but never below 1. W (87) adds 0.2 to the size and S (83) takes
    // 0.2 off. Each change rebuilds lines × columns squares and cells and (lines − 1) × (columns −
    // 1) buttons, so a single line has no buttons.
    const struct {
        int key;
        int lines, columns;
        float sqSize;
    } cases[] = {
        {80, 2, 4, 33.0f},  {79, 2, 3, 33.0f}, {76, 3, 3, 33.0f}, {75, 2, 3, 33.0f}, {75, 1, 3, 33.0f},
        {75, 1, 3, 33.0f},  {87, 1, 3, 33.2f}, {83, 1, 3, 33.0f}, {83, 1, 3, 32.8f}, {76, 2, 3, 32.8f},
        {83, 2, 3, 32.8f - 0.2f},
    };
    for (const auto& c : cases) {
        game->EditKeyDown(c.key);
        EXPECT_EQ(game->GetNumberOfLines(), c.lines) << c.key;
        EXPECT_EQ(game->GetNumberOfColumns(), c.columns) << c.key;
        EXPECT_NEAR(game->GetSqSize(), c.sqSize, 1e-4f) << c.key;
        EXPECT_EQ(game->GetSquares().size(), static_cast<std::size_t>(c.lines * c.columns));
        EXPECT_EQ(game->GetField().size(), game->GetSquares().size());
        EXPECT_EQ(game->GetButtons().size(), static_cast<std::size_t>((c.lines - 1) * (c.columns - 1)));
    }
    // S is pressed until the size stops changing, for at most 20 presses. From 32.6 it falls to
    // about 32 and then holds.
    float previous = 0.0f;
    for (int presses = 0; presses < 20 && game->GetSqSize() != previous; ++presses) {
        previous = game->GetSqSize();
        game->EditKeyDown(83);
    }
    EXPECT_LE(game->GetSqSize(), 32.0f);
    EXPECT_GT(game->GetSqSize(), 31.8f) << "no step down once 32 is reached";

    game->EditKeyDown(87); // any size change rebuilds; now check the layout of the 2 x 3 grid
    const float s = game->GetSqSize();
    const auto& squares = game->GetSquares();
    // The rebuilt 2 × 3 grid is centred on (512, 384) with pitch s. Square 4 is row 1, column 1.
    // Button 1 sits on the lower-right corner of square 1 with type 1.
    EXPECT_FLOAT_EQ(squares[0]->GetPos().x, 512 - 3 * s * 0.5f);
    EXPECT_FLOAT_EQ(squares[0]->GetPos().y, 384 - 2 * s * 0.5f);
    EXPECT_FLOAT_EQ(squares[4]->GetPos().x, 512 - 3 * s * 0.5f + s);
    EXPECT_FLOAT_EQ(squares[4]->GetPos().y, 384 - 2 * s * 0.5f + s);
    const auto& button = *game->GetButtons()[1];
    EXPECT_EQ(button.GetPos(), squares[1]->GetPos() + Vector2(s * 0.5f, s * 0.5f));
    EXPECT_EQ(button.GetInfo().type, 1);

    engine->ClearDrawn();
    // Editor drawing gives 6 cells, 6 squares and 2 buttons. The buttons are drawn yellow and 16
    // pixels wide whatever the square size, and 4 white lines form the corner mark.
    game->EditRender();
    EXPECT_EQ(engine->Quads().size(), 6u + 6u + 2u);
    EXPECT_EQ(engine->Quads().back().quad.v[0].col, 0xFFFFFF00u) << "yellow buttons";
    EXPECT_FLOAT_EQ(engine->Quads().back().quad.v[2].x - engine->Quads().back().quad.v[0].x, 16.0f);
    ASSERT_EQ(engine->Lines().size(), 4u) << "the editor's corner mark";
    EXPECT_FLOAT_EQ(engine->Lines()[0].x1, 2.5f);
    EXPECT_EQ(engine->Lines()[0].color, 0xFFFFFFFFu);

    const std::vector<Vector2> before = Positions(*game);
    // Clicking a generated button in the editor starts a turn that the editor updates carry out.
    // With all blank squares of type 0, the check then solves.
    game->EditLButtonDown(button.GetPos());
    game->EditUpdate(1.0f, {0, 0});
    game->EditUpdate(FRAME, {0, 0});
    EXPECT_NE(Positions(*game), before);
    EXPECT_EQ(game->GetState(), 1) << "blank squares are all of type 0";
}
