/*
 * Tests a horizontal slider whose value runs from 0 at the left end of its track to 100 at the
 * right end. The fixture's track is 200 wide from x 100 to 300. A press inside a drag area starts
 * a drag, each Update while pressed sets the value from the pointer's x, and leaving the area ends
 * the drag. Render draws a fill stretched from the left end to the value and a knob that stays
 * inside the track.
 */
#include "gui/Slider.h"

#include "media/Sprite.h"
#include "tests/gui/WidgetTestSupport.h"

namespace {

class SliderTest : public WidgetTest {
protected:
    // Track (100, 95) - (300, 105): 200 wide about (200, 100).
    void SetUp() override {
        WidgetTest::SetUp();
        slider = std::make_unique<gui::Slider>("normal", "knob", Vector2(200, 100), Vector2(200, 10));
        slider->Load(Resources(), nullptr, nullptr);
    }
    // A plain click: press, one Update, release.
    void Click(const Vector2& p) {
        // The value is set in Update, not in OnMouseDown, so a click needs the Update between
        // press and release.
        slider->OnMouseDown(&p);
        slider->Update(&p, 0.1f);
        slider->OnMouseUp(&p);
    }
    std::unique_ptr<gui::Slider> slider;
};

TEST_F(SliderTest, AClickSetsTheValueWhereItWasMade) {
    const struct {
        float x;
        int value;
    } cases[] = {{100, 0}, {200, 50}, {300, 100}, {299.8f, 99}, {150, 25}};
    for (const auto& c : cases) {
        Click(Vector2(c.x, 100));
        EXPECT_EQ(slider->GetValue(), c.value) << "x " << c.x;
    }
}

TEST_F(SliderTest, TheDragAreaIsFivePixelsTallerAboveAndBelow) {
    const struct {
        Vector2 point;
        bool grabs;
    } cases[] = {{{200, 90}, true},    {{200, 109.9f}, true}, {{200, 89.9f}, false},
                 {{200, 110}, false},  {{100, 100}, true},    {{99.9f, 100}, false}};
    for (const auto& c : cases) {
        slider->OnMouseDown(&c.point);
        EXPECT_EQ(slider->pressed, c.grabs) << c.point.x << "," << c.point.y;
        slider->OnMouseUp(&c.point);
    }
}

TEST_F(SliderTest, ADragFollowsThePointerUntilItLeavesTheDragArea) {
    const Vector2 start(200, 100);
    slider->OnMouseDown(&start);
    for (float x : {220.0f, 240.0f}) {
        const Vector2 p(x, 100);
        EXPECT_FALSE(slider->Update(&p, 0.1f));
        EXPECT_TRUE(slider->pressed);
    }
    // The last position inside the area sets the value: (240 - 100) / 200 x 100 = 70.
    EXPECT_EQ(slider->GetValue(), 70);
    const Vector2 off(260, 200);
    // The pointer at y 200 is outside the drag area, which ends the drag, so the later move back
    // to x 280 has no effect.
    slider->Update(&off, 0.1f);
    const Vector2 back(280, 100);
    slider->Update(&back, 0.1f);
    EXPECT_EQ(slider->GetValue(), 70) << "the drag ended when it left the area";
    EXPECT_FALSE(slider->OnMouseUp(&back));
}

TEST_F(SliderTest, ValueTruncatesAndSetValueTakesWholeNumbers) {
    Click(Vector2(299.8f, 100));
    EXPECT_GT(slider->GetExactValue(), 99.8f);
    EXPECT_EQ(slider->GetValue(), 99);
    slider->SetValue(30);
    EXPECT_EQ(slider->GetValue(), 30);
}

TEST_F(SliderTest, FillStretchesToTheKnobAndTheKnobStaysInsideTheTrack) {
    const struct {
        int value;
        float fillRight;
        float knobCentre;
    } cases[] = {{50, 200, 200}, {0, 100, 104}, {100, 300, 296}, {1, 102, 104}};
    for (const auto& c : cases) {
        slider->SetValue(c.value);
        const auto quads = Drawn([&] { slider->Render(); });
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].quad.v[0].x, 100);
        EXPECT_FLOAT_EQ(quads[0].quad.v[1].x, c.fillRight) << c.value;
        EXPECT_FLOAT_EQ(quads[0].quad.v[0].y, 95);
        EXPECT_FLOAT_EQ(quads[0].quad.v[3].y, 105);
        EXPECT_FLOAT_EQ((quads[1].quad.v[0].x + quads[1].quad.v[1].x) * 0.5f, c.knobCentre) << c.value;
        EXPECT_FLOAT_EQ((quads[1].quad.v[0].y + quads[1].quad.v[3].y) * 0.5f, 105) << "on the track's bottom";
    }
    EXPECT_TRUE(engine->Lines().empty());
    // State 1 adds debug frames, four lines each, around the track and the drag area.
    slider->SetState(1);
    engine->ClearDrawn();
    slider->Render();
    EXPECT_EQ(engine->Lines().size(), 8u) << "debug frames of the track and the drag area";
}

TEST_F(SliderTest, MoveTakesTrackAndDragAreaAlong) {
    const Vector2 delta(0, 300);
    slider->Move(&delta);
    // After moving down by 300 the old track position misses, leaving the value at 50, while x 150
    // on the moved track gives 25.
    Click(Vector2(150, 100));
    EXPECT_EQ(slider->GetValue(), 50);
    Click(Vector2(150, 400));
    EXPECT_EQ(slider->GetValue(), 25);
    EXPECT_FLOAT_EQ(slider->GetTrack().y1, 395);

    Rect rect;
    slider->GetRect(&rect);
    EXPECT_TRUE(rect.clean);
}

TEST_F(SliderTest, ATrackWithoutWidthStaysAtItsMinimum) {
    // A zero-width track has no range to divide, so the value must stay at 0 instead of becoming
    // undefined.
    gui::Slider flat("normal", "knob", Vector2(50, 50), Vector2(0, 10));
    flat.Load(Resources(), nullptr, nullptr);
    const Vector2 p(50, 50);
    flat.OnMouseDown(&p);
    flat.Update(&p, 0.1f);
    EXPECT_EQ(flat.GetValue(), 0);
}

} // namespace
