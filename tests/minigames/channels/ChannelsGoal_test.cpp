// The goal a settings file may give the arrangement board: pieces resting on their mounts, and the ball's run
// into the goal once they do.
#include "ChannelsBoardTest.h"

#include "minigames/altar/Altar.h"

#include "luaVM/LuaVM.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using minigames::ChannelsBoard;

namespace {

// Two movable chutes and a fixed one; two mounts, each turning a chute down towards the middle; a dynamic ball
// above the first mount. Gravity is strong enough for a run of a few seconds.
const char* const PIECES = R"(
MiniGameType = "Channels"
ResourcePath = "minigames/fixtures/channels.res"
Ball = { restitut = 0.1, friction = 0.8, density = 1, radius = 10, angle = 0, spriteName = 'ball',
         pos = {-150, 200}, size = {0, 0}, bodyType = 2, static = 1 }
Channels = {
  { restitut = 0.1, friction = 0.3, density = 25, radius = 0, angle = 0, spriteName = 'pipe',
    pos = {-300, -300}, size = {80, 5}, bodyType = 0, static = 0 },
  { restitut = 0.1, friction = 0.3, density = 25, radius = 0, angle = 0, spriteName = 'pipe',
    pos = {300, -300}, size = {80, 5}, bodyType = 0, static = 0 },
  { restitut = 0.1, friction = 0.3, density = 25, radius = 0, angle = 0, spriteName = 'pipe',
    pos = {0, -340}, size = {40, 5}, bodyType = 0, static = 1 },
}
Mounts = {
  { restitut = 0, friction = 0, density = 0, radius = 0, angle = 15, spriteName = 'mount',
    pos = {380, 280}, size = {60, 60}, bodyType = 0, static = 1 },
  { restitut = 0, friction = 0, density = 0, radius = 0, angle = -15, spriteName = 'mount',
    pos = {640, 420}, size = {60, 60}, bodyType = 0, static = 1 },
}
)";

const Vector2 FIRST_AT(212, 684);
const Vector2 SECOND_AT(812, 684);
const Vector2 MOUNT_1(380, 280);
const Vector2 MOUNT_2(640, 420);

class ChannelsGoalTest : public ChannelsBoardTest {
protected:
    ChannelsGoalTest() : ChannelsBoardTest(1.0f / 60.0f) {}
    // The pieces with the goal's keys after them.
    template <typename Kind = minigames::ModeChannels>
    std::unique_ptr<Kind> Build(const std::string& goal) {
        return ChannelsBoardTest::Build<Kind>(std::string(PIECES) + goal);
    }
    // Drags the piece lying at `from` onto the point, as the layer hands the mouse over.
    void Place(ChannelsBoard& board, const Vector2& from, const Vector2& to) {
        Frame(board, from);
        board.OnLButtonDown(from);
        Frame(board, to);
        board.OnLButtonUp(to);
        Frame(board, to);
    }
};

} // namespace

TEST_F(ChannelsGoalTest, PiecesOnTheirPlacesSolveABoardWithoutAGoalAndAPlacementIsAnswered) {
    // The table: which mount each chute must rest on ("Places"), the drops the player makes, and whether the
    // board is solved after them.
    const struct {
        const char* places;
        Vector2 first, second;
        bool solved;
    } cases[] = {
        {"{1, 2}", MOUNT_1, MOUNT_2, true},
        {"{1, 2}", MOUNT_2, MOUNT_1, false},       // each on the other's mount
        {"{0, 0}", MOUNT_2, MOUNT_1, true},        // any mount will do
        {"{0, 0}", MOUNT_1, MOUNT_1, false},       // but not both on one
        {"{1, 2}", MOUNT_1, {500, 600}, false},    // the second beside the mounts
        {"{2}", MOUNT_2, MOUNT_1, true},           // a piece without an entry takes any free mount
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.places);
        auto board = Build(std::string("Places = ") + c.places + "\nPlaceSound = 'MGAltar/place.ogg'\n");
        listener.heard.clear();
        Place(*board, FIRST_AT, c.first);
        EXPECT_EQ(board->GetState(), minigames::MINIGAME_PLAYING);
        Place(*board, SECOND_AT, c.second);
        EXPECT_EQ(board->GetState(), c.solved ? minigames::MINIGAME_SOLVED : minigames::MINIGAME_PLAYING);
        EXPECT_EQ(listener.Count("PlayEffectSound"), c.second == Vector2(500, 600) ? 1 : 2)
            << "every drop on a mount is answered with the sound";
        EXPECT_FALSE(board->IsBallRunning()) << "without a goal the ball stays";
    }
}

TEST_F(ChannelsGoalTest, WithAGoalTheBallRunsOnceThePiecesLieRightAndReachesIt) {
    auto board = Build("Places = {0, 0}\nGoal = {440, 460, 840, 760}\nGravity = {0, -400}\n");
    const b2Vec2 start = board->GetBall()->body->GetPosition();
    Place(*board, FIRST_AT, MOUNT_1);
    for (int frame = 0; frame < 60; ++frame) Frame(*board, MOUNT_1);
    EXPECT_EQ(board->GetBall()->body->GetPosition(), start) << "the world waits for the pieces";

    Place(*board, SECOND_AT, MOUNT_2);
    EXPECT_TRUE(board->IsBallRunning());
    EXPECT_FALSE(board->IsPaused());
    // While it runs the pieces stay put.
    board->OnLButtonDown(MOUNT_1);
    EXPECT_EQ(board->GetHeld(), nullptr);
    int frames = 0;
    while (board->GetState() == minigames::MINIGAME_PLAYING && board->IsBallRunning() && frames < 1800) {
        Frame(*board, MOUNT_1);
        ++frames;
    }
    ASSERT_EQ(board->GetState(), minigames::MINIGAME_SOLVED) << "after " << frames << " frames";
    EXPECT_TRUE(board->GetGoal().TestPoint(board->GetBall()->screenPos)) << "drawn where it reached the goal";
    const b2Vec2 rest = board->GetBall()->body->GetPosition();
    for (int frame = 0; frame < 30; ++frame) Frame(*board, MOUNT_1);
    EXPECT_EQ(board->GetBall()->body->GetPosition(), rest) << "the ball stays in the goal";
}

TEST_F(ChannelsGoalTest, ALostBallGoesBackToItsPlaceUntilAPieceIsMovedAgain) {
    // A goal the ball cannot reach: it rolls off the screen and comes back.
    auto board = Build("Places = {0, 0}\nGoal = {0, 0, 20, 20}\nGravity = {0, -400}\n");
    const b2Vec2 start = board->GetBall()->body->GetPosition();
    Place(*board, FIRST_AT, MOUNT_1);
    Place(*board, SECOND_AT, MOUNT_2);
    ASSERT_TRUE(board->IsBallRunning());
    for (int frame = 0; frame < 1900 && board->IsBallRunning(); ++frame) Frame(*board, MOUNT_1);
    EXPECT_FALSE(board->IsBallRunning());
    EXPECT_TRUE(board->IsPaused());
    EXPECT_EQ(board->GetBall()->body->GetPosition(), start);
    EXPECT_EQ(board->GetState(), minigames::MINIGAME_PLAYING);
    for (int frame = 0; frame < 30; ++frame) Frame(*board, MOUNT_1);
    EXPECT_FALSE(board->IsBallRunning()) << "it waits for the player";
    // Picked up and put back: another run.
    Place(*board, MOUNT_2, MOUNT_2);
    EXPECT_TRUE(board->IsBallRunning());
}

TEST_F(ChannelsGoalTest, TheGoalsKeysAreWrittenBackAndABoardWithoutThemWritesNoneAndNeverRuns) {
    const std::string goal = "Places = {2, 0}\nGoal = {440, 460, 840, 760}\nGravity = {0, -400}\n"
                             "PlaceSound = \"MGAltar/place.ogg\"\n";
    auto board = Build<minigames::ModeAltar>(goal);
    const std::string text = board->SaveSettings();
    EXPECT_NE(text.find(goal), std::string::npos) << text;
    LuaVM vm(false);
    ASSERT_TRUE(vm.RunString(text, "written"));
    minigames::ModeChannels again(vm, nullptr, nullptr);
    EXPECT_EQ(again.SaveSettings(), text);
    EXPECT_EQ(again.GetPlaces(), (std::vector<int>{2, 0}));
    EXPECT_TRUE(again.HasGoal());

    auto plain = Build("");
    EXPECT_EQ(plain->SaveSettings().find("Places"), std::string::npos);
    Place(*plain, FIRST_AT, MOUNT_1);
    Place(*plain, SECOND_AT, MOUNT_2);
    EXPECT_FALSE(plain->IsBallRunning());
    EXPECT_EQ(plain->GetState(), minigames::MINIGAME_PLAYING);
}

TEST_F(ChannelsGoalTest, OutlandishGoalKeysAreKeptInBounds) {
    auto board = Build("Places = {99, -3}\nGravity = {1e30, 0/0}\nGoal = {1, 2, 3}\n");
    EXPECT_FALSE(board->HasGoal()) << "a goal needs four numbers";
    Place(*board, FIRST_AT, MOUNT_1);
    Place(*board, SECOND_AT, MOUNT_2);
    EXPECT_EQ(board->GetState(), minigames::MINIGAME_PLAYING) << "places no mount has are never met";
    const b2Vec2 gravity = board->GetWorld().World().GetGravity();
    EXPECT_TRUE(std::isfinite(gravity.x) && std::isfinite(gravity.y));
    EXPECT_EQ(gravity.x, 2000.0f) << "a gravity beyond reason is cut";
    auto notANumber = Build("Gravity = {0/0, 5}\n");
    EXPECT_TRUE(std::isfinite(notANumber->GetWorld().World().GetGravity().x)) << "no number reaches the world";
}
