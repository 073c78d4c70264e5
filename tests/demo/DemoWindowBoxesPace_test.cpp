// The window boxes as people play them: the demo's own close-up, built from the built game's pack, is played by a
// simulated player who looks, decides, and only then reaches for a flower seen in bloom: the flower may have
// withered by the time the hand gets there. Many games are played, with the kind's own random timing, to see how
// long it takes a person who acts a couple of seconds after looking, and one who plays by screenshots.

#include "DemoDataFixture.h"

#include "minigames/flowers/FlowersGame.h"
#include "minigames/flowers/FlowersPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using minigames::CrazyFlowers;

constexpr float FPS = 60.0f;
constexpr int GAMES = 40;

// How a player paces the puzzle: after each look, `lag` seconds pass before the press on the flower seen in bloom;
// the drag to its basket takes `drag` seconds; with nothing to take, the player looks again after `idle` seconds.
struct Pace {
    const char* who;
    float lag;
    float drag;
    float idle;
};

class DemoWindowBoxesPaceTest : public DemoPackTest {
protected:
    void SetUp() override {
        DemoPackTest::SetUp();
        minigames::RegisterBuiltInKinds();
    }

    std::unique_ptr<CrazyFlowers> MakeBoxes() {
        return MakeDemoMiniGame<CrazyFlowers>("data/minigames/WindowBoxes.lua");
    }

    // Runs the game for `seconds`, frame by frame; returns the seconds run.
    static float Run(CrazyFlowers& game, float seconds, const Vector2& cursor) {
        const int frames = std::max(1, static_cast<int>(seconds * FPS + 0.5f));
        for (int i = 0; i < frames && game.GetState() == 0; ++i) game.Update(1.0f / FPS, cursor);
        return static_cast<float>(frames) / FPS;
    }

    // One game at `pace`; the seconds until every basket is full, or `limit` when it was not done by then.
    static float Play(CrazyFlowers& game, const Pace& pace, float limit) {
        float clock = 0.0f;
        const Vector2 rest(512.0f, 700.0f);
        clock += Run(game, 1.0f, rest); // the close-up opens
        while (clock < limit && game.GetState() == 0) {
            // The look: the first flower in bloom whose basket still wants one.
            const minigames::FlowerSpot* seen = nullptr;
            const minigames::FlowerBasket* basket = nullptr;
            for (const auto& spot : game.GetSpots()) {
                if (!spot->InFullBloom()) continue;
                for (const auto& candidate : game.GetBaskets())
                    if (candidate->GetKind() == spot->GetKind() && !candidate->IsFull()) basket = candidate.get();
                if (basket) {
                    seen = spot.get();
                    break;
                }
            }
            if (!seen) {
                clock += Run(game, pace.idle, rest);
                continue;
            }
            const Rect& stem = seen->GetHitRect();
            const Vector2 flower((stem.x1 + stem.x2) / 2, (stem.y1 + stem.y2) / 2);
            const Vector2 target = basket->GetPosition();
            clock += Run(game, pace.lag, flower);
            game.OnLButtonDown(flower);
            clock += Run(game, pace.drag, target);
            game.OnLButtonUp(target);
            clock += Run(game, 1.0f / FPS, target);
        }
        return game.GetState() != 0 ? clock : limit;
    }

    // Plays GAMES games at `pace`; the times sorted.
    std::vector<float> Times(const Pace& pace, float limit) {
        std::vector<float> times;
        for (int g = 0; g < GAMES; ++g) {
            engine->Random_Seed(1000 + g);
            auto game = MakeBoxes();
            if (!game) return {};
            times.push_back(Play(*game, pace, limit));
        }
        std::sort(times.begin(), times.end());
        std::printf("[ boxes    ] %-28s median %5.1f s, 9 in 10 by %5.1f s, slowest %5.1f s\n", pace.who,
                    times[times.size() / 2], times[times.size() * 9 / 10], times.back());
        return times;
    }
};

} // namespace

// A person who looks, then reaches for a bloom two seconds later fills every basket within three minutes, nine
// games in ten; a player by screenshots, who acts ten seconds after looking, still does within three minutes in
// half the games: blooms last long enough and enough of them are out at once.
TEST_F(DemoWindowBoxesPaceTest, APersonFillsTheBasketsWithinThreeMinutesEvenActingLongAfterLooking) {
    constexpr float LIMIT = 600.0f;
    const std::vector<float> person = Times({"a person (2 s to reach)", 2.0f, 1.0f, 1.0f}, LIMIT);
    ASSERT_EQ(person.size(), static_cast<std::size_t>(GAMES)) << "the demo's window boxes are a CrazyFlowers game";
    EXPECT_LE(person[person.size() * 9 / 10], 180.0f) << "nine games in ten within three minutes";
    const std::vector<float> slow = Times({"by screenshots (10 s to act)", 10.0f, 2.0f, 5.0f}, LIMIT);
    ASSERT_EQ(slow.size(), static_cast<std::size_t>(GAMES));
    EXPECT_LE(slow[slow.size() / 2], 180.0f) << "half the games within three minutes";
    EXPECT_LT(slow.back(), LIMIT) << "every game is finished";
}
