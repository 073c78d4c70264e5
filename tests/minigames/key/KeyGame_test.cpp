#include "minigames/key/KeyGame.h"

#include "actions/Actions.h"
#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using minigames::KeyPart;
using minigames::ModeKey;

// Three parts of widths 50, 40 and 30 (all 60 high) laid out from (300, 384); the wall stands at x = 275, just
// left of the first part, so the row only closes its small gaps. The head of the row is at (430, 384).
const char* const RESOURCES = "ResourcePath = 'minigames/fixtures/key.res'\n";
const char* const ROW = "groundPos = {275, 0}\nstartPos = {300, 384}\ndeltaHead = 10\n"
                        "Parts = {'bit', 'shank', 'bow'}\n";
constexpr float DT = 1.0f / 60.0f;
constexpr int P = 0, Q = 1, R = 2;

using Heard = HeardAction;

class KeyGameTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        engine->Random_Seed(99);
    }
    void TearDown() override {
        RecordingEngineTest::TearDown();
    }

    std::unique_ptr<ModeKey> Build(const std::string& text) {
        LuaVM vm(false);
        std::string error;
        EXPECT_TRUE(vm.RunString("MiniGameType = 'Key'\n" + text, "key", &error)) << error;
        return std::make_unique<ModeKey>(vm, nullptr, nullptr);
    }
    // The three-part row with the given "TrueOrder" list text.
    std::unique_ptr<ModeKey> BuildRow(const std::string& trueOrder) {
        return Build(std::string(RESOURCES) + ROW + "TrueOrder = " + trueOrder + "\n");
    }

    static const KeyPart& Part(const ModeKey& game, int index) { return *game.GetParts()[index]; }
    static std::vector<int> Numbers(const ModeKey& game) {
        std::vector<int> out;
        for (const auto& part : game.GetParts()) out.push_back(part->number);
        return out;
    }
    static bool AnyMoving(const ModeKey& game) {
        return std::any_of(game.GetParts().begin(), game.GetParts().end(),
                           [](const auto& part) { return part->IsMoving(); });
    }
    // Updates until no part moves and every body sleeps (the row is packed again); false if that never came.
    static bool Settle(ModeKey& game) {
        for (int frame = 0; frame < 3000; ++frame) {
            game.Update(DT, {0, 0});
            bool resting = !AnyMoving(game);
            for (const auto& part : game.GetParts()) resting = resting && !part->body->IsAwake();
            if (resting) return true;
        }
        return false;
    }
    // The part indices from the wall outwards, by their x on the screen.
    static std::vector<int> RowOrder(const ModeKey& game) {
        std::vector<int> order;
        for (int i = 0; i < static_cast<int>(game.GetParts().size()); ++i) order.push_back(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return Part(game, a).pos.x < Part(game, b).pos.x; });
        return order;
    }
    int Sounds() const {
        return static_cast<int>(std::count_if(listener.heard.begin(), listener.heard.end(),
                                              [](const Heard& h) { return h.action == "PlayEffectSound"; }));
    }

    ActionRecorder listener;
};

// The centre and size of a drawn quad.
Vector2 Centre(const Quad& quad) {
    return Vector2((quad.v[0].x + quad.v[2].x) * 0.5f, (quad.v[0].y + quad.v[2].y) * 0.5f);
}
Vector2 Size(const Quad& quad) { return Vector2(quad.v[2].x - quad.v[0].x, quad.v[2].y - quad.v[0].y); }

} // namespace

// ---- settings ----

TEST_F(KeyGameTest, ReadsItsKeysAndKeepsDefaultsForMissingOrMistypedOnes) {
    const struct {
        const char* what;
        std::string text;
        Vector2 ground, start;
        float deltaHead;
        int parts;
    } cases[] = {
        {"only the type", "", {-450, 0}, {700, 384}, 10, 0},
        {"mistyped keys", "groundPos = 'left'\nstartPos = 7\ndeltaHead = {1}\nParts = 'bow'\nTrueOrder = 3\n",
         {-450, 0}, {700, 384}, 10, 0},
        {"all keys", "groundPos = {100, 5}\nstartPos = {300, 200}\ndeltaHead = '12'\nParts = {'', ''}\n",
         {100, 5}, {300, 200}, 12, 2},
    };
    for (const auto& c : cases) {
        auto game = Build(c.text);
        EXPECT_EQ(game->GetGroundPos(), c.ground) << c.what;
        EXPECT_EQ(game->GetStartPos(), c.start) << c.what;
        EXPECT_EQ(game->GetDeltaHead(), c.deltaHead) << c.what;
        EXPECT_EQ(static_cast<int>(game->GetParts().size()), c.parts) << c.what;
        EXPECT_EQ(game->GetResourcePath(), "") << c.what;
        EXPECT_EQ(game->GetType(), 3);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << c.what;
    }
}

TEST_F(KeyGameTest, PartsAreLaidOutFromStartPosWithTheirBodies) {
    auto game = BuildRow("{2, 3, 1}");
    ASSERT_EQ(game->GetParts().size(), 3u);
    const struct {
        const char* name;
        float x, width;
        int target;
    } expected[] = {{"bit", 300, 50, 2}, {"shank", 352, 40, 3}, {"bow", 394, 30, 1}};
    for (int i = 0; i < 3; ++i) {
        const KeyPart& part = Part(*game, i);
        const auto& e = expected[i];
        EXPECT_EQ(part.name, e.name);
        EXPECT_EQ(part.pos, Vector2(e.x, 384)) << e.name;
        EXPECT_EQ(part.size, Vector2(e.width, 60)) << e.name;
        EXPECT_EQ(part.number, i + 1);
        EXPECT_EQ(part.target, e.target);
        ASSERT_NE(part.sprite, nullptr);
        EXPECT_NE(part.sprite->GetTexture(), 0u) << "the resource manager's picture";
        EXPECT_EQ(part.sprite->hotX, e.width / 2);
        EXPECT_EQ(part.sprite->hotY, 30);

        ASSERT_NE(part.body, nullptr);
        EXPECT_EQ(part.body->GetType(), b2_dynamicBody);
        EXPECT_TRUE(part.body->IsFixedRotation());
        EXPECT_EQ(minigames::GetBodyObject<KeyPart>(part.body), &part);
        EXPECT_EQ(part.body->GetPosition(), b2Vec2(e.x - 512, 0));
        const b2Fixture* fixture = part.body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 1.0f);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.2f);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 10.0f);
        EXPECT_FALSE(fixture->IsSensor());
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 1);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
        EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
        b2AABB box = fixture->GetAABB(0);
        EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, e.width, 0.05f) << e.name;
        EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 60.0f, 0.05f) << e.name;
    }
    EXPECT_EQ(game->GetRowWidth(), 120.0f);
    EXPECT_EQ(game->HeadPoint(), Vector2(430, 384));
}

TEST_F(KeyGameTest, MissingPicturesGetARandomlyColouredPlaceholder) {
    const struct {
        const char* what;
        std::string text;
        const char* logged;
    } cases[] = {
        {"an empty name", std::string(RESOURCES) + "Parts = {''}\n", nullptr},
        {"a name the resources lack", std::string(RESOURCES) + "Parts = {'nope'}\n", "Can't find resource: nope"},
        {"no resource manager", "Parts = {'bow'}\n", nullptr},
    };
    for (const auto& c : cases) {
        engine->Random_Seed(5);
        const std::uint32_t r = engine->Random_Int(0, 255), g = engine->Random_Int(0, 255),
                            b = engine->Random_Int(0, 255);
        engine->Random_Seed(5);
        auto game = Build(c.text);
        ASSERT_EQ(game->GetParts().size(), 1u) << c.what;
        const KeyPart& part = Part(*game, 0);
        EXPECT_EQ(part.size, Vector2(20, 200)) << c.what;
        EXPECT_EQ(part.sprite->GetTexture(), 0u) << c.what;
        EXPECT_EQ(part.sprite->GetColor(), 0xFF000000u | r << 16 | g << 8 | b) << c.what;
        EXPECT_EQ(game->GetRowWidth(), 20.0f);
        ASSERT_NE(part.body, nullptr) << "the placeholder's size gives the body";
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.what;
        }
    }
}

TEST_F(KeyGameTest, APartWithoutAPlaceInTrueOrderKeepsTheBoardUnsolved) {
    const struct {
        const char* trueOrder;
        bool solved;
    } cases[] = {{"{1, 2, 3}", true}, {"{1, 2}", false}, {"{1, 2, 'x'}", false}};
    for (const auto& c : cases) {
        auto game = BuildRow(c.trueOrder);
        game->Update(DT, {0, 0});
        EXPECT_EQ(game->GetState() == minigames::MINIGAME_SOLVED, c.solved) << c.trueOrder;
    }
    EXPECT_TRUE(Logged("Key mini-game: TrueOrder names places for 2 of 3 parts; the rest have no place"));
}

// ---- play ----

TEST_F(KeyGameTest, GravityPacksTheRowAgainstTheWall) {
    auto game = BuildRow("{1, 2, 3}");
    ASSERT_TRUE(Settle(*game));
    // Each part touches the one before it, the first one the wall at x = 275 (to the physics' contact slop).
    float edge = 275.0f;
    for (int i = 0; i < 3; ++i) {
        const KeyPart& part = Part(*game, i);
        EXPECT_NEAR(part.pos.x - part.size.x / 2, edge, 0.1f) << part.name;
        EXPECT_NEAR(part.pos.y, 384.0f, 0.01f) << part.name;
        edge = part.pos.x + part.size.x / 2;
    }
}

TEST_F(KeyGameTest, AClickedPartGoesToTheEndOfTheRowAndTheBoardSolvesInItsTruePlaces) {
    auto game = BuildRow("{2, 3, 1}");
    ASSERT_TRUE(Settle(*game));
    const struct {
        int clicked;
        std::vector<int> numbers;
        std::vector<int> rowOrder;
    } steps[] = {
        {R, {1, 2, 3}, {P, Q, R}}, // already last: every place stays
        {P, {3, 1, 2}, {Q, R, P}},
        {Q, {2, 3, 1}, {R, P, Q}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
        game->OnLButtonDown(Part(*game, step.clicked).pos);
        EXPECT_EQ(Numbers(*game), step.numbers) << "renumbered at the click";
        ASSERT_TRUE(Part(*game, step.clicked).IsMoving());
        // The state stays "playing" while the part moves, and turns "solved" on the update that ends the
        // flight of the last step.
        while (AnyMoving(*game)) {
            EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
            game->Update(DT, {0, 0});
        }
        ASSERT_TRUE(Settle(*game));
        EXPECT_EQ(RowOrder(*game), step.rowOrder) << "the row on the screen follows the places";
    }
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);

    // Solved for good: further clicks still move parts, but the state stays.
    game->OnLButtonDown(Part(*game, R).pos);
    ASSERT_TRUE(Settle(*game));
    EXPECT_EQ(Numbers(*game), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

// "clickOnlyAtRest": a press while a part lifts or flies, or while the row still slides into the gap, is not
// taken at all, so it cannot take another part than the one aimed at; once the row is still, presses work again.
// Without the key a press on a sliding part lifts it.
TEST_F(KeyGameTest, ClickOnlyAtRestIgnoresPressesWhileTheRowMoves) {
    struct Case {
        const char* setting;
        bool takenWhileSliding;
    };
    const Case cases[] = {
        {"", true},
        {"clickOnlyAtRest = false", true},
        {"clickOnlyAtRest = true", false},
        {"clickOnlyAtRest = 'yes'", true}, // mistyped: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        auto game = Build(std::string(RESOURCES) + ROW + "TrueOrder = {3, 1, 2}\n" + c.setting + "\n");
        for (int frame = 0; frame < 300; ++frame) game->Update(DT, {0, 0}); // the row packs itself
        EXPECT_TRUE(game->AtRest());
        game->OnLButtonDown(Part(*game, P).pos);
        ASSERT_TRUE(Part(*game, P).IsMoving()) << "a press on a still row is taken";
        EXPECT_FALSE(game->AtRest());
        for (int frame = 0; frame < 72; ++frame) game->Update(DT, {0, 0}); // the part has flown, the row slides
        ASSERT_GT(Part(*game, Q).body->GetLinearVelocity().Length(), 10.0f) << "the next part slides into the gap";
        ActionRecorder heard;
        game->OnLButtonDown(Part(*game, Q).pos);
        EXPECT_EQ(Part(*game, Q).IsMoving(), c.takenWhileSliding);
        EXPECT_EQ(heard.Count("PlayEffectSound", "MGKey/clickKeyPart.ogg"), c.takenWhileSliding ? 1 : 0);
        ASSERT_TRUE(Settle(*game));
        EXPECT_TRUE(game->AtRest());
        game->OnLButtonDown(Part(*game, R).pos);
        EXPECT_TRUE(Part(*game, R).IsMoving()) << "a press on the still row is taken again";
    }
}

// Once the kind says the row is at rest, no part moves visibly any more: not while the row first creeps to the
// wall, nor while a part that has just started to slide into a gap, or bounced back from its neighbour, is still
// slow. Checked with the stock pull and with a strong one split into several physics steps.
TEST_F(KeyGameTest, AtRestOnlyOnceNoPartMovesVisiblyAnyMore) {
    for (const char* pull : {"", "rowGravity = 300\nphysicsSteps = 8\n"}) {
        SCOPED_TRACE(pull);
        auto game = Build(std::string(RESOURCES) + ROW + "TrueOrder = {3, 1, 2}\n" + pull);
        for (int click = -1; click < 3; ++click) { // first the row as laid out, then a click on each part
            if (click >= 0) game->OnLButtonDown(Part(*game, click).pos);
            for (int frame = 0; frame < 900 && !game->AtRest(); ++frame) game->Update(DT, {0, 0});
            ASSERT_TRUE(game->AtRest()) << "the row comes to rest, click " << click;
            std::vector<float> still;
            for (const auto& part : game->GetParts()) still.push_back(part->pos.x);
            for (int later = 0; later < 300; ++later) {
                game->Update(DT, {0, 0});
                for (int i = 0; i < 3; ++i)
                    ASSERT_NEAR(Part(*game, i).pos.x, still[i], 0.5f)
                        << Part(*game, i).name << " moves on after the row was at rest, click " << click << ", "
                        << later << " frames later";
            }
        }
    }
}

// "rowGravity" (the pull towards the wall) and "physicsSteps" (steps per update): values out of range are logged
// and leave the stock pull and the single step; a stronger pull packs the row again much sooner after a click.
TEST_F(KeyGameTest, RowGravityAndPhysicsStepsAreReadWithinTheirRange) {
    const struct {
        const char* text;
        float gravity;
        int steps;
        const char* logged;
    } cases[] = {
        {"", 15, 1, nullptr},
        {"rowGravity = 300\nphysicsSteps = 8", 300, 8, nullptr},
        {"rowGravity = 'strong'\nphysicsSteps = {}", 15, 1, nullptr}, // mistyped: the defaults
        {"rowGravity = 0", 15, 1, "Key mini-game: rowGravity 0 is outside 1..10000; the row keeps 15"},
        {"rowGravity = -300", 15, 1, "Key mini-game: rowGravity -300 is outside 1..10000; the row keeps 15"},
        {"rowGravity = 1e9", 15, 1, "Key mini-game: rowGravity 1e+09 is outside 1..10000; the row keeps 15"},
        {"physicsSteps = 0", 15, 1,
         "Key mini-game: physicsSteps 0 is not a whole number from 1 to 16; the row keeps 1"},
        {"physicsSteps = 2.5", 15, 1,
         "Key mini-game: physicsSteps 2.5 is not a whole number from 1 to 16; the row keeps 1"},
        {"physicsSteps = 17", 15, 1,
         "Key mini-game: physicsSteps 17 is not a whole number from 1 to 16; the row keeps 1"},
    };
    for (const auto& c : cases) {
        auto game = Build(std::string(RESOURCES) + ROW + c.text + "\n");
        EXPECT_EQ(game->GetRowGravity(), c.gravity) << c.text;
        EXPECT_EQ(game->GetPhysicsSteps(), c.steps) << c.text;
        EXPECT_EQ(game->GetWorld().World().GetGravity().x, -c.gravity) << c.text;
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.text;
        }
    }

    // Frames from a click on the first part until the row is at rest again.
    auto framesToRest = [&](const std::string& pull) {
        auto game = Build(std::string(RESOURCES) + ROW + "TrueOrder = {3, 1, 2}\n" + pull);
        EXPECT_TRUE(Settle(*game));
        game->OnLButtonDown(Part(*game, P).pos);
        int frames = 0;
        for (game->Update(DT, {0, 0}); frames < 900 && !game->AtRest(); ++frames) game->Update(DT, {0, 0});
        return frames;
    };
    const int stock = framesToRest("");
    const int strong = framesToRest("rowGravity = 300\nphysicsSteps = 8\n");
    EXPECT_LT(strong * 2, stock) << "stock pull " << stock << " frames, strong pull " << strong;
}

TEST_F(KeyGameTest, SolvedOnTheFirstUpdateWhenNothingIsOutOfPlace) {
    for (const char* text : {"TrueOrder = {1, 2, 3}\n", "Parts = {}\n"}) {
        auto game = Build(std::string(RESOURCES) + ROW + text);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << text;
        game->Update(DT, {0, 0});
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << text;
    }
}

TEST_F(KeyGameTest, OnlyAClickOnARestingPartPlaysTheSoundAndLiftsIt) {
    auto game = BuildRow("{2, 3, 1}");
    game->OnLButtonDown({900, 100});
    game->OnLButtonDown({500, 384}); // beyond the row's end
    EXPECT_EQ(Sounds(), 0);
    EXPECT_FALSE(AnyMoving(*game));

    game->OnLButtonDown(Part(*game, Q).pos);
    ASSERT_EQ(Sounds(), 1);
    EXPECT_EQ(listener.heard[0].text, "MGKey/clickKeyPart.ogg");
    EXPECT_EQ(listener.heard[0].number, 0) << "not looped";
    EXPECT_TRUE(Part(*game, Q).IsMoving());
    EXPECT_FALSE(Part(*game, Q).body->IsEnabled());

    // The moving part cannot be picked again, neither where it was nor where it is.
    const Vector2 where = Part(*game, Q).pos;
    for (int frame = 0; frame < 30 && Part(*game, Q).IsMoving(); ++frame) {
        // Where it is while it drops below the row (later its flight may pass over other parts).
        if (Part(*game, Q).MotionTag() == KeyPart::TAG_LIFT) game->OnLButtonDown(Part(*game, Q).pos);
        game->OnLButtonDown(where);
        game->Update(DT, {0, 0});
    }
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(Numbers(*game), (std::vector<int>{1, 3, 2}));
}

TEST_F(KeyGameTest, TheLiftDropsStraightDownAndTheFlightBowsToTheHead) {
    auto game = BuildRow("{2, 3, 1}");
    const KeyPart& part = Part(*game, Q);
    const Vector2 start = part.pos;
    game->OnLButtonDown(start);
    const Vector2 bottom(start.x, start.y + 1.2f * 60.0f);

    // With steps of 0.1 s the lift writes its start, its middle, then ends at the bottom and starts the flight.
    game->Update(0.1f, {0, 0});
    EXPECT_EQ(part.pos, start);
    game->Update(0.1f, {0, 0});
    EXPECT_FLOAT_EQ(part.pos.x, start.x);
    EXPECT_FLOAT_EQ(part.pos.y, start.y + 36.0f);
    EXPECT_EQ(part.MotionTag(), KeyPart::TAG_LIFT);
    game->Update(0.1f, {0, 0});
    EXPECT_EQ(part.pos, bottom);
    EXPECT_EQ(part.MotionTag(), KeyPart::TAG_FLIGHT);
    EXPECT_FALSE(part.body->IsEnabled());

    // Half-way through the 0.4 s flight the path lies 150 pixels (half the amplitude) off the straight line.
    const Vector2 head = game->HeadPoint();
    for (int i = 0; i < 3; ++i) game->Update(0.1f, {0, 0});
    EXPECT_NEAR((part.pos - (bottom + head) * 0.5f).Length(), 150.0f, 0.01f);

    for (int i = 0; i < 10 && part.IsMoving(); ++i) game->Update(0.1f, {0, 0});
    EXPECT_FALSE(part.IsMoving());
    EXPECT_EQ(part.pos, head);
    EXPECT_TRUE(part.body->IsEnabled());
    EXPECT_EQ(part.body->GetPosition(), b2Vec2(head.x - 512, 384 - head.y));
}

// The places follow the order in which the parts reach the head, also when a part is clicked while another
// one is still on its way there.
TEST_F(KeyGameTest, AClickWhileAnotherPartMovesKeepsThePlacesInArrivalOrder) {
    const struct {
        const char* what;
        int frames; // updates between the two clicks
    } cases[] = {{"during the lift", 2}, {"during the flight", 20}};
    for (const auto& c : cases) {
        auto game = BuildRow("{2, 3, 1}");
        ASSERT_TRUE(Settle(*game));
        game->OnLButtonDown(Part(*game, P).pos);
        for (int i = 0; i < c.frames; ++i) game->Update(DT, {0, 0});
        ASSERT_TRUE(Part(*game, P).IsMoving()) << c.what;
        game->OnLButtonDown(Part(*game, Q).pos);
        EXPECT_EQ(Numbers(*game), (std::vector<int>{2, 3, 1})) << c.what;
        ASSERT_TRUE(Settle(*game)) << c.what;
        EXPECT_EQ(RowOrder(*game), (std::vector<int>{R, P, Q})) << c.what;
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << c.what;
    }
}

// A part clicked as soon as the one before it has landed drops in behind that one, not onto it: the landed part
// still stands at the head, and parts pushed apart from an overlap could end in either order.
TEST_F(KeyGameTest, APartLandsBehindTheOneThatLandedBeforeItAndTheRowFollowsThePlaces) {
    auto game = BuildRow("{2, 3, 1}");
    ASSERT_TRUE(Settle(*game));
    const float head = game->HeadPoint().x;
    const KeyPart& first = Part(*game, P);
    const KeyPart& second = Part(*game, Q);
    float landedAt[2] = {0.0f, 0.0f}, firstThen = 0.0f;
    for (int index : {P, Q}) {
        game->OnLButtonDown(Part(*game, index).pos);
        ASSERT_TRUE(Part(*game, index).IsMoving());
        for (int frame = 0; frame < 120 && Part(*game, index).IsMoving(); ++frame) game->Update(DT, {0, 0});
        ASSERT_FALSE(Part(*game, index).IsMoving());
        landedAt[index] = Part(*game, index).pos.x;
        firstThen = first.pos.x;
    }
    EXPECT_FLOAT_EQ(landedAt[P], head) << "the first lands on the head, as the row leaves it room";
    EXPECT_GE(landedAt[Q] - firstThen, (first.size.x + second.size.x) / 2) << "the second does not land on it";
    ASSERT_TRUE(Settle(*game));
    EXPECT_EQ(RowOrder(*game), (std::vector<int>{R, P, Q}));
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

// ---- drawing ----

TEST_F(KeyGameTest, DrawsEveryPartCentredAndTheHighlightedOneLastAndLarger) {
    auto game = Build(std::string(RESOURCES) + ROW + "Parts = {'bit', 'shank', ''}\n");
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Quad& quad = engine->Quads()[i].quad;
        EXPECT_EQ(Centre(quad), Part(*game, i).pos);
        EXPECT_EQ(Size(quad), Part(*game, i).size);
        EXPECT_EQ(quad.tex, Part(*game, i).sprite->GetTexture());
        EXPECT_EQ(quad.v[0].col, Part(*game, i).sprite->GetColor());
    }

    // The layout editor highlights the part under the cursor: it is drawn after the others, 5 % larger.
    game->EditUpdate(DT, Part(*game, P).pos);
    ASSERT_TRUE(Part(*game, P).highlighted);
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 3u);
    EXPECT_EQ(Centre(engine->Quads()[0].quad), Part(*game, Q).pos);
    EXPECT_EQ(Centre(engine->Quads()[2].quad), Part(*game, P).pos);
    EXPECT_NEAR(Size(engine->Quads()[2].quad).x, 52.5f, 1e-3f);
    EXPECT_NEAR(Size(engine->Quads()[2].quad).y, 63.0f, 1e-3f);

    game->Update(DT, {0, 0});
    EXPECT_FALSE(Part(*game, P).highlighted) << "every update clears the highlight";
}

// ---- layout editing ----

TEST_F(KeyGameTest, EditingOperations) {
    auto game = BuildRow("{1, 2, 3}");
    // The editor's update moves the parts but never solves the board.
    game->EditUpdate(DT, {0, 0});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);

    // The debug view draws the shapes' outlines, then the parts; the drawer's flags go back to 0.
    engine->ClearDrawn();
    game->EditRender();
    EXPECT_EQ(engine->Lines().size(), 1u + 3u * 4u) << "the wall and three boxes";
    EXPECT_EQ(engine->Quads().size(), 3u);
    EXPECT_EQ(game->GetWorld().DebugDraw().GetFlags(), 0u);

    // Key 1 adds a placeholder at (700, 384) without a place; other keys do nothing.
    game->EditKeyDown(vk::DIGIT0 + 2);
    game->EditKeyDown(vk::LETTER_A);
    EXPECT_EQ(game->GetParts().size(), 3u);
    game->EditKeyDown(vk::DIGIT0 + 1);
    ASSERT_EQ(game->GetParts().size(), 4u);
    const KeyPart& added = Part(*game, 3);
    EXPECT_EQ(added.pos, Vector2(700, 384));
    EXPECT_EQ(added.size, Vector2(20, 200));
    EXPECT_EQ(added.number, 0);
    EXPECT_EQ(added.target, 0);
    EXPECT_EQ(game->GetRowWidth(), 140.0f);

    // A press in the editor lifts a part as in play.
    game->EditLButtonDown(Part(*game, P).pos);
    EXPECT_TRUE(Part(*game, P).IsMoving());
    EXPECT_EQ(Sounds(), 1);
}

// ---- settings file ----

TEST_F(KeyGameTest, WritesOnlyTypeAndPathAndReadsThemBackThroughTheFactory) {
    TempDir dir;
    auto saved = minigames::RegisterMiniGameKind(ModeKey::TYPE, minigames::MakeKeyGame);
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {std::string(RESOURCES) + ROW + "TrueOrder = {2, 3, 1}\n",
         "MiniGameType = \"Key\"\n\nResourcePath = \"minigames/fixtures/key.res\"\n\n"},
        {"Parts = {'', ''}\n", "MiniGameType = \"Key\"\n\nResourcePath = \"\"\n\n"},
    };
    for (const auto& c : cases) {
        auto game = minigames::CreateMiniGame(dir.Write("key.lua", "MiniGameType = 'Key'\n" + c.text), nullptr,
                                              nullptr, true);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetType(), 3);
        // The parts' moves do not change what is written.
        game->OnLButtonDown(Part(static_cast<ModeKey&>(*game), 0).pos);
        game->Update(DT, {0, 0});
        EXPECT_EQ(game->SaveSettings(), c.written);

        auto again = minigames::CreateMiniGame(dir.Write("again.lua", game->SaveSettings()), nullptr, nullptr, true);
        ASSERT_NE(again, nullptr);
        auto& key = static_cast<ModeKey&>(*again);
        EXPECT_EQ(key.GetResourcePath(), static_cast<ModeKey&>(*game).GetResourcePath());
        EXPECT_EQ(key.SaveSettings(), c.written);
        EXPECT_TRUE(key.GetParts().empty()) << "the parts are not written";
    }
    minigames::RegisterMiniGameKind(ModeKey::TYPE, std::move(saved));
}

// ---- odd data ----

// Numbers far outside the screen and a picture of no size reach the physics only within its limits (its
// asserts stay on), so the game goes on.
TEST_F(KeyGameTest, OutlandishSettingsNeverStopTheGame) {
    const char* const cases[] = {
        "groundPos = {1e38, 0}\nstartPos = {-1e38, 1e38}\ndeltaHead = 1e38\nParts = {'', 'bow', ''}\n",
        "groundPos = {-1e38, 0}\nstartPos = {3e38, -3e38}\ndeltaHead = -1e38\nParts = {'bit', 'bow'}\n",
        "groundPos = {275, 0}\nstartPos = {300, 384}\nParts = {'dot', 'bow', 'dot'}\n",
    };
    for (const char* text : cases) {
        auto game = Build(std::string(RESOURCES) + text + "TrueOrder = {3, 2, 1}\n");
        for (int frame = 0; frame < 120; ++frame) {
            if (frame % 40 == 0)
                for (const auto& part : game->GetParts()) game->OnLButtonDown(part->pos);
            game->Update(DT, {0, 0});
            game->EditUpdate(DT, {512, 384});
        }
        game->Render();
        game->EditRender();
        // The places stay one of each, whatever the clicks did.
        std::vector<int> numbers = Numbers(*game);
        std::sort(numbers.begin(), numbers.end());
        std::vector<int> places(numbers.size());
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(numbers, places) << text;
    }
}
