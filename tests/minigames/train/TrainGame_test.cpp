// The train mini-game's settings (reading, defaults, the writer and its round trip), its grid, its openings,
// what it draws, its layout-editing keys and its maker in the factory.

#include "TrainTestSupport.h"

#include "minigames/MiniGameFactory.h"
#include "support/TempDir.h"

#include <algorithm>
#include <limits>

using namespace traintest;
using minigames::TrainSquare;

namespace {

class TrainGameTest : public TrainTest {};

// The drawn extent and the smallest texture coordinates of a quad.
struct Box {
    // u and v are the smallest texture coordinates over the four vertices, not the size of a
    // texture region, so they identify which cell of a picture sheet the quad samples.
    float x1, y1, x2, y2, u, v;
    Vector2 Centre() const { return {(x1 + x2) / 2, (y1 + y2) / 2}; }
    float Width() const { return x2 - x1; }
    float Height() const { return y2 - y1; }
};
// Seeds every bound from the first vertex and then folds min and max over all four, giving the
// axis-aligned bounds even of a turned quad. For example, a 16 by 8 train scaled by 4 and turned
// upright yields Width 32 and Height 64.
Box BoxOf(const Quad& q) {
    Box b{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y, q.v[0].tx, q.v[0].ty};
    for (const Vertex& v : q.v) {
        b.x1 = std::min(b.x1, v.x);
        b.y1 = std::min(b.y1, v.y);
        b.x2 = std::max(b.x2, v.x);
        b.y2 = std::max(b.y2, v.y);
        b.u = std::min(b.u, v.tx);
        b.v = std::min(b.v, v.ty);
    }
    return b;
}

// Builds one Squares entry exactly as the writer prints it, tab-indented and without a separator;
// callers append ",\n" between entries and "\n" after the last.
std::string SquareLine(int r, int t, int f) {
    return "\t{ rotateType = " + std::to_string(r) + ", type = " + std::to_string(t) + ", froze = " +
           std::to_string(f) + " }";
}

} // namespace

TEST_F(TrainGameTest, EmptySettingsGiveTheDefaultsAndTheWriterTheirText) {
    auto game = Make("MiniGameType = 'Train'");
    EXPECT_EQ(game->GetType(), 11);
    EXPECT_EQ(game->GetState(), 0);
    // 36 is the default 6 by 6 grid.
    EXPECT_EQ(game->GetSquareCount(), 36);
    EXPECT_EQ(game->GetResources(), nullptr);
    std::string expected =
        "MiniGameType = 'Train'\n\nResourcePath = ''\n\nSquaresInLine = 6\n\nSquaresInColumn = 6\n\n"
        "SquareSize = 64\n\nTrainName = ''\n\nEffectName = ''\n\nSoundGoLoop = ''\n\nSoundComplete = ''\n\n"
        "SoundFail = ''\n\nSoundRotate = ''\n\nTrainTime = 0.25\n\nTrainTimeDelta = 0\n\nMixAfterFail = 0\n\n"
        "DeltaPos = {0, 0}\n\nSquares = \n{\n";
    // Every default tile is written as rotateType 0, type 4, froze 0. Only the 36th entry (i ==
    // 35) lacks the trailing comma.
    for (int i = 0; i < 36; ++i) expected += SquareLine(0, 4, 0) + (i < 35 ? ",\n" : "\n");
    expected += "}\nNames = \n{\n}\n";
    EXPECT_EQ(game->SaveSettings(), expected);
    // Nothing to draw and no train to run, but nothing fails either.
    Run(*game, 1.0f);
    engine->ClearDrawn();
    game->Render();
    EXPECT_TRUE(engine->Quads().empty());
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(TrainGameTest, MissingOrMistypedKeysKeepTheirDefaults) {
    const struct {
        const char* settings;
        const char* line;
    } cases[] = {
        {"SquaresInLine = 'x'", "SquaresInLine = 6\n"},
        {"SquaresInLine = '3'", "SquaresInLine = 3\n"},
        {"SquaresInColumn = {}", "SquaresInColumn = 6\n"},
        {"SquareSize = true", "SquareSize = 64\n"},
        {"SquareSize = 40.5", "SquareSize = 40.5\n"},
        {"DeltaPos = 5", "DeltaPos = {0, 0}\n"},
        {"DeltaPos = {7}", "DeltaPos = {0, 0}\n"},
        {"DeltaPos = {7, -3}", "DeltaPos = {7, -3}\n"},
        {"TrainName = {}", "TrainName = ''\n"},
        {"TrainName = 12", "TrainName = '12'\n"},
        {"TrainTime = 'fast'", "TrainTime = 0.25\n"},
        {"TrainTimeDelta = '0.125'", "TrainTimeDelta = 0.125\n"},
        {"MixAfterFail = 1.9", "MixAfterFail = 1\n"},
        {"MixAfterFail = false", "MixAfterFail = 0\n"},
        {"SoundRotate = nil", "SoundRotate = ''\n"},
        {"Names = 'one'", "Names = \n{\n}\n"},
        {"Names = { 'a', {}, 3 }", "Names = \n{\n\t'a',\n\t'',\n\t'3'\n}\n"},
    };
    // Each case is read on its own after the type line, so only the one key differs from the
    // defaults. The expected text includes its newline so a prefix such as "= 3" cannot match "=
    // 36".
    for (const auto& c : cases) {
        auto game = Make(std::string("MiniGameType = 'Train'\n") + c.settings);
        EXPECT_NE(game->SaveSettings().find(c.line), std::string::npos) << c.settings;
    }
}

TEST_F(TrainGameTest, SquareEntriesAreReadFieldByFieldUntilTheFirstBadOne) {
    // Entries that are not tables, or whose first field is missing or unreadable, leave the tile
    // at its defaults. Reading stops at the first bad field, so earlier fields of that entry still
    // count.
    auto game = Make("Squares = { {rotateType = 1, type = 'x', froze = 1}, {type = 2, froze = 1}, 5,"
                     " {rotateType = 3, type = 2, froze = 1}, {rotateType = 5, type = 3, froze = 1},"
                     " {rotateType = -1, type = 2, froze = 1}, {rotateType = 2.7, type = '1', froze = 1} }");
    // Worked expectations: entry 0 keeps rotateType 1 but stops at type 'x'. Entries 1 and 2 stay
    // default. rotateType 5 becomes 1 and -1 becomes 3, wrapping by quarter turns. 2.7 becomes 2
    // and the string '1' becomes 1. Tile 7 has no entry and stays default.
    const int expected[][3] = {{1, 4, 0}, {0, 4, 0}, {0, 4, 0}, {3, 2, 1}, {1, 3, 1}, {3, 2, 1}, {2, 1, 1}, {0, 4, 0}};
    for (int i = 0; i < 8; ++i) {
        const TrainSquareInfo& info = Info(*game, i);
        EXPECT_EQ(info.rotateType, expected[i][0]) << i;
        EXPECT_EQ(info.type, expected[i][1]) << i;
        EXPECT_EQ(info.froze, expected[i][2]) << i;
        EXPECT_EQ(info.index, i);
        // The angle follows the rotate type in 90 degree steps, e.g. rotateType 3 gives 270.
        EXPECT_FLOAT_EQ(info.angle, 90.0f * static_cast<float>(expected[i][0])) << i;
        EXPECT_FLOAT_EQ(info.turnDuration, 0.2f);
    }
    // Entries past the end of the grid have no tile.
    auto small = Make("SquaresInLine = 1\nSquaresInColumn = 2\n"
                      "Squares = { {rotateType = 1, type = 2, froze = 1}, {rotateType = 1, type = 2, froze = 1},"
                      " {rotateType = 1, type = 2, froze = 1} }");
    EXPECT_EQ(small->GetSquareCount(), 2);
    const std::string saved = small->SaveSettings();
    EXPECT_NE(saved.find("Squares = \n{\n" + SquareLine(1, 2, 1) + ",\n" + SquareLine(1, 2, 1) + "\n}\n"),
              std::string::npos);
}

TEST_F(TrainGameTest, WriterOutputReadsBackIntoAnEqualGame) {
    // Uses a string TrainTime, a double-quoted value holding an apostrophe, and only three of the
    // four squares. This checks number conversion, quote escaping and default filling in one pass.
    const std::string settings =
        "MiniGameType = 'Train'\nResourcePath = 'minigames/fixtures/train.res'\nSquaresInLine = 2\n"
        "SquaresInColumn = 2\nSquareSize = 48.5\nDeltaPos = {10, -20}\nTrainName = 'trainLoco'\n"
        "TrainTime = '0.75'\nEffectName = \"it's\"\nSoundGoLoop = 'MGTrain/go.ogg'\n"
        "SoundComplete = 'MGTrain/done.ogg'\nSoundFail = 'MGTrain/fail.ogg'\nSoundRotate = 'MGTrain/turn.ogg'\n"
        "TrainTimeDelta = 0.02\nMixAfterFail = 1\n"
        "Names = { 'trainStart', 'trainFinish', 'trainStraight', 'trainCurve', 'trainBlock' }\n"
        "Squares = { {rotateType = 2, type = 0, froze = 1}, {rotateType = 1, type = 3, froze = 1},"
        " {rotateType = 0, type = 4, froze = 0} }\n";
    const std::string expected =
        "MiniGameType = 'Train'\n\nResourcePath = 'minigames/fixtures/train.res'\n\nSquaresInLine = 2\n\n"
        "SquaresInColumn = 2\n\nSquareSize = 48.5\n\nTrainName = 'trainLoco'\n\nEffectName = 'it\\'s'\n\n"
        "SoundGoLoop = 'MGTrain/go.ogg'\n\nSoundComplete = 'MGTrain/done.ogg'\n\nSoundFail = 'MGTrain/fail.ogg'\n\n"
        "SoundRotate = 'MGTrain/turn.ogg'\n\nTrainTime = 0.75\n\nTrainTimeDelta = 0.02\n\nMixAfterFail = 1\n\n"
        "DeltaPos = {10, -20}\n\nSquares = \n{\n" +
        SquareLine(2, 0, 1) + ",\n" + SquareLine(1, 3, 1) + ",\n" + SquareLine(0, 4, 0) + ",\n" +
        SquareLine(0, 4, 0) + "\n}\nNames = \n{\n\t'trainStart',\n\t'trainFinish',\n\t'trainStraight',\n"
                              "\t'trainCurve',\n\t'trainBlock'\n}\n";
    auto game = Make(settings);
    const std::string saved = game->SaveSettings();
    EXPECT_EQ(saved, expected);
    auto again = Make(saved);
    EXPECT_EQ(again->SaveSettings(), saved);
    // Rereading the writer's output must also rebuild the same tile positions, not just the same
    // text.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Info(*again, i).pos, Info(*game, i).pos) << i;
}

TEST_F(TrainGameTest, GridStandsOneTileRightAndBelowItsCentredPlacePlusDeltaPos) {
    auto game = Make("SquaresInLine = 2\nSquaresInColumn = 3\nSquareSize = 50\nDeltaPos = {10, -20}");
    ASSERT_EQ(game->GetSquareCount(), 6);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) {
            const TrainSquareInfo& info = Info(*game, c * 2 + r);
            // Index c * 2 + r takes its x from c and its y from r. Worked for index 0: x = 512 -
            // 75 + 25 + 50 + 10 = 522 and y = 384 - 50 + 25 + 50 - 20 = 389. Here 75 and 50 are
            // half of 3 * 50 and 2 * 50.
            EXPECT_EQ(info.pos, Vector2(512 - 75 + 25 + (c + 1) * 50 + 10, 384 - 50 + 25 + (r + 1) * 50 - 20));
            EXPECT_FLOAT_EQ(info.size, 50.0f);
        }
    }
    using namespace minigames;
    const struct {
        int from, direction, to; // -1: none
    } cases[] = {
        {1, TRAIN_UP, 0},    {0, TRAIN_DOWN, 1},  {0, TRAIN_UP, -1},    {1, TRAIN_DOWN, -1}, {2, TRAIN_UP, -1},
        {0, TRAIN_RIGHT, 2}, {2, TRAIN_RIGHT, 4}, {4, TRAIN_RIGHT, -1}, {3, TRAIN_LEFT, 1},  {0, TRAIN_LEFT, -1},
    };
    for (const auto& c : cases) {
        const TrainSquare* found = game->GetNeighbour(*game->GetSquare(c.from), c.direction);
        EXPECT_EQ(found, c.to < 0 ? nullptr : game->GetSquare(c.to)) << c.from << " towards " << c.direction;
    }
}

TEST_F(TrainGameTest, OpeningsFollowTypeAndQuarterTurns) {
    // up, right, down, left for rotate types 0..3
    const std::array<int, 4> L{0, 0, 0, 1}, U{1, 0, 0, 0}, R{0, 1, 0, 0}, D{0, 0, 1, 0};
    const std::array<int, 4> LR{0, 1, 0, 1}, UD{1, 0, 1, 0}, LD{0, 0, 1, 1}, LU{1, 0, 0, 1}, UR{1, 1, 0, 0},
        RD{0, 1, 1, 0}, NONE{0, 0, 0, 0};
    // Types 0 and 1 have one opening that moves clockwise from left. Type 2 alternates between
    // left-right and up-down. Type 3 turns its corner clockwise. Type 4 never opens.
    const std::array<std::array<int, 4>, 4> expected[] = {
        {L, U, R, D}, {L, U, R, D}, {LR, UD, LR, UD}, {LD, LU, UR, RD}, {NONE, NONE, NONE, NONE},
    };
    for (int type = 0; type <= 4; ++type)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(minigames::TrainTileExits(type, r), expected[type][r]) << type << "/" << r;
    // Types outside 0..4, negative or too large, have no openings.
    EXPECT_EQ(minigames::TrainTileExits(9, 1), NONE);
    EXPECT_EQ(minigames::TrainTileExits(-1, 1), NONE);

    // Instant turns step the angle round and back to 0 after a full turn.
    auto game = Make("Squares = { {rotateType = 3, type = 3, froze = 1} }");
    TrainSquare& tile = *game->GetSquare(0);
    EXPECT_FLOAT_EQ(tile.GetInfo().angle, 270.0f);
    // One instant turn from 270 must land on 0, not 360, and refresh both rotateType and exits.
    tile.TurnInstantly();
    EXPECT_FLOAT_EQ(tile.GetInfo().angle, 0.0f);
    EXPECT_EQ(tile.GetInfo().rotateType, 0);
    EXPECT_EQ(tile.GetInfo().exits, LD);
}

TEST_F(TrainGameTest, RendersTilesThenTheTrainThenTheExplosion) {
    auto game = Make(Layout(1, 2, {Start(1), Curve(0)}));
    engine->ClearDrawn();
    game->Render();
    // Two tile quads are drawn, then the train, in that order; the indices below rely on it.
    ASSERT_EQ(engine->Quads().size(), 3u);
    const struct {
        Vector2 centre;
        float w, h, u, v;
    } expected[] = {
        {Centre(1, 2, 0, 0), 64, 64, 0.0f, 0.0f},   // the start tile's picture, two times its size
        {Centre(1, 2, 1, 0), 64, 64, 0.75f, 0.0f},  // the curve
        {Centre(1, 2, 0, 0), 32, 64, 0.25f, 0.5f},  // the train, 16 x 8 scaled to a tile's width, turned upwards
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const Box b = BoxOf(engine->Quads()[i].quad);
        EXPECT_NEAR(b.Centre().x, expected[i].centre.x, 1e-3f) << i;
        EXPECT_NEAR(b.Centre().y, expected[i].centre.y, 1e-3f) << i;
        EXPECT_NEAR(b.Width(), expected[i].w, 1e-3f) << i;
        EXPECT_NEAR(b.Height(), expected[i].h, 1e-3f) << i;
        EXPECT_FLOAT_EQ(b.u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(b.v, expected[i].v) << i;
        EXPECT_NE(engine->Quads()[i].quad.tex, 0u) << i;
    }
    // Up out of a one-row grid: the train crashes and the explosion is drawn where it stopped.
    ASSERT_TRUE(RunUntil(*game, [&] { return game->GetTrain().GetMotion() == Train::MOTION_CRASHED; }, 1.0f));
    const Vector2 at = game->GetTrain().GetPos();
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 3u);
    // In the crashed state the third quad is the explosion, not the train.
    const Box b = BoxOf(engine->Quads()[2].quad);
    EXPECT_EQ(b.Centre(), at);
    EXPECT_FLOAT_EQ(b.Width(), 16.0f);
    EXPECT_FLOAT_EQ(b.u, 0.5f);
}

TEST_F(TrainGameTest, TilesPulseUnderTheCursorOnlyWhenTheyCanTurn) {
    auto game = Make(Layout(1, 3, {Start(2), Straight(0, 0), Straight(0, 1)}, "TrainTime = 10\n"));
    // The frame time is set before Frame so the pulse is measured a quarter second in.
    engine->SetFrameTime(0.25f);
    engine->Frame(); // a quarter second: the pulse is at its widest
    const struct {
        int index;
        bool pulses;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        // The cursor is placed on each tile's centre in turn. Only the middle tile is expected to
        // grow, by 0.025 over its base scale of 2.
        game->Update(DT, Info(*game, c.index).pos);
        const TrainSquareInfo& info = Info(*game, c.index);
        EXPECT_NEAR(info.scale.x - info.baseScale.x, c.pulses ? 0.025f : 0.0f, 1e-4f) << c.index;
        EXPECT_FLOAT_EQ(info.baseScale.x, 2.0f);
    }
}

TEST_F(TrainGameTest, EditorSelectsRetypesTurnsAndReshapesTheGrid) {
    auto game = Make(Layout(2, 2, {Straight(0), Block(), Block(), Block()},
                            "Names = { 'trainStart', 'trainFinish', 'trainStraight', 'trainCurve', 'trainBlock',"
                            " 'trainLoco' }\n"));
    const Vector2 c0 = Info(*game, 0).pos;
    // Selection needs the hover update before the button press; the press alone uses the cursor
    // the game last saw.
    game->EditUpdate(DT, c0);
    game->EditLButtonDown(c0);
    EXPECT_TRUE(Info(*game, 0).selected);
    EXPECT_FALSE(Info(*game, 1).selected);

    const struct {
        int key;
        int type, froze, rotateType;
    } steps[] = {
        {'2', 1, 1, 0}, {'5', 5, 1, 0}, {'5', 4, 1, 0}, {'4', 3, 1, 0}, {'F', 3, 0, 0}, {'R', 3, 0, 1},
    };
    for (const auto& s : steps) {
        game->EditKeyDown(s.key);
        const TrainSquareInfo& info = Info(*game, 0);
        EXPECT_EQ(info.type, s.type) << static_cast<char>(s.key);
        EXPECT_EQ(info.froze, s.froze) << static_cast<char>(s.key);
        EXPECT_EQ(info.rotateType, s.rotateType) << static_cast<char>(s.key);
        EXPECT_EQ(info.exits, minigames::TrainTileExits(s.type, s.rotateType)) << static_cast<char>(s.key);
    }
    game->EditLButtonUp(c0);
    EXPECT_FALSE(Info(*game, 0).selected);
    // After the button is released nothing is selected, so the type key has no effect.
    game->EditKeyDown('1');
    EXPECT_EQ(Info(*game, 0).type, 3) << "no tile selected";

    // The frame and side markers: green where the tile is open.
    engine->ClearDrawn();
    game->EditRender();
    // Each of the four tiles draws 20 lines: a 4-line frame first, then 16 side markers.
    ASSERT_EQ(engine->Lines().size(), 4u * 20u);
    int green = 0;
    // 0xFF00FF00 marks an open side. Tile 0 is a curve at rotateType 1, open up and left, so 8 of
    // its 16 markers are green.
    for (std::size_t i = 4; i < 20; ++i) green += engine->Lines()[i].color == 0xFF00FF00 ? 1 : 0;
    EXPECT_EQ(green, 8) << "a curve has two open sides of four lines each";
    EXPECT_EQ(engine->Lines()[0].color, 0xFFFFFFFFu);

    // Moving and reshaping the grid; a rebuilt grid keeps its place.
    game->EditKeyDown('D');
    game->EditKeyDown('S');
    // 'D' and 'S' each move the grid by one unit, one along x and one along y.
    EXPECT_EQ(game->GetShift(), Vector2(1, 1));
    EXPECT_EQ(Info(*game, 0).pos, c0 + Vector2(1, 1));
    game->EditKeyDown('L');
    ASSERT_EQ(game->GetSquareCount(), 6);
    // After 'L' the grid is three tiles across (half width 96) and keeps the shift of 1 on both
    // axes. Tile 0 is rebuilt with the default type 4 rather than the curve.
    EXPECT_EQ(Info(*game, 0).pos, Vector2(512 - 96 + 32 + 64 + 1, 384 - 64 + 32 + 64 + 1));
    EXPECT_EQ(Info(*game, 0).type, 4);
    for (int i = 0; i < 3; ++i) game->EditKeyDown('K');
    EXPECT_EQ(game->GetSquaresInColumn(), 2);
    game->EditKeyDown('P');
    EXPECT_EQ(game->GetSquaresInLine(), 3);
    // Ctrl must be pressed and a frame run before the game sees it held.
    engine->PressKey(vk::CTRL);
    engine->Frame();
    game->EditKeyDown('A');
    // With Ctrl, 'A' takes half a unit off the 64 square size and leaves DeltaPos as it was.
    EXPECT_NE(game->SaveSettings().find("SquareSize = 63.5\n"), std::string::npos);
    EXPECT_EQ(game->GetShift(), Vector2(1, 1)) << "with Ctrl, A changes the size only";
    EXPECT_NE(game->SaveSettings().find("DeltaPos = {1, 1}\n"), std::string::npos);
    // The game still runs after the grid was rebuilt under the train.
    Run(*game, 0.5f);
    EXPECT_EQ(game->GetState(), 0);
}

TEST_F(TrainGameTest, NextBlockTypeWrapsEvenFromTheLargestTypeASettingsFileCanHold) {
    // The type is read as a whole number and saturates; the editor's "next block" key wraps it to the first
    // block type instead of counting past the largest int.
    auto game = Make(Layout(1, 1, {{0, 0, 0}}, "Squares = { { rotateType = 0, type = 1e300 } }\n"));
    // 1e300 is read as the largest int, not as an overflowed or negative value.
    ASSERT_EQ(Info(*game, 0).type, std::numeric_limits<int>::max());
    const Vector2 at = Info(*game, 0).pos;
    // The tile is hovered and pressed so that '5' acts on it.
    game->EditUpdate(DT, at);
    game->EditLButtonDown(at);
    game->EditKeyDown('5');
    EXPECT_EQ(Info(*game, 0).type, minigames::TRAIN_TILE_BLOCK);
}

TEST_F(TrainGameTest, FactoryBuildsTheKindThroughItsMaker) {
    // Installs the train maker for kind 11 and keeps whatever maker was there before.
    minigames::MiniGameMaker saved = minigames::RegisterMiniGameKind(11, minigames::MakeTrainGame);
    TempDir dir;
    auto game = minigames::CreateMiniGame(dir.Write("train.lua", Layout(1, 2, {Start(2), Finish(0)})), nullptr,
                                          nullptr, true);
    // The previous maker is restored before any ASSERT can return early, so later tests see the
    // registry unchanged.
    minigames::RegisterMiniGameKind(11, std::move(saved));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetType(), 11);
    // Runs up to 60 updates, stopping as soon as the state leaves 0. The train is expected to
    // reach the finish tile and solve the game within that limit.
    for (int i = 0; i < 60 && game->GetState() == 0; ++i) game->Update(DT, {0, 0});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}
