// The catapult's tuning keys and the frame its pieces stay in.
#include "CatapultTestFixture.h"

using namespace catapult_test;

// ---------------------------------------------------------------------------------------------------------------
// Tuning and the close-up's frame
// ---------------------------------------------------------------------------------------------------------------

TEST_F(CatapultTest, TheTuningSetsGravityTheTensionsSwingAndTheThrowsSpeed) {
    // Every tuning key is set away from its default so each effect below can be told apart:
    // gravity 300 pointing down (negative world y), roll damping as the ball body's angular
    // damping, one unit of tension per update, twice the tension as throw speed, and six physics
    // steps per update.
    auto game = Make(Settings("Gravity = 300\nTensionStep = 1\nThrowSpeed = 2\nPhysicsSteps = 6\nRollDamping = 30\n"));
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->GetPhysics().World().GetGravity().y, -300.0f);
    EXPECT_FLOAT_EQ(game->GetBall().GetBody()->GetAngularDamping(), 30.0f);
    // Thirty updates let the ball settle on the ledge before the button goes down.
    Updates(*game, 30);
    const Vector2 cursor = Hold(*game, 100);
    const ModeCatapult::Ball& ball = game->GetBall();
    EXPECT_NEAR(ball.GetPull(), 100.0f, 1e-3f) << "one unit of tension per update";
    const float aim = DegToRad(ball.GetAim());
    const b2Vec2 before = ball.GetBody()->GetLinearVelocity();
    game->OnLButtonUp(cursor);
    const b2Vec2 after = ball.GetBody()->GetLinearVelocity();
    // Worked: with ThrowSpeed 2 and a pull of 100 the release adds 200 along the aim, split by the
    // aim's cosine and sine.
    EXPECT_NEAR(after.x - before.x, 200.0f * std::cos(aim), 1e-2f);
    EXPECT_NEAR(after.y - before.y, 200.0f * std::sin(aim), 1e-2f);
    // Six steps per update carry the ball up to six times the world's limit of 2 pixels a step.
    game->Update(1.0f / 60.0f, cursor);
    // One update later the speed is still within 6 of the throw's 200, well above the 120 that one
    // step per update would allow.
    EXPECT_NEAR(game->GetBall().GetBody()->GetLinearVelocity().Length(), 200.0f, 6.0f) << "not held at 120";
    // The swing turns at 150 and comes back down by the same step.
    auto swing = Make(Settings("TensionStep = 1\n"));
    ASSERT_NE(swing, nullptr);
    swing->OnLButtonDown({0, 0});
    // Worked: 150 updates bring the pull to its top of 150, and the last five take it back down to
    // 145.
    Updates(*swing, 155);
    EXPECT_NEAR(swing->GetBall().GetPull(), 145.0f, 1e-3f);
}

TEST_F(CatapultTest, TuningNumbersOutsideTheirRangeAreBroughtInWithALogLine) {
    const struct {
        std::string line;
        std::string log;
    } cases[] = {
        {"Gravity = -5\n", "Catapult: Gravity -5 is outside 0..10000"},
        {"TensionStep = 0\n", "Catapult: TensionStep 0 is outside 0.001..150"},
        {"ThrowSpeed = 1e9\n", "Catapult: ThrowSpeed 1e+09 is outside 0..100"},
        {"PhysicsSteps = 99\n", "Catapult: PhysicsSteps 99 is outside 1..16"},
        {"Bounds = {500, 100, 400, 600}\n", "Catapult: Bounds is not a frame {x1, y1, x2, y2} on the screen"},
        {"Bounds = 7\n", "Catapult: Bounds is not a frame {x1, y1, x2, y2} on the screen"},
    };
    // Each case loads one bad line on top of the standard layout, with the log cleared first so
    // that only its own message is searched for.
    for (const auto& c : cases) {
        engine->ClearLog();
        auto game = Make(Settings(c.line));
        ASSERT_NE(game, nullptr) << c.line;
        const auto& log = engine->LogLines();
        EXPECT_NE(std::find(log.begin(), log.end(), c.log), log.end()) << c.line;
        // rfind with position 0 is a starts-with test: for the two Bounds cases the rejected frame
        // leaves no bounds at all, and for the other keys the expression is always false.
        EXPECT_FALSE(game->GetTuning().bounds && c.line.rfind("Bounds", 0) == 0) << c.line;
        // A throw and sixty updates then show that the brought-in value still runs.
        Throw(*game, 30);
        Updates(*game, 60);
    }
    // Out-of-range values go to the nearer end of their range: 99 becomes the upper 16 and 0 the
    // lower 0.001.
    auto game = Make(Settings("PhysicsSteps = 99\nTensionStep = 0\n"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetTuning().physicsSteps, 16);
    EXPECT_FLOAT_EQ(game->GetTuning().tensionStep, 0.001f);
}

TEST_F(CatapultTest, TheTuningAndTheFrameAreWrittenBackOnlyWhenGiven) {
    // A layout with no tuning keys and no frame writes neither back.
    auto plain = Make(Settings());
    ASSERT_NE(plain, nullptr);
    const std::string plainText = plain->SaveSettings();
    EXPECT_EQ(plainText.find("Gravity"), std::string::npos);
    EXPECT_EQ(plainText.find("Bounds"), std::string::npos);

    auto tuned = Make(Settings("Gravity = 300\nTensionStep = 1\nBounds = {170, 167, 854, 636}\n"));
    ASSERT_NE(tuned, nullptr);
    const std::string text = tuned->SaveSettings();
    // Giving only some tuning keys writes all five, the unset ones at their defaults of 1.6, 1 and
    // 0, and the frame in its braces form.
    for (const char* line : {"Gravity = 300\n", "TensionStep = 1\n", "ThrowSpeed = 1.6\n", "PhysicsSteps = 1\n",
                             "RollDamping = 0\n", "Bounds = {170, 167, 854, 636}\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    auto again = Make(text);
    ASSERT_NE(again, nullptr);
    // Reading the written text and writing it again gives the same text.
    EXPECT_EQ(again->SaveSettings(), text);
}

TEST_F(CatapultTest, InAFrameTheRopesHangFromItsTopAndNothingIsDrawnOutsideIt) {
    auto game = Make(Settings("Bounds = {100, 150, 950, 650}\n"));
    ASSERT_NE(game, nullptr);
    // The frame's top edge, y 150, becomes the top of the sack's rope and of both baskets' ropes.
    EXPECT_FLOAT_EQ(game->GetMeshok().GetRope().GetTop().y, 150.0f);
    for (const auto& basket : game->GetBaskets()) EXPECT_FLOAT_EQ(basket->GetRope().GetTop().y, 150.0f);
    engine->ClearDrawn();
    game->Render();
    // Eight quads: the sack and its rope, the arrow, the ball, and each basket with its rope.
    ASSERT_EQ(engine->Quads().size(), 8u);
    // (A tilted rope's strip reaches past its top point by a part of its thickness.)
    for (const auto& drawn : engine->Quads()) {
        const Box b = Bounds(drawn.quad);
        EXPECT_GE(b.x1, 100 - 0.01f);
        // The 1.5 allowance is half the 3-pixel rope thickness from thickTros.
        EXPECT_GE(b.y1, 150 - 1.5f);
        EXPECT_LE(b.x2, 950 + 0.01f);
        EXPECT_LE(b.y2, 650 + 0.01f);
    }

    // A ball in flight above the frame and the dots it left there are not drawn.
    Throw(*game, 200);
    Updates(*game, 5);
    // y 120 lies 30 pixels above the frame's top edge.
    PlaceBall(*game, {500, 120});
    game->Update(1.0f / 60.0f, {0, 0});
    ASSERT_TRUE(game->GetBall().IsLaunched()) << "above the top it may still come down";
    engine->ClearDrawn();
    game->Render();
    // Anything above the frame is dropped, so every remaining quad starts no higher than the top
    // less the rope's half-thickness.
    for (const auto& drawn : engine->Quads()) EXPECT_GE(Bounds(drawn.quad).y1, 150 - 1.5f);
}

TEST_F(CatapultTest, InAFrameABallLeavingThroughASideOrTheBottomComesBack) {
    // Points just past the left (99), right (951) and bottom (651) edges send the ball back; a
    // point above the top (100) and one inside (400) leave it flying.
    const struct {
        Vector2 at;
        bool reset;
    } cases[] = {{{99, 400}, true}, {{951, 400}, true}, {{500, 651}, true}, {{500, 100}, false}, {{500, 400}, false}};
    for (const auto& c : cases) {
        // Zero gravity keeps the placed ball where it was put for the one update that checks it.
        auto game = Make(Settings("Bounds = {100, 150, 950, 650}\nGravity = 0\n"));
        ASSERT_NE(game, nullptr);
        Throw(*game, 200);
        Updates(*game, 5);
        PlaceBall(*game, c.at);
        game->Update(1.0f / 60.0f, {0, 0});
        const std::string what = std::to_string(c.at.x) + ", " + std::to_string(c.at.y);
        EXPECT_EQ(game->GetBall().IsLaunched(), !c.reset) << what;
        // A reset puts the ball back at its start on the ledge, (200, 595).
        if (c.reset) ExpectNear(game->GetBall().GetPos(), {200, 595}, what);
    }
}

TEST_F(CatapultTest, InAFrameASinkingBasketGoesOutOfSightWithItsRopeAtTheBottom) {
    auto game = Make(Settings("Bounds = {100, 150, 950, 650}\n"));
    ASSERT_NE(game, nullptr);
    const Basket& basket = *game->GetBaskets()[0];
    // Four pixels below the centre puts the ball inside the first basket's cup, which lies its
    // delta of 10 below.
    PlaceBall(*game, basket.GetPos() + Vector2(0, 4));
    ASSERT_TRUE(RunUntil(*game, [&] { return basket.GetState() == Basket::State::GONE; }, 400));
    engine->ClearDrawn();
    game->Render();
    for (const auto& drawn : engine->Quads()) EXPECT_LE(Bounds(drawn.quad).y2, 650 + 0.01f);
    EXPECT_EQ(engine->Quads().size(), 6u) << "the sunk basket and its rope are gone";
}

// A scored basket is seen going down: while it passes the frame's bottom edge the part above the edge is drawn,
// with its rope, straight or tilted, and nothing reaches below the edge.
TEST_F(CatapultTest, InAFrameASinkingBasketIsDrawnDownToTheBottomEdgeWhileItPassesIt) {
    // Index 0 is the straight basket and 1 the tilted, smaller one.
    for (std::size_t which : {0u, 1u}) {
        auto game = Make(Settings("Bounds = {100, 150, 950, 650}\n"));
        ASSERT_NE(game, nullptr);
        const Basket& basket = *game->GetBaskets()[which];
        PlaceBall(*game, basket.GetPos() + Vector2(0, 4));
        // Until the basket's picture (drawn 10 pixels above its centre) straddles the bottom edge.
        ASSERT_TRUE(RunUntil(*game, [&] { return basket.GetPos().y > 660.0f; }, 400)) << which;
        ASSERT_EQ(basket.GetState(), Basket::State::SINKING) << which;
        engine->ClearDrawn();
        game->Render();
        // The 64-pixel picture's half-width scaled by scaleFinal: 32 for the straight basket and
        // 24 for the tilted one.
        const float halfWidth = 32.0f * basket.GetDesc().scaleFinal;
        bool seen = false;
        for (const auto& drawn : engine->Quads()) {
            const Box b = Bounds(drawn.quad);
            EXPECT_LE(b.y2, 650 + 0.01f) << which;
            // The basket's picture: about as wide as the basket (wider when tilted), around its centre.
            if (std::fabs((b.x1 + b.x2) * 0.5f - basket.GetPos().x) < 8.0f && b.x2 - b.x1 > halfWidth * 1.9f) {
                seen = true;
                // Worked: the clipped picture ends at the edge, 650, and still begins more than 10
                // pixels above it.
                EXPECT_GT(b.y2, 650 - 1.0f) << which << ": drawn down to the edge";
                EXPECT_LT(b.y1, 650 - 10.0f) << which;
            }
        }
        EXPECT_TRUE(seen) << which << ": the sinking basket is drawn";
        // Still eight quads, as before scoring: the sinking basket and its rope are both drawn.
        EXPECT_EQ(engine->Quads().size(), 8u) << which << ": with its rope";
    }
}
