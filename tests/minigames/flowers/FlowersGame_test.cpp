/*
 * Exercises the flower-picking minigame through its public calls. Each test builds a fresh game
 * with Make, which runs settings text in a local LuaVM and constructs the game from it. Because
 * the VM is destroyed when Make returns, the game must take everything it needs during
 * construction. The tests then drive Update, mouse presses and edit-mode calls, and check spots,
 * baskets and state, along with what the recording engine drew and what the ActionRecorder heard.
 * The fixed seed in SetUp makes bloom timings and flower kinds repeat from run to run.
 */
#include "minigames/flowers/FlowersGame.h"

#include "luaVM/LuaVM.h"
#include "media/Animation.h"
#include "minigames/MiniGameFactory.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using minigames::CrazyFlowers;
using minigames::FlowerBasket;
using minigames::FlowerSpot;

namespace {

// Prefix that points the game at the fixture resources; without it, pieces get no pictures, as the
// missing-pictures test relies on.
constexpr char RESOURCES[] = "ResourcePath = 'minigames/fixtures/flowers.res'\n";
// Degrees-to-radians factor, since swing angles are compared in radians against atan2 results.
constexpr float DEG = 3.14159265f / 180.0f;

class FlowersGameTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // The fixed seed makes random step times and flower kinds reproducible, so the bounded
        // waiting loops below finish the same way on each run.
        engine->Random_Seed(1234);
    }
    std::unique_ptr<CrazyFlowers> Make(const std::string& text) {
        LuaVM vm(false);
        // EXPECT rather than ASSERT, so a script error fails the test but a game is still built
        // and returned.
        EXPECT_TRUE(vm.RunString(text, "settings")) << text;
        return std::make_unique<CrazyFlowers>(vm);
    }
    // Updates until the spot is in full bloom (at most 30 s of game time).
    static bool UntilFullBloom(CrazyFlowers& game, const FlowerSpot& spot, float dt = 0.1f) {
        // At most 300 steps of 0.1 s, which is the 30 s limit; it returns false rather than
        // looping forever, so callers can ASSERT on it.
        for (int i = 0; i < 300 && !spot.InFullBloom(); ++i) game.Update(dt, {});
        return spot.InFullBloom();
    }
    // Updates until some spot blooms with a flower of `kind`; returns it, or null.
    static const FlowerSpot* UntilKindBlooms(CrazyFlowers& game, int kind) {
        // At most 3000 steps of 0.1 s, which is 300 s of game time; spots are checked before each
        // update, so a spot already in bloom is returned without advancing time.
        for (int i = 0; i < 3000; ++i) {
            for (const auto& spot : game.GetSpots())
                if (spot->InFullBloom() && spot->GetKind() == kind) return spot.get();
            game.Update(0.1f, {});
        }
        return nullptr;
    }
    // The centre of a rectangle, used as a point surely inside a hit area; the right edge x2 is
    // shown below to count as outside.
    static Vector2 Inside(const Rect& r) { return {(r.x1 + r.x2) * 0.5f, (r.y1 + r.y2) * 0.5f}; }

    ActionRecorder listener;
};

} // namespace

TEST_F(FlowersGameTest, SettingsKeepTheirDefaultsWhenMissingOrMistyped) {
    // Numbers are truncated (20.9 gives 20) and numeric strings are accepted ('70' gives 70).
    // Other strings and tables fall back to the defaults 50 and 150. A Flowers entry that is not
    // at least a pair of numbers becomes (0, 0), and a three-number entry keeps its first two. A
    // non-table Flowers or Baskets value gives no pieces.
    const struct {
        const char* text;
        int down, up;
        std::vector<Vector2> spots;
        std::size_t baskets;
    } cases[] = {
        {"", 50, 150, {}, 0},
        {"DownTimeBorder = 20.9 UpTimeBorder = '70'", 20, 70, {}, 0},
        {"DownTimeBorder = 'soon' UpTimeBorder = {}", 50, 150, {}, 0},
        {"Flowers = {{100, 200}, 'x', {300}, {1, 2, 3}} Baskets = {{1, 1}, {2, 2}}", 50, 150,
         {{100, 200}, {0, 0}, {0, 0}, {1, 2}}, 2},
        {"Flowers = 5 Baskets = 'none'", 50, 150, {}, 0},
    };
    for (const auto& c : cases) {
        auto game = Make(c.text);
        EXPECT_EQ(game->GetDownTimeBorder(), c.down) << c.text;
        EXPECT_EQ(game->GetUpTimeBorder(), c.up) << c.text;
        ASSERT_EQ(game->GetSpots().size(), c.spots.size()) << c.text;
        for (std::size_t i = 0; i < c.spots.size(); ++i) EXPECT_EQ(game->GetSpots()[i]->GetCentre(), c.spots[i]);
        EXPECT_EQ(game->GetBaskets().size(), c.baskets) << c.text;
        EXPECT_EQ(game->GetType(), 14);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    }
}

// The fixture flower picture is 20 x 40. The standing point is the bottom centre, (100, 200 +
// 40/2) = (100, 220), so the hot spot is (10, 40). The hit area is the middle half of the width,
// 100 ± 5, over the full height.
TEST_F(FlowersGameTest, FlowerStandsOnItsBottomCentreAndIsTakenByItsMiddleHalf) {
    auto game = Make(std::string(RESOURCES) + "Flowers = {{100, 200}}");
    const FlowerSpot& spot = *game->GetSpots()[0];
    ASSERT_NE(spot.GetFlower(), nullptr);
    EXPECT_EQ(spot.GetPosition(), Vector2(100, 220)) << "a 20 x 40 picture centred on the given point";
    EXPECT_FLOAT_EQ(spot.GetFlower()->hotX, 10);
    EXPECT_FLOAT_EQ(spot.GetFlower()->hotY, 40);
    // The animation does not play on its own; the game steps the frames itself.
    EXPECT_FALSE(spot.GetFlower()->playing);
    const Rect& r = spot.GetHitRect();
    EXPECT_FLOAT_EQ(r.x1, 95);
    EXPECT_FLOAT_EQ(r.x2, 105);
    EXPECT_FLOAT_EQ(r.y1, 180);
    EXPECT_FLOAT_EQ(r.y2, 220);
}

TEST_F(FlowersGameTest, FlowersGrowBloomWitherAndGrowAgain) {
    auto game = Make(std::string(RESOURCES) + "DownTimeBorder = 20 UpTimeBorder = 60 Flowers = {{100, 200}}");
    const FlowerSpot& spot = *game->GetSpots()[0];
    // With borders 20 and 60, each growth step waits between 0.2 and 0.6 s, i.e. the borders
    // divided by 100.
    auto inSteps = [](float t) { return t >= 0.2f - 1e-5f && t <= 0.6f + 1e-5f; };
    EXPECT_EQ(spot.GetFlower()->GetFrame(), 0);
    EXPECT_TRUE(inSteps(spot.GetNextChange()));

    // Each step waits its time, then the next frame shows; the last frame is full bloom for the upper border.
    for (int frame = 1; frame <= 3; ++frame) {
        const float wait = spot.GetNextChange();
        int updates = 0;
        while (spot.GetFlower()->GetFrame() != frame && updates < 100) {
            game->Update(0.05f, {});
            ++updates;
        }
        // Counting 0.05 s updates until the frame changes should take about the wait plus one
        // step, with a tolerance of one step.
        EXPECT_NEAR(updates * 0.05f, wait + 0.05f, 0.051f) << "frame " << frame;
        // The timer restarts at zero on each change.
        EXPECT_FLOAT_EQ(spot.GetTimer(), 0.0f);
    }
    EXPECT_TRUE(spot.InFullBloom());
    // Full bloom lasts the upper border, 60/100 = 0.6 s.
    EXPECT_FLOAT_EQ(spot.GetNextChange(), 0.6f);

    // Past full bloom the flower withers: the spot is bare for the same time, then a new bud grows.
    while (!spot.IsEmpty()) game->Update(0.05f, {});
    EXPECT_FLOAT_EQ(spot.GetNextChange(), 0.6f);
    int bare = 0;
    while (spot.IsEmpty() && bare < 100) {
        game->Update(0.05f, {});
        ++bare;
    }
    // 0.65 is the 0.6 s bare time plus one 0.05 s step.
    EXPECT_NEAR(bare * 0.05f, 0.65f, 0.051f);
    ASSERT_NE(spot.GetFlower(), nullptr);
    EXPECT_EQ(spot.GetFlower()->GetFrame(), 0);
    EXPECT_TRUE(inSteps(spot.GetNextChange()));
}

TEST_F(FlowersGameTest, FlowerSwaysUpToFourDegreesAboutItsFoot) {
    auto game = Make(std::string(RESOURCES) + "Flowers = {{100, 200}}");
    const FlowerSpot& spot = *game->GetSpots()[0];
    float lowest = 1, highest = -1;
    for (int i = 0; i < 40; ++i) {
        game->Update(0.1f, {});
        lowest = std::min(lowest, spot.GetSwingAngle());
        highest = std::max(highest, spot.GetSwingAngle());
    }
    EXPECT_GE(lowest, -4 * DEG - 1e-5f);
    EXPECT_LE(highest, 4 * DEG + 1e-5f);
    // A spread wider than 4 degrees means the sway reached both sides of upright.
    EXPECT_GT(highest - lowest, 4 * DEG) << "a 4 s period, so 4 s of updates sway both ways";

    ASSERT_FALSE(spot.IsEmpty());
    engine->ClearDrawn();
    game->Render();
    // Only the flower is drawn, because this layout has no baskets.
    ASSERT_EQ(engine->Quads().size(), 1u);
    const Quad& q = engine->Quads()[0].quad;
    EXPECT_EQ(q.tex, spot.GetFlower()->GetTexture());
    // The bottom edge turns about the foot, which stays at the standing point.
    EXPECT_NEAR((q.v[2].x + q.v[3].x) * 0.5f, 100, 1e-3);
    EXPECT_NEAR((q.v[2].y + q.v[3].y) * 0.5f, 220, 1e-3);
    // The direction of the bottom edge, from v[3] to v[2], equals the swing angle.
    EXPECT_NEAR(std::atan2(q.v[2].y - q.v[3].y, q.v[2].x - q.v[3].x), spot.GetSwingAngle(), 1e-4);
}

TEST_F(FlowersGameTest, OnlyAFlowerInFullBloomCanBeTaken) {
    auto game = Make(std::string(RESOURCES) + "Flowers = {{100, 200}} Baskets = {{500, 600}}");
    const FlowerSpot& spot = *game->GetSpots()[0];
    const Vector2 onFlower = Inside(spot.GetHitRect());

    // The Update call passes the cursor so the cursor shape is chosen; a press on a bud takes
    // nothing.
    game->Update(0.01f, onFlower);
    game->OnLButtonDown(onFlower);
    EXPECT_EQ(game->GetCarriedKind(), -1) << "a bud cannot be taken";
    EXPECT_FALSE(listener.Heard("SetCursor", "hand")) << "no hand over a bud";
    ASSERT_TRUE(UntilFullBloom(*game, spot));
    // x2 lies on the right edge, which is outside the hit area, so no hand cursor is shown.
    game->Update(0.01f, {spot.GetHitRect().x2, onFlower.y});
    EXPECT_FALSE(listener.Heard("SetCursor", "hand")) << "no hand beside the flower";
    game->Update(0.01f, onFlower);
    EXPECT_TRUE(listener.Heard("SetCursor", "hand")) << "the hand over a flower that a press would take";
    // Cleared so the checks below see only events from the following calls.
    listener.heard.clear();
    game->OnLButtonDown({spot.GetHitRect().x2, onFlower.y});
    EXPECT_EQ(game->GetCarriedKind(), -1) << "the right edge of the hit area is outside";
    EXPECT_TRUE(listener.Texts("PlayEffectSound").empty());

    const int kind = spot.GetKind();
    game->OnLButtonDown(onFlower);
    EXPECT_EQ(game->GetCarriedKind(), kind);
    EXPECT_TRUE(spot.IsEmpty());
    // After a take the spot stays bare for a time drawn from the default borders: 50/100 to
    // 150/100 s.
    EXPECT_GE(spot.GetNextChange(), 0.5f - 1e-5f);
    EXPECT_LE(spot.GetNextChange(), 1.5f + 1e-5f);
    EXPECT_EQ(listener.Texts("PlayEffectSound"), std::vector<std::string>{"MGflowers/takeFlower.ogg"});

    // Carried: the hand-for-item cursor, and the kind's carried sprite drawn at the cursor instead of the flower.
    game->Update(0.01f, {300, 400});
    EXPECT_TRUE(listener.Heard("SetCursor", "handForItem"));
    ASSERT_NE(game->GetCarried(), nullptr);
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 2u) << "the basket and the carried flower";
    const Quad& carried = engine->Quads().back().quad;
    EXPECT_EQ(carried.tex, game->GetCarried()->GetTexture());
    // The carried sprite's first corner sits 5 left of and 5 above the cursor at (300, 400).
    EXPECT_FLOAT_EQ(carried.v[0].x, 295);
    EXPECT_FLOAT_EQ(carried.v[0].y, 395);
}

TEST_F(FlowersGameTest, ADroppedFlowerGoesOnlyIntoTheBasketOfItsKind) {
    const std::string settings = std::string(RESOURCES) +
                                 "Flowers = {{100, 100}, {200, 100}, {300, 100}, {400, 100}}\n"
                                 "Baskets = {{100, 600}, {300, 600}, {500, 600}, {700, 600}}";
    // Each drop place gets a fresh game, so one case cannot affect the next.
    for (const char* where : {"wrong basket", "between baskets", "own basket"}) {
        auto game = Make(settings);
        const FlowerSpot* spot = nullptr;
        // The loop keeps the last blooming spot found in an update and stops as soon as one is
        // set.
        for (int i = 0; i < 300 && !spot; ++i) {
            game->Update(0.1f, {});
            for (const auto& s : game->GetSpots())
                if (s->InFullBloom()) spot = s.get();
        }
        ASSERT_NE(spot, nullptr);
        const int kind = spot->GetKind();
        game->OnLButtonDown(Inside(spot->GetHitRect()));
        ASSERT_EQ(game->GetCarriedKind(), kind);
        listener.heard.clear();

        const std::string place = where;
        // Baskets are listed so that their index equals the kind. (kind + 1) % 4 is always a
        // different basket, and (200, 600) lies between the first two baskets.
        Vector2 drop = place == "between baskets" ? Vector2(200, 600)
                       : place == "own basket"    ? game->GetBaskets()[kind]->GetPosition()
                                                  : game->GetBaskets()[(kind + 1) % 4]->GetPosition();
        game->OnLButtonUp(drop);
        EXPECT_EQ(game->GetCarriedKind(), -1) << where;
        EXPECT_EQ(game->GetCarried(), nullptr) << where;
        for (int b = 0; b < 4; ++b) {
            const int expected = place == "own basket" && b == kind ? 1 : 0;
            // A basket's frame counts the flowers put into it, so only the own basket moves from
            // frame 0 to frame 1.
            EXPECT_EQ(game->GetBaskets()[b]->GetBasket()->GetFrame(), expected) << where << " basket " << b;
        }
        const std::vector<std::string> sounds =
            place == "own basket" ? std::vector<std::string>{"MGflowers/putFlower.ogg"} : std::vector<std::string>{};
        EXPECT_EQ(listener.Texts("PlayEffectSound"), sounds) << where;
        // A second release with nothing carried must add no sound.
        game->OnLButtonUp(drop);
        EXPECT_EQ(listener.Texts("PlayEffectSound"), sounds) << "a release with nothing carried does nothing";
    }
}

TEST_F(FlowersGameTest, FullBasketsFadeOutAndTheLastOneSolvesThePuzzle) {
    auto game = Make(std::string(RESOURCES) +
                     "Flowers = {{100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}, {600, 100}}\n"
                     "Baskets = {{100, 600}, {300, 600}}");
    const FlowerBasket& second = *game->GetBaskets()[1];
    // Baskets of 3 frames starting on frame 0 are full after 2 flowers each.
    int put = 0;
    // Kinds alternate, so basket 0 fills on the third put and basket 1 on the fourth; hence the
    // check put > 2.
    for (int kind : {0, 1, 0, 1}) {
        const FlowerSpot* spot = UntilKindBlooms(*game, kind);
        ASSERT_NE(spot, nullptr) << kind;
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
        game->OnLButtonDown(Inside(spot->GetHitRect()));
        listener.heard.clear();
        game->OnLButtonUp(game->GetBaskets()[kind]->GetPosition());
        ++put;
        const bool fills = put > 2;
        EXPECT_EQ(game->GetBaskets()[kind]->IsFull(), fills) << put;
        std::vector<std::string> sounds{"MGflowers/putFlower.ogg"};
        if (fills) sounds.push_back("MGflowers/basketOut.ogg");
        EXPECT_EQ(listener.Texts("PlayEffectSound"), sounds) << put;
    }
    // The second basket just filled: it fades out over 0.2 s and stays invisible.
    EXPECT_EQ(second.GetBasket()->GetColor(), 0xFFFFFFFFu);
    game->Update(0.1f, {});
    // Once every basket is full, the next Update solves the puzzle.
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    // Halfway through the 0.2 s fade the alpha byte is 255 × 0.5 = 127.5, which is truncated to
    // 127.
    EXPECT_EQ(second.GetBasket()->GetColor() >> 24, 127u);
    game->Update(0.1f, {});
    // Alpha reaches zero while the colour bytes stay unchanged.
    EXPECT_EQ(second.GetBasket()->GetColor(), 0x00FFFFFFu);
    for (int i = 0; i < 20; ++i) game->Update(0.5f, {});
    EXPECT_EQ(second.GetBasket()->GetColor(), 0x00FFFFFFu);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << "a solved puzzle stays solved";

    // A full basket takes no more flowers.
    const FlowerSpot* spot = UntilKindBlooms(*game, 0);
    ASSERT_NE(spot, nullptr);
    game->OnLButtonDown(Inside(spot->GetHitRect()));
    listener.heard.clear();
    game->OnLButtonUp(game->GetBaskets()[0]->GetPosition());
    EXPECT_TRUE(listener.Texts("PlayEffectSound").empty());
    // The basket stays on frame 2, the last of its three frames.
    EXPECT_EQ(game->GetBaskets()[0]->GetBasket()->GetFrame(), 2);
}

TEST_F(FlowersGameTest, NoBasketsSolvesAtTheFirstUpdateAndSkipDoesNothing) {
    auto game = Make(std::string(RESOURCES) + "Flowers = {{100, 100}} Baskets = {}");
    // Skip before any Update leaves the state unchanged; solving happens only inside Update.
    game->Skip();
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    game->Update(0.01f, {});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

TEST_F(FlowersGameTest, PiecesWithoutPicturesNeitherCrashNorBlockThePuzzle) {
    // Without a resource manager nothing is drawn and nothing can be taken; baskets without a picture are no
    // part of the puzzle.
    auto bare = Make("Flowers = {{100, 100}} Baskets = {{300, 300}}");
    // The cursor hovers over the spot for 10 s, yet with no pictures nothing blooms to be taken.
    for (int i = 0; i < 100; ++i) bare->Update(0.1f, Inside(bare->GetSpots()[0]->GetHitRect()));
    bare->OnLButtonDown({100, 100});
    bare->OnLButtonUp({300, 300});
    engine->ClearDrawn();
    bare->Render();
    bare->EditRender();
    EXPECT_TRUE(engine->Quads().empty());
    EXPECT_TRUE(engine->Lines().empty());
    // The single basket has no picture, so it counts as full, and the puzzle solves.
    EXPECT_EQ(bare->GetState(), minigames::MINIGAME_SOLVED);

    // A fifth basket has no kind picture: it never takes a flower and does not keep the others from solving.
    auto five = Make(std::string(RESOURCES) + "Baskets = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {500, 500}}");
    EXPECT_EQ(five->GetBaskets()[4]->GetBasket(), nullptr);
    EXPECT_TRUE(five->GetBaskets()[4]->IsFull());
    EXPECT_FALSE(five->GetBaskets()[4]->HitTest({500, 500}));
    five->Update(0.1f, {});
    // The four pictured baskets are empty, so the game keeps playing.
    EXPECT_EQ(five->GetState(), minigames::MINIGAME_PLAYING);
}

TEST_F(FlowersGameTest, SettingsAreWrittenBackAndReadIntoTheSameLayout) {
    const std::string text = std::string(RESOURCES) +
                             "DownTimeBorder = 30 UpTimeBorder = 90\n"
                             "Flowers = {{100.5, 200}, {300, 250}}\n"
                             "Baskets = {{100, 600}, {300, 600}, {500, 600.25}}";
    auto game = Make(text);
    const std::string written = game->SaveSettings();
    // Each setting is followed by a blank line, and coordinates are written without trailing
    // zeros: 100.5, 200, 600.25.
    EXPECT_EQ(written,
              "MiniGameType = 'CrazyFlowers'\n\n"
              "ResourcePath = 'minigames/fixtures/flowers.res'\n\n"
              "DownTimeBorder = 30\n\n"
              "UpTimeBorder = 90\n\n"
              "Flowers =\n{\n\t{100.5, 200},\n\t{300, 250}\n}\n\n"
              "Baskets =\n{\n\t{100, 600},\n\t{300, 600},\n\t{500, 600.25}\n}\n\n");
    // Reading the written text back and saving again must give identical text.
    auto again = Make(written);
    EXPECT_EQ(again->SaveSettings(), written);
    ASSERT_EQ(again->GetSpots().size(), 2u);
    EXPECT_EQ(again->GetSpots()[1]->GetPosition(), game->GetSpots()[1]->GetPosition());
    EXPECT_EQ(again->GetResourcePath(), "minigames/fixtures/flowers.res");

    // The defaults are an empty resource path, borders 50 and 150, and empty lists.
    EXPECT_EQ(Make("")->SaveSettings(), "MiniGameType = 'CrazyFlowers'\n\nResourcePath = ''\n\n"
                                        "DownTimeBorder = 50\n\nUpTimeBorder = 150\n\n"
                                        "Flowers =\n{\n}\n\nBaskets =\n{\n}\n\n");
}

TEST_F(FlowersGameTest, LayoutEditingAddsMovesAndOutlinesPieces) {
    auto game = Make(std::string(RESOURCES));
    game->EditUpdate(0.01f, {200, 300});
    // Taken together, these four key presses add one spot and one kind-1 basket at the last edit
    // cursor, (200, 300).
    game->EditKeyDown('0');
    game->EditKeyDown('2');
    game->EditKeyDown('5');
    game->EditKeyDown('A');
    ASSERT_EQ(game->GetSpots().size(), 1u);
    ASSERT_EQ(game->GetBaskets().size(), 1u);
    EXPECT_EQ(game->GetSpots()[0]->GetCentre(), Vector2(200, 300));
    EXPECT_EQ(game->GetBaskets()[0]->GetKind(), 1);
    EXPECT_EQ(game->GetBaskets()[0]->GetPosition(), Vector2(200, 300));

    // The spot is tried before the basket; a drag moves the picked piece by the cursor's movement.
    game->EditLButtonDown({200, 300});
    // The drag from (200, 300) to (240, 320) moves the spot by (40, 20), following the cursor's
    // movement between updates.
    game->EditUpdate(0.01f, {230, 310});
    game->EditUpdate(0.01f, {240, 320});
    game->EditLButtonUp({240, 320});
    game->EditUpdate(0.01f, {400, 400});
    EXPECT_EQ(game->GetSpots()[0]->GetCentre(), Vector2(240, 320));
    // The standing point is half the 40-pixel height below the centre.
    EXPECT_EQ(game->GetSpots()[0]->GetPosition(), Vector2(240, 340));
    EXPECT_FLOAT_EQ(game->GetSpots()[0]->GetHitRect().y2, 340);
    // The basket at the same point did not move, because the spot was picked first.
    EXPECT_EQ(game->GetBaskets()[0]->GetPosition(), Vector2(200, 300));

    // The spot has moved away, so this press picks the basket.
    game->EditLButtonDown({200, 300});
    game->EditUpdate(0.01f, {250, 290});
    EXPECT_EQ(game->GetBaskets()[0]->GetPosition(), Vector2(250, 290));
    // The basket's hit area starts 7.5 above its position.
    EXPECT_FLOAT_EQ(game->GetBaskets()[0]->GetHitRect().y1, 290 - 7.5f);

    engine->ClearDrawn();
    game->EditRender();
    EXPECT_EQ(engine->Quads().size(), 2u);
    // Eight lines means four edges for each of the two hit areas.
    ASSERT_EQ(engine->Lines().size(), 8u) << "both hit areas outlined";
    for (const auto& line : engine->Lines()) EXPECT_EQ(line.color, 0xFFFFFFFFu);
}

TEST_F(FlowersGameTest, FactoryBuildsTheKindFromItsName) {
    // The maker is registered temporarily, and the previous one is kept so it can be put back
    // afterwards.
    minigames::MiniGameMaker saved =
        minigames::RegisterMiniGameKind(minigames::FindMiniGameType("CrazyFlowers"), minigames::MakeFlowersGame);
    TempDir dir;
    auto game = minigames::CreateMiniGame(
        dir.Write("flowers.lua", "MiniGameType = 'CrazyFlowers'\n" + std::string(RESOURCES) + "Flowers = {{1, 2}}"),
        nullptr, nullptr, true);
    // It is restored before any ASSERT, so a failing check cannot leave the registry changed for
    // other tests.
    minigames::RegisterMiniGameKind(minigames::FindMiniGameType("CrazyFlowers"), std::move(saved));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetType(), 14);
    EXPECT_EQ(static_cast<CrazyFlowers*>(game.get())->GetSpots().size(), 1u);
}
