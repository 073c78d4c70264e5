#include "gui/CreditsString.h"

#include "tests/gui/TextTestSupport.h"

#include <cmath>

namespace {

const ColorRGB GOLD(1.0f, 0.8f, 0.2f, 1.0f);
const Vector2 START(512, 700);
const Vector2 END(512, 100);

class CreditsStringTest : public TextWidgetTest {
protected:
    // "AB", delay 2 s, travel 10 s, from START to END.
    std::unique_ptr<gui::CreditsString> Make(float travel = 10.0f, float delay = 2.0f) {
        auto line = std::make_unique<gui::CreditsString>(L"One", 32.0f, GOLD, START, END, travel, delay);
        line->Load(nullptr, font.get(), strings.get());
        return line;
    }
    // Advances the line by `seconds` in frames of `dt`.
    static void Run(gui::CreditsString& line, float seconds, float dt = 0.25f) {
        const Vector2 mouse(0, 0);
        for (float t = 0; t < seconds - 1e-4f; t += dt) EXPECT_FALSE(line.Update(&mouse, dt));
    }
};

TEST_F(CreditsStringTest, WaitsFadesInGlidesFadesOutAndRestsAtTheEnd) {
    auto line = Make();
    EXPECT_EQ(line->GetText(), L"AB");
    EXPECT_EQ(line->GetPosition(), START);
    EXPECT_FLOAT_EQ(line->GetAlpha(), 0.0f);

    // The delay: invisible and still.
    Run(*line, 2.0f);
    EXPECT_EQ(line->GetPosition(), START);
    EXPECT_FLOAT_EQ(line->GetAlpha(), 0.0f);

    // Fading in over the first second of the glide: each frame's alpha is the time elapsed before it, and the
    // point moves linearly.
    Run(*line, 0.75f);
    EXPECT_FLOAT_EQ(line->GetAlpha(), 0.5f);
    EXPECT_NEAR(line->GetPosition().y, 700 - 600 * 0.05f, 1e-3);
    // The fade-in ends at the last value it reached below one second, and the glide keeps it.
    Run(*line, 0.5f);
    EXPECT_FLOAT_EQ(line->GetAlpha(), 0.75f);
    Run(*line, 3.75f);
    EXPECT_FLOAT_EQ(line->GetAlpha(), 0.75f);
    EXPECT_NEAR(line->GetPosition().y, 700 - 600 * 0.475f, 1e-3);

    // Fading out over the last second: the alpha is the time left.
    Run(*line, 4.75f);
    EXPECT_NEAR(line->GetAlpha(), 0.5f, 1e-4);
    Run(*line, 0.25f);
    EXPECT_NEAR(line->GetAlpha(), 0.25f, 1e-4);
    EXPECT_FALSE(line->IsDone());

    // Arrived: at the end point with the alpha it had reached, and it stays so.
    Run(*line, 0.25f);
    EXPECT_TRUE(line->IsDone());
    EXPECT_EQ(line->GetPosition(), END);
    EXPECT_NEAR(line->GetAlpha(), 0.25f, 1e-4);
    Run(*line, 5.0f);
    EXPECT_EQ(line->GetPosition(), END);
    EXPECT_NEAR(line->GetAlpha(), 0.25f, 1e-4);
}

TEST_F(CreditsStringTest, DrawsCentredOnItsPointInItsCurrentAlphaEveryFrame) {
    auto line = Make(10.0f, 0.0f);
    ExpectFontRestored([&] {
        // Drawn also while invisible.
        auto drawn = Drawn([&] { line->Render(); });
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].quad.v[0].col >> 24, 0u);
        Run(*line, 0.5f);
        drawn = Drawn([&] { line->Render(); });
        const auto expected = FontDraws(L"AB", 1.0f, line->GetPosition().x, line->GetPosition().y, Font::ALIGN_CENTER);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_FLOAT_EQ(drawn[0].quad.v[0].x, expected[0].quad.v[0].x);
        EXPECT_FLOAT_EQ(drawn[0].quad.v[0].y, expected[0].quad.v[0].y);
        ColorRGB faded = GOLD;
        faded.a = line->GetAlpha();
        EXPECT_EQ(drawn[0].quad.v[0].col, faded.GetHWColor());
    });
}

TEST_F(CreditsStringTest, AShortOrZeroTravelTimeNeverDividesByZero) {
    auto instant = Make(0.0f, 0.0f);
    Run(*instant, 0.25f);
    EXPECT_TRUE(instant->IsDone());
    EXPECT_EQ(instant->GetPosition(), END);
    EXPECT_FLOAT_EQ(instant->GetAlpha(), 0.0f);

    // Shorter than both fades: where they overlap the fade-out wins.
    auto shortLine = Make(1.2f, 0.0f);
    Run(*shortLine, 0.5f);
    EXPECT_NEAR(shortLine->GetAlpha(), 0.95f, 1e-5);
    EXPECT_FALSE(shortLine->IsDone());
}

TEST_F(CreditsStringTest, SetStateRestartsInvisibleAndHideRestartsKeepingTheAlpha) {
    auto line = Make();
    Run(*line, 2.5f);
    ASSERT_FLOAT_EQ(line->GetAlpha(), 0.25f);
    line->Hide();
    EXPECT_EQ(line->GetPosition(), START);
    EXPECT_FLOAT_EQ(line->GetAlpha(), 0.25f);
    // The delay runs again from the start.
    Run(*line, 2.0f);
    EXPECT_EQ(line->GetPosition(), START);

    Run(*line, 20.0f);
    ASSERT_TRUE(line->IsDone());
    line->SetState(7);
    EXPECT_FALSE(line->IsDone());
    EXPECT_EQ(line->GetPosition(), START);
    EXPECT_FLOAT_EQ(line->GetAlpha(), 0.0f);
    EXPECT_EQ(line->GetState(), 0);
    line->Show();
    EXPECT_TRUE(line->visible);
}

TEST_F(CreditsStringTest, MoveShiftsBothEndsAndGoesBackToTheStart) {
    auto line = Make(10.0f, 0.0f);
    Run(*line, 3.0f);
    const Vector2 delta(10, 20);
    line->Move(&delta);
    EXPECT_EQ(line->GetStart(), START + delta);
    EXPECT_EQ(line->GetEnd(), END + delta);
    EXPECT_EQ(line->GetPosition(), START + delta);
    Run(*line, 10.0f);
    EXPECT_EQ(line->GetPosition(), END + delta);
}

TEST_F(CreditsStringTest, KeepsItsOwnIdAndTakesNoClicks) {
    auto line = Make();
    EXPECT_EQ(line->GetId(), -1);
    line->SetId(12);
    EXPECT_EQ(line->GetId(), 12);
    const Vector2 p = START;
    line->OnMouseDown(&p);
    EXPECT_FALSE(line->OnMouseUp(&p));
    Rect out(1, 2, 3, 4);
    line->GetRect(&out);
    EXPECT_TRUE(out.clean);
    EXPECT_FLOAT_EQ(out.y1, 2);
    // A key the table lacks draws nothing.
    gui::CreditsString missing(L"Nope", 32.0f, GOLD, START, END, 1.0f, 0.0f);
    missing.Load(nullptr, font.get(), strings.get());
    EXPECT_TRUE(Drawn([&] { missing.Render(); }).empty());
}

} // namespace
