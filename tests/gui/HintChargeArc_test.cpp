#include "gui/HintChargeArc.h"

#include "media/ResourceManager.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <memory>

namespace {

// The arc picture is 40 x 20 texels at the texture's corner, wiped centred on (100, 100): its screen corner is
// (80, 90), its centre (100, 100).
const Vector2 POSITION(100, 100);

class HintChargeArcTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        resources = std::make_unique<ResourceManager>("gui/fixtures/panel.res");
        arc = std::make_unique<gui::HintChargeArc>(resources->GetSprite("arc"), POSITION);
    }
    void TearDown() override {
        arc.reset();
        resources.reset();
        RecordingEngineTest::TearDown();
    }
    // The drawn fan as screen points: the outer points of each triangle in order, after its shared centre.
    std::vector<Vector2> DrawnOuterPoints() {
        engine->ClearDrawn();
        arc->Render();
        std::vector<Vector2> points;
        for (const auto& triple : engine->Triples()) {
            EXPECT_FLOAT_EQ(triple.triple.v[0].x, 100.0f);
            EXPECT_FLOAT_EQ(triple.triple.v[0].y, 100.0f);
            if (points.empty()) points.push_back({triple.triple.v[1].x, triple.triple.v[1].y});
            points.push_back({triple.triple.v[2].x, triple.triple.v[2].y});
        }
        return points;
    }

    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<gui::HintChargeArc> arc;
};

void ExpectPoints(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << "point " << i;
    }
}

} // namespace

// The sector starts at twelve o'clock and grows clockwise: at a quarter of the time it reaches three o'clock,
// at half the time six o'clock, each time through the corners between.
TEST_F(HintChargeArcTest, SectorPointsAtTwoAndFourSecondsOfAnEightSecondCharge) {
    const struct {
        float seconds;
        std::vector<Vector2> points;
    } cases[] = {
        {2.0f, {{100, 90}, {120, 90}, {120, 100}}},
        {4.0f, {{100, 90}, {120, 90}, {120, 110}, {100, 110}}},
        {6.0f, {{100, 90}, {120, 90}, {120, 110}, {80, 110}, {80, 100}}},
    };
    for (const auto& c : cases) {
        arc->Start(8.0f);
        arc->Update(c.seconds);
        arc->Update(0.0f); // the wipe follows the time reached before the step
        EXPECT_FALSE(arc->IsComplete());
        ExpectPoints(DrawnOuterPoints(), c.points);
    }
    // Texture coordinates are texels over the texture size (the picture fills the 40 x 20 texture).
    engine->ClearDrawn();
    arc->Render();
    ASSERT_FALSE(engine->Triples().empty());
    EXPECT_NEAR(engine->Triples()[0].triple.v[0].tx, 0.5f, 1e-4);
    EXPECT_NEAR(engine->Triples()[0].triple.v[0].ty, 0.5f, 1e-4);
}

TEST_F(HintChargeArcTest, RightAfterStartOrFillNothingVisibleIsDrawn) {
    arc->Start(8.0f);
    arc->Update(0.0f);
    engine->ClearDrawn();
    arc->Render();
    for (const auto& triple : engine->Triples()) {
        EXPECT_FLOAT_EQ(triple.triple.v[1].x, triple.triple.v[2].x);
        EXPECT_FLOAT_EQ(triple.triple.v[1].y, triple.triple.v[2].y);
    }
    arc->Update(5.0f);
    arc->Fill();
    engine->ClearDrawn();
    arc->Render();
    EXPECT_TRUE(engine->Triples().empty());
}

// "Ready" means the time strictly passed; a run of no time (-1: no game type yet, or 0) is ready at once, and
// no step divides by it.
TEST_F(HintChargeArcTest, CompletionNeedsTheTimeStrictlyPassedAndEmptyRunsAreCompleteAtOnce) {
    arc->Start(1.0f);
    arc->Update(1.0f);
    EXPECT_FALSE(arc->IsComplete()) << "elapsed equal to the duration is not complete";
    arc->Update(0.01f);
    EXPECT_TRUE(arc->IsComplete());
    for (float duration : {-1.0f, 0.0f}) {
        arc->Start(duration);
        EXPECT_TRUE(arc->IsComplete()) << duration;
        arc->SkipToEnd();
        arc->Update(0.1f);
        EXPECT_TRUE(arc->IsComplete()) << duration;
        for (const auto& point : arc->GetPoints()) EXPECT_FALSE(std::isnan(point.x) || std::isnan(point.y));
    }
}

TEST_F(HintChargeArcTest, NewDurationsWaitForTheNextRunUnlessRestartedOrComplete) {
    arc->Start(4.0f);
    arc->Update(1.0f);
    arc->SetDuration(10.0f, false);
    EXPECT_FLOAT_EQ(arc->GetDuration(), 4.0f) << "the running wipe keeps its time";
    arc->Update(3.5f);
    EXPECT_TRUE(arc->IsComplete());
    EXPECT_FLOAT_EQ(arc->GetDuration(), 10.0f) << "the next run takes the new time";
    arc->Fill();
    arc->Update(9.0f);
    EXPECT_FALSE(arc->IsComplete());
    arc->Update(1.5f);
    arc->Fill();
    EXPECT_FLOAT_EQ(arc->GetDuration(), 10.0f) << "a run without a new time keeps the old one";

    // Complete: the new time is taken and it stays complete; with restart a new run begins.
    arc->Start(-1.0f);
    arc->SetDuration(6.0f, false);
    EXPECT_TRUE(arc->IsComplete());
    EXPECT_FLOAT_EQ(arc->GetDuration(), 6.0f);
    arc->SetDuration(5.0f, true);
    EXPECT_FALSE(arc->IsComplete());
    arc->SkipToEnd();
    EXPECT_FLOAT_EQ(arc->GetElapsed(), 4.0f);
}
