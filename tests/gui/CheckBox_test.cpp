/*
 * Tests gui::CheckBox. SetUp loads one box from the shared manager, and Click runs an Update
 * before both the press and the release, because the box reads the pointer from Update. Only where
 * the release happens decides whether the box toggles, and it toggles without a sound.
 */
#include "gui/CheckBox.h"

#include "tests/gui/WidgetTestSupport.h"

namespace {

class CheckBoxTest : public WidgetTest {
protected:
    // A 40 x 20 box about (100, 100).
    void SetUp() override {
        WidgetTest::SetUp();
        // The "normal" box picture is 40 x 20, so the box at (100, 100) covers (80, 90) - (120,
        // 110).
        box = std::make_unique<gui::CheckBox>("normal", "knob", Vector2(100, 100));
        box->Load(Resources(), nullptr, nullptr);
    }
    // A press at one point and the release at another, with an Update before each.
    bool Click(const Vector2& down, const Vector2& up) {
        box->Update(&down, 0.1f);
        box->OnMouseDown(&down);
        box->Update(&up, 0.1f);
        return box->OnMouseUp(&up);
    }
    std::unique_ptr<gui::CheckBox> box;
};

TEST_F(CheckBoxTest, TheReleaseAloneDecides) {
    const Vector2 over(100, 100), away(300, 300);
    // Where the press happened does not matter; a release over the box toggles it.
    EXPECT_TRUE(Click(away, over)) << "pressed outside, released over it";
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(Click(over, away)) << "pressed over it, released outside";
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(Click(over, over));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(CheckBoxTest, DrawsTheTickOnlyWhenTicked) {
    EXPECT_EQ(Drawn([&] { box->Render(); }).size(), 1u);
    box->SetChecked(true);
    const auto quads = Drawn([&] { box->Render(); });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(Width(quads[1].quad), 10);
    // The 10-wide tick starts at x = 95, so it is centred on x = 100.
    EXPECT_FLOAT_EQ(quads[1].quad.v[0].x, 95);
}

TEST_F(CheckBoxTest, HitRectangleIsTheBoxPictureAndMovesWithIt) {
    Rect rect;
    box->GetRect(&rect);
    EXPECT_FLOAT_EQ(rect.x1, 80);
    EXPECT_FLOAT_EQ(rect.y1, 90);
    EXPECT_FLOAT_EQ(rect.x2, 120);
    EXPECT_FLOAT_EQ(rect.y2, 110);
    const Vector2 delta(50, 50);
    box->Move(&delta);
    // After the move the rectangle is (130, 140) - (170, 160). x = 169 is inside, while x = 170 is
    // on the right edge, which counts as outside.
    EXPECT_TRUE(Click(Vector2(169, 159), Vector2(169, 159)));
    EXPECT_FALSE(Click(Vector2(170, 150), Vector2(170, 150))) << "right edge is outside";

    box->SetState(3);
    EXPECT_EQ(box->GetState(), 3);
}

TEST_F(CheckBoxTest, BeforeLoadOrWithoutAPictureNothingIsHit) {
    gui::CheckBox bare("missing", "missing", Vector2(0, 0));
    const Vector2 p(0, 0);
    bare.Update(&p, 0.1f);
    EXPECT_FALSE(bare.OnMouseUp(&p));
    Rect rect;
    bare.GetRect(&rect);
    // Before Load the rectangle stays clean, and after a failed Load nothing is hit or drawn.
    EXPECT_TRUE(rect.clean);
    bare.Load(Resources(), nullptr, nullptr);
    bare.Update(&p, 0.1f);
    EXPECT_FALSE(bare.OnMouseUp(&p));
    EXPECT_TRUE(Drawn([&] { bare.Render(); }).empty());
}

} // namespace
