/*
 * Tests of TutorialCursor, a tutorial step, and of TutorialCursorList, which runs steps one after
 * another. A step fades in a hand picture at an anchor together with a held TipPopup whose text
 * comes from the string table. Once pointing, the hand wobbles toward the middle of the screen. A
 * press inside the step's polygon outline fades the hand and the tip out. Make builds steps with
 * the fixture's font, string table and GUI resources. Point and PressAt drive the step through its
 * update-then-press order. HandQuad finds the hand among the recorded quads by its texture.
 */
#include "gui/TutorialCursor.h"

#include "gui/TipPopup.h"
#include "gui/TutorialCursorList.h"
#include "tests/gui/TipPopupTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float DT = 0.125f;
// Used to turn the expected angles from degrees into radians.
constexpr float PI = std::numbers::pi_v<float>;

// A U-shaped region: a 100 x 100 square with a notch 40 wide cut from the top middle down to y = 160.
const std::vector<Vector2> U_SHAPE = {{100, 100}, {130, 100}, {130, 160}, {170, 160},
                                      {170, 100}, {200, 100}, {200, 200}, {100, 200}};
// Inside the left arm of the U.
const Vector2 INSIDE(115, 150);
// Inside the bounding box but in the notch, so outside the outline.
const Vector2 IN_NOTCH(150, 130);

class TutorialCursorTest : public TipPopupTestBase {
protected:
    std::unique_ptr<TutorialCursor> Make(const Vector2& anchor = {150, 150},
                                         const std::vector<Vector2>& outline = U_SHAPE,
                                         const std::string& key = "One") {
        return std::make_unique<TutorialCursor>(font.get(), strings.get(), Resources(), anchor, outline, key);
    }
    // Updates at most 10 times, stopping once the step leaves its fade-in, then requires it to be
    // pointing.
    static void Point(TutorialCursor& step, const Vector2& mouse = {0, 0}) {
        for (int i = 0; i < 10 && step.GetState() == TutorialCursor::FADING_IN; ++i)
            EXPECT_FALSE(step.Update(DT, mouse));
        ASSERT_EQ(step.GetState(), TutorialCursor::POINTING);
    }
    // True when the step takes a press at `p`.
    static bool PressAt(TutorialCursor& step, const Vector2& p) {
        // A zero-length update only passes the mouse position in, without advancing any timer,
        // before the press is taken.
        step.Update(0.0f, p);
        return step.OnMouseDown();
    }
    // The last quad drawn with the hand picture's texture, or null.
    const Quad* HandQuad(const std::vector<RecordingEngine::DrawnQuad>& drawn) {
        const HTEXTURE hand = Resources()->GetAnimation(TutorialCursor::HAND_NAME)->GetTexture();
        const Quad* found = nullptr;
        // Keeps the last match, so when several hands are drawn the latest one is returned.
        for (const auto& q : drawn)
            if (q.quad.tex == hand) found = &q.quad;
        return found;
    }
};

TEST_F(TutorialCursorTest, PointsIntoTheScreenFromTheAnchorsQuarter) {
    struct Case {
        Vector2 anchor;
        int direction;
        float degrees;
        Vector2 sign; // of the wobble offset
    };
    // Anchors in the right half give direction 1, in the bottom-left quarter 2 and in the
    // bottom-right quarter 3; an anchor at x = 512 or y = 384 counts as left or top, so those
    // cases keep direction 0. The sign shows which way the wobble moves on each axis.
    const Case cases[] = {
        {{600, 100}, 1, -90.0f, {-1, 1}}, {{100, 600}, 2, 90.0f, {1, -1}}, {{600, 600}, 3, 180.0f, {-1, -1}},
        {{100, 100}, 0, 0.0f, {1, 1}},    {{512, 100}, 0, 0.0f, {1, 1}},   {{600, 384}, 0, 0.0f, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor.x << "," << c.anchor.y);
        auto step = Make(c.anchor);
        EXPECT_EQ(step->GetDirection(), c.direction);
        EXPECT_FLOAT_EQ(step->GetAngle(), c.degrees * PI / 180.0f);
        // Before it points, the hand is drawn exactly at its anchor.
        EXPECT_EQ(step->GetDrawPosition(), c.anchor);
        Point(*step);
        // The wobble swings 5 pixels twice a second: a quarter period in, the offset is at its full size.
        step->Update(DT, {});
        // The first update after fading in leaves the offset at zero. The second adds DT = 0.125
        // s, a quarter of the 0.5 s period, which gives the full 5 pixels.
        EXPECT_EQ(step->GetDrawPosition(), c.anchor);
        step->Update(DT, {});
        EXPECT_NEAR(step->GetDrawPosition().x, c.anchor.x + 5.0f * c.sign.x, 1e-3f);
        EXPECT_NEAR(step->GetDrawPosition().y, c.anchor.y + 5.0f * c.sign.y, 1e-3f);
    }
}

TEST_F(TutorialCursorTest, HitTestFollowsTheOutlineNotItsBox) {
    auto step = Make();
    Rect box;
    ASSERT_TRUE(step->GetBoundingRect(&box));
    EXPECT_EQ(box.x1, 100.0f);
    EXPECT_EQ(box.y1, 100.0f);
    EXPECT_EQ(box.x2, 200.0f);
    EXPECT_EQ(box.y2, 200.0f);
    // The bounding box comes back marked not clean.
    EXPECT_FALSE(box.clean);

    struct Case {
        Vector2 p;
        bool hit;
    };
    // (185, 120) lies in the right arm and (150, 170) lies below the notch's floor at y = 160.
    const Case cases[] = {
        {INSIDE, true},      {{185, 120}, true},  {IN_NOTCH, false}, {{150, 170}, true},
        {{50, 150}, false},  {{250, 150}, false}, {{150, 250}, false},
        {{200, 150}, false}, // the right edge of the box is outside
        {{150, 200}, false}, // and so is its bottom edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(step->HitTest(c.p), c.hit);
    }

    // Two points give a bounding box but enclose no area, so no point hits.
    auto line = Make({150, 150}, {{100, 100}, {200, 200}});
    EXPECT_TRUE(line->GetBoundingRect(&box));
    EXPECT_FALSE(line->HitTest({150, 150}));
    EXPECT_FALSE(line->ContainsPoint({150, 150}));

    // With an empty outline GetBoundingRect reports false and leaves the box at zero.
    auto none = Make({150, 150}, {});
    EXPECT_FALSE(none->GetBoundingRect(&box));
    EXPECT_EQ(box.x1, 0.0f);
    EXPECT_EQ(box.x2, 0.0f);
    EXPECT_FALSE(none->HitTest({0, 0}));
}

TEST_F(TutorialCursorTest, OnlyAPressInsideTheOutlineDismissesTheStep) {
    auto step = Make();
    Point(*step);
    // A press in the notch is refused and the step keeps pointing.
    EXPECT_FALSE(PressAt(*step, IN_NOTCH));
    EXPECT_EQ(step->GetState(), TutorialCursor::POINTING);

    auto twoPoints = Make({150, 150}, {{100, 100}, {200, 200}});
    Point(*twoPoints);
    EXPECT_FALSE(PressAt(*twoPoints, {150, 150}));

    EXPECT_TRUE(PressAt(*step, INSIDE));
    EXPECT_EQ(step->GetState(), TutorialCursor::FADING_OUT);
    EXPECT_EQ(step->GetTip()->GetState(), TipPopup::FADING_OUT);
    EXPECT_FALSE(step->Update(DT, INSIDE));
    // The fade-out takes two updates of 0.125 s, so alpha falls from 1 to 0.5 and then to 0.
    EXPECT_FLOAT_EQ(step->GetAlpha(), 0.5f);
    // Update reports true once the fade-out has ended.
    EXPECT_TRUE(step->Update(DT, INSIDE));
    EXPECT_TRUE(step->IsFinished());

    // A press while the step still fades in counts too.
    auto early = Make();
    // Only one update has run, so the step is still fading in when the press comes.
    early->Update(DT, INSIDE);
    EXPECT_TRUE(early->OnMouseDown());
    EXPECT_EQ(early->GetState(), TutorialCursor::FADING_OUT);
}

TEST_F(TutorialCursorTest, HandAndHeldTipFadeInTogetherAndStay) {
    auto step = Make({100, 100});
    EXPECT_EQ(step->GetTip()->GetText(), L"AB");
    // The tip is held, so it never times out on its own and stays until the step closes it.
    EXPECT_TRUE(step->GetTip()->IsHeld());

    EXPECT_FALSE(step->Update(DT, {}));
    // After one 0.125 s update the hand is half faded in.
    EXPECT_FLOAT_EQ(step->GetAlpha(), 0.5f);
    auto drawn = Drawn([&] { step->Render(); });
    ASSERT_EQ(drawn.size(), 2u); // the tip, then the hand
    EXPECT_EQ(drawn[0].quad.tex, engine->Target_GetTexture(step->GetTip()->GetTarget()));
    const Quad* hand = HandQuad(drawn);
    ASSERT_NE(hand, nullptr);
    EXPECT_NEAR(static_cast<int>(Alpha(*hand)), 127, 1);
    EXPECT_FLOAT_EQ(hand->v[0].x, 100.0f); // hot spot at the picture's corner
    EXPECT_FLOAT_EQ(hand->v[0].y, 100.0f);

    Point(*step);
    EXPECT_FLOAT_EQ(step->GetAlpha(), 1.0f);
    // 400 updates are 50 seconds, and the held step is still pointing.
    for (int i = 0; i < 400; ++i) EXPECT_FALSE(step->Update(DT, {}));
    EXPECT_EQ(step->GetState(), TutorialCursor::POINTING);
    drawn = Drawn([&] { step->Render(); });
    hand = HandQuad(drawn);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(Alpha(*hand), 0xFFu);
}

TEST_F(TutorialCursorTest, MissingTextAndHandLeaveAQuietStep) {
    ResourceManager other("gui/fixtures/widgets.res");
    // Neither the key nor the hand picture can be found.
    TutorialCursor step(font.get(), strings.get(), &other, {150, 150}, U_SHAPE, "NoSuchKey");
    EXPECT_EQ(step.GetTip()->GetText(), L"");
    EXPECT_TRUE(Drawn([&] { step.Render(); }).empty());
    // The step still runs through its fade-in and takes a press inside its outline.
    Point(step);
    EXPECT_TRUE(PressAt(step, INSIDE));
}

TEST_F(TutorialCursorTest, ListShowsTheFirstStepAndTheNextTakesOverWhenItEnds) {
    TutorialCursorList list;
    list.Append(gui::MakeTutorialCursor(font.get(), strings.get(), Resources(), {100, 100}, U_SHAPE, "One", 3.0f));
    auto second = Make({600, 600}, {{500, 500}, {700, 500}, {700, 700}, {500, 700}});
    TutorialCursor* secondStep = second.get();
    list.Append(std::move(second));

    // Four updates are 0.5 s, and they reach the second step too, which finishes its own fade-in
    // while it is not drawn.
    for (int i = 0; i < 4; ++i) list.Update(DT, {0, 0});
    EXPECT_EQ(secondStep->GetState(), TutorialCursor::POINTING); // updated unseen

    auto drawn = Drawn([&] { list.Render(); });
    // Only the front step is drawn: its tip and its hand.
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_NE(HandQuad(drawn), nullptr);
    // The tolerance of just over 5 pixels allows for the wobble.
    EXPECT_NEAR(HandQuad(drawn)->v[0].x, 100.0f, 5.01f);

    // A press outside the first step's region is swallowed, even where the second step points.
    list.Update(0.0f, {600, 600});
    EXPECT_FALSE(list.OnMouseDown());
    EXPECT_EQ(list.Size(), 2u);

    list.Update(0.0f, INSIDE);
    EXPECT_TRUE(list.OnMouseDown());
    list.Update(DT, INSIDE);
    EXPECT_EQ(list.Size(), 2u);
    list.Update(DT, INSIDE);
    // The first step finishes its two-update fade-out and is removed from the list.
    ASSERT_EQ(list.Size(), 1u);

    // The second step shows at once, fully faded in, with its hand turned half round.
    drawn = Drawn([&] { list.Render(); });
    const Quad* hand = HandQuad(drawn);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(Alpha(*hand), 0xFFu);
    // The second step is drawn at its own anchor, within the wobble's reach.
    EXPECT_NEAR(hand->v[0].x, 600.0f, 5.01f);

    list.Update(0.0f, {600, 600});
    EXPECT_TRUE(list.OnMouseDown());
    // Three updates cover the second step's fade-out, after which the list is empty.
    for (int i = 0; i < 3; ++i) list.Update(DT, {600, 600});
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.OnMouseDown()); // an empty list dismisses nothing
}

} // namespace
