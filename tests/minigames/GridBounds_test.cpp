// Grid sizes from settings files are cut to what the screen can lay out, so a hostile count cannot exhaust
// memory.

#include "luaVM/LuaVM.h"
#include "minigames/SettingsReader.h"
#include "minigames/pipes/Pipes.h"
#include "minigames/rotatedsquares/RotatedSquares.h"
#include "minigames/train/TrainGame.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

class GridBoundsTest : public RecordingEngineTest {};

TEST_F(GridBoundsTest, GridsAreCutToTheScreenWithALogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int across, down;
        float width, height;
        int cutAcross, cutDown;
    } cases[] = {
        {16, 12, 64, 64, 16, 12},       // fills the screen exactly
        {17, 12, 64, 64, 16, 12},       // one column too many
        {2000000000, 1, 64, 64, 16, 1}, // the count that ran out of memory
        {3, 1000, 2000, 0.5f, 1, 96},   // a tile wider than the screen still leaves one; a tiny one counts as 8
        {500, 500, 0, nan, 128, 96},    // no tile size: the finest grid the screen can show
        {0, -5, 64, 64, 0, -5},         // nothing to lay out is left alone
    };
    for (const auto& c : cases) {
        int across = c.across, down = c.down;
        engine->ClearLog();
        const bool whole = minigames::BoundGridToScreen("Kind", across, down, c.width, c.height);
        EXPECT_EQ(across, c.cutAcross) << c.across << " x " << c.down;
        EXPECT_EQ(down, c.cutDown) << c.across << " x " << c.down;
        EXPECT_EQ(whole, c.across == c.cutAcross && c.down == c.cutDown);
        EXPECT_EQ(engine->LogLines().size(), whole ? 0u : 1u);
    }
    int across = 20, down = 2;
    minigames::BoundGridToScreen("Train", across, down, 64, 64);
    EXPECT_EQ(engine->LogLines(), std::vector<std::string>{
                                      "Train: a grid of 20 x 2 tiles does not fit the 1024 x 768 screen; cut to 16 x 2"});
}

// Each kind that builds a grid from its settings reads it through the bound.
TEST_F(GridBoundsTest, KindsReadTheirGridsThroughTheBound) {
    struct Grid {
        int across, down, tiles;
    };
    const struct {
        const char* kind;
        const char* text;
        std::function<Grid(LuaVM&)> build;
        Grid expected;
    } cases[] = {
        {"Train", "SquaresInLine = 1 SquaresInColumn = 2000000000 SquareSize = 64",
         [](LuaVM& vm) {
             minigames::ModeTrain game(vm, nullptr, nullptr);
             return Grid{game.GetSquaresInColumn(), game.GetSquaresInLine(), game.GetSquareCount()};
         },
         {16, 1, 16}},
        {"Pipes", "SquaresInLine = 2000000000 SquaresInColumn = 3 SquareSize = 64",
         [](LuaVM& vm) {
             minigames::ModePipe game(vm, nullptr, nullptr);
             return Grid{game.GetSquaresInLine(), game.GetSquaresInColumn(), -1};
         },
         {16, 3, -1}},
        {"RotatedSquares", "NumberOfLines = 1e9 NumberOfColumns = 50 SqSize = 100",
         [](LuaVM& vm) {
             minigames::ModeRotatedSquare game(vm, nullptr, nullptr);
             return Grid{game.GetNumberOfColumns(), game.GetNumberOfLines(), -1};
         },
         {10, 7, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        LuaVM vm(false);
        std::string error;
        ASSERT_TRUE(vm.RunString(c.text, "settings", &error)) << error;
        engine->ClearLog();
        const Grid grid = c.build(vm);
        EXPECT_EQ(grid.across, c.expected.across);
        EXPECT_EQ(grid.down, c.expected.down);
        EXPECT_EQ(grid.tiles, c.expected.tiles);
        bool logged = false;
        for (const std::string& line : engine->LogLines())
            logged = logged || line.rfind(std::string(c.kind) + ": a grid of ", 0) == 0;
        EXPECT_TRUE(logged);
    }
}

} // namespace
