/*
 * Tests gui::DiaryText, which fits its text into a box. A loaded text that is too tall has its
 * font scale lowered in steps of 0.01 until the wrapped height fits the box. It then draws the
 * text with RenderBox at that scale, in its ink colour, and leaves the font's scale as it found
 * it. The helpers measure wrapped heights at a chosen scale and restore the font, so the expected
 * scale can be worked out independently.
 */
#include "gui/DiaryText.h"

#include "tests/gui/TextTestSupport.h"

namespace {

const ColorRGB INK(0.2f, 0.2f, 0.2f, 1.0f);

class DiaryTextTest : public TextWidgetTest {
protected:
    // Measures at the given scale, then puts the old scale back so that measuring never changes
    // the font the widget uses.
    float WrappedAt(const wchar_t* text, float scale, float width) {
        const float old = font->GetScale();
        font->SetScale(scale);
        const float h = font->GetWrappedHeight(text, width);
        font->SetScale(old);
        return h;
    }
    std::unique_ptr<gui::DiaryText> Make(const std::string& key, const Vector2& box, float size = 32.0f) {
        auto text = std::make_unique<gui::DiaryText>(key, INK, Vector2(50, 60), box, size);
        text->Load(nullptr, font.get(), strings.get());
        return text;
    }
};

TEST_F(DiaryTextTest, ATextThatFitsKeepsItsSize) {
    gui::DiaryText unloaded("Long", INK, Vector2(50, 60), Vector2(300, 300), 32.0f);
    // Before Load the fitted scale reads 0.7. A loaded text that fits keeps the scale that comes
    // from its size, 0.75 for size 24.
    EXPECT_FLOAT_EQ(unloaded.GetFittedScale(), 0.7f);
    auto text = Make("One", Vector2(300, 300), 24.0f);
    EXPECT_FLOAT_EQ(text->GetFittedScale(), 0.75f);
}

TEST_F(DiaryTextTest, ATextTooTallShrinksInStepsUntilItFitsTheBox) {
    const float boxW = 200, boxH = 80;
    // Checks that the text overflows the box at scale 1, so the test really makes it shrink.
    ASSERT_GT(WrappedAt(LONG_TEXT, 1.0f, boxW), boxH);
    ExpectFontRestored([&] {
        auto text = Make("Long", Vector2(boxW, boxH));
        // The fitted scale is reached by steps of 0.01 from 1: it fits, and one step larger did not.
        float expected = 1.0f;
        while (WrappedAt(LONG_TEXT, expected, boxW) > boxH) expected -= 0.01f;
        // The expected value repeats the same 0.01 steps, so both values carry the same float
        // rounding and can be compared exactly.
        EXPECT_FLOAT_EQ(text->GetFittedScale(), expected);
        EXPECT_LT(expected, 1.0f);
        EXPECT_LE(WrappedAt(LONG_TEXT, text->GetFittedScale(), boxW), boxH);
        // One step larger than the fitted scale no longer fits, so the widget stopped at the first
        // scale that fits.
        EXPECT_GT(WrappedAt(LONG_TEXT, text->GetFittedScale() + 0.01f, boxW), boxH);
    });
}

TEST_F(DiaryTextTest, RenderWrapsTheTextInTheBoxAtTheFittedScale) {
    auto text = Make("Long", Vector2(200, 80));
    const float scale = text->GetFittedScale();
    ExpectFontRestored([&] {
        const auto drawn = Drawn([&] { text->Render(); });
        font->SetScale(scale);
        // The reference drawing uses the same box corner (50, 60), the same box size and left
        // alignment as the widget.
        const auto expected = Drawn([&] { font->RenderBox(50, 60, 200, 80, Font::ALIGN_LEFT, LONG_TEXT); });
        font->SetScale(1.25f);
        ASSERT_EQ(drawn.size(), expected.size());
        ASSERT_FALSE(drawn.empty());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_FLOAT_EQ(drawn[i].quad.v[0].x, expected[i].quad.v[0].x);
            EXPECT_FLOAT_EQ(drawn[i].quad.v[0].y, expected[i].quad.v[0].y);
        }
        EXPECT_EQ(drawn[0].quad.v[0].col, INK.GetHWColor());
        EXPECT_GE(drawn.front().quad.v[0].y, 60.0f);
    });
    // Data text is drawn as it is, never as a format.
    auto percent = Make("Percent", Vector2(300, 100));
    // The "Percent" text is drawn as 5 glyph quads, which shows that none of its characters was
    // read as a format.
    EXPECT_EQ(Drawn([&] { percent->Render(); }).size(), 5u);
}

TEST_F(DiaryTextTest, ABoxNothingFitsInStopsShrinkingAboveZero) {
    // A box with no height: the text shrinks to the last step above 0 and is never mirrored or lost.
    for (const Vector2 box : {Vector2(200, 0), Vector2(200, -10), Vector2(0, 0)}) {
        auto text = Make("Long", box);
        EXPECT_GT(text->GetFittedScale(), 0.0f) << box.x << "," << box.y;
        EXPECT_LE(text->GetFittedScale(), 0.01f) << box.x << "," << box.y;
    }
    // A size far beyond any screen ends in bounded time.
    auto huge = Make("Long", Vector2(200, 80), 1.0e9f);
    EXPECT_GT(huge->GetFittedScale(), 0.0f);
}

TEST_F(DiaryTextTest, MoveShiftsTheBoxAndTheTextTakesNoClicks) {
    auto text = Make("One", Vector2(300, 300));
    const Vector2 delta(-20, 30);
    text->Move(&delta);
    // (50, 60) + (-20, 30) = (30, 90). The box corner and the position move together.
    EXPECT_EQ(text->GetBoxCorner(), Vector2(30, 90));
    EXPECT_EQ(text->GetPosition(), Vector2(30, 90));
    const auto drawn = Drawn([&] { text->Render(); });
    // The text fits the box, so it is drawn at scale 1 from the moved corner.
    const auto expected = FontDraws(L"AB", 1.0f, 30, 90);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].quad.v[0].x, expected[0].quad.v[0].x);
    EXPECT_FLOAT_EQ(drawn[0].quad.v[0].y, expected[0].quad.v[0].y);

    const Vector2 over(40, 95);
    // Update, the press and the release all report nothing, and GetRect leaves the rect as it was
    // given: clean, with x1 still 1.
    EXPECT_FALSE(text->Update(&over, 0.1f));
    text->OnMouseDown(&over);
    EXPECT_FALSE(text->OnMouseUp(&over));
    Rect out(1, 2, 3, 4);
    text->GetRect(&out);
    EXPECT_TRUE(out.clean);
    EXPECT_FLOAT_EQ(out.x1, 1);
    text->SetState(3);
    EXPECT_EQ(text->GetState(), 3);
}

} // namespace
