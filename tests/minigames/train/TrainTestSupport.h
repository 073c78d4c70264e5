#pragma once
// Shared by the train mini-game tests: settings texts for small grids, a game built from them on the recording
// engine, the actions it asks for, and frame stepping.

#include "luaVM/LuaVM.h"
#include "minigames/train/Train.h"
#include "minigames/train/TrainGame.h"
#include "minigames/train/TrainSquare.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace traintest {

using minigames::ModeTrain;
using minigames::Train;
using minigames::TrainSquareInfo;

constexpr float DT = 1.0f / 60.0f;
constexpr float SIZE = 64.0f; // the tile side of every layout built here

struct Tile {
    int rotateType;
    int type;
    int froze;
};
inline Tile Start(int r, int froze = 1) { return {r, 0, froze}; }
inline Tile Finish(int r, int froze = 1) { return {r, 1, froze}; }
inline Tile Straight(int r, int froze = 1) { return {r, 2, froze}; }
inline Tile Curve(int r, int froze = 1) { return {r, 3, froze}; }
inline Tile Block(int froze = 0) { return {0, 4, froze}; }

// A grid of `lines` rows and `columns` columns with the test pictures and sounds; `tiles` in grid order
// (column by column); `extra` is appended (a later assignment wins).
inline std::string Layout(int lines, int columns, const std::vector<Tile>& tiles, const std::string& extra = "") {
    std::string text = "MiniGameType = 'Train'\nResourcePath = 'minigames/fixtures/train.res'\n";
    text += "SquaresInLine = " + std::to_string(lines) + "\nSquaresInColumn = " + std::to_string(columns) + "\n";
    text += "SquareSize = 64\nTrainName = 'trainLoco'\nTrainTime = 0.25\n";
    text += "SoundGoLoop = 'MGTrain/go.ogg'\nSoundFail = 'MGTrain/fail.ogg'\nSoundRotate = 'MGTrain/turn.ogg'\n";
    text += "Names = { 'trainStart', 'trainFinish', 'trainStraight', 'trainCurve', 'trainBlock' }\n";
    text += "Squares = {\n";
    for (const Tile& t : tiles)
        text += " { rotateType = " + std::to_string(t.rotateType) + ", type = " + std::to_string(t.type) +
                ", froze = " + std::to_string(t.froze) + " },\n";
    return text + "}\n" + extra;
}

// The centre of the tile in column c, row r of a grid built by Layout (no "DeltaPos").
inline Vector2 Centre(int lines, int columns, int c, int r) {
    return {512.0f - columns * SIZE / 2 + SIZE / 2 + (c + 1) * SIZE,
            384.0f - lines * SIZE / 2 + SIZE / 2 + (r + 1) * SIZE};
}

using Heard = HeardAction;

class TrainTest : public RecordingEngineTest {
protected:
    static std::unique_ptr<ModeTrain> Make(const std::string& text) {
        LuaVM vm(false);
        std::string error;
        EXPECT_TRUE(vm.RunString(text, "settings", &error)) << error;
        return std::make_unique<ModeTrain>(vm, nullptr, nullptr);
    }
    static const TrainSquareInfo& Info(const ModeTrain& game, int index) { return game.GetSquare(index)->GetInfo(); }

    // Frames of DT with the cursor until `done` holds (checked after each frame) or `seconds` have passed;
    // true when `done` was reached.
    static bool RunUntil(ModeTrain& game, const std::function<bool()>& done, float seconds,
                         const Vector2& cursor = {0, 0}) {
        for (int frame = 0; frame < static_cast<int>(seconds / DT) + 1; ++frame) {
            game.Update(DT, cursor);
            if (done()) return true;
        }
        return false;
    }
    static void Run(ModeTrain& game, float seconds, const Vector2& cursor = {0, 0}) {
        RunUntil(game, [] { return false; }, seconds, cursor);
    }
    // A press as the layer gives it: the frame's update with the cursor, then the press.
    static void Press(ModeTrain& game, const Vector2& at) {
        game.Update(DT, at);
        game.OnLButtonDown(at);
    }
    // Presses the tile until it shows the wanted orientation (each turn takes 0.2 s).
    static void TurnTo(ModeTrain& game, int index, int rotateType) {
        for (int i = 0; i < 4 && Info(game, index).rotateType != rotateType; ++i) {
            Press(game, Info(game, index).pos);
            Run(game, 0.3f);
        }
        ASSERT_EQ(Info(game, index).rotateType, rotateType);
    }

    ActionRecorder listener;
};

} // namespace traintest
