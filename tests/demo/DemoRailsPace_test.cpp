// The trolley rails as a first-time player meets them: the demo's own close-up, built from the built game's pack.
// The trolley sets off the moment the close-up opens, so its pace is the puzzle's: it must leave the player time to
// read the opening line and look over the yard before it reaches a piece of track that may need turning, and time
// to turn each piece ahead of it after that, without the run dragging on.

#include "DemoDataFixture.h"

#include "minigames/train/Train.h"
#include "minigames/train/TrainGame.h"
#include "minigames/train/TrainSquare.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace {

using minigames::ModeTrain;
using minigames::Train;
using minigames::TrainSquare;

constexpr float DT = 1.0f / 60.0f;
// Seconds a first-time player takes to read the close-up's opening line and look over the yard.
constexpr float READING_SECONDS = 6.0f;
// The least time the trolley spends on a piece the player turns: time to see it coming, click and let it turn.
constexpr float LEAST_TILE_SECONDS = 1.5f;
// The longest a whole run from the shed to the slipway may take, so that a laid track is soon rewarded.
constexpr float LONGEST_RUN = 40.0f;
// Where the mouse rests while nothing is clicked: below the yard.
const Vector2 AWAY(512.0f, 740.0f);

class DemoRailsPaceTest : public DemoPackTest {
protected:
    void SetUp() override {
        DemoPackTest::SetUp();
        minigames::RegisterBuiltInKinds();
    }

    std::unique_ptr<ModeTrain> MakeRails() { return MakeDemoMiniGame<ModeTrain>("data/minigames/Rails.lua"); }
};

// The turns (tile index to its quarter turns) that lay a track from `tile`, entered through side `entry`, on to the
// finish, without using a tile twice; false when there is none. Only tiles the player may turn take another turn.
bool LayFrom(const ModeTrain& rails, const TrainSquare* tile, int entry, std::vector<bool>& used,
             std::map<int, int>& track) {
    if (!tile || used[static_cast<std::size_t>(tile->GetInfo().index)]) return false;
    const minigames::TrainSquareInfo& info = tile->GetInfo();
    if (info.type < 1 || info.type > 3) return false;
    used[static_cast<std::size_t>(info.index)] = true;
    for (int turn = 0; turn < 4; ++turn) {
        const int rotateType = tile->IsTurnable() ? turn : info.rotateType;
        const std::array<int, 4> exits = minigames::TrainTileExits(info.type, rotateType);
        if (exits[static_cast<std::size_t>(entry)]) {
            track[info.index] = rotateType;
            if (info.type == 1) return true;
            for (int side = 0; side < 4; ++side) {
                if (side == entry || !exits[static_cast<std::size_t>(side)]) continue;
                if (LayFrom(rails, rails.GetNeighbour(*tile, side), (side + 2) % 4, used, track)) return true;
            }
            track.erase(info.index);
        }
        if (!tile->IsTurnable()) break;
    }
    used[static_cast<std::size_t>(info.index)] = false;
    return false;
}

// The turns that lay the whole track from the shed, as a player who knows the way gives them.
std::map<int, int> WholeTrack(const ModeTrain& rails) {
    std::map<int, int> track;
    for (int i = 0; i < rails.GetSquareCount(); ++i) {
        const TrainSquare* shed = rails.GetSquare(i);
        if (shed->GetInfo().type != 0) continue;
        const std::array<int, 4> exits = minigames::TrainTileExits(0, shed->GetInfo().rotateType);
        for (int side = 0; side < 4; ++side) {
            if (!exits[static_cast<std::size_t>(side)]) continue;
            std::vector<bool> used(static_cast<std::size_t>(rails.GetSquareCount()), false);
            used[static_cast<std::size_t>(i)] = true;
            LayFrom(rails, rails.GetNeighbour(*shed, side), (side + 2) % 4, used, track);
            break; // the trolley leaves by the first open side
        }
    }
    return track;
}

// What one run showed: when the trolley entered each tile (in order), and when it crashed or arrived (-1: not
// within the time run).
struct TrolleyRun {
    std::vector<std::pair<int, float>> entered;
    float crashed = -1.0f;
    float arrived = -1.0f;
};

// Runs the game from `clock` seconds after it opened until the trolley crashes or arrives, or `limit` seconds.
TrolleyRun Follow(ModeTrain& rails, float clock, float limit) {
    TrolleyRun run;
    int current = rails.GetTrain().GetCurrent();
    for (; clock < limit; clock += DT) {
        rails.Update(DT, AWAY);
        const Train& train = rails.GetTrain();
        if (train.GetMotion() == Train::MOTION_CRASHED) {
            run.crashed = clock;
            break;
        }
        if (train.GetCurrent() != current) {
            current = train.GetCurrent();
            run.entered.push_back({current, clock});
        }
        if (rails.GetState() == minigames::MINIGAME_SOLVED) {
            run.arrived = clock;
            break;
        }
    }
    return run;
}

bool Turnable(const ModeTrain& rails, int index) { return rails.GetSquare(index)->IsTurnable(); }

} // namespace

// Left alone, the trolley neither reaches a piece the player could turn nor runs off the track before the opening
// line has been read.
TEST_F(DemoRailsPaceTest, TheTrolleyLeavesTimeToReadBeforeItMeetsAPieceToTurn) {
    auto rails = MakeRails();
    ASSERT_NE(rails, nullptr);
    ASSERT_TRUE(rails->GetTrain().IsStarted());
    const TrolleyRun run = Follow(*rails, 0.0f, 120.0f);
    float firstChoice = run.crashed;
    for (const auto& [tile, when] : run.entered) {
        if (!Turnable(*rails, tile)) continue;
        firstChoice = when;
        break;
    }
    ASSERT_GE(firstChoice, 0.0f) << "the trolley meets the track the player lays";
    std::printf("[ rails    ] the first piece to turn is met after %.1f s\n", firstChoice);
    EXPECT_GE(firstChoice, READING_SECONDS);
}

// With the track laid while the trolley is still on its way out (clicks on the pieces, each turn played out), it
// crosses every piece the player turns slowly enough to watch and mend, and arrives within a short while.
TEST_F(DemoRailsPaceTest, OnALaidTrackTheTrolleyCrossesEachPieceSlowlyAndArrivesSoon) {
    auto rails = MakeRails();
    ASSERT_NE(rails, nullptr);
    const std::map<int, int> track = WholeTrack(*rails);
    ASSERT_FALSE(track.empty()) << "the yard has a way from the shed to the slipway";
    float clock = 0.0f;
    for (const auto& [index, rotateType] : track) {
        const TrainSquare* tile = rails->GetSquare(index);
        for (int clicks = 0; clicks < 4 && tile->GetInfo().rotateType != rotateType; ++clicks) {
            const Vector2 at = tile->GetInfo().pos;
            rails->Update(DT, at);
            rails->OnLButtonDown(at);
            for (int frame = 0; frame < 15; ++frame) rails->Update(DT, at);
            clock += 16 * DT;
        }
        ASSERT_EQ(tile->GetInfo().rotateType, rotateType) << "tile " << index << " turns when clicked";
    }
    ASSERT_NE(rails->GetTrain().GetMotion(), Train::MOTION_CRASHED) << "laid before the trolley meets a piece";
    const TrolleyRun run = Follow(*rails, clock, LONGEST_RUN + 1.0f);
    EXPECT_LT(run.crashed, 0.0f) << "the laid track carries the trolley";
    ASSERT_GE(run.arrived, 0.0f) << "the trolley reaches the slipway within " << LONGEST_RUN << " s";
    ASSERT_FALSE(run.entered.empty());
    for (std::size_t i = 0; i + 1 < run.entered.size(); ++i) {
        const auto& [tile, when] = run.entered[i];
        if (!Turnable(*rails, tile)) continue;
        const float crossing = run.entered[i + 1].second - when;
        std::printf("[ rails    ] tile %2d entered at %5.2f s, crossed in %.2f s\n", tile, when, crossing);
        EXPECT_GE(crossing, LEAST_TILE_SECONDS) << "tile " << tile;
    }
    std::printf("[ rails    ] the trolley arrives after %.1f s\n", run.arrived);
}
