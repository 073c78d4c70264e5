// The train mini-game in play: the run of the train, crashes and restarts, the player's turns, shuffles and
// the looped particle copy that follows the train.

#include "TrainTestSupport.h"

#include "media/MP_TestFixture.h"
#include "platform/particles/Magic.h"
#include "support/TempDir.h"

#include <cmath>

using namespace traintest;
using minigames::TrainSquare;

namespace {

// The sounds the game asks the recording listener for, as the tests compare them; GO and STOP_GO
// name the same file, one starting it and one stopping it, so their counts tell how many trains
// set out and how often the loop was stopped.
const Heard GO{"PlayEffectSound", "MGTrain/go.ogg", 1};
const Heard STOP_GO{"StopEffectSound", "MGTrain/go.ogg", 0};
const Heard FAIL{"PlayEffectSound", "MGTrain/fail.ogg", 0};
const Heard TURN{"PlayEffectSound", "MGTrain/turn.ogg", 0};

// An empty subclass so these tests get their own suite name while using every helper of TrainTest.
class TrainRunTest : public TrainTest {};

} // namespace

// A 1 x 4 row: the start opens right, two straights carry the train across, and the finish takes
// it from the left.
TEST_F(TrainRunTest, TrainRunsToTheFinishCentreAndTheGameStaysSolved) {
    auto game = Make(Layout(1, 4, {Start(2), Straight(0), Straight(2), Finish(0)}));
    const Train& train = game->GetTrain();
    EXPECT_EQ(train.GetDirection(), minigames::TRAIN_RIGHT);
    EXPECT_EQ(train.GetCurrent(), 0);
    EXPECT_EQ(train.GetNext(), game->GetSquare(1));
    // The first train sets out while the game is built, so its loop sound is already heard before
    // any update.
    EXPECT_EQ(listener.heard, (std::vector<Heard>{GO})) << "the loop sound starts with the game";

    // Centre(1, 4, 3, 0) gives x = 512 - 128 + 32 + 4 * 64 = 672 and y = 384 - 32 + 32 + 64 = 448.
    const Vector2 finish = Centre(1, 4, 3, 0);
    int frames = 0;
    // The 600-frame cap ends the loop after 10 s if the train never arrives, so a broken run fails
    // the assertion below instead of hanging.
    while (game->GetState() == 0 && frames < 600) {
        // Taken before the update: if the train already stood on the finish centre before the
        // frame that solved the game, the solve came a frame late.
        const bool arrivedBefore = train.HasArrived() && train.GetPos() == finish;
        game->Update(DT, {0, 0});
        ++frames;
        if (game->GetState() == 1) {
            EXPECT_FALSE(arrivedBefore) << "solved on the first frame at the centre";
        }
    }
    ASSERT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    EXPECT_EQ(train.GetPos(), finish);
    // 0.125 s out of the start, two tiles of 0.25 s, 0.125 s into the finish: 0.75 s plus a frame per segment.
    EXPECT_NEAR(frames * DT, 0.75f + 4 * DT, 3 * DT);
    // The run had no crash, and the loop sound was stopped exactly once on arrival.
    EXPECT_EQ(listener.Count(FAIL), 0);
    EXPECT_EQ(listener.Count(STOP_GO), 1);

    // After the solve, a skip and two more seconds move nothing: the train stays on the finish
    // centre and no second train sets out (GO still heard once).
    game->Skip();
    Run(*game, 2.0f);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    EXPECT_EQ(train.GetPos(), finish);
    EXPECT_EQ(listener.Count(GO), 1);
}

// Skip does not solve a game still in play; the 1 x 2 run itself then finishes within the second,
// taking 0.125 s out of the start plus 0.125 s into the finish.
TEST_F(TrainRunTest, SkipChangesNothing) {
    auto game = Make(Layout(1, 2, {Start(2), Finish(0)}));
    game->Skip();
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    EXPECT_TRUE(RunUntil(*game, [&] { return game->GetState() == 1; }, 1.0f));
}

TEST_F(TrainRunTest, TileTimeShrinksOnEveryTileUntilHalfASecond) {
    std::vector<Tile> tiles{Start(2)};
    for (int i = 0; i < 12; ++i) tiles.push_back(Straight(0));
    tiles.push_back(Finish(0));
    auto game = Make(Layout(1, 14, tiles, "TrainTime = 1.0\nTrainTimeDelta = 0.05\n"));
    const Train& train = game->GetTrain();
    // Seeded with the start tile's duration; one more entry is pushed each time the train's
    // current index changes, giving one per tile, 14 in all.
    std::vector<float> durations{train.GetDuration()};
    int current = train.GetCurrent();
    RunUntil(*game, [&] {
        if (train.GetCurrent() != current) {
            current = train.GetCurrent();
            durations.push_back(train.GetDuration());
        }
        return game->GetState() == 1;
    }, 20.0f);
    ASSERT_EQ(game->GetState(), 1);
    const std::vector<float> expected{0.5f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f,
                                      0.6f, 0.55f, 0.5f, 0.5f,  0.5f, 0.25f};
    ASSERT_EQ(durations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(durations[i], expected[i], 1e-4f) << i;
}

TEST_F(TrainRunTest, CurvesTurnTheTrainAboutTheCornerEitherWay) {
    // Each case names the three tiles the train passes through and the heading and angle it must
    // have once the curve is behind it.
    const struct {
        const char* name;
        std::vector<Tile> tiles; // 2 x 2: index 0 (c0 r0), 1 (c0 r1), 2 (c1 r0), 3 (c1 r1)
        int startIndex, curveIndex, finishIndex;
        int direction; // after the curve
        float angle;
    } cases[] = {
        {"right then down (clockwise)", {Start(2), Block(), Curve(0), Finish(1)}, 0, 2, 3, minigames::TRAIN_DOWN, 90},
        {"right then up", {Block(), Start(2), Finish(3), Curve(1)}, 1, 3, 2, minigames::TRAIN_UP, -90},
    };
    for (const auto& c : cases) {
        auto game = Make(Layout(2, 2, c.tiles));
        const Train& train = game->GetTrain();
        ASSERT_EQ(train.GetCurrent(), c.startIndex) << c.name;
        // Stops on the first frame the train is inside the curve, so its position is checked at
        // the curve's entry.
        ASSERT_TRUE(RunUntil(*game, [&] { return train.GetMotion() == Train::MOTION_CURVE; }, 1.0f)) << c.name;
        const Vector2 curve = Info(*game, c.curveIndex).pos;
        // The curve starts on the middle of its left side with the pivot on the corner towards the exit.
        EXPECT_NEAR(train.GetPos().x, curve.x - SIZE / 2, 0.5f) << c.name;
        // Runs until the train leaves the curve; FLOAT_EQ below requires the angle to land exactly
        // on 90 or -90, with no drift from the frames in between.
        ASSERT_TRUE(RunUntil(*game, [&] { return train.GetMotion() != Train::MOTION_CURVE; }, 1.0f)) << c.name;
        EXPECT_EQ(train.GetDirection(), c.direction) << c.name;
        EXPECT_FLOAT_EQ(train.GetAngle(), c.angle) << c.name;
        // It leaves the curve exactly in the middle of the exit side.
        const Vector2 exit = curve + minigames::TrainDirectionStep(c.direction) * (SIZE / 2);
        EXPECT_NEAR(train.GetPos().x, exit.x, 1e-3f) << c.name;
        EXPECT_NEAR(train.GetPos().y, exit.y, 1e-3f) << c.name;
        ASSERT_TRUE(RunUntil(*game, [&] { return game->GetState() == 1; }, 1.0f)) << c.name;
        // The finish centre is reached exactly, so the last step ends on the centre instead of
        // passing it.
        EXPECT_EQ(train.GetPos(), Info(*game, c.finishIndex).pos) << c.name;
    }
}

// Each case lays out a start whose way out leads nowhere: into a tile without a matching opening,
// off the grid, or into a second start.
TEST_F(TrainRunTest, TrainExplodesWhenTheNextTileDoesNotTakeItAndStartsAgainAfterASecond) {
    const struct {
        const char* name;
        int lines, columns;
        std::vector<Tile> tiles;
        int startIndex;
    } cases[] = {
        {"a block", 1, 2, {Start(2), Block()}, 0},
        {"the finish entered from a closed side", 1, 2, {Start(2), Finish(2)}, 0},
        {"a straight across the way", 1, 2, {Start(2), Straight(1)}, 0},
        {"a curve open elsewhere", 1, 2, {Start(2), Curve(2)}, 0},
        {"the edge of the grid", 1, 2, {Start(0), Finish(0)}, 0},
        {"another start tile", 1, 2, {Start(2), Start(0)}, 1},
        {"up from the top row (no wrap into the column before)", 2, 2, {Block(), Finish(3), Start(1), Block()}, 2},
    };
    // The listener is cleared per case, so the expected sequence below covers this game alone.
    for (const auto& c : cases) {
        listener.heard.clear();
        auto game = Make(Layout(c.lines, c.columns, c.tiles));
        const Train& train = game->GetTrain();
        ASSERT_EQ(train.GetCurrent(), c.startIndex) << c.name;
        ASSERT_TRUE(RunUntil(*game, [&] { return train.GetMotion() == Train::MOTION_CRASHED; }, 1.0f)) << c.name;
        // The crash stops the loop before the failure sound, in that order, after the one GO of
        // setting out.
        EXPECT_EQ(listener.heard, (std::vector<Heard>{GO, STOP_GO, FAIL})) << c.name;
        // The explosion plays for one second, then a new train leaves the start tile.
        Run(*game, 0.95f);
        EXPECT_EQ(train.GetMotion(), Train::MOTION_CRASHED) << c.name;
        ASSERT_TRUE(RunUntil(*game, [&] { return game->GetTrain().GetMotion() != Train::MOTION_CRASHED; }, 0.2f))
            << c.name;
        // Read through game->GetTrain() afresh instead of the reference taken before the crash,
        // since the restart sets out a new train.
        EXPECT_EQ(game->GetTrain().GetCurrent(), c.startIndex) << c.name;
        EXPECT_EQ(game->GetTrain().GetPos(), Info(*game, c.startIndex).pos) << c.name;
        // A second GO shows that the loop sound starts again with the new train, and the game is
        // still in play.
        EXPECT_EQ(listener.Count(GO), 2) << c.name;
        EXPECT_EQ(game->GetState(), 0) << c.name;
    }
}

// With TrainTime 10 the start half lasts 5 s, and the cases run in order within that time, so the
// train is still on tile 0 throughout.
TEST_F(TrainRunTest, PlayerTurnsOnlyFreeTrackTilesAndOpeningsChangeAtTheEndOfTheTurn) {
    // A slow train stays in the start tile for 5 s.
    auto game = Make(Layout(1, 6, {Start(2, 0), Straight(0, 0), Straight(0, 1), Block(), Curve(0, 0), Finish(0, 0)},
                            "TrainTime = 10\n"));
    // Checked after the loop: no press in any case may have turned the start tile.
    const int startOrientation = Info(*game, 0).rotateType;
    const struct {
        int index;
        bool turns;
        const char* why;
    } cases[] = {
        {0, false, "the train is in the start tile"},
        {2, false, "frozen"},
        {3, false, "a block"},
        {1, true, "a free straight"},
        {4, true, "a free curve"},
        {5, true, "a free finish"},
    };
    for (const auto& c : cases) {
        listener.heard.clear();
        // Copied, not bound by reference, because Info returns a reference into the tile that
        // would already show the turn.
        const TrainSquareInfo before = Info(*game, c.index);
        Press(*game, before.pos);
        EXPECT_EQ(Info(*game, c.index).rotating, c.turns) << c.why;
        EXPECT_EQ(listener.heard, c.turns ? std::vector<Heard>{TURN} : std::vector<Heard>{}) << c.why;
        if (!c.turns) continue;
        // A second press while it turns does nothing; the openings stay until the turn has ended.
        Press(*game, before.pos);
        EXPECT_EQ(listener.Count(TURN), 1) << c.why;
        // About 0.17 s after the press, inside the 0.2 s turn, the tile still has its old
        // openings.
        Run(*game, 0.15f);
        EXPECT_EQ(Info(*game, c.index).exits, before.exits) << c.why;
        Run(*game, 0.1f);
        const TrainSquareInfo& after = Info(*game, c.index);
        EXPECT_FALSE(after.rotating) << c.why;
        // The orientation advances by one, wrapping 3 to 0; the angle follows as rotateType * 90,
        // so after a wrap it is 0, not 360.
        EXPECT_EQ(after.rotateType, (before.rotateType + 1) % 4) << c.why;
        EXPECT_FLOAT_EQ(after.angle, static_cast<float>(after.rotateType * 90)) << c.why;
        // The new openings are those the tile type has in its new orientation.
        EXPECT_EQ(after.exits, minigames::TrainTileExits(before.type, after.rotateType)) << c.why;
    }
    EXPECT_EQ(Info(*game, 0).rotateType, startOrientation);
}

// Tile 1 spans c - 32 to c + 32 on each axis; the cases probe its corners and far edges.
TEST_F(TrainRunTest, PressesCountTheLeftAndTopEdgesInsideAndUseTheCursorOfTheLastUpdate) {
    auto game = Make(Layout(1, 3, {Start(2), Straight(0, 0), Straight(0, 1)}, "TrainTime = 10\n"));
    const Vector2 c = Info(*game, 1).pos;
    const struct {
        Vector2 at;
        bool turns;
    } cases[] = {
        {{c.x - 32, c.y - 32}, true},  // left and top edges belong to the tile
        {{c.x + 31.9f, c.y + 31.9f}, true},
        {{c.x + 32, c.y}, false},      // the right edge belongs to the frozen tile beside it
        {{c.x, c.y + 32}, false},      // the bottom edge to nothing
    };
    for (const auto& k : cases) {
        Press(*game, k.at);
        EXPECT_EQ(Info(*game, 1).rotating, k.turns) << k.at.x << "," << k.at.y;
        // 0.3 s with the cursor away lets any turn finish before the next case presses.
        Run(*game, 0.3f, {0, 0});
    }
    // The press itself is not tested against the tile: the cursor of the tiles' last update is.
    game->Update(DT, {0, 0});
    game->OnLButtonDown(c);
    EXPECT_FALSE(Info(*game, 1).rotating);
}

// TrainTime 8 gives the player several seconds per tile to press while the train is in or just
// past a tile.
TEST_F(TrainRunTest, TileTheTrainIsInIsLockedAndTheOneJustLeftTurns) {
    auto game = Make(Layout(1, 4, {Start(2), Straight(0, 0), Straight(0), Finish(0, 0)}, "TrainTime = 8\n"));
    // TurnTo brings tiles 1 and 3 back to their laid-out orientation, since the shuffle may have
    // turned these free tiles.
    TurnTo(*game, 1, 0);
    TurnTo(*game, 3, 0);
    const Train& train = game->GetTrain();
    ASSERT_TRUE(RunUntil(*game, [&] { return train.GetCurrent() == 1; }, 6.0f));
    // The tile the train is in is marked as occupied and the tile it came from is not.
    EXPECT_EQ(Info(*game, 1).occupied, 1);
    EXPECT_EQ(Info(*game, 0).occupied, 0);
    // Pressing the occupied tile starts no turn.
    Press(*game, Info(*game, 1).pos);
    EXPECT_FALSE(Info(*game, 1).rotating);
    ASSERT_TRUE(RunUntil(*game, [&] { return train.GetCurrent() == 2; }, 9.0f));
    // Once the train is in tile 2, tile 1 is free again and turns.
    Press(*game, Info(*game, 1).pos);
    EXPECT_TRUE(Info(*game, 1).rotating);
    // Entering the finish changes no tile's mark: the tile left stays marked, and the finish (not frozen) can
    // still be turned while the train drives into its centre, which it reaches all the same.
    ASSERT_TRUE(RunUntil(*game, [&] { return train.GetCurrent() == 3; }, 9.0f));
    EXPECT_EQ(Info(*game, 2).occupied, 1);
    EXPECT_EQ(Info(*game, 3).occupied, 0);
    Press(*game, Info(*game, 3).pos);
    EXPECT_TRUE(Info(*game, 3).rotating);
    EXPECT_TRUE(RunUntil(*game, [&] { return game->GetState() == 1; }, 5.0f));
    EXPECT_EQ(train.GetPos(), Info(*game, 3).pos);
}

// TrainTime 4: the start half takes 2 s, so the train nears tile 1 about 2 s in.
TEST_F(TrainRunTest, TileStillTurningWhenTheTrainArrivesMakesItCrashEvenIfItEndsWellPlaced) {
    auto game = Make(Layout(1, 3, {Start(2), Straight(0, 0), Finish(0)}, "TrainTime = 4\n"));
    // Orientation 1 makes the straight run up and down, which does not carry a train coming from
    // the left.
    TurnTo(*game, 1, 1); // up and down: wrong for now
    const Train& train = game->GetTrain();
    // Turn it into place just before the train reaches it (the start half takes 2 s).
    ASSERT_TRUE(RunUntil(*game, [&] { return train.GetPos().x >= Info(*game, 1).pos.x - SIZE / 2 - 2.0f; }, 3.0f));
    Press(*game, Info(*game, 1).pos);
    ASSERT_TRUE(Info(*game, 1).rotating);
    ASSERT_TRUE(RunUntil(*game, [&] { return train.GetMotion() == Train::MOTION_CRASHED; }, 0.5f));
    Run(*game, 0.3f);
    // For a straight, 2 opens the same sides as 0, so the tile ends up able to carry the train,
    // yet the crash has already happened.
    EXPECT_EQ(Info(*game, 1).rotateType, 2) << "the tile ended well placed";
    EXPECT_EQ(listener.Count(FAIL), 1);
}

// Only tiles 0, 1, 2 and 5 are free track tiles; 3 is a frozen curve and 4 a block, and these two
// keep their laid-out orientation.
TEST_F(TrainRunTest, TrainSetsOutAsLaidOutAndTheShuffleThenTurnsFreeTrackTiles) {
    const std::vector<Tile> tiles{Start(2, 0), Straight(0, 0), Curve(1, 0), Curve(1, 1), Block(), Finish(0, 0)};
    const int seed = 4242;
    // Seeding, drawing the four turns the shuffle will draw, then reseeding lets the test predict
    // each shuffled orientation.
    engine->Random_Seed(seed);
    std::vector<int> turns;
    for (int i = 0; i < 4; ++i) turns.push_back(engine->Random_Int(1, 15)); // tiles 0, 1, 2 and 5, in grid order
    // The seed has to turn the start tile, or the check that the first train leaves the laid-out
    // way would prove nothing.
    ASSERT_NE(turns[0] % 4, 0) << "the shuffle must turn the start tile away from its laid-out side";
    engine->Random_Seed(seed);
    auto game = Make(Layout(1, 6, tiles, "TrainTime = 10\n"));
    // Each free tile ends at (laid-out orientation + drawn turns) mod 4, e.g. start at (2 +
    // turns[0]) % 4; tiles 3 and 4 stay at 1 and 0.
    const int expected[] = {(2 + turns[0]) % 4, turns[1] % 4, (1 + turns[2]) % 4, 1, 0, turns[3] % 4};
    // The saved settings carry the shuffled orientation with each tile's type and froze value
    // unchanged.
    const std::string saved = game->SaveSettings();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Info(*game, i).rotateType, expected[i]) << i;
        EXPECT_FLOAT_EQ(Info(*game, i).angle, static_cast<float>(expected[i] * 90)) << i;
        const std::string line = "{ rotateType = " + std::to_string(expected[i]) + ", type = " +
                                 std::to_string(tiles[i].type) + ", froze = " + std::to_string(tiles[i].froze);
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }
    // The first train leaves through the side the settings open (right, towards tile 1), whatever the shuffle
    // then does to the start tile.
    const Train& train = game->GetTrain();
    EXPECT_EQ(train.GetDirection(), minigames::TRAIN_RIGHT);
    EXPECT_EQ(train.GetNext(), game->GetSquare(1));
    Run(*game, 1.0f);
    // After 1 s of a 5 s start half the train has moved right of the start centre and stayed on
    // its row.
    EXPECT_GT(train.GetPos().x, Info(*game, 0).pos.x);
    EXPECT_FLOAT_EQ(train.GetPos().y, Info(*game, 0).pos.y);
}

// The start tile is frozen here, so tile 1 is the only tile a reshuffle draws for, with one
// Random_Int(1, 15).
TEST_F(TrainRunTest, MixAfterFailReshufflesOnEveryRestart) {
    for (int mix : {0, 1}) {
        auto game = Make(Layout(1, 2, {Start(0), Straight(0, 0)}, "MixAfterFail = " + std::to_string(mix) + "\n"));
        const int before = Info(*game, 1).rotateType;
        // Reseeded after the game is built, so the draw below matches the one the restart makes.
        engine->Random_Seed(77);
        const int turns = engine->Random_Int(1, 15);
        engine->Random_Seed(77);
        // The start runs into the edge, so the train crashes within a second and sets out again
        // within 1.2 s more.
        ASSERT_TRUE(RunUntil(*game, [&] { return game->GetTrain().GetMotion() == Train::MOTION_CRASHED; }, 1.0f));
        ASSERT_TRUE(RunUntil(*game, [&] { return game->GetTrain().GetMotion() != Train::MOTION_CRASHED; }, 1.2f));
        EXPECT_EQ(Info(*game, 1).rotateType, mix ? (before + turns) % 4 : before) << mix;
    }
}

// The tiles give no start, so no train sets out: no sound, no motion, no solve.
TEST_F(TrainRunTest, WithoutAStartTileTheTrainStaysIdleAndSilent) {
    auto game = Make(Layout(1, 2, {Straight(0), Finish(0)}));
    Run(*game, 3.0f);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_FALSE(game->GetTrain().IsStarted());
    EXPECT_EQ(game->GetState(), 0);
    engine->ClearDrawn();
    game->Render();
    // The render draws one quad per tile and none for a train.
    EXPECT_EQ(engine->Quads().size(), 2u) << "only the two tiles";
}

// ---------------------------------------------------------------------------------------------------------------
// The particle copy that follows the train
// ---------------------------------------------------------------------------------------------------------------

namespace {

// Builds a particle manager with one effect on disk, so the game can copy a real emitter.
class TrainParticlesTest : public ParticleManagerTest {
protected:
    void SetUp() override {
        ParticleManagerTest::SetUp();
        // Writes an effect file with a single emitter named smoke and starts the manager on the
        // folder that holds it.
        dir.Write("train.ptc", "ptc 1\nemitter \"smoke\" {\nlayer {\n burst 5\n life 300 300\n}\n}\n");
        StartUp(dir.Str() + "/");
    }
    // One frame of the game and of the particle clock.
    void Frame(ModeTrain& game) {
        game.Update(DT, {0, 0});
        Advance(16);
    }

    TempDir dir;
    ActionRecorder listener; // keeps the sounds out of the way
};

} // namespace

// The inner block destroys the game before the final count, which shows the game deletes its
// copies.
TEST_F(TrainParticlesTest, LoopedCopyFollowsTheTrainRunsOutAfterACrashAndGoesWithTheGame) {
    const int emittersBefore = manager.GetEmitterCount();
    {
        LuaVM vm(false);
        ASSERT_TRUE(vm.RunString(Layout(1, 2, {traintest::Start(2), Block()}, "EffectName = 'smoke'\n"), "settings"));
        ModeTrain game(vm, nullptr, nullptr);
        // The train holds the id of its own copy of the smoke emitter, not the named original.
        const int first = game.GetTrain().GetEmitter();
        MP_Emitter* copy = manager.GetEmitter(first);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, manager.GetEmitterByName("smoke"));
        // The copy is looped, started and placed on the start tile's centre before the first
        // frame.
        EXPECT_EQ(Magic_GetLoopMode(copy->GetEmitter()), 1);
        EXPECT_EQ(copy->GetState(), 1);
        EXPECT_EQ(copy->GetPosition(), game.GetSquare(0)->GetInfo().pos);

        Frame(game);
        Frame(game);
        // The copy is moved to the train's position at the start of each frame, before the train
        // moves, so it lags one frame behind.
        const Vector2 previous = game.GetTrain().GetPos();
        Frame(game);
        EXPECT_EQ(copy->GetPosition(), previous) << "moved to the train at the start of each frame";

        // The crash and the restart: the old copy is interrupted and kept until its particles have run out.
        for (int i = 0; i < 120 && game.GetTrain().GetEmitter() == first; ++i) Frame(game);
        const int second = game.GetTrain().GetEmitter();
        ASSERT_NE(second, first);
        ASSERT_NE(manager.GetEmitter(second), nullptr);
        // The old copy is listed as fading and put in state 2 instead of being deleted while
        // particles remain.
        EXPECT_EQ(game.GetFadingEmitters(), std::vector<int>{first});
        ASSERT_NE(manager.GetEmitter(first), nullptr);
        EXPECT_EQ(manager.GetEmitter(first)->GetState(), 2);
        // Frames until the fading list empties; the copy is then gone from the manager.
        for (int i = 0; i < 120 && !game.GetFadingEmitters().empty(); ++i) Frame(game);
        EXPECT_TRUE(game.GetFadingEmitters().empty());
        EXPECT_EQ(manager.GetEmitter(first), nullptr) << "deleted once stopped";

        engine->ClearDrawn();
        game.Render(); // draws the tiles, the train and its particles without touching deleted copies
    }
    EXPECT_EQ(manager.GetEmitterCount(), emittersBefore) << "the game deletes its copies";
}

// An effect name the manager does not know gives the train emitter id -1 and creates no emitter.
TEST_F(TrainParticlesTest, UnknownEffectNameLeavesTheTrainWithoutParticles) {
    LuaVM vm(false);
    ASSERT_TRUE(vm.RunString(Layout(1, 2, {traintest::Start(2), Finish(0)}, "EffectName = 'nothing'\n"), "settings"));
    const int emittersBefore = manager.GetEmitterCount();
    ModeTrain game(vm, nullptr, nullptr);
    EXPECT_EQ(game.GetTrain().GetEmitter(), -1);
    EXPECT_EQ(manager.GetEmitterCount(), emittersBefore);
    // Without particles the run still completes; the 1 x 2 layout solves within 60 frames.
    for (int i = 0; i < 60; ++i) Frame(game);
    EXPECT_EQ(game.GetState(), 1);
}
