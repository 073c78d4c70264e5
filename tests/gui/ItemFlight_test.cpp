/*
 * Tests a picture that flies from a resting point to a target and then fades out. `FlyTo` starts
 * the flight. Each `Update` places the item by the time elapsed before that step, moving it in a
 * straight line while its scale falls from 1 to 0.5. On arrival the mode turns to vanishing. The
 * alpha then drops until `Update` returns true, exactly once. A new `FlyTo` restarts from the
 * start point, and a flight of zero time arrives at once.
 */
#include "gui/ItemFlight.h"

#include "media/Sprite.h"
#include "support/EngineFixture.h"

#include <cmath>

namespace {

class ItemFlightTest : public RecordingEngineTest {
protected:
    // A 40 x 20 picture resting at (100, 100), flying to (500, 300) over one second.
    std::unique_ptr<gui::ItemFlight> Make(float duration = 1.0f) {
        auto sprite = std::make_unique<Sprite>(0, 0.0f, 0.0f, 40.0f, 20.0f);
        return std::make_unique<gui::ItemFlight>(std::move(sprite), Vector2(100, 100), Vector2(500, 300), duration,
                                                 "Gear");
    }
    // The alpha is the top byte of the picture's 32-bit colour.
    static unsigned Alpha(const gui::ItemFlight& f) { return f.GetPicture()->GetColor() >> 24; }
};

TEST_F(ItemFlightTest, RestsUntilToldToFlyWithItsHotSpotAtTheCentre) {
    auto flight = Make();
    // The hot spot is half the 40 x 20 picture, so the drawn item is centred on its position.
    EXPECT_FLOAT_EQ(flight->GetPicture()->hotX, 20.0f);
    EXPECT_FLOAT_EQ(flight->GetPicture()->hotY, 10.0f);
    // Without `FlyTo`, 2.5 s of updates leave it at rest at (100, 100), and nothing is reported.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(flight->Update(0.5f));
    EXPECT_FLOAT_EQ(flight->GetPosition().x, 100.0f);
    EXPECT_EQ(flight->GetName(), "Gear");
}

TEST_F(ItemFlightTest, FliesInAStraightLineShrinkingToHalfThenFadesOutAndReportsOnce) {
    auto flight = Make(1.0f);
    const Vector2 bag(500, 300);
    flight->FlyTo(gui::ItemFlight::MODE_FLYING, &bag);
    // Each step places the item by the time elapsed before it.
    const struct {
        float x, y, scale;
    } steps[] = {{100, 100, 1.0f}, {200, 150, 0.875f}, {300, 200, 0.75f}, {400, 250, 0.625f}};
    for (const auto& s : steps) {
        EXPECT_FALSE(flight->Update(0.25f));
        EXPECT_FLOAT_EQ(flight->GetPosition().x, s.x);
        EXPECT_FLOAT_EQ(flight->GetPosition().y, s.y);
        EXPECT_FLOAT_EQ(flight->GetScale(), s.scale);
    }
    // The fifth step sees t = 1.0. It lands exactly on the target at half scale and switches to
    // vanishing, still returning false.
    EXPECT_FALSE(flight->Update(0.25f)); // arrives
    EXPECT_EQ(flight->GetMode(), gui::ItemFlight::MODE_VANISHING);
    EXPECT_FLOAT_EQ(flight->GetPosition().x, 500.0f);
    EXPECT_FLOAT_EQ(flight->GetScale(), 0.5f);

    // The fade is measured against the whole flight time: it only drops a little before 0.1 s are over.
    std::vector<unsigned> alphas;
    int steps_to_vanish = 0;
    // The counter stops a fade that never ends from looping forever; at most nine steps are
    // allowed.
    while (!flight->Update(0.04f)) {
        alphas.push_back(Alpha(*flight));
        ASSERT_LT(++steps_to_vanish, 10);
    }
    EXPECT_EQ(alphas, (std::vector<unsigned>{255, 244, 234}));
    EXPECT_EQ(Alpha(*flight), 0u);
    // After the one true result, later updates report false again.
    EXPECT_FALSE(flight->Update(0.04f)) << "the arrival is reported once";
}

TEST_F(ItemFlightTest, ANewTargetRestartsTheFlightFromItsStartPoint) {
    auto flight = Make(1.0f);
    const Vector2 first(500, 300), second(100, 500);
    flight->FlyTo(gui::ItemFlight::MODE_FLYING, &first);
    flight->Update(0.5f);
    flight->Update(0.5f);
    // The second update places by the 0.5 s elapsed before it: 100 + 400 · 0.5 = 300.
    EXPECT_FLOAT_EQ(flight->GetPosition().x, 300.0f);
    // Retargeting resets the scale to 1 and the elapsed time. The next step places it back at the
    // start (100, 100), and one more gives y = 100 + 400 · 0.5 = 300 toward (100, 500).
    flight->FlyTo(gui::ItemFlight::MODE_FLYING, &second);
    EXPECT_FLOAT_EQ(flight->GetScale(), 1.0f);
    flight->Update(0.5f);
    EXPECT_FLOAT_EQ(flight->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(flight->GetPosition().y, 100.0f);
    flight->Update(0.5f);
    EXPECT_FLOAT_EQ(flight->GetPosition().y, 300.0f);
}

TEST_F(ItemFlightTest, AFlightOfNoTimeArrivesAtOnceAndVanishesFullyVisible) {
    // With a duration of 0, the first update jumps straight to the target. The fade keeps alpha at
    // 255 rather than dividing by zero, and arrival is still reported within five more steps.
    auto flight = Make(0.0f);
    const Vector2 bag(500, 300);
    flight->FlyTo(gui::ItemFlight::MODE_FLYING, &bag);
    EXPECT_FALSE(flight->Update(0.05f));
    EXPECT_FLOAT_EQ(flight->GetPosition().x, 500.0f);
    EXPECT_FALSE(flight->Update(0.05f));
    EXPECT_EQ(Alpha(*flight), 255u);
    bool arrived = false;
    for (int i = 0; i < 5 && !arrived; ++i) arrived = flight->Update(0.05f);
    EXPECT_TRUE(arrived);
}

TEST_F(ItemFlightTest, DrawsAtItsPositionAndScale) {
    auto flight = Make(1.0f);
    const Vector2 bag(500, 300);
    flight->FlyTo(gui::ItemFlight::MODE_FLYING, &bag);
    flight->Update(0.5f);
    flight->Update(0.5f); // at (300, 200), scale 0.75
    engine->ClearDrawn();
    flight->Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    const Quad& q = engine->Quads()[0].quad;
    // The 40 x 20 picture at scale 0.75 is 30 x 15, centred on (300, 200), so its left edge is at
    // 300 − 15 = 285.
    EXPECT_NEAR(q.v[0].x, 300.0f - 15.0f, 0.01f);
    EXPECT_NEAR(q.v[1].x - q.v[0].x, 30.0f, 0.01f);
    EXPECT_NEAR(q.v[3].y - q.v[0].y, 15.0f, 0.01f);
}

} // namespace
