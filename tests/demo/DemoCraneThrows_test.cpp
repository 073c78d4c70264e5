// The crane's close-up as a person plays it: the demo's own layout is built from the built game's pack and thrown
// with the kind itself, hold after hold and aim after aim, to see which holds land the weight in each bucket.
// A person sees the arrow grow and lets go, so each bucket must take a band of holds wide enough to hit on
// purpose, from any aim the arrow can show, and a longer hold must carry the weight visibly further.

#include "DemoDataFixture.h"

#include "common/MathUtil.h"
#include "media/StringTable.h"
#include "minigames/catapult/Catapult.h"
#include "minigames/catapult/CatapultPieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using minigames::ModeCatapult;

constexpr float FPS = 60.0f;
// The least band of holds, in seconds, that lands in a bucket: a person's hold is off by a few tenths.
constexpr float LEAST_WINDOW = 0.3f;
// Updates a throw may take to land or leave before it counts as stuck.
constexpr int FLIGHT_LIMIT = 900;
// How far a bucket's rim (the top of its cup's walls) lies above the bucket's centre.
constexpr float RIM_ABOVE_CENTRE = 22.0f;

class DemoCraneThrowsTest : public DemoPackTest {
protected:
    void SetUp() override {
        DemoPackTest::SetUp();
        minigames::RegisterBuiltInKinds();
    }

    std::unique_ptr<ModeCatapult> MakeCrane() { return MakeDemoMiniGame<ModeCatapult>("data/minigames/Mooring.lua"); }

    // What one throw did: the bucket it sank (-1 none) and where the weight came down through each bucket's rim
    // height (-1 when it never did).
    struct Landing {
        int bucket = -1;
        std::vector<float> crossings;
    };

    // Points at `aim` degrees from the weight, holds for `hold` updates, lets go and follows the flight.
    static Landing Throw(ModeCatapult& game, float aim, int hold) {
        const float dt = 1.0f / FPS;
        const ModeCatapult::Ball& ball = game.GetBall();
        const float radians = DegToRad(aim);
        const Vector2 cursor = ball.GetPos() + Vector2(100.0f * std::cos(radians), -100.0f * std::sin(radians));
        game.Update(dt, cursor);
        game.OnLButtonDown(cursor);
        for (int i = 0; i < hold; ++i) game.Update(dt, cursor);
        game.OnLButtonUp(cursor);
        Landing landing;
        const auto& baskets = game.GetBaskets();
        landing.crossings.assign(baskets.size(), -1.0f);
        Vector2 last = ball.GetPos();
        for (int frame = 0; frame < FLIGHT_LIMIT && ball.IsLaunched(); ++frame) {
            game.Update(dt, cursor);
            const Vector2 now = ball.GetPos();
            for (std::size_t b = 0; b < baskets.size(); ++b) {
                const float rim = baskets[b]->GetPos().y - RIM_ABOVE_CENTRE;
                if (landing.crossings[b] < 0.0f && ball.IsLaunched() && last.y < rim && now.y >= rim)
                    landing.crossings[b] = now.x;
                if (baskets[b]->WasHit()) landing.bucket = static_cast<int>(b);
            }
            last = now;
        }
        return landing;
    }
};

} // namespace

// For each bucket and each aim the arrow can take (from flat, where it stays while the pointer is below the
// weight, to steep), the holds that land in it add up to at least LEAST_WINDOW seconds, and the dots tell which
// way to go: a throw a quarter of a second shorter than the shortest landing hold comes down before the bucket,
// one a quarter of a second longer than the longest comes down past it.
TEST_F(DemoCraneThrowsTest, EachBucketTakesABandOfHoldsWideEnoughForAPersonFromEveryAim) {
    auto game = MakeCrane();
    ASSERT_NE(game, nullptr);
    const std::size_t buckets = game->GetBaskets().size();
    ASSERT_EQ(buckets, 2u);
    const int fullHold = static_cast<int>(150.0f / game->GetTuning().tensionStep); // until the tension tops out
    constexpr int HOLD_STEP = 3;     // updates between two holds tried
    constexpr int QUARTER = 15;      // updates in a quarter of a second
    constexpr float OPENING = 28.0f; // half the width of a bucket's mouth
    const float aims[] = {0.0f, 15.0f, 30.0f, 45.0f, 60.0f};
    for (std::size_t b = 0; b < buckets; ++b) {
        const float target = game->GetBaskets()[b]->GetPos().x;
        for (const float aim : aims) {
            std::vector<int> landed;           // the holds that sank this bucket
            std::map<int, Landing> landings;   // every throw, by its hold
            for (int hold = HOLD_STEP; hold <= fullHold; hold += HOLD_STEP) {
                const Landing landing = Throw(*game, aim, hold);
                landings[hold] = landing;
                if (landing.bucket == static_cast<int>(b)) landed.push_back(hold);
                // After a bucket sank, or a weight stuck outside the buckets, a fresh crane with both buckets up.
                if (landing.bucket >= 0 || game->GetBall().IsLaunched()) {
                    game = MakeCrane();
                    ASSERT_NE(game, nullptr);
                }
            }
            const float window = static_cast<float>(landed.size() * HOLD_STEP) / FPS;
            const int first = landed.empty() ? 0 : landed.front(), last = landed.empty() ? 0 : landed.back();
            std::printf("[ crane    ] bucket %zu, aim %2.0f: holds %.2f-%.2f s land (%.2f s of them)\n", b, aim,
                        first / FPS, last / FPS, window);
            EXPECT_GE(window, LEAST_WINDOW) << "bucket " << b << ", aim " << aim;
            if (landed.empty()) continue;
            // The throw of `hold` when it was tried and tells where it crossed this bucket's rim; null otherwise.
            auto tried = [&](int hold) -> const Landing* {
                const auto it = landings.find(hold);
                return it != landings.end() && b < it->second.crossings.size() ? &it->second : nullptr;
            };
            // A bucket that the shortest holds already reach leaves no shorter throw to show the way: that fails.
            const Landing* shorter = tried(first - QUARTER);
            EXPECT_TRUE(shorter && shorter->bucket < 0 && shorter->crossings[b] < target - OPENING)
                << "bucket " << b << ", aim " << aim << ": a hold a quarter of a second shorter than "
                << first / FPS << " s comes down before it";
            if (last + QUARTER > fullHold) continue;
            const Landing* longer = tried(last + QUARTER);
            ASSERT_NE(longer, nullptr) << "every hold up to the full one is tried";
            EXPECT_TRUE(longer->bucket > static_cast<int>(b) ||
                        (longer->bucket < 0 && longer->crossings[b] > target + OPENING))
                << "bucket " << b << ", aim " << aim << ": a longer hold comes down past it";
        }
    }
}

// The guide's page of the harbour names how long to hold for each bucket ("2 s: near bucket, 3.2 s: far one") with
// the arrow tilted up a little: those holds land in their buckets from every aim of that tilt, from a sixth to a
// half of the way up.
TEST_F(DemoCraneThrowsTest, TheHoldsTheGuideNamesLandInTheirBucketsWithTheArrowTiltedALittle) {
    StringTable menus("data/strings/MenuStrings.txt");
    const wchar_t* page = menus.GetString(L"Guide.Page6");
    ASSERT_NE(page, nullptr);
    const std::wstring text(page);
    std::wsmatch found;
    ASSERT_TRUE(std::regex_search(text, found, std::wregex(LR"(([0-9.]+) s: near bucket, ([0-9.]+) s: far one)")))
        << "the guide names a hold for each bucket";
    const float holds[] = {std::stof(found[1].str()), std::stof(found[2].str())};
    for (const float aim : {15.0f, 30.0f, 45.0f}) {
        for (int bucket = 0; bucket < 2; ++bucket) {
            auto game = MakeCrane();
            ASSERT_NE(game, nullptr);
            const Landing landing = Throw(*game, aim, static_cast<int>(std::lround(holds[bucket] * FPS)));
            EXPECT_EQ(landing.bucket, bucket) << "a hold of " << holds[bucket] << " s at aim " << aim;
        }
    }
}
