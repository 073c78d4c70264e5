/*
 * Tests a clickable text link that is built from a string key, two colours, a position, an
 * alignment and a page number to jump to, then loaded with a font and a string table. Each test
 * drives it through `Update` with a cursor point, then `OnMouseDown`, `OnMouseUp`, `Render`,
 * `Move` or `Hide`. The order matters: hover is set only by the latest `Update`. A press counts
 * only if hover held from the press through the release. A click is reported solely through
 * `OnMouseUp` returning true; nothing reaches the recorder.
 */
#include "gui/HyperText.h"

#include "support/ActionRecorder.h"
#include "tests/gui/TextTestSupport.h"

namespace {

const ColorRGB NORMAL(0.0f, 0.0f, 1.0f, 1.0f);
const ColorRGB ACTIVE(1.0f, 0.0f, 0.0f, 1.0f);
constexpr float DT = 0.1f;

class HyperTextTest : public TextWidgetTest {
protected:
    // "AB" centred on (200, 100) at scale 1, leading to page 3.
    std::unique_ptr<gui::HyperText> Make(int align = 1) {
        auto link = std::make_unique<gui::HyperText>("One", ACTIVE, NORMAL, Vector2(200, 100), 32.0f, align, 3);
        link->Load(nullptr, font.get(), strings.get());
        return link;
    }
    // Runs one update step with the cursor at `p` and checks that `Update` itself never reports
    // anything; the `hover` flag this leaves behind is what the later press and release are judged
    // by.
    static void At(gui::HyperText& link, const Vector2& p) { EXPECT_FALSE(link.Update(&p, DT)); }

    ActionRecorder listener;
    const Vector2 inside{200, 100};
    const Vector2 outside{600, 600};
};

TEST_F(HyperTextTest, PressAndReleaseOverItReportOneSilentClick) {
    auto link = Make();
    EXPECT_EQ(link->GetJumpPage(), 3);
    At(*link, inside);
    link->OnMouseDown(&inside);
    At(*link, inside);
    EXPECT_TRUE(link->OnMouseUp(&inside));
    // The first release used up the press, so a second release at the same point reports nothing.
    EXPECT_FALSE(link->OnMouseUp(&inside));
    // The click is heard only through the return value; the action recorder stays empty.
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(HyperTextTest, APressLostByLeavingOrMadeAwayFromItReportsNothing) {
    auto link = Make();
    At(*link, inside);
    link->OnMouseDown(&inside);
    At(*link, outside);
    At(*link, inside);
    // Leaving the text while held cancels the press, even though the cursor comes back before the
    // release.
    EXPECT_FALSE(link->OnMouseUp(&inside));

    At(*link, outside);
    link->OnMouseDown(&inside); // the last Update decides, not the point
    At(*link, inside);
    EXPECT_FALSE(link->OnMouseUp(&inside));
}

TEST_F(HyperTextTest, TheClickableAreaIsTheDrawnTextForEveryAlignment) {
    const float w = WidthAt(L"AB", 1.0f), h = font->GetHeight();
    const struct {
        int align;
        float left;
    } cases[] = {{0, 200}, {1, 200 - w / 2}, {2, 200 - w}};
    for (const auto& c : cases) {
        auto link = Make(c.align);
        // The probes show the hit area takes in its left and top edges but not its right and
        // bottom ones. Points at `left + w` or `100 + h / 2` miss, while `left` and `100 - h / 2`
        // hit.
        const struct {
            Vector2 point;
            bool over;
        } probes[] = {
            {{c.left, 100 - h / 2}, true},          {{c.left + w - 0.1f, 100 + h / 2 - 0.1f}, true},
            {{c.left - 0.1f, 100}, false},          {{c.left + w, 100}, false},
            {{c.left + w / 2, 100 + h / 2}, false}, {{c.left + w / 2, 100 - h / 2 - 0.1f}, false},
        };
        for (const auto& p : probes) {
            At(*link, p.point);
            EXPECT_EQ(link->hover, p.over) << c.align << ": " << p.point.x << "," << p.point.y;
        }
    }
}

TEST_F(HyperTextTest, HoverLightsItUpAndAHeldPressShrinksIt) {
    auto link = Make(0);
    ExpectFontRestored([&] {
        auto normal = Drawn([&] { link->Render(); });
        ASSERT_EQ(normal.size(), 2u);
        EXPECT_EQ(normal[0].quad.v[0].col, NORMAL.GetHWColor());

        At(*link, inside);
        auto lit = Drawn([&] { link->Render(); });
        ASSERT_EQ(lit.size(), 2u);
        EXPECT_EQ(lit[0].quad.v[0].col, ACTIVE.GetHWColor());
        const float litWidth = lit[0].quad.v[1].x - lit[0].quad.v[0].x;

        link->OnMouseDown(&inside);
        auto pressed = Drawn([&] { link->Render(); });
        ASSERT_EQ(pressed.size(), 2u);
        // While pressed over it, the glyphs are drawn at 0.9 times the lit width.
        EXPECT_NEAR(pressed[0].quad.v[1].x - pressed[0].quad.v[0].x, litWidth * 0.9f, 1e-3);

        // Hidden: no hover look, but the click still counts.
        link->Hide();
        auto hidden = Drawn([&] { link->Render(); });
        EXPECT_EQ(hidden[0].quad.v[0].col, NORMAL.GetHWColor());
        // Once hidden, the press shrink is gone as well, and the glyph is back to the full lit
        // width.
        EXPECT_FLOAT_EQ(hidden[0].quad.v[1].x - hidden[0].quad.v[0].x, litWidth);
        EXPECT_TRUE(link->OnMouseUp(&inside));
    });
}

TEST_F(HyperTextTest, MoveCarriesTheClickableAreaAlong) {
    auto link = Make();
    const Vector2 delta(100, 50);
    const Vector2 drawPos = link->GetDrawPosition();
    link->Move(&delta);
    // `Move` shifts the draw position and the hit area together. The old point then misses, and
    // the shifted one hits.
    EXPECT_EQ(link->GetDrawPosition(), drawPos + delta);
    At(*link, inside);
    EXPECT_FALSE(link->hover);
    At(*link, inside + delta);
    EXPECT_TRUE(link->hover);

    // `GetRect` is checked to leave this rectangle marked clean with `x2` still at 3.
    Rect out(1, 2, 3, 4);
    link->GetRect(&out);
    EXPECT_TRUE(out.clean);
    EXPECT_FLOAT_EQ(out.x2, 3);

    // In state 1, `Render` draws four lines, as the count checks.
    link->SetState(1);
    engine->ClearDrawn();
    link->Render();
    EXPECT_EQ(engine->Lines().size(), 4u);
}

TEST_F(HyperTextTest, AMissingKeyGivesAnAreaThatNothingHits) {
    // "Nope" has no entry in the string table. That leaves a hit area of zero width, so no point
    // hovers it and `Render` draws nothing.
    gui::HyperText link("Nope", ACTIVE, NORMAL, Vector2(200, 100), 32.0f, 1, 1);
    link.Load(nullptr, font.get(), strings.get());
    EXPECT_FLOAT_EQ(link.GetHitRect().x2 - link.GetHitRect().x1, 0.0f);
    At(link, inside);
    EXPECT_FALSE(link.hover);
    EXPECT_TRUE(Drawn([&] { link.Render(); }).empty());
}

} // namespace
