/*
 * Tests of gui::Text, the string-table label, checked against the test font. Each test builds a
 * widget through Make, which runs Load with the fixture's font and string table. It then compares
 * the quads the recording engine captured from Render with what FontDraws gets from the font at
 * the widget's scale, which is size / 32. The tests cover vertical centring on the given position,
 * how alignment numbers map to font codes, missing keys and missing resources, putting the shared
 * font back as it was, the caret, SetText, Move and the state frame.
 */
#include "gui/Text.h"

#include "tests/gui/TextTestSupport.h"

#include <cmath>

namespace {

const ColorRGB INK(1.0f, 0.5f, 0.0f, 1.0f);

class TextTest : public TextWidgetTest {
protected:
    // With the default align of 1 the text is centred on pos, as the alignment cases below show.
    std::unique_ptr<gui::Text> Make(const std::string& key, const Vector2& pos, float size = 32.0f, int align = 1) {
        auto text = std::make_unique<gui::Text>(key, INK, pos, size, align);
        text->Load(nullptr, font.get(), strings.get());
        return text;
    }
};

TEST_F(TextTest, ABlockOfLinesIsCentredVerticallyOnItsPosition) {
    // A size that gives a line height of exactly 20 pixels.
    const float size = 32.0f * 20.0f / font->GetHeight();
    auto text = Make("Three", Vector2(300, 100), size, 0);
    EXPECT_EQ(text->GetText(), L"A\nABBB\nB");
    // Three lines of 20 pixels make a block 60 tall, centred on y = 100, so its top is at 100 - 30
    // = 70.
    EXPECT_NEAR(text->GetDrawPosition().y, 70.0f, 1e-3);
    EXPECT_FLOAT_EQ(text->GetDrawPosition().x, 300.0f);

    const auto drawn = Drawn([&] { text->Render(); });
    const auto expected = FontDraws(L"A\nABBB\nB", size / 32.0f, 300, text->GetDrawPosition().y);
    // A line break draws no quad, so "A\nABBB\nB" gives 1 + 4 + 1 = 6 glyph quads.
    ASSERT_EQ(drawn.size(), 6u);
    ASSERT_EQ(expected.size(), 6u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_FLOAT_EQ(drawn[i].quad.v[0].x, expected[i].quad.v[0].x);
        EXPECT_FLOAT_EQ(drawn[i].quad.v[0].y, expected[i].quad.v[0].y);
    }
    // Drawn in the packed colour.
    EXPECT_EQ(drawn[0].quad.v[0].col, INK.GetHWColor());

    const Rect& rect = text->GetHitRect();
    EXPECT_FALSE(rect.clean);
    EXPECT_NEAR(rect.y1, 70.0f, 1e-3);
    EXPECT_NEAR(rect.y2, 130.0f, 1e-3);
    // The hit rectangle is as wide as the widest line, "ABBB", measured at the widget's scale.
    EXPECT_FLOAT_EQ(rect.x2 - rect.x1, WidthAt(L"ABBB", size / 32.0f));
}

// Any number other than 0, 1 or 2 falls back to centring, as the 5 and -1 cases show.
TEST_F(TextTest, AlignmentNumbersBecomeTheFontsCodesAndTheRectangleFollowsTheText) {
    const struct {
        int align;
        int fontAlign;
    } cases[] = {{0, Font::ALIGN_LEFT}, {1, Font::ALIGN_CENTER}, {2, Font::ALIGN_RIGHT},
                 {5, Font::ALIGN_CENTER}, {-1, Font::ALIGN_CENTER}};
    const float w = WidthAt(L"AB", 1.0f);
    for (const auto& c : cases) {
        auto text = Make("One", Vector2(400, 200), 32.0f, c.align);
        EXPECT_EQ(text->GetAlign(), c.fontAlign) << c.align;
        const auto drawn = Drawn([&] { text->Render(); });
        const auto expected = FontDraws(L"AB", 1.0f, 400, text->GetDrawPosition().y, c.fontAlign);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_FLOAT_EQ(drawn[0].quad.v[0].x, expected[0].quad.v[0].x) << c.align;

        const Rect& rect = text->GetHitRect();
        // Left text starts at x, right text ends at x, and centred text straddles it; with width w
        // a centred text spans 400 - w/2 to 400 + w/2.
        const float left = c.fontAlign == Font::ALIGN_LEFT    ? 400
                           : c.fontAlign == Font::ALIGN_RIGHT ? 400 - w
                                                              : 400 - w / 2;
        EXPECT_FLOAT_EQ(rect.x1, left) << c.align;
        EXPECT_FLOAT_EQ(rect.x2, left + w) << c.align;
    }
}

TEST_F(TextTest, AMissingKeyLeavesAnEmptyTextThatDrawsNothing) {
    auto text = Make("NoSuchKey", Vector2(100, 100));
    EXPECT_TRUE(text->GetText().empty());
    EXPECT_TRUE(Drawn([&] { text->Render(); }).empty());
    const Rect& rect = text->GetHitRect();
    EXPECT_FALSE(rect.clean);
    EXPECT_FLOAT_EQ(rect.x2 - rect.x1, 0.0f);
    // A key missing from the table writes no log line.
    EXPECT_TRUE(engine->LogLines().empty());

    // Without a string table or a font nothing is looked up or drawn, and nothing breaks.
    gui::Text bare("One", INK, Vector2(10, 10), 32.0f, 0);
    // Load gets no font and no string table here, so every later call works on an empty text with
    // nothing to draw with.
    bare.Load(nullptr, nullptr, nullptr);
    EXPECT_TRUE(bare.GetText().empty());
    EXPECT_FLOAT_EQ(bare.GetWidth(), 0.0f);
    bare.SetCaret(true);
    EXPECT_TRUE(Drawn([&] { bare.Render(); }).empty());
}

TEST_F(TextTest, TheSharedFontGetsItsScaleAndColourBack) {
    // A size of 16 is a scale of 0.5, which is why the width below is measured at 0.5.
    auto text = Make("Three", Vector2(100, 100), 16.0f);
    text->SetCaret(true);
    ExpectFontRestored([&] { text->Render(); });
    ExpectFontRestored([&] { EXPECT_FLOAT_EQ(text->GetWidth(), WidthAt(L"ABBB", 0.5f)); });
    ExpectFontRestored([&] { text->Load(nullptr, font.get(), strings.get()); });
    // A second Load measures again without moving the text further.
    EXPECT_FLOAT_EQ(text->GetDrawPosition().y, 100.0f - 1.5f * font->GetHeight() * 0.5f);
}

TEST_F(TextTest, TheCaretFollowsTheEndOfTheTextWhateverTheAlignment) {
    const float w = WidthAt(L"ANNA", 1.0f);
    const float caretW = font->GetCharWidth(L'|');
    for (int align : {0, 1, 2}) {
        auto text = Make("Name", Vector2(500, 300), 32.0f, align);
        text->SetCaret(true);
        EXPECT_TRUE(text->GetCaret());
        const auto drawn = Drawn([&] { text->Render(); });
        // The four glyphs of "ANNA" plus one '|' quad for the caret.
        ASSERT_EQ(drawn.size(), 5u) << align;
        // This subtracts the offset the font gives a lone "A" drawn at x = 0, which recovers where
        // the text run starts under each alignment.
        const float textLeft = drawn[0].quad.v[0].x - (FontDraws(L"A", 1.0f, 0, 0)[0].quad.v[0].x);
        // The caret is drawn as '|', starting half its own width past the end of the text.
        const auto caret = FontDraws(L"|", 1.0f, textLeft + w + caretW * 0.5f, text->GetDrawPosition().y);
        ASSERT_EQ(caret.size(), 1u);
        EXPECT_FLOAT_EQ(drawn[4].quad.v[0].x, caret[0].quad.v[0].x) << align;
        EXPECT_FLOAT_EQ(drawn[4].quad.v[0].y, caret[0].quad.v[0].y) << align;
    }
    // Left-aligned: the caret sits at the draw position plus the width plus half the caret's width.
    auto left = Make("Name", Vector2(500, 300), 32.0f, 0);
    left->SetCaret(true);
    const auto drawn = Drawn([&] { left->Render(); });
    EXPECT_FLOAT_EQ(drawn[4].quad.v[0].x,
                    FontDraws(L"|", 1.0f, 500 + w + caretW * 0.5f, left->GetDrawPosition().y)[0].quad.v[0].x);
    left->SetCaret(false);
    // With the caret off, only the four glyphs are drawn.
    EXPECT_EQ(Drawn([&] { left->Render(); }).size(), 4u);
}

TEST_F(TextTest, SetTextKeepsTheMeasuredPlaceAndGetWidthMeasuresAtTheWidgetsSize) {
    // A size of 64 is scale 2.
    auto text = Make("One", Vector2(100, 100), 64.0f);
    const Rect before = text->GetHitRect();
    const Vector2 drawPos = text->GetDrawPosition();
    text->SetText(L"ABBB\nA");
    EXPECT_EQ(text->GetText(), L"ABBB\nA");
    // SetText does not re-measure the position, so the rectangle's left edge and the draw position
    // stay where Load put them.
    EXPECT_FLOAT_EQ(text->GetHitRect().x1, before.x1);
    EXPECT_EQ(text->GetDrawPosition(), drawPos);
    EXPECT_FLOAT_EQ(text->GetWidth(), WidthAt(L"ABBB", 2.0f));
    // Data text is drawn as it is, never as a format.
    text->SetText(L"100%s");
    // Five characters give five quads, so "%s" is not expanded.
    EXPECT_EQ(Drawn([&] { text->Render(); }).size(), 5u);
}

TEST_F(TextTest, MoveShiftsEveryPointAndTheRectangleStaysEmptyForOwners) {
    auto text = Make("One", Vector2(100, 100));
    const Rect before = text->GetHitRect();
    const Vector2 drawPos = text->GetDrawPosition();
    const Vector2 delta(12, -7);
    text->Move(&delta);
    // Move shifts the anchor position by the delta as well: (100 + 12, 100 - 7).
    EXPECT_EQ(text->GetPosition(), Vector2(112, 93));
    EXPECT_EQ(text->GetDrawPosition(), drawPos + delta);
    EXPECT_FLOAT_EQ(text->GetHitRect().x1, before.x1 + 12);
    EXPECT_FLOAT_EQ(text->GetHitRect().y2, before.y2 - 7);

    // GetRect marks the caller's rectangle clean and leaves its coordinates as they were.
    Rect out(1, 2, 3, 4);
    text->GetRect(&out);
    EXPECT_TRUE(out.clean);
    EXPECT_FLOAT_EQ(out.x1, 1);
    EXPECT_FLOAT_EQ(out.y2, 4);

    // No clicks: a press and release over it report nothing.
    const Vector2 over(112, 93);
    // Update, OnMouseDown and OnMouseUp are exercised over the text's own position, and the calls
    // checked here report false.
    EXPECT_FALSE(text->Update(&over, 0.1f));
    text->OnMouseDown(&over);
    EXPECT_FALSE(text->OnMouseUp(&over));
}

TEST_F(TextTest, AnyStateButZeroFramesTheTextsRectangle) {
    auto text = Make("One", Vector2(100, 100));
    text->Render();
    // At state 0 no frame lines are drawn.
    EXPECT_TRUE(engine->Lines().empty());
    text->SetState(2);
    EXPECT_EQ(text->GetState(), 2);
    engine->ClearDrawn();
    text->Render();
    // Four lines, one along each side of the hit rectangle.
    ASSERT_EQ(engine->Lines().size(), 4u);
    const Rect& r = text->GetHitRect();
    EXPECT_FLOAT_EQ(engine->Lines()[0].x1, r.x1);
    EXPECT_FLOAT_EQ(engine->Lines()[0].y1, r.y1);
    EXPECT_FLOAT_EQ(engine->Lines()[1].y2, r.y2);
    EXPECT_EQ(engine->Lines()[0].color, 0xFFFFFF00u);
    // Hide and Show only flip the shown flag; the text is still drawn.
    text->Hide();
    EXPECT_FALSE(text->visible);
    // "AB" is still drawn as two quads while hidden.
    EXPECT_EQ(Drawn([&] { text->Render(); }).size(), 2u);
    text->Show();
    EXPECT_TRUE(text->visible);
}

} // namespace
