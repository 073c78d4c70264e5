/*
 * Exercises ModePipe, the pipe-turning mini-game. Settings text run in a Lua VM supplies the grid
 * size, game type, picture names and one PipeSquare per Squares entry, each with a type, stored
 * angle and frozen flag. Pieces that may turn get random quarter turns when the board is built,
 * water runs from sources through facing open sides, and each update applies the GameType rule to
 * decide whether the game is solved. Clicks animate turns with a sound, editor keys change types,
 * angles, positions and grid counts, and the writer's text reads back into an equal game. The
 * fixture seeds the engine's random numbers so scrambles repeat.
 */
#include "minigames/pipes/Pipes.h"

#include "actions/Actions.h"
#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using minigames::ModePipe;
using minigames::PipeSquare;

namespace {

constexpr const char* RESOURCES = "ResourcePath = 'minigames/fixtures/pipes.res'\n";
// Picture names in the fixed order the drawing tests rely on: a first unused pair, then a full and
// an empty picture per piece type.
constexpr const char* SPRITES =
    "Sprites = { 'unused', 'unused', 'crossFull', 'crossEmpty', 'cornerFull', 'cornerEmpty', 'straightFull',\n"
    "  'straightEmpty', 'teeFull', 'teeEmpty', 'sourceFull', 'sourceEmpty', 'targetFull', 'targetEmpty' }\n";
// Size of the fixture texture in pixels, used by TexCorner to turn texture coordinates back into
// pixels: u 0.5 gives x 32.
constexpr float TEX_W = 64.0f, TEX_H = 16.0f;

using Heard = HeardAction;

// The open sides of a piece, as a set.
std::set<int> OpenSides(const PipeSquare& square) {
    // Side numbers run 0..PIPE_SIDES-1. In these tests 0 is below the centre, 1 right, 2 above and
    // 3 left.
    std::set<int> open;
    for (int side = 0; side < minigames::PIPE_SIDES; ++side)
        if (square.IsOpen(side)) open.insert(side);
    return open;
}

// One "Squares" entry.
std::string Entry(float x, float y, int type, float angle = 0.0f, int froze = 0) {
    // %g keeps 100.5 as written and drops a trailing ".0" from whole numbers, so the writer's
    // output can be matched as text. The trailing comma lets entries be joined inside one Lua
    // table.
    char text[160];
    std::snprintf(text, sizeof text, "{ pos = {%g, %g}, angle = %g, type = %d, froze = %d },", x, y, angle, type,
                  froze);
    return text;
}

class PipesTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // A fixed seed makes every scramble the same on each run; tests that need other scrambles
        // reseed.
        engine->Random_Seed(1234);
    }
    void TearDown() override {
        RecordingEngineTest::TearDown();
    }

    std::unique_ptr<ModePipe> Build(const std::string& text) {
        // Runs the text in a fresh VM and builds the game from it. A script error fails the
        // expectation, but a game is still returned, so the test goes on with whatever was set.
        LuaVM vm(false);
        std::string error;
        EXPECT_TRUE(vm.RunString(text, "pipes", &error)) << error;
        return std::make_unique<ModePipe>(vm, nullptr, nullptr);
    }
    // A game with the test pictures, the given grid width and game type, and these entries.
    std::unique_ptr<ModePipe> BuildGrid(int inLine, const std::string& entries, int gameType = 0) {
        // The grid height is left at its default of three rows. FrozeSprite names the overlay
        // drawn over frozen pieces.
        return Build(std::string(RESOURCES) + SPRITES + "FrozeSprite = 'ice'\nSquaresInLine = " +
                     std::to_string(inLine) + "\nGameType = " + std::to_string(gameType) + "\nSquares = {\n" +
                     entries + "\n}\n");
    }
    // Counts the sound effects among the recorded actions.
    int Sounds() const {
        int count = 0;
        for (const auto& h : listener.heard)
            if (h.action == "PlayEffectSound") ++count;
        return count;
    }
    // Updates until no piece turns any more.
    void FinishTurns(ModePipe& game) {
        // Sixty frames of 1/60 s give one second of updates, well past a quarter turn, which is
        // half done after 0.15 s.
        for (int frame = 0; frame < 60; ++frame) game.Update(1.0f / 60.0f, {0, 0});
    }

    ActionRecorder listener;
};

// The texture rectangle corner a quad was cut from, in texture pixels.
Vector2 TexCorner(const Quad& quad) {
    // Takes the smallest coordinate over all four vertices, so the result does not depend on how
    // the quad is turned or flipped.
    float minX = quad.v[0].tx, minY = quad.v[0].ty;
    for (const Vertex& v : quad.v) {
        minX = std::min(minX, v.tx);
        minY = std::min(minY, v.ty);
    }
    return {std::round(minX * TEX_W), std::round(minY * TEX_H)};
}

Vector2 QuadCentre(const Quad& quad) {
    // Mean of the four corner positions.
    Vector2 sum;
    for (const Vertex& v : quad.v) sum += Vector2(v.x, v.y);
    return sum * 0.25f;
}

float QuadSide(const Quad& quad) {
    // Length of the first edge, which still gives the side of a turned square.
    return std::hypot(quad.v[1].x - quad.v[0].x, quad.v[1].y - quad.v[0].y);
}

} // namespace

// ---- settings ----------------------------------------------------------------------------------------------

TEST_F(PipesTest, MissingOrMistypedKeysKeepTheirDefaults) {
    // Numbers are cut to whole values (5.9 gives 5) and numeric strings are read as numbers ('4'
    // gives 4). Other types leave the defaults of 3 x 3 squares of 64 pixels and game type 0.
    // Non-table Sprites or Squares give empty lists, while a table's elements of any type each
    // give an entry.
    const struct {
        const char* text;
        int inLine, inColumn;
        float size;
        int gameType;
        std::size_t sprites, squares;
    } cases[] = {
        {"", 3, 3, 64.0f, 0, 0, 0},
        {"SquaresInLine = 5.9 SquaresInColumn = '4' SquareSize = 32 GameType = 1", 5, 4, 32.0f, 1, 0, 0},
        {"SquaresInLine = 'x' SquaresInColumn = {} SquareSize = true GameType = 'one'", 3, 3, 64.0f, 0, 0, 0},
        {"Sprites = 'a' Squares = 'b'", 3, 3, 64.0f, 0, 0, 0},
        {"Sprites = { 'a', 'b', 3 } Squares = { 1, 2 }", 3, 3, 64.0f, 0, 3, 2},
    };
    // Each case is read in its own VM. With no ResourcePath, no resources are loaded.
    for (const auto& c : cases) {
        auto game = Build(c.text);
        EXPECT_EQ(game->GetSquaresInLine(), c.inLine) << c.text;
        EXPECT_EQ(game->GetSquaresInColumn(), c.inColumn) << c.text;
        EXPECT_FLOAT_EQ(game->GetSquareSize(), c.size) << c.text;
        EXPECT_EQ(game->GetGameType(), c.gameType) << c.text;
        EXPECT_EQ(game->GetSprites().size(), c.sprites) << c.text;
        EXPECT_EQ(game->GetSquares().size(), c.squares) << c.text;
        EXPECT_EQ(game->GetResources(), nullptr) << c.text;
        EXPECT_EQ(game->GetType(), 7);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "every kind starts playing";
    }
}

// Entry fields are read as pos, angle, type, then froze. A missing or wrong-typed field ends the
// reading of that entry, leaving it and all later fields at zero, while a numeric string such as
// '6' still counts as a number.
TEST_F(PipesTest, SquareEntriesStopAtTheFirstBadField) {
    auto game = Build("Squares = {\n"
                      "  { pos = {10, 20}, angle = -90, type = 6, froze = 1 },\n"
                      "  { pos = {30, 40}, angle = 'left', type = 5, froze = 1 },\n"
                      "  { pos = {50, 60}, angle = 0, type = '6' },\n"
                      "  'not a table',\n"
                      "  { type = 5, froze = 1 },\n"
                      "}");
    const auto& squares = game->GetSquares();
    ASSERT_EQ(squares.size(), 5u) << "every element gives an entry";
    const struct {
        Vector2 pos;
        int type, froze;
    } expected[] = {
        {{10, 20}, 6, 1}, {{30, 40}, 0, 0}, {{50, 60}, 6, 0}, {{0, 0}, 0, 0}, {{0, 0}, 0, 0},
    };
    for (std::size_t i = 0; i < squares.size(); ++i) {
        EXPECT_EQ(squares[i]->GetInfo().pos, expected[i].pos) << i;
        EXPECT_EQ(squares[i]->GetType(), expected[i].type) << i;
        EXPECT_EQ(squares[i]->GetInfo().froze, expected[i].froze) << i;
        EXPECT_EQ(squares[i]->IsFrozen(), expected[i].froze != 0) << i;
    }
    EXPECT_FLOAT_EQ(squares[0]->GetAngle(), -90.0f);
    EXPECT_EQ(OpenSides(*squares[0]), std::set<int>{0}) << "a target turned a quarter anticlockwise opens down";
}

// Stored angles are reduced by 180 before the type snaps them to quarter turns.
TEST_F(PipesTest, StoredAnglesAreReducedByHalfATurn) {
    // Each row builds one frozen corner, so no random turn is added. 180 and -180 both come back
    // as 0, so a stored half turn is lost, and 45 or -89.5 fall back to an unturned corner.
    const struct {
        float stored;
        float drawn;
        std::set<int> open; // of a corner, open down and left unturned
    } cases[] = {
        {0, 0, {0, 3}},     {-90, -90, {0, 1}},   {90, -270, {2, 3}}, {270, -270, {2, 3}},
        {180, 0, {0, 3}},   {-180, 0, {0, 3}},    {-270, -90, {0, 1}}, {45, 0, {0, 3}},
        {450, -270, {2, 3}}, {-89.5, 0, {0, 3}},
    };
    for (const auto& c : cases) {
        auto game = BuildGrid(1, Entry(100, 100, minigames::PIPE_CORNER, c.stored, 1));
        const PipeSquare& corner = *game->GetSquares().at(0);
        EXPECT_FLOAT_EQ(corner.GetAngle(), c.drawn) << c.stored;
        EXPECT_EQ(OpenSides(corner), c.open) << c.stored;
    }
}

TEST_F(PipesTest, PiecesOpenTheirTypesSidesAndPlayablePiecesAreScrambled) {
    const struct {
        int type;
        int openCount;
        std::set<int> open;
    } cases[] = {
        {0, 0, {}}, {1, 4, {0, 1, 2, 3}}, {2, 2, {0, 3}}, {3, 2, {0, 2}},
        {4, 3, {0, 2, 3}}, {5, 1, {1}}, {6, 1, {3}}, {9, 0, {}},
    };
    for (const auto& c : cases) {
        // Frozen at angle 0, so the open sides are the type's own, untouched by any scramble.
        auto frozen = BuildGrid(1, Entry(100, 100, c.type, 0, 1));
        EXPECT_EQ(frozen->GetSquares()[0]->GetOpenCount(), c.openCount) << c.type;
        EXPECT_EQ(OpenSides(*frozen->GetSquares()[0]), c.open) << c.type;
    }
    // A corner that may be turned starts at a random quarter turn: over many seeds all four show up, and
    // sources and targets never turn.
    std::set<float> angles;
    // The nine angles from 0 to -720 show a scramble of 0..8 quarter turns anticlockwise. That is
    // the same range the next test replays with Random_Int(0, 8).
    for (int seed = 1; seed <= 200; ++seed) {
        engine->Random_Seed(seed);
        auto game = Build("SquaresInLine = 3 Squares = {" + Entry(100, 100, minigames::PIPE_CORNER) +
                          Entry(164, 100, minigames::PIPE_SOURCE) + Entry(228, 100, minigames::PIPE_TARGET) + "}");
        angles.insert(game->GetSquares()[0]->GetAngle());
        EXPECT_FLOAT_EQ(game->GetSquares()[0]->GetInfo().angle, game->GetSquares()[0]->GetAngle())
            << "the entry's angle follows immediate turns";
        EXPECT_FLOAT_EQ(game->GetSquares()[1]->GetAngle(), 0.0f);
        EXPECT_FLOAT_EQ(game->GetSquares()[2]->GetAngle(), 0.0f);
    }
    EXPECT_EQ(angles, (std::set<float>{0.0f, -90.0f, -180.0f, -270.0f, -360.0f, -450.0f, -540.0f, -630.0f,
                                       -720.0f}));
}

// ---- water and the solved test ------------------------------------------------------------------------------

// The random turns are drawn once, one draw per piece that may turn: a board they leave with the water at the
// target is solved in its first update, and the draws after the board's are the ones a single scramble leaves.
TEST_F(PipesTest, ABoardThatOpensWithItsTargetFilledIsSolvedInTheFirstUpdate) {
    // For each seed the test builds the board and takes the next random number. It then reseeds
    // and repeats a single Random_Int(0, 8), which shows the build made exactly that one draw, for
    // the straight piece.
    int openedSolved = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        engine->Random_Seed(seed);
        auto game = BuildGrid(3, Entry(100, 100, minigames::PIPE_SOURCE) + Entry(164, 100, minigames::PIPE_STRAIGHT) +
                                     Entry(228, 100, minigames::PIPE_TARGET));
        const int next = engine->Random_Int(0, 1 << 30);
        engine->Random_Seed(seed);
        engine->Random_Int(0, 8); // the straight piece's turns, the only draw
        EXPECT_EQ(next, engine->Random_Int(0, 1 << 30)) << "the board drew its turns once";

        // Whether the scramble left the straight lying across decides the state expected after the
        // first update.
        const bool filled = game->GetSquares()[2]->IsFilled();
        openedSolved += filled ? 1 : 0;
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "nothing is solved before an update";
        game->Update(0.0f, {0, 0});
        EXPECT_EQ(game->GetState(), filled ? minigames::MINIGAME_SOLVED : minigames::MINIGAME_PLAYING);
    }
    EXPECT_GT(openedSolved, 0) << "a straight piece lies across after about half of its draws";
}

// A frozen straight at 90 opens left and right, joining the source's right side to the target's
// left. The target still counts as on the same row 0.005 off, but not 0.01 off.
TEST_F(PipesTest, WaterRunsThroughFacingOpenSidesOnOneRow) {
    const struct {
        const char* what;
        float pipeAngle;   // a frozen straight pipe between source and target
        float targetY;     // the target's row
        bool filled;
    } cases[] = {
        {"straight laid across", 90, 100, true},
        {"straight standing up", 0, 100, false},
        {"target a hair lower", 90, 100.005f, true},
        {"target on another row", 90, 100.01f, false},
    };
    for (const auto& c : cases) {
        auto game = BuildGrid(3, Entry(100, 100, minigames::PIPE_SOURCE) +
                                     Entry(164, 100, minigames::PIPE_STRAIGHT, c.pipeAngle, 1) +
                                     Entry(228, c.targetY, minigames::PIPE_TARGET));
        const auto& s = game->GetSquares();
        EXPECT_TRUE(s[0]->IsFilled()) << c.what << ": a source is always filled";
        EXPECT_EQ(s[1]->IsFilled(), c.pipeAngle == 90) << c.what;
        EXPECT_EQ(s[2]->IsFilled(), c.filled) << c.what;
        game->Update(0.01f, {0, 0});
        EXPECT_EQ(game->GetState(), c.filled ? minigames::MINIGAME_SOLVED : minigames::MINIGAME_PLAYING) << c.what;
    }
}

// Rows here are 64 pixels apart, the default side, with y 300 below y 236.
TEST_F(PipesTest, WaterRunsUpAndDownByWholeRows) {
    // Two pieces per row, rows from the bottom up: a source at the bottom left feeds a corner at the bottom
    // right (open left and up), which feeds a target at the top right turned to open down.
    auto game = BuildGrid(2, Entry(100, 300, minigames::PIPE_SOURCE) +
                                 Entry(164, 300, minigames::PIPE_CORNER, 90, 1) + Entry(100, 236, 0) +
                                 Entry(164, 236, minigames::PIPE_TARGET, -90));
    const auto& s = game->GetSquares();
    EXPECT_EQ(OpenSides(*s[1]), (std::set<int>{2, 3}));
    EXPECT_TRUE(s[1]->IsFilled());
    EXPECT_TRUE(s[1]->IsComplete());
    EXPECT_TRUE(s[3]->IsFilled());
    EXPECT_FALSE(s[2]->IsFilled()) << "walls never carry water";
}

// Game type 0 needs every target filled, so a board without targets passes. Type 1 also fails
// while an open side faces a wall or the grid's edge. Type 2, handled by neither rule, is solved
// even with a dry target at {0, 0}.
TEST_F(PipesTest, GameTypesDecideWhatSolvesThePuzzle) {
    const std::string sourceToTarget = Entry(100, 100, 5) + Entry(164, 100, 6);
    // The frozen straight at 90 opens right onto the wall at the end of the row.
    const std::string sourceToDeadEnd = Entry(100, 100, 5) + Entry(164, 100, 3, 90, 1) + Entry(228, 100, 0);
    const struct {
        const char* what;
        int inLine;
        std::string entries;
        int gameType;
        bool solved;
    } cases[] = {
        {"all targets filled", 2, sourceToTarget, 0, true},
        {"no targets at all", 1, Entry(100, 100, 3, 0, 1), 0, true},
        {"a target left dry", 3, Entry(100, 100, 5) + Entry(164, 100, 0) + Entry(228, 100, 6), 0, false},
        {"source into a target, connected", 2, sourceToTarget, 1, true},
        {"source facing the grid's edge", 1, Entry(100, 100, 5), 1, false},
        {"pipe open to a wall", 3, sourceToDeadEnd, 1, false},
        {"pipe open to a wall, targets only", 3, sourceToDeadEnd, 0, true},
        {"unknown game type", 3, sourceToDeadEnd + Entry(0, 0, 6), 2, true},
    };
    for (const auto& c : cases) {
        auto game = BuildGrid(c.inLine, c.entries, c.gameType);
        game->Update(0.01f, {0, 0});
        EXPECT_EQ(game->GetState() == minigames::MINIGAME_SOLVED, c.solved) << c.what;
    }
}

// After Skip, a click turns nothing and plays nothing, and an update keeps the skipped state.
TEST_F(PipesTest, SkipEndsTheGameAndFreezesThePieces) {
    auto game = BuildGrid(3, Entry(100, 100, 5) + Entry(164, 100, minigames::PIPE_STRAIGHT) + Entry(228, 100, 6));
    game->Skip();
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SKIPPED);
    game->OnLButtonDown({164, 100});
    game->Update(0.01f, {0, 0});
    EXPECT_FALSE(game->GetSquares()[1]->IsTurning());
    EXPECT_EQ(Sounds(), 0);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SKIPPED);
}

// ---- turning ------------------------------------------------------------------------------------------------

TEST_F(PipesTest, AClickTurnsOnlyTurnablePiecesInsideTheirArea) {
    // A 64-pixel square's hit area runs from 32 left of and above its centre, inclusive, to 32
    // right of and below it, exclusive. Among these pieces, only an unfrozen corner turns.
    const struct {
        const char* what;
        std::string entry;
        Vector2 point;
        bool turns;
    } cases[] = {
        {"centre", Entry(100, 100, 2), {100, 100}, true},
        {"left edge", Entry(100, 100, 2), {68, 100}, true},
        {"top edge", Entry(100, 100, 2), {100, 68}, true},
        {"right edge", Entry(100, 100, 2), {132, 100}, false},
        {"bottom edge", Entry(100, 100, 2), {100, 132}, false},
        {"wall", Entry(100, 100, 0), {100, 100}, false},
        {"source", Entry(100, 100, 5), {100, 100}, false},
        {"target", Entry(100, 100, 6), {100, 100}, false},
        {"frozen", Entry(100, 100, 2, 0, 1), {100, 100}, false},
        {"unknown type", Entry(100, 100, 8), {100, 100}, false},
    };
    for (const auto& c : cases) {
        listener.heard.clear();
        auto game = BuildGrid(1, c.entry);
        game->OnLButtonDown(c.point);
        EXPECT_EQ(game->GetSquares()[0]->IsTurning(), c.turns) << c.what;
        EXPECT_EQ(Sounds(), c.turns ? 1 : 0) << c.what;
        if (c.turns) {
            EXPECT_EQ(listener.heard[0].text, "MGessenceOut/turnTube.ogg");
            EXPECT_EQ(listener.heard[0].number, 0) << "not looped";
        }
        // The pointing hand shows over exactly the pieces a click would turn (a dry target far off keeps the
        // puzzle unsolved).
        listener.heard.clear();
        BuildGrid(1, c.entry + "\n" + Entry(400, 400, 6))->Update(0.0f, c.point);
        const bool hand = std::any_of(listener.heard.begin(), listener.heard.end(), [](const Heard& h) {
            return h.action == "SetCursor" && h.text == "hand";
        });
        EXPECT_EQ(hand, c.turns) << c.what;
    }
}

TEST_F(PipesTest, ATurnAnimatesAndTheWaterFollowsWhenItEnds) {
    // Source - corner - target on one row: the corner carries water across only when open left and right,
    // which a corner never is; it is filled when it opens left.
    auto game = BuildGrid(3, Entry(100, 100, 5) + Entry(164, 100, 2) + Entry(228, 100, 6));
    PipeSquare& corner = *game->GetSquares()[1];
    // Four clicks take the corner through every quarter turn and back to its start.
    for (int click = 0; click < 4; ++click) {
        const std::set<int> before = OpenSides(corner);
        const bool wasFilled = corner.IsFilled();
        EXPECT_EQ(wasFilled, before.count(3) == 1);
        const float from = corner.GetAngle();
        game->OnLButtonDown({164, 100});
        ASSERT_TRUE(corner.IsTurning());
        std::set<int> turned;
        for (int side : before) turned.insert((side + 1) % 4);
        EXPECT_EQ(OpenSides(corner), turned) << "the open sides turn at once";

        game->OnLButtonDown({164, 100});
        EXPECT_EQ(Sounds(), click + 1) << "a turning piece ignores clicks";

        // After 0.15 s plus a zero-length update, the corner is 45 degrees into its turn.
        game->Update(0.15f, {0, 0});
        game->Update(0.0f, {0, 0});
        EXPECT_NEAR(corner.GetAngle(), from - 45.0f, 1e-3f) << "half-way through the turn";
        EXPECT_EQ(corner.IsFilled(), wasFilled) << "the water waits for the turn to end";

        FinishTurns(*game);
        EXPECT_FALSE(corner.IsTurning());
        // The settled angle is wrapped into 0..270: a corner turned from 0 ends at 270, not -90.
        float expected = from - 90.0f;
        if (expected < 0.0f) expected += 360.0f;
        EXPECT_FLOAT_EQ(corner.GetAngle(), expected) << "wrapped into 0..270";
        EXPECT_EQ(corner.IsFilled(), turned.count(3) == 1);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    }
}

// The loop clicks the bottom-right corner until it opens above and left, at most four times, and
// checks the game is still playing before each click.
TEST_F(PipesTest, TurningTheRightPiecesSolvesThePuzzleAndItStaysSolved) {
    // Source at the bottom left, a corner to turn at the bottom right, a target above the corner open down.
    auto game = BuildGrid(2, Entry(100, 300, 5) + Entry(164, 300, 2) + Entry(100, 236, 0) +
                                 Entry(164, 236, 6, -90));
    PipeSquare& corner = *game->GetSquares()[1];
    const std::set<int> solving = {2, 3};
    int clicks = 0;
    while (OpenSides(corner) != solving && clicks < 4) {
        game->Update(0.01f, {0, 0});
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
        game->OnLButtonDown({164, 300});
        ++clicks;
        FinishTurns(*game);
    }
    game->Update(0.01f, {0, 0});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    // A click on a solved board does not start a turn.
    game->OnLButtonDown({164, 300});
    EXPECT_FALSE(corner.IsTurning()) << "a solved puzzle takes no more turns";
    FinishTurns(*game);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

// The other button moves each open side one number back (side 0 becomes 3) and adds 90 to the
// angle, wrapped into 0..270 so that 270 + 90 gives 0. It plays no sound.
TEST_F(PipesTest, TheOtherButtonTurnsClockwiseWithoutASound) {
    auto game = BuildGrid(2, Entry(100, 100, 4) + Entry(164, 100, 6)); // a dry target keeps the game going
    PipeSquare& tee = *game->GetSquares()[0];
    const std::set<int> before = OpenSides(tee);
    const float from = tee.GetAngle();
    game->OnAltButtonDown({100, 100});
    std::set<int> turned;
    for (int side : before) turned.insert((side + 3) % 4);
    EXPECT_EQ(OpenSides(tee), turned);
    EXPECT_EQ(Sounds(), 0);
    FinishTurns(*game);
    float expected = from + 90.0f;
    if (expected < 0.0f)
        expected += 360.0f;
    else if (expected > 270.0f)
        expected -= 360.0f;
    EXPECT_FLOAT_EQ(tee.GetAngle(), expected);
}

// ---- drawing ------------------------------------------------------------------------------------------------

TEST_F(PipesTest, PiecesDrawTheirFilledOrEmptyPictureScaledToTheirSide) {
    // Source, frozen straight across, target, and a frozen corner at -90. The corner opens below
    // and right, away from the target, so it is the only one drawn empty.
    auto game = BuildGrid(4, Entry(100, 100, 5) + Entry(164, 100, 3, 90, 1) + Entry(228, 100, 6) +
                                 Entry(292, 100, 2, -90, 1));
    engine->ClearDrawn();
    game->Render();
    const auto& quads = engine->Quads();
    // source, pipe, target, corner, then the frozen overlays after the pipe and the corner
    ASSERT_EQ(quads.size(), 6u);
    const struct {
        Vector2 tex;
        Vector2 centre;
    } expected[] = {
        {{32, 0}, {100, 100}},  // source filled
        {{16, 0}, {164, 100}},  // straight filled
        {{56, 0}, {164 + 4, 100 + 8}}, // overlay, hot spot at its corner as the resource script leaves it
        {{40, 0}, {228, 100}},  // target filled
        {{8, 8}, {292, 100}},   // corner empty
        {{56, 0}, {292 + 4, 100 + 8}},
    };
    for (std::size_t i = 0; i < quads.size(); ++i) {
        EXPECT_EQ(TexCorner(quads[i].quad), expected[i].tex) << i;
        EXPECT_NEAR(QuadCentre(quads[i].quad).x, expected[i].centre.x, 1e-3f) << i;
        EXPECT_NEAR(QuadCentre(quads[i].quad).y, expected[i].centre.y, 1e-3f) << i;
    }
    EXPECT_NEAR(QuadSide(quads[0].quad), 64.0f, 1e-3f) << "8-pixel pictures scaled to the 64-pixel side";
    EXPECT_NEAR(QuadSide(quads[2].quad), 8.0f, 1e-3f) << "the overlay is not scaled";
    // The corner is drawn turned a quarter anticlockwise: its top edge runs upwards on the screen.
    EXPECT_NEAR(quads[4].quad.v[1].y - quads[4].quad.v[0].y, -64.0f, 1e-3f);
}

TEST_F(PipesTest, MissingPicturesAreSkipped) {
    const struct {
        const char* what;
        std::string text;
        int quads;
        const char* logged;
    } cases[] = {
        {"no resource path", "Sprites = { 'a','b','c','d','e','f','g','h','i','j','sourceFull','sourceEmpty' }",
         0, nullptr},
        {"no pictures named", std::string(RESOURCES), 0, nullptr},
        {"list too short for the type", std::string(RESOURCES) + "Sprites = { 'a', 'b', 'crossFull' }", 0,
         nullptr},
        {"unknown picture", std::string(RESOURCES) +
                                "Sprites = { '', '', '', '', '', '', '', '', '', '', 'nope', 'sourceEmpty' }",
         1, "Can't find resource: nope"},
        {"unknown overlay", std::string(RESOURCES) + SPRITES + "FrozeSprite = 'melted'", 1,
         "Can't find resource: melted"},
    };
    // Each case renders once in play and once in the editor, so each drawn quad counts twice. The
    // log is cleared per case, so Logged sees only that case's message.
    for (const auto& c : cases) {
        engine->ClearLog();
        auto game = Build(c.text + "\nSquares = { { pos = {100, 100}, angle = 0, type = 5, froze = 1 } }");
        engine->ClearDrawn();
        game->Render();
        game->EditRender();
        EXPECT_EQ(static_cast<int>(engine->Quads().size()), c.quads * 2) << c.what;
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.what;
        }
    }
}

// ---- settings writer ----------------------------------------------------------------------------------------

TEST_F(PipesTest, WriterWritesTheLayout) {
    // The writer puts keys in a fixed order with blank lines between them and writes Squares
    // before Sprites. Each piece is written with its stored angle and frozen flag; the source
    // keeps -90 because sources are never scrambled.
    auto game = Build(std::string(RESOURCES) +
                      "FrozeSprite = 'ice'\nSquaresInLine = 2\nSquaresInColumn = 1\nSquareSize = 48.5\n"
                      "GameType = 1\nSprites = { 'a', 'b' }\nSquares = {\n" +
                      Entry(100.5f, 200, 5, -90) + Entry(164, 200, 2, 90, 1) + "}\n");
    EXPECT_EQ(game->SaveSettings(),
              "MiniGameType = 'Pipes'\n\n"
              "ResourcePath = 'minigames/fixtures/pipes.res'\n\n"
              "SquaresInLine = 2\n\n"
              "SquaresInColumn = 1\n\n"
              "SquareSize = 48.5\n\n"
              "GameType = 1\n\n"
              "FrozeSprite = 'ice'\n\n"
              "Squares = \n"
              "{\n"
              "\t{ pos = {100.5, 200}, angle = -90, type = 5, froze = 0 },\n"
              "\t{ pos = {164, 200}, angle = 90, type = 2, froze = 1 }\n"
              "}\n"
              "Sprites = \n"
              "{\n"
              "\t'a',\n"
              "\t'b'\n"
              "}\n");
    // With no settings, the defaults are written with empty quoted names and empty lists.
    EXPECT_EQ(Build("")->SaveSettings(),
              "MiniGameType = 'Pipes'\n\nResourcePath = ''\n\nSquaresInLine = 3\n\nSquaresInColumn = 3\n\n"
              "SquareSize = 64\n\nGameType = 0\n\nFrozeSprite = ''\n\nSquares = \n{\n}\nSprites = \n{\n}\n");
}

TEST_F(PipesTest, WrittenSettingsReadBackIntoTheSameGame) {
    // Frozen pieces, sources and targets keep their angles; quoted names survive any character.
    auto first = Build(std::string(RESOURCES) + SPRITES +
                       "FrozeSprite = 'it\\'s \\\\ ice'\nSquaresInLine = 4\nSquaresInColumn = 2\nGameType = 1\n"
                       "Squares = {\n" +
                       Entry(100, 300, 5, -90) + Entry(164, 300, 2, 90, 1) + Entry(228, 300, 4, 270, 1) +
                       Entry(292, 300, 6, -270) + Entry(100, 236, 3, 45, 1) + Entry(164, 236, 1, 0, 1) +
                       Entry(228, 236, 0, 0, 1) + Entry(292, 236, 2, -90, 1) + "}\n");
    // Builds once, writes, reads the text into a second game and writes again; both texts must
    // match.
    const std::string text = first->SaveSettings();
    auto second = Build(text);
    EXPECT_EQ(second->SaveSettings(), text);
    EXPECT_EQ(second->GetFrozeSprite(), "it's \\ ice");
    EXPECT_EQ(second->GetSprites(), first->GetSprites());
    ASSERT_EQ(second->GetSquares().size(), first->GetSquares().size());
    for (std::size_t i = 0; i < first->GetSquares().size(); ++i) {
        const PipeSquare& a = *first->GetSquares()[i];
        const PipeSquare& b = *second->GetSquares()[i];
        EXPECT_EQ(b.GetPos(), a.GetPos()) << i;
        EXPECT_EQ(b.GetType(), a.GetType()) << i;
        EXPECT_EQ(b.IsFrozen(), a.IsFrozen()) << i;
        // Only frozen pieces, sources and targets are compared by open sides and angle, taken
        // modulo 360. The other pieces draw new random turns when the second game is built.
        if (a.IsFrozen() || a.GetType() >= minigames::PIPE_SOURCE) {
            EXPECT_EQ(OpenSides(b), OpenSides(a)) << i;
            EXPECT_FLOAT_EQ(std::fmod(b.GetAngle() + 360.0f, 360.0f), std::fmod(a.GetAngle() + 360.0f, 360.0f))
                << i;
        }
        EXPECT_EQ(b.IsFilled(), a.IsFilled()) << i;
    }
}

TEST_F(PipesTest, TheFactoryBuildsPipesFromASettingsFile) {
    // Registers the Pipes maker under type 7 and restores the earlier maker right after the build,
    // before any assertion can end the test.
    minigames::MiniGameMaker saved = minigames::RegisterMiniGameKind(7, minigames::MakePipesGame);
    TempDir dir;
    const std::string path = dir.Write("pipes.lua", "MiniGameType = 'Pipes'\n" + std::string(RESOURCES) + SPRITES +
                                                        "SquaresInLine = 2\nSquares = {" + Entry(100, 100, 5) +
                                                        Entry(164, 100, 6) + "}\n");
    auto game = minigames::CreateMiniGame(path, nullptr, nullptr, true);
    minigames::RegisterMiniGameKind(7, std::move(saved));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetType(), 7);
    game->Update(1.0f / 60.0f, {0, 0});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << "a target filled from the start is solved at once";
}

// ---- layout editor ------------------------------------------------------------------------------------------

TEST_F(PipesTest, EditorChangesPiecesUnderThePointerAndWritesThem) {
    // Two frozen walls side by side; hovering {100, 100} marks only the first as hovered.
    auto game = BuildGrid(2, Entry(100, 100, 0, 0, 1) + Entry(164, 100, 0, 0, 1));
    const auto& s = game->GetSquares();
    game->EditUpdate(0.0f, {100, 100});
    EXPECT_TRUE(s[0]->IsHovered());
    EXPECT_FALSE(s[1]->IsHovered());

    // Key '5' makes the hovered piece a source, with its pictures and its right side open. After
    // '0' it is no longer frozen. A left click then turns it -90 at once, and two alt clicks bring
    // it to 90.
    game->EditKeyDown('5');
    EXPECT_EQ(s[0]->GetType(), minigames::PIPE_SOURCE);
    EXPECT_NE(s[0]->GetEmptySprite(), nullptr);
    EXPECT_EQ(OpenSides(*s[0]), std::set<int>{1});
    game->EditKeyDown('0');
    EXPECT_FALSE(s[0]->IsFrozen());
    game->EditLButtonDown({100, 100});
    EXPECT_FLOAT_EQ(s[0]->GetAngle(), -90.0f) << "the editor turns sources at once";
    EXPECT_EQ(OpenSides(*s[0]), std::set<int>{2});
    game->EditAltButtonDown({100, 100});
    game->EditAltButtonDown({100, 100});
    EXPECT_FLOAT_EQ(s[0]->GetAngle(), 90.0f);
    EXPECT_EQ(OpenSides(*s[0]), std::set<int>{0});
    // 'D' and 'S' each move every piece by one pixel, here right and down, and the writer takes
    // the new positions.
    game->EditKeyDown('D');
    game->EditKeyDown('S');
    EXPECT_EQ(s[1]->GetPos(), Vector2(165, 101));
    EXPECT_FALSE(s[0]->IsTurning());

    const std::string text = game->SaveSettings();
    EXPECT_NE(text.find("\t{ pos = {101, 101}, angle = 90, type = 5, froze = 0 },\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t{ pos = {165, 101}, angle = 0, type = 0, froze = 1 }\n"), std::string::npos) << text;

    // Key '1' turns the hovered piece into PIPE_WALL, with no empty picture and no open side.
    game->EditUpdate(0.0f, {101, 101});
    game->EditKeyDown('1');
    EXPECT_EQ(s[0]->GetType(), minigames::PIPE_WALL);
    EXPECT_EQ(s[0]->GetEmptySprite(), nullptr);
    EXPECT_EQ(s[0]->GetOpenCount(), 0);
}

TEST_F(PipesTest, EditorHalfTurnsAreWrittenAsTheReaderCanTakeThem) {
    // A source turned a half turn cannot be written (the reader takes 180 as 0); a quarter either way can.
    const struct {
        int leftTurns, rightTurns;
        const char* written;
    } cases[] = {{1, 0, "angle = -90"}, {0, 1, "angle = 90"}, {3, 0, "angle = 90"}, {0, 3, "angle = -90"},
                 {4, 0, "angle = -360"},   {2, 0, "angle = 180"}};
    // Left clicks subtract 90 and alt clicks add 90. Only the odd counts, a quarter turn either
    // way, are read back and compared.
    for (const auto& c : cases) {
        auto game = BuildGrid(1, Entry(100, 100, 5));
        for (int i = 0; i < c.leftTurns; ++i) game->EditLButtonDown({100, 100});
        for (int i = 0; i < c.rightTurns; ++i) game->EditAltButtonDown({100, 100});
        const std::string text = game->SaveSettings();
        EXPECT_NE(text.find(c.written), std::string::npos) << c.leftTurns << "/" << c.rightTurns << "\n" << text;
        if (c.leftTurns % 2 == 1 || c.rightTurns % 2 == 1) {
            auto again = Build(text);
            EXPECT_EQ(OpenSides(*again->GetSquares()[0]), OpenSides(*game->GetSquares()[0]));
        }
    }
}

TEST_F(PipesTest, EditorRebuildsTheGridFromItsCounts) {
    // 'P' adds a piece to each row and rebuilds the whole grid as unturned walls of side 48 on a
    // 50-pixel spacing. By the expressions below, s[0] lands at {512, 359}.
    auto game = Build("SquaresInLine = 2\nSquaresInColumn = 2\nSquareSize = 50\n");
    game->EditKeyDown('P'); // three per row
    ASSERT_EQ(game->GetSquaresInLine(), 3);
    const auto& s = game->GetSquares();
    ASSERT_EQ(s.size(), 6u);
    // Rows from the bottom up, each from left to right.
    EXPECT_EQ(s[0]->GetPos(), Vector2(512 - 75 + 25 + 50, 384 + 50 - 25 - 50));
    EXPECT_EQ(s[2]->GetPos(), Vector2(512 - 75 + 25 + 150, 384 + 50 - 25 - 50));
    EXPECT_EQ(s[3]->GetPos(), Vector2(512 - 75 + 25 + 50, 384 + 50 - 25 - 100));
    for (const auto& square : s) {
        EXPECT_EQ(square->GetType(), minigames::PIPE_WALL);
        EXPECT_FLOAT_EQ(square->GetSize(), 48.0f);
        EXPECT_FLOAT_EQ(square->GetAngle(), 0.0f);
        EXPECT_EQ(square->GetInfo().pos, square->GetPos()) << "the writer writes where the piece is";
    }
    // 'K' takes away a row and 'O' a piece per row, so 2 x 1 leaves two pieces. Another 'K' leaves
    // none, and SquaresInColumn is written as 0.
    game->EditKeyDown('K');
    game->EditKeyDown('O');
    EXPECT_EQ(game->GetSquares().size(), 2u);
    game->EditKeyDown('K');
    EXPECT_TRUE(game->GetSquares().empty());
    EXPECT_NE(game->SaveSettings().find("SquaresInColumn = 0\n"), std::string::npos);

    // A count past the screen is cut to it when read (1024 / 64-pixel squares); one at the low end of the whole
    // numbers stays there without overflow and builds no grid.
    auto huge = Build("SquaresInLine = 1e10\nSquaresInColumn = -1e10\n");
    EXPECT_EQ(huge->GetSquaresInLine(), 16);
    // 'K' at INT_MIN stays at INT_MIN, and 'L' adds one.
    huge->EditKeyDown('K');
    EXPECT_EQ(huge->GetSquaresInColumn(), INT_MIN);
    EXPECT_TRUE(huge->GetSquares().empty());
    huge->EditKeyDown('L');
    EXPECT_EQ(huge->GetSquaresInColumn(), INT_MIN + 1);
}

TEST_F(PipesTest, EditorDrawsHoverFrameAndSideMarkers) {
    auto game = BuildGrid(1, Entry(100, 100, 5, 0, 1));
    // {120, 120} lies inside the piece, so EditRender adds the hover frame.
    game->EditUpdate(0.0f, {120, 120});
    engine->ClearDrawn();
    game->EditRender();
    // The empty picture and the overlay; the magenta frame (4 lines) and four 3 x 3 markers (4 lines each).
    ASSERT_EQ(engine->Quads().size(), 2u);
    EXPECT_EQ(TexCorner(engine->Quads()[0].quad), Vector2(32, 8));
    const auto& lines = engine->Lines();
    ASSERT_EQ(lines.size(), 20u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].color, 0xFFFF00FFu);
    // Markers for sides 0..3 below, right, above, left of the centre; only side 1 of a source is open (red).
    const struct {
        float cx, cy;
        std::uint32_t color;
    } markers[] = {{100, 125.6f, 0xFF00FF00u}, {125.6f, 100, 0xFFFF0000u}, {100, 74.4f, 0xFF00FF00u},
                   {74.4f, 100, 0xFF00FF00u}};
    for (int m = 0; m < 4; ++m) {
        // Each marker's first drawn line starts 1.5 up and left of the marker's centre. Markers
        // sit 25.6 from the piece's centre, e.g. 100 + 25.6 = 125.6 for the one below.
        const auto& first = lines[4 + m * 4];
        EXPECT_NEAR(first.x1, markers[m].cx - 1.5f, 1e-3f) << m;
        EXPECT_NEAR(first.y1, markers[m].cy - 1.5f, 1e-3f) << m;
        EXPECT_EQ(first.color, markers[m].color) << m;
    }
    game->EditUpdate(0.0f, {0, 0});
    engine->ClearDrawn();
    game->EditRender();
    EXPECT_EQ(engine->Lines().size(), 16u) << "no frame without the pointer over the piece";
}
