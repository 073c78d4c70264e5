/*
 * Drives the catapult mini-game end to end through the fixture: each test builds a game from
 * layout text with Make, feeds it updates, mouse presses and releases or editor calls, and checks
 * the pieces' state, the sounds the listener heard and the quads and lines the engine recorded.
 * The groups cover reading and writing settings, aiming and the tension swing, throwing and
 * resetting the ball, the trail, scoring baskets and shifting the sack, drawing, layout editing,
 * and layouts with extreme numbers or zero-size pictures.
 */
#include "CatapultTestFixture.h"

using namespace catapult_test;

// ---------------------------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------------------------

TEST_F(CatapultTest, AnEmptyLayoutKeepsTheDefaultsAndIsSolvedAtOnce) {
    // thickTros given as text and Detectors given as a number are both logged and dropped; with no
    // ResourcePath every piece falls back to built-in sizes and there is no trail.
    auto game = Make("MiniGameType = 'Catapult'\nthickTros = 'thin'\nDetectors = 5\n");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->GetBaskets().empty());
    EXPECT_EQ(game->GetTrail(), nullptr) << "no resource manager, no trail";
    EXPECT_FALSE(game->GetRopeThickness().has_value());
    ExpectNear(game->GetGround().pos, {100, 650}, "ground");
    EXPECT_EQ(game->GetGround().angle, 100.0f);
    EXPECT_EQ(game->GetBall().GetRadius(), 8.0f) << "the 16 x 16 fallback ball";
    const std::string defaults = "angle = 0, spriteName = '', dekorName = '', scaleFinal = 1, scaleStart = 1, "
                                 "delta = 0, allTime = 1";
    // With no thickTros value no thickTros line is written; the ball and sack keep pos {0, 0} and
    // the ground its default {100, 650} at angle 100.
    EXPECT_EQ(game->SaveSettings(), "MiniGameType = \"Catapult\"\n\n"
                                    "ResourcePath = ''\n\n"
                                    "Detectors = \n{\n}\n\n"
                                    "Ball = { pos = {0, 0}, " + defaults + " }\n\n"
                                    "Meshok = { pos = {0, 0}, " + defaults + " }\n\n"
                                    "Ground = { pos = {100, 650}, angle = 100, spriteName = '', dekorName = '', "
                                    "scaleFinal = 1, scaleStart = 1, delta = 0, allTime = 1 }\n\n");
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    game->Update(1.0f / 60.0f, {0, 0});
    // With no baskets there is nothing left to sink, so the first update already solves the game.
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << "no baskets: solved on the first update";
    const std::string file = dir.Str() + "/catapult.lua: ";
    // Each log line starts with the settings file's path.
    const std::vector<std::string> expected = {
        file + "thickTros is the text \"thin\", not a number; no value is used",
        file + "Detectors is the number 5, not a list of tables; an empty list is used"};
    EXPECT_EQ(engine->LogLines(), expected);
}

TEST_F(CatapultTest, EntriesAreReadUpToTheirFirstBadField) {
    // Each entry is read field by field and stops at the first field of the wrong type: Ground
    // fails on pos; Ball keeps its pos but fails on angle; Meshok reads the text '15' as 15 and
    // the number 7 as the name "7", then fails on dekorName, so its delta 3 is lost.
    auto game = Make(Settings("Ground = { pos = 'left', angle = 50 }\n"
                              "Ball = { pos = {10, 20}, angle = 'up', spriteName = 'ball' }\n"
                              "Meshok = { pos = {30, 40}, angle = '15', spriteName = 7, dekorName = {}, delta = 3 }\n"
                              "Detectors = { 'junk', { pos = {1, 2}, angle = 5, spriteName = {}, dekorName = 'rope' },"
                              " { pos = {7, 8}, angle = 9, spriteName = 'basket', dekorName = 'rope', "
                              "scaleFinal = 0.5, scaleStart = 'big', delta = 4 } }\n"));
    ASSERT_NE(game, nullptr);
    // The Detectors list gives three baskets: 'junk' becomes one with every default, the second
    // stops at spriteName {} and loses its 'rope', and the third stops at scaleStart 'big' and
    // loses its delta 4.
    const struct {
        const ModeCatapult::ObjectDesc& desc;
        Vector2 pos;
        float angle;
        std::string spriteName, dekorName;
        float scaleFinal, delta;
    } cases[] = {
        {game->GetGround(), {100, 650}, 100, "", "", 1, 0},
        {game->GetBall().GetDesc(), {10, 20}, 0, "", "", 1, 0},
        {game->GetMeshok().GetDesc(), {30, 40}, 15, "7", "", 1, 0},
        {game->GetBaskets().at(0)->GetDesc(), {0, 0}, 0, "", "", 1, 0},
        {game->GetBaskets().at(1)->GetDesc(), {1, 2}, 5, "", "", 1, 0},
        {game->GetBaskets().at(2)->GetDesc(), {7, 8}, 9, "basket", "rope", 0.5f, 0},
    };
    ASSERT_EQ(game->GetBaskets().size(), 3u) << "every element is a basket";
    for (const auto& c : cases) {
        const std::string what = "entry at " + std::to_string(c.pos.x);
        ExpectNear(c.desc.pos, c.pos, what);
        EXPECT_EQ(c.desc.angle, c.angle) << what;
        EXPECT_EQ(c.desc.spriteName, c.spriteName) << what;
        EXPECT_EQ(c.desc.dekorName, c.dekorName) << what;
        EXPECT_EQ(c.desc.scaleFinal, c.scaleFinal) << what;
        EXPECT_EQ(c.desc.scaleStart, 1.0f) << what;
        EXPECT_EQ(c.desc.delta, c.delta) << what;
    }
    // Worked: the 64-pixel basket picture gives 64 / 2 * 0.5 = 16.
    EXPECT_EQ(game->GetBaskets()[2]->GetRadius(), 16.0f) << "half the picture's width times scaleFinal";
    EXPECT_EQ(game->GetRopeThickness().value_or(0), 3.0f);
}

TEST_F(CatapultTest, WrittenSettingsReadBackToTheSameGame) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    const std::string text = game->SaveSettings();
    // The written form is the header, ResourcePath, the tab-indented Detectors with a comma after
    // each entry but the last, then Ball, Meshok, Ground and finally thickTros, separated by blank
    // lines.
    EXPECT_EQ(text, "MiniGameType = \"Catapult\"\n\n"
                    "ResourcePath = '" +
                        m_resources +
                        "'\n\n"
                        "Detectors = \n{\n"
                        "\t{ pos = {600, 300}, angle = 0, spriteName = 'basket', dekorName = 'rope', scaleFinal = 1, "
                        "scaleStart = 1, delta = 10, allTime = 0.5 },\n"
                        "\t{ pos = {800, 200}, angle = 20, spriteName = 'basket', dekorName = 'rope', "
                        "scaleFinal = 0.75, scaleStart = 1, delta = 10, allTime = 1 }\n"
                        "}\n\n"
                        "Ball = { " +
                        BALL_ENTRY +
                        " }\n\n"
                        "Meshok = { pos = {900, 400}, angle = 0, spriteName = 'sack', dekorName = 'rope', "
                        "scaleFinal = 1, scaleStart = 0.5, delta = 40, allTime = 0 }\n\n"
                        "Ground = { pos = {200, 600}, angle = 300, spriteName = '', dekorName = '', scaleFinal = 1, "
                        "scaleStart = 1, delta = 0, allTime = 1 }\n\n"
                        "thickTros = 3\n\n");
    auto again = Make(text);
    ASSERT_NE(again, nullptr);
    // Reading the text back and writing it again reproduces it exactly.
    EXPECT_EQ(again->SaveSettings(), text);
    EXPECT_EQ(again->GetRopeThickness().value_or(0), 3.0f) << "the rope thickness survives a round trip";
}

// ---------------------------------------------------------------------------------------------------------------
// Aiming and throwing
// ---------------------------------------------------------------------------------------------------------------

TEST_F(CatapultTest, TheAimFollowsTheCursorOnlyBetweenFiveAndEightyDegrees) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    // Thirty updates let the ball drop onto the ledge first.
    Updates(*game, 30);
    const Vector2 ball = game->GetBall().GetPos();
    ExpectNear(ball, {200, 595}, "the ball lies on the ledge", 0.05f);
    // In order: each row's cursor offset from the ball and the aim after one update.
    const struct {
        Vector2 offset;
        float aim;
    } steps[] = {
        {{100, -100}, 45},       // up and right
        {{100, 0}, 45},          // straight right (0) keeps it
        {{0, -100}, 45},         // straight up (90) keeps it
        {{100, -5}, 45},         // 2.9 degrees keeps it
        {{100, -15}, 8.53077f},  // 8.5 degrees
        {{-100, -100}, 8.53077f}, // 135 degrees keeps it
        {{100, 100}, 8.53077f},  // 315 degrees keeps it
        {{10, -100}, 8.53077f},  // 84.3 degrees keeps it
        {{100, -500}, 78.6901f}, // 78.7 degrees
    };
    // Screen y grows downwards, so a negative y offset aims up and the angle is atan(-y / x): 15
    // over 100 gives 8.53 degrees and 500 over 100 gives 78.69. A cursor outside the accepted
    // band, behind or below the ball included, leaves the aim from the row before.
    for (const auto& s : steps) {
        game->Update(1.0f / 60.0f, game->GetBall().GetPos() + s.offset);
        EXPECT_NEAR(game->GetBall().GetAim(), s.aim, 0.05f) << s.offset.x << ", " << s.offset.y;
    }
}

TEST_F(CatapultTest, TheTensionRisesToOneHundredFiftyThenSwingsDownToTenAndBack) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    // The press starts pulling and the tension sound, but the pull stays 0 until the first update.
    game->OnLButtonDown({0, 0});
    EXPECT_TRUE(game->GetBall().IsPulling());
    EXPECT_EQ(listener.heard, std::vector<Heard>{TENSION});
    EXPECT_EQ(game->GetBall().GetPull(), 0.0f);
    Updates(*game, 1);
    // Worked: the default step is 0.15 per update, so 1000 updates take the pull from 0 to 150.
    EXPECT_FLOAT_EQ(game->GetBall().GetPull(), 0.15f);
    Updates(*game, 999);
    EXPECT_NEAR(game->GetBall().GetPull(), 150.0f, 0.05f) << "the top after 1000 updates";
    float low = 1000, high = 0, previous = game->GetBall().GetPull();
    bool fell = false;
    // Over 3000 more updates the pull swings between 10 and 150, 140 / 0.15 ≈ 933 updates each
    // way, so it reaches both ends; each update, the turns included, changes it by exactly one
    // step.
    for (int i = 0; i < 3000; ++i) {
        game->Update(1.0f / 60.0f, {0, 0});
        const float pull = game->GetBall().GetPull();
        EXPECT_NEAR(std::fabs(pull - previous), 0.15f, 1e-3f) << "one step of 0.15 per update";
        fell = fell || pull < previous;
        previous = pull;
        low = std::min(low, pull);
        high = std::max(high, pull);
    }
    EXPECT_TRUE(fell);
    EXPECT_NEAR(low, 10.0f, 0.2f);
    EXPECT_NEAR(high, 150.0f, 0.2f);
}

TEST_F(CatapultTest, AReleaseThrowsAlongTheAimAtOnePointSixTimesTheTension) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    Updates(*game, 30);
    const Vector2 cursor = Hold(*game, 100);
    const ModeCatapult::Ball& ball = game->GetBall();
    const float pull = ball.GetPull(), aim = DegToRad(ball.GetAim());
    // Worked: 100 updates at 0.15 give a pull of 15, so the release adds 1.6 * 15 = 24 along the
    // aim.
    EXPECT_NEAR(pull, 15.0f, 1e-3f);
    const b2Vec2 before = ball.GetBody()->GetLinearVelocity();
    game->OnLButtonUp(cursor);
    const b2Vec2 after = ball.GetBody()->GetLinearVelocity();
    EXPECT_NEAR(after.x - before.x, 1.6f * pull * std::cos(aim), 1e-3f);
    EXPECT_NEAR(after.y - before.y, 1.6f * pull * std::sin(aim), 1e-3f) << "upwards in world units";
    EXPECT_TRUE(ball.IsLaunched());
    EXPECT_FALSE(ball.IsPulling());
    // In order the listener hears the tension loop, its stop, and one of the two throw sounds.
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[0], TENSION);
    EXPECT_EQ(listener.heard[1], TENSION_STOP);
    EXPECT_TRUE(listener.heard[2] == THROW_1 || listener.heard[2] == THROW_2);

    // In flight a press does nothing, and the ball shrinks by `delta` per second down to about `scaleFinal`.
    game->OnLButtonDown(cursor);
    EXPECT_FALSE(ball.IsPulling());
    EXPECT_EQ(listener.heard.size(), 3u);
    game->Update(0.1f, cursor);
    // Worked: the scale starts at scaleStart 1 and loses delta 0.25 per second; 0.1 s gives 0.975,
    // the 2 s update takes off 0.5 to reach 0.475, past scaleFinal 0.5, and after that it no
    // longer changes.
    EXPECT_FLOAT_EQ(ball.GetScale(), 0.975f);
    game->Update(2.0f, cursor);
    EXPECT_FLOAT_EQ(ball.GetScale(), 0.475f) << "the last step may go below scaleFinal";
    game->Update(1.0f, cursor);
    EXPECT_FLOAT_EQ(ball.GetScale(), 0.475f);
}

TEST_F(CatapultTest, TheThrowSoundIsPickedByTheEnginesRandomNumber) {
    // Seeding, drawing the expected pick and seeding again makes the game draw the same number: 0
    // picks startBall.ogg and 1 picks startBall2.ogg.
    for (int seed = 1; seed <= 6; ++seed) {
        auto game = Make(Settings());
        ASSERT_NE(game, nullptr);
        engine->Random_Seed(seed);
        const int pick = engine->Random_Int(0, 1);
        engine->Random_Seed(seed);
        listener.heard.clear();
        game->OnLButtonDown({0, 0});
        game->OnLButtonUp({0, 0});
        ASSERT_EQ(listener.heard.size(), 3u);
        EXPECT_EQ(listener.heard[2], pick == 0 ? THROW_1 : THROW_2) << "seed " << seed;
    }
}

TEST_F(CatapultTest, AReleaseBeforeAnyUpdateThrowsWithNoTensionButStillLaunches) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    Updates(*game, 30);
    const b2Vec2 before = game->GetBall().GetBody()->GetLinearVelocity();
    game->OnLButtonDown({0, 0});
    game->OnLButtonUp({0, 0});
    EXPECT_TRUE(game->GetBall().IsLaunched());
    const b2Vec2 after = game->GetBall().GetBody()->GetLinearVelocity();
    // With no update between press and release the pull is still 0, so the velocity is unchanged,
    // yet the ball counts as launched and shrinks: after 1 s its scale is 1 - 0.25 = 0.75.
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    game->Update(1.0f, {0, 0});
    EXPECT_FLOAT_EQ(game->GetBall().GetScale(), 0.75f);
}

TEST_F(CatapultTest, TheWorldsStepLimitCapsAThrowAtOneHundredTwentyPixelsPerSecond) {
    // Worked: 312 frames give a pull of 46.8 and a speed of 1.6 * 46.8 = 74.88; 500 frames give 75
    // and exactly 120; 1000 frames reach the top pull of 150, whose 240 is held to 120, the
    // 2-pixel step limit at 60 updates a second.
    const struct {
        int frames;
        float speed;
    } cases[] = {{312, 74.88f}, {500, 120.0f}, {1000, 120.0f}};
    for (const auto& c : cases) {
        auto game = Make(Settings());
        ASSERT_NE(game, nullptr);
        Throw(*game, c.frames);
        // One update lets the world's step limit act on the launch velocity.
        game->Update(1.0f / 60.0f, {0, 0});
        const b2Vec2 v = game->GetBall().GetBody()->GetLinearVelocity();
        EXPECT_NEAR(v.Length(), c.speed, 0.3f) << c.frames << " frames of tension";
    }
}

TEST_F(CatapultTest, ABallInFlightIsResetOnlyBelowTheScreenOrPastItsRightSide) {
    // Without a frame, a ball just beyond the bottom (801) or the right side (1101) is reset; 798,
    // 1098 and a point far to the left (-200) are not.
    const struct {
        Vector2 at;
        bool reset;
    } cases[] = {
        {{500, 801}, true}, {{1101, 300}, true}, {{-200, 300}, false}, {{500, 798}, false}, {{1098, 300}, false},
    };
    for (const auto& c : cases) {
        auto game = Make(Settings());
        ASSERT_NE(game, nullptr);
        // Tension and five updates in flight shrink the ball below scale 1, so the reset's return
        // to scale 1 can be seen.
        Throw(*game, 200);
        Updates(*game, 5);
        const float scale = game->GetBall().GetScale();
        ASSERT_LT(scale, 1.0f);
        PlaceBall(*game, c.at);
        game->Update(1.0f / 60.0f, {0, 0});
        const ModeCatapult::Ball& ball = game->GetBall();
        const std::string what = std::to_string(c.at.x) + ", " + std::to_string(c.at.y);
        EXPECT_EQ(ball.IsLaunched(), !c.reset) << what;
        if (c.reset) {
            // A reset moves both the picture and the body to the start and clears velocity, aim,
            // pull and scale.
            ExpectNear(ball.GetPos(), {200, 595}, what);
            ExpectNear(minigames::WorldToScreen(ball.GetBody()->GetPosition()), {200, 595}, what);
            EXPECT_EQ(ball.GetBody()->GetLinearVelocity(), b2Vec2(0, 0)) << what;
            EXPECT_EQ(ball.GetAim(), 0.0f) << what;
            EXPECT_EQ(ball.GetPull(), 0.0f) << what;
            EXPECT_EQ(ball.GetScale(), 1.0f) << what;
        } else {
            // A ball that is not reset stays close to where it was placed over the one update.
            EXPECT_NEAR(ball.GetPos().x, c.at.x, 0.1f) << what;
        }
    }
}

TEST_F(CatapultTest, AnUnthrownBallIsAnOrdinaryBodyAndIsNeverResetByFalling) {
    // A ball entry with only pos puts the ball in mid-air at x 500, beyond the ledge's 50 to 350,
    // so nothing stops its fall.
    auto game = Make(Settings("Ball = { pos = {500, 100} }\n"));
    ASSERT_NE(game, nullptr);
    Updates(*game, 2000);
    // After 2000 updates it is far below the bottom edge yet not reset, and it falls at the capped
    // 120.
    EXPECT_GT(game->GetBall().GetPos().y, 900.0f);
    EXPECT_FALSE(game->GetBall().IsLaunched());
    EXPECT_NEAR(game->GetBall().GetBody()->GetLinearVelocity().Length(), 120.0f, 0.01f) << "the per-step limit";
}

TEST_F(CatapultTest, TheTrailDotsTheFlightAndAReleaseClearsIt) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    // A full-tension throw flies at the capped 120 pixels a second, 2 pixels an update, and the
    // release leaves the trail empty.
    Throw(*game, 1000);
    const Vector2 start = game->GetBall().GetPos();
    ASSERT_NE(game->GetTrail(), nullptr);
    EXPECT_TRUE(game->GetTrail()->GetPoints().empty());
    Updates(*game, 40);
    const auto& points = game->GetTrail()->GetPoints();
    ASSERT_GE(points.size(), 3u);
    Vector2 last = start;
    // Each dot lies about 25 pixels (a squared distance of 600 to 700) from the one before, the
    // first from the release point; at 2 pixels an update that is a dot roughly every 13 updates,
    // so 40 updates give at least 3.
    for (const Vector2& p : points) {
        const Vector2 step = p - last;
        EXPECT_GT(step.Dot(step), 600.0f);
        EXPECT_LT(step.Dot(step), 700.0f) << "a dot as soon as the ball is far enough";
        last = p;
    }
    engine->ClearDrawn();
    game->Render();
    std::size_t dots = 0;
    for (const auto& q : engine->Quads()) {
        const Box b = Bounds(q.quad);
        // Dots are found as 1.5-pixel squares, a quarter of the 6-pixel point picture, and there
        // must be one per trail point.
        if (std::fabs(b.x2 - b.x1 - 1.5f) < 1e-3f && std::fabs(b.y2 - b.y1 - 1.5f) < 1e-3f) ++dots;
    }
    EXPECT_EQ(dots, points.size()) << "every dot at a quarter of the point picture";

    // A ball that leaves the screen goes back to its start; its dots stay, and one more marks the start.
    std::size_t before = 0;
    // While the ball flies the predicate records the trail's size; when the ball is found reset,
    // `before` holds the count from the last flying update.
    ASSERT_TRUE(RunUntil(*game, [&] {
        if (!game->GetBall().IsLaunched()) return true;
        before = points.size();
        return false;
    }, 3000));
    ASSERT_GT(before, 3u);
    // The reset adds exactly one point, at the ball's start.
    ASSERT_EQ(points.size(), before + 1);
    ExpectNear(points.back(), {200, 595}, "the dot at the start");
    // A release clears the trail.
    game->OnLButtonUp({0, 0});
    EXPECT_TRUE(game->GetTrail()->GetPoints().empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Baskets, the sack and the end of the game
// ---------------------------------------------------------------------------------------------------------------

TEST_F(CatapultTest, ABallRestingInEachBasketSinksItShiftsTheSackAndSolvesTheGame) {
    // The ball starts at (600, 280), 20 above the straight basket's centre, so gravity alone drops
    // it into the cup.
    auto game = Make(Settings("Ball = { pos = {600, 280}, angle = 0, spriteName = 'ball', dekorName = 'arrow', "
                              "scaleFinal = 0.5 }\n"));
    ASSERT_NE(game, nullptr);
    const auto& baskets = game->GetBaskets();
    Basket& first = *baskets[0];
    const b2Vec2 cupStart = first.GetBody()->GetPosition();
    // Worked: the cup's body sits delta 10 below the picture's centre, 300 + 10 = 310.
    ExpectNear(minigames::WorldToScreen(cupStart), {600, 310}, "the cup lies delta below the picture");

    // The ball drops from its start into the first cup and comes to rest there.
    ASSERT_TRUE(RunUntil(*game, [&] { return first.WasHit(); }, 600));
    EXPECT_EQ(first.GetState(), Basket::State::SINKING);
    // Scoring sends the ball back to its start, here its drop point, plays the hit once, starts
    // the sack's shift with its sound, and clears the trail.
    ExpectNear(game->GetBall().GetPos(), {600, 280}, "the ball is back at its start");
    EXPECT_EQ(listener.Count(HIT), 1);
    EXPECT_EQ(listener.Count(SACK), 1);
    EXPECT_TRUE(game->GetMeshok().IsMoving());
    EXPECT_TRUE(game->GetTrail()->GetPoints().empty());

    // It sinks to y 790 in its half second, with its rope and body, and loses its right wall.
    ASSERT_TRUE(RunUntil(*game, [&] { return first.GetState() == Basket::State::GONE; }, 40));
    // Worked: the basket goes down 490, from 300 to 790; the rope's bottom stays 32 (the radius)
    // above the centre while its top stays at -468, so the rope lengthens; the cup's body moves by
    // the same 490, world y falling.
    ExpectNear(first.GetPos(), {600, 790}, "sunk");
    ExpectNear(first.GetRope().GetBottom(), {600, 790 - 32}, "rope bottom");
    ExpectNear(first.GetRope().GetTop(), {600, 300 - 768}, "rope top");
    const b2Vec2 cupEnd = first.GetBody()->GetPosition();
    EXPECT_NEAR(cupEnd.x, cupStart.x, 1e-3f);
    EXPECT_NEAR(cupEnd.y, cupStart.y - 490.0f, 1e-3f);
    // Two of the cup's fixtures remain, and the first in the list has its centroid left of the
    // body's origin.
    ASSERT_EQ(FixtureCount(first.GetBody()), 2);
    const auto* leftWall = static_cast<const b2PolygonShape*>(first.GetBody()->GetFixtureList()->GetShape());
    EXPECT_LT(leftWall->m_centroid.x, 0.0f) << "the right wall is the one removed";
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "one basket still hangs";
    ASSERT_TRUE(RunUntil(*game, [&] { return !game->GetMeshok().IsMoving(); }, 5));
    // Worked: the sack rises by delta 40 from 400 to 360; its 60-pixel picture at scaleStart 0.5
    // is 30 high, so the rope ends 15 above the centre.
    ExpectNear(game->GetMeshok().GetPos(), {900, 360}, "the sack rose by its delta");
    ExpectNear(game->GetMeshok().GetRope().GetBottom(), {900, 360 - 15}, "its rope followed");
    EXPECT_EQ(listener.Count(SACK_STOP), 1);

    // The ball put into the tilted basket rolls into its lower corner, rests and scores it; the game is solved
    // on the update that sinks the last basket, and stays solved.
    Basket& second = *baskets[1];
    // The second basket is tilted 20 degrees, so the placed ball has to roll before it can rest
    // and score.
    PlaceBall(*game, second.GetPos());
    ASSERT_TRUE(RunUntil(*game, [&] { return second.WasHit(); }, 600));
    EXPECT_EQ(listener.Count(HIT), 2);
    bool solvedEarly = false;
    // The predicate flags any update on which the game reads solved while the second basket has
    // not finished sinking; that flag must stay false.
    ASSERT_TRUE(RunUntil(*game, [&] {
        solvedEarly = solvedEarly || (game->GetState() == minigames::MINIGAME_SOLVED &&
                                      second.GetState() != Basket::State::GONE);
        return game->GetState() == minigames::MINIGAME_SOLVED;
    }, 80));
    EXPECT_FALSE(solvedEarly);
    EXPECT_EQ(second.GetState(), Basket::State::GONE);
    // After solving, a release and 100 more updates leave the state solved.
    game->OnLButtonUp({0, 0});
    Updates(*game, 100);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

TEST_F(CatapultTest, ABallRestingInASunkBasketGoesBackToItsStartWithoutScoringAgain) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    Basket& first = *game->GetBaskets()[0];
    PlaceBall(*game, first.GetPos());
    // Sinking the first basket and waiting for the sack to stop means nothing is still moving when
    // the second part begins.
    ASSERT_TRUE(RunUntil(*game, [&] { return first.GetState() == Basket::State::GONE; }, 700));
    ASSERT_TRUE(RunUntil(*game, [&] { return !game->GetMeshok().IsMoving(); }, 60));
    const Vector2 sack = game->GetMeshok().GetPos();

    // The sunk cup still holds a ball dropped into it; once the ball rests there it is sent back.
    PlaceBall(*game, first.GetPos());
    Updates(*game, 1);
    float lowest = 0;
    // The predicate keeps the lowest point the ball reached (largest y) and ends when the ball
    // jumps back above y 700, as the return to its start at y 595 does.
    ASSERT_TRUE(RunUntil(*game, [&] {
        lowest = std::max(lowest, game->GetBall().GetPos().y);
        return game->GetBall().GetPos().y < 700;
    }, 600));
    // The sunk basket's centre is at 790, so a ball past 785 was in its cup before being sent
    // back, with no new hit, sack sound or shift.
    EXPECT_GT(lowest, 785.0f) << "the ball reached the cup's bottom first";
    ExpectNear(game->GetBall().GetPos(), {200, 595}, "back at the start", 0.05f);
    EXPECT_EQ(first.GetState(), Basket::State::GONE);
    EXPECT_EQ(listener.Count(HIT), 1);
    EXPECT_EQ(listener.Count(SACK), 1);
    EXPECT_FALSE(game->GetMeshok().IsMoving());
    ExpectNear(game->GetMeshok().GetPos(), sack, "the sack stays");
}

TEST_F(CatapultTest, AThrownBallThatDropsIntoACupScoresIt) {
    // A steep, strong throw from the ledge with nothing in its way, followed until it comes down through y 270.
    const auto steepThrow = [&](ModeCatapult& game) {
        Updates(game, 30);
        // 75 degrees above the horizontal; the cursor's y offset is negative because screen y
        // grows downwards.
        const float a = 75.0f * PI / 180.0f;
        const Vector2 cursor = game.GetBall().GetPos() + Vector2(100 * std::cos(a), -100 * std::sin(a));
        game.Update(1.0f / 60.0f, cursor);
        game.OnLButtonDown(cursor);
        // 1000 updates take the pull to its top of 150.
        Updates(game, 1000, cursor);
        game.OnLButtonUp(cursor);
    };
    // A dry run with no baskets finds where this throw comes down through y 270, and checks that
    // it is still flying and lands between x 400 and 1000.
    auto dry = Make(Settings("Detectors = {}\n"));
    ASSERT_NE(dry, nullptr);
    steepThrow(*dry);
    // The predicate keeps the last position; a crossing is one update above 270 followed by one at
    // or below it.
    Vector2 previous = dry->GetBall().GetPos(), crossing;
    ASSERT_TRUE(RunUntil(*dry, [&] {
        const Vector2 now = dry->GetBall().GetPos();
        const bool down = previous.y < 270 && now.y >= 270;
        previous = now;
        crossing = now;
        return down;
    }, 3000));
    ASSERT_TRUE(dry->GetBall().IsLaunched());
    ASSERT_GT(crossing.x, 400.0f);
    ASSERT_LT(crossing.x, 1000.0f);

    // The same throw with a basket whose cup (bottom at y 289) waits where the ball comes down.
    auto game = Make(Settings("Detectors = { { pos = {" + std::to_string(crossing.x) +
                              ", 290}, angle = 0, spriteName = 'basket', dekorName = 'rope', scaleFinal = 1, "
                              "scaleStart = 1, delta = 0, allTime = 1 } }\n"));
    ASSERT_NE(game, nullptr);
    steepThrow(*game);
    const Basket& basket = *game->GetBaskets()[0];
    // The second game repeats the same throw, so the ball is expected to come down into the cup
    // placed at the crossing's x; scoring sends it back to its start.
    ASSERT_TRUE(RunUntil(*game, [&] { return basket.WasHit(); }, 3000));
    EXPECT_FALSE(game->GetBall().IsLaunched()) << "the ball went back to its start";
    ExpectNear(game->GetBall().GetPos(), {200, 595}, "start");
    // The basket sinks over its allTime of 1 s, 60 updates, and the game is solved once it is
    // gone, inside the 80 allowed.
    ASSERT_TRUE(RunUntil(*game, [&] { return game->GetState() == minigames::MINIGAME_SOLVED; }, 80));
}

TEST_F(CatapultTest, SackShiftsStartedWhileOneRunsAddUp) {
    // The sack is built directly from a description outside any game; its rope below reflects a
    // fallback picture 64 high.
    ModeCatapult::ObjectDesc desc;
    desc.pos = {900, 400};
    desc.delta = 40;
    desc.scaleStart = 0.5f;
    ModeCatapult::Meshok sack(nullptr, desc, 2.0f);
    // Move(1.0f) starts a shift of delta 40 over one second, with the sack sound.
    sack.Move(1.0f);
    for (int i = 0; i < 30; ++i) sack.Update(1.0f / 60.0f);
    const float halfWay = sack.GetPos().y;
    // Worked: after 30 updates the sack has covered 29/60 of its 40 pixels, 400 - 19.333 =
    // 380.667.
    EXPECT_NEAR(halfWay, 400 - 40 * 29.0f / 60.0f, 1e-3f);
    sack.Move(1.0f);
    // A second Move while the first runs plays the sound again; the sack then goes a full 40 from
    // the half-way point, ending at 340.667, with a single stop sound for both.
    for (int i = 0; i < 62 && sack.IsMoving(); ++i) sack.Update(1.0f / 60.0f);
    EXPECT_FALSE(sack.IsMoving());
    EXPECT_FLOAT_EQ(sack.GetPos().y, halfWay - 40);
    // Worked: the rope ends half the picture's height, 64 * 0.5 / 2 = 16, above the sack's centre.
    ExpectNear(sack.GetRope().GetBottom(), {900, halfWay - 40 - 16}, "the fallback sack is 64 high at scale 0.5");
    EXPECT_EQ(listener.Count(SACK), 2);
    EXPECT_EQ(listener.Count(SACK_STOP), 1);

    // A zero-time shift still moves the whole delta, finishing on the next update: 340.667 - 40 =
    // halfWay - 80.
    sack.Move(0.0f);
    sack.Update(1.0f / 60.0f);
    EXPECT_FALSE(sack.IsMoving()) << "a shift of no time ends at once";
    EXPECT_FLOAT_EQ(sack.GetPos().y, halfWay - 80);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

TEST_F(CatapultTest, DrawsTheSackTheBallAndTheBasketsOnTheirRopes) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    engine->ClearDrawn();
    game->Render();
    const auto& quads = engine->Quads();
    // Quads come in drawing order: the sack's rope and the sack, the arrow and the ball, then each
    // basket's rope followed by the basket.
    ASSERT_EQ(quads.size(), 8u);
    for (const auto& q : quads) EXPECT_NE(q.quad.tex, 0u);
    // Sack rope: 3 wide around x 900, from -368 down to the sack's top, 400 - 30 / 2 = 385.
    ExpectBox(quads[0].quad, {898.5f, -368, 901.5f, 385}, "sack rope, 3 thick");
    EXPECT_FLOAT_EQ(quads[0].quad.v[0].tx, 8.0f / 64.0f) << "the rope keeps its place in the texture";
    ExpectBox(quads[1].quad, {890, 385, 910, 415}, "sack at half size");
    // The 30-by-6 arrow at half size is 15 by 3, starting at the ball's centre (200, 595); the
    // ball's 20-pixel picture is at scale 1.
    ExpectBox(quads[2].quad, {200, 593.5f, 215, 596.5f}, "arrow at half size with no tension");
    ExpectBox(quads[3].quad, {190, 585, 210, 605}, "ball");
    // The first rope ends at the basket's top, 300 - 32 = 268, and its picture is 64 square around
    // (600, 290).
    ExpectBox(quads[4].quad, {598.5f, -468, 601.5f, 268}, "first basket's rope");
    ExpectBox(quads[5].quad, {568, 258, 632, 322}, "first basket, drawn 10 above its centre");
    // The tilted basket turns counter-clockwise, its rope ends at its turned top point.
    const float a = 20.0f * PI / 180.0f;
    const Vector2 ropeEnd(800 - 24 * std::sin(a), 200 - 24 * std::cos(a));
    ExpectBox(quads[6].quad, {ropeEnd.x - 1.5f, -568, 800 + 1.5f, ropeEnd.y}, "second rope", 0.05f);
    // Worked: the tilted picture's top-left corner is the half-size offset (-24, -24) turned by
    // -20 degrees about the picture's centre, 10 above the basket's (800, 200).
    const Vector2 corner = Vector2(-24, -24).Rotate(-a) + Vector2(800, 190);
    ExpectNear({quads[7].quad.v[0].x, quads[7].quad.v[0].y}, corner, "second basket's top-left corner", 0.01f);

    // The rope picture gets its own rectangle back after drawing.
    const Sprite* rope = game->GetMeshok().GetRope().GetSprite();
    // tx, width and height match the resource line's rect = 8, 16, 8, 4.
    EXPECT_EQ(rope->tx, 8.0f);
    EXPECT_EQ(rope->width, 8.0f);
    EXPECT_EQ(rope->height, 4.0f);
}

TEST_F(CatapultTest, RopesAreDrawnAsThickAsThickTrosSaysAndZeroKeepsThePicturesHeight) {
    // The rope picture is 4 pixels high; a vertical rope's strip is as wide as its thickness.
    const struct {
        std::string line;
        float width;
    } cases[] = {{"thickTros = 3\n", 3}, {"thickTros = 0.5\n", 0.5f}, {"thickTros = 0\n", 4}, {"thickTros = nil\n", 4}};
    // thickTros 3 and 0.5 are used as given; 0 and nil both fall back to the picture's 4-pixel
    // height.
    for (const auto& c : cases) {
        auto game = Make(Settings(c.line));
        ASSERT_NE(game, nullptr);
        engine->ClearDrawn();
        game->Render();
        ASSERT_EQ(engine->Quads().size(), 8u) << c.line;
        // Only the first quad, the sack's rope, is measured: centred on x 900, from -368 to 385.
        ExpectBox(engine->Quads()[0].quad, {900 - c.width / 2, -368, 900 + c.width / 2, 385}, "sack rope, " + c.line);
    }
}

TEST_F(CatapultTest, TheArrowGrowsWithTheTensionAndHidesInFlight) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    Updates(*game, 30);
    const Vector2 cursor = Hold(*game, 500); // tension 75: scale 1
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 8u);
    const Quad& arrow = engine->Quads()[2].quad;
    const Vector2 ball = game->GetBall().GetPos();
    const float aim = game->GetBall().GetAim() * PI / 180.0f;
    // The arrow's tip is the midpoint of its second and third vertices, 30 pixels (the picture's
    // full width at scale 1) from the ball along the aim.
    const Vector2 tip((arrow.v[1].x + arrow.v[2].x) / 2, (arrow.v[1].y + arrow.v[2].y) / 2);
    ExpectNear(tip, ball + Vector2(30 * std::cos(aim), -30 * std::sin(aim)), "the arrow's tip", 0.05f);

    game->OnLButtonUp(cursor);
    engine->ClearDrawn();
    game->Render();
    EXPECT_EQ(engine->Quads().size(), 7u) << "no arrow in flight";
}

TEST_F(CatapultTest, WithoutPicturesEveryPieceIsAPlainRectangle) {
    // With no ResourcePath every piece is a textureless fallback: the sack and basket 64 square,
    // the ball 16 square, the arrow 8 by 4, and the ropes 2 wide from thickTros.
    auto game = Make("MiniGameType = 'Catapult'\nthickTros = 2\n"
                     "Detectors = { { pos = {600, 300} } }\nBall = { pos = {300, 300} }\n"
                     "Meshok = { pos = {900, 400} }\n");
    ASSERT_NE(game, nullptr);
    engine->ClearDrawn();
    game->Render();
    const auto& quads = engine->Quads();
    ASSERT_EQ(quads.size(), 6u);
    for (const auto& q : quads) EXPECT_EQ(q.quad.tex, 0u);
    // Worked: the sack rope runs from -368 to 400 - 32 = 368, the fallback sack's top; the basket
    // rope from -468 to 268, as with a picture.
    ExpectBox(quads[0].quad, {899, -368, 901, 368}, "sack rope");
    ExpectBox(quads[1].quad, {868, 368, 932, 432}, "sack");
    ExpectBox(quads[2].quad, {300, 298, 308, 302}, "arrow");
    ExpectBox(quads[3].quad, {292, 292, 308, 308}, "ball");
    ExpectBox(quads[4].quad, {599, -468, 601, 268}, "basket rope");
    ExpectBox(quads[5].quad, {568, 258, 632, 322}, "basket");

    // With a resource manager, an unknown name is logged once and drawn as the plain rectangle too.
    auto unknown = Make(Settings("Detectors = { { pos = {600, 300}, angle = 0, spriteName = 'nosuch' } }\n"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(Logged("Can't find resource: nosuch"));
    EXPECT_EQ(unknown->GetBaskets()[0]->GetRadius(), 32.0f);
    ASSERT_NE(unknown->GetBaskets()[0]->GetSprite(), nullptr);
    EXPECT_EQ(unknown->GetBaskets()[0]->GetSprite()->GetTexture(), 0u);
}

// ---------------------------------------------------------------------------------------------------------------
// Layout editing
// ---------------------------------------------------------------------------------------------------------------

TEST_F(CatapultTest, ABasketPickedInTheEditorFollowsTheCursorWithItsBodyAndIsWrittenThere) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    // The pick square has the side `radius` (32) around the centre (600, 300): left and top edges inside.
    const struct {
        Vector2 at;
        bool picks;
    } picks[] = {{{584, 284}, true}, {{615.9f, 315.9f}, true}, {{616, 300}, false}, {{600, 316}, false},
                 {{583.9f, 300}, false}};
    // Each point gets a fresh game: hover, press, then move 10 to the right; only a picked
    // basket's x becomes 610.
    for (const auto& p : picks) {
        auto probe = Make(Settings());
        probe->EditUpdate(0.0f, p.at);
        probe->EditLButtonDown(p.at);
        probe->EditUpdate(0.0f, p.at + Vector2(10, 0));
        EXPECT_EQ(probe->GetBaskets()[0]->GetPos().x == 610.0f, p.picks) << p.at.x << ", " << p.at.y;
    }

    const b2Vec2 body = game->GetBaskets()[0]->GetBody()->GetPosition();
    // A drag from the centre to (630, 280) moves the basket by (30, -20) on screen.
    game->EditUpdate(0.0f, {600, 300});
    game->EditLButtonDown({600, 300});
    game->EditUpdate(0.0f, {630, 280});
    game->EditLButtonUp({630, 280});
    game->EditUpdate(0.0f, {0, 0});
    const Basket& moved = *game->GetBaskets()[0];
    // The picture, the entry and the rope's bottom follow the drag while the rope's top stays at
    // -468; the body moves (30, +20) because world y points up.
    ExpectNear(moved.GetPos(), {630, 280}, "picture");
    ExpectNear(moved.GetDesc().pos, {630, 280}, "entry");
    ExpectNear(moved.GetRope().GetBottom(), {630, 280 - 32}, "rope bottom");
    ExpectNear(moved.GetRope().GetTop(), {600, 300 - 768}, "the rope's top stays");
    EXPECT_NEAR(moved.GetBody()->GetPosition().x, body.x + 30, 1e-3f);
    EXPECT_NEAR(moved.GetBody()->GetPosition().y, body.y + 20, 1e-3f);
    // The saved layout keeps the new position.
    auto again = Make(game->SaveSettings());
    ASSERT_NE(again, nullptr);
    ExpectNear(again->GetBaskets()[0]->GetPos(), {630, 280}, "read back");
}

TEST_F(CatapultTest, EditorKeysMakeABallABasketAndASackWithoutPictures) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    // Keys 0x31 to 0x34 make pieces at fixed places without pictures: one more basket at (512,
    // 384) at angle 10, and a new ball and sack at (100, 683), so the layout then has three
    // baskets.
    game->EditKeyDown(0x31);
    game->EditKeyDown(0x32);
    game->EditKeyDown(0x33);
    game->EditKeyDown(0x34);
    ASSERT_EQ(game->GetBaskets().size(), 3u);
    const Basket& added = *game->GetBaskets()[2];
    ExpectNear(added.GetPos(), {512, 384}, "new basket");
    EXPECT_EQ(added.GetDesc().angle, 10.0f);
    // New pieces get rope thickness 1 and fallback sizes: basket radius 32, ball radius 8.
    EXPECT_EQ(added.GetRope().GetThickness(), 1.0f);
    EXPECT_EQ(added.GetRadius(), 32.0f);
    EXPECT_EQ(game->GetBall().GetRadius(), 8.0f);
    ExpectNear(game->GetBall().GetStartPos(), {100, 683}, "new ball");
    ExpectNear(minigames::WorldToScreen(game->GetBall().GetBody()->GetPosition()), {100, 683}, "its body");
    EXPECT_EQ(game->GetMeshok().GetRope().GetThickness(), 1.0f);
    const std::string text = game->SaveSettings();
    const std::string plain = "spriteName = '', dekorName = '', scaleFinal = 1, scaleStart = 1, delta = 0, "
                              "allTime = 1";
    // The saved entries carry empty names and default scales, and the new sack's angle is written
    // as 1.
    EXPECT_NE(text.find("\t{ pos = {512, 384}, angle = 10, " + plain + " }\n}"), std::string::npos) << text;
    EXPECT_NE(text.find("Ball = { pos = {100, 683}, angle = 0, " + plain + " }"), std::string::npos) << text;
    EXPECT_NE(text.find("Meshok = { pos = {100, 683}, angle = 1, " + plain + " }"), std::string::npos) << text;

    // Only the first world body of each kind remains: the old ball's body went with it.
    int dynamicBodies = 0;
    for (b2Body* b = game->GetPhysics().World().GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) ++dynamicBodies;
    EXPECT_EQ(dynamicBodies, 1);
    // The trail follows the new ball.
    game->OnLButtonDown({0, 0});
    game->OnLButtonUp({0, 0});
    game->Update(1.0f / 60.0f, {0, 0});
    EXPECT_TRUE(game->GetTrail()->GetPoints().empty());
}

TEST_F(CatapultTest, TheEditingViewDrawsTheBodiesOverThePieces) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    engine->ClearDrawn();
    game->Render();
    // A plain render draws no lines.
    EXPECT_TRUE(engine->Lines().empty());
    engine->ClearDrawn();
    game->EditRender();
    EXPECT_EQ(engine->Quads().size(), 8u);
    // Three boxes per basket, the ball's circle and the ledge.
    EXPECT_GE(engine->Lines().size(), 2u * 3 * 4 + 24 + 1);
    engine->ClearDrawn();
    game->Render();
    EXPECT_TRUE(engine->Lines().empty()) << "the drawer's flags are back to 0";
}

// ---------------------------------------------------------------------------------------------------------------
// Odd data
// ---------------------------------------------------------------------------------------------------------------

TEST_F(CatapultTest, OutlandishNumbersAndPicturesOfNoSizeKeepTheGameRunning) {
    // An 8-by-8 picture with zero-size sprites, one of them the trail's point picture.
    const std::string pics = dir.Write("small.png", OpaquePng(8, 8));
    const std::string odd = dir.Write("odd.res", "Texture pics { filename = \"" + pics + "\" }\n"
                                                 "Sprite zero { texture = pics rect = 0, 0, 0, 0 }\n"
                                                 "Sprite point { texture = pics rect = 0, 0, 0, 0 }\n");
    const std::string zero = "spriteName = 'zero', dekorName = 'zero', scaleFinal = 0, scaleStart = 0, delta = 0, "
                             "allTime = 0";
    // Three layouts: every size and scale zero; ±1e30 for positions, angles, scales and times; and
    // huge or negative values with two baskets on the same spot.
    const std::string layouts[] = {
        "thickTros = 0\nGround = { pos = {1e30, -1e30}, angle = 0 }\n"
        "Detectors = { { pos = {0, 0}, angle = 0, " + zero + " } }\n"
        "Ball = { pos = {0, 0}, angle = 0, " + zero + " }\nMeshok = { pos = {0, 0}, angle = 0, " + zero + " }\n",
        "thickTros = -1e30\nGround = { pos = {0, 0}, angle = 1e30 }\n"
        "Detectors = { { pos = {1e30, 1e30}, angle = 1e30, spriteName = 'zero', dekorName = 'zero', "
        "scaleFinal = 1e30, scaleStart = -1e30, delta = 1e30, allTime = -1e30 } }\n"
        "Ball = { pos = {-1e30, 1e30}, angle = 0, spriteName = 'zero', dekorName = 'zero', scaleFinal = -1e30, "
        "scaleStart = 1e30, delta = -1e30, allTime = 1e30 }\n"
        "Meshok = { pos = {1e30, 1e30}, angle = 1e30, spriteName = 'zero', dekorName = 'zero', scaleFinal = 1e30, "
        "scaleStart = 1e30, delta = 1e30, allTime = 1e-30 }\n",
        "thickTros = 1e30\nDetectors = { { pos = {500, 500}, angle = 45, scaleFinal = 1e30, allTime = 1e30 }, "
        "{ pos = {500, 500}, angle = 0, scaleFinal = -3, delta = -1e30, allTime = 0 } }\n"
        "Ball = { pos = {500, 500}, angle = 0, spriteName = '', dekorName = '', scaleFinal = 1e30, scaleStart = 1, "
        "delta = 1e30 }\nMeshok = { pos = {500, 500}, angle = 0, spriteName = '', dekorName = '', scaleFinal = 1, "
        "scaleStart = 0, delta = 1e30, allTime = 0 }\n",
    };
    for (const std::string& layout : layouts) {
        // Each layout runs once with the zero-size pictures and once with no resource path.
        for (const std::string& path : {odd, std::string()}) {
            auto game = Make("MiniGameType = 'Catapult'\nResourcePath = '" + path + "'\n" + layout);
            ASSERT_NE(game, nullptr);
            // 200 updates with a press at update 10 and a release at update 100, drawing the
            // editing view each time.
            for (int i = 0; i < 200; ++i) {
                game->Update(1.0f / 60.0f, {600, 100});
                if (i == 10) game->OnLButtonDown({600, 100});
                if (i == 100) game->OnLButtonUp({600, 100});
                game->EditRender();
            }
            const int state = game->GetState();
            EXPECT_TRUE(state == minigames::MINIGAME_PLAYING || state == minigames::MINIGAME_SOLVED) << layout;
            // Then editor keys, a press and a drag, and a save; the saved text must read back to
            // itself.
            game->EditKeyDown(0x31);
            game->EditKeyDown(0x32);
            game->EditLButtonDown({512, 384});
            game->EditUpdate(0.1f, {10, 10});
            game->EditRender();
            const std::string text = game->SaveSettings();
            auto again = Make(text);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->SaveSettings(), text);
        }
    }
}
