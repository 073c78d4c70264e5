#include "gui/TipPopup.h"

#include "tests/gui/TipPopupTestSupport.h"

#include <string>

namespace {

// Exact in binary, so the timings below add up without rounding.
constexpr float DT = 0.125f;

class TipPopupTest : public TipPopupTestBase {
protected:
    std::unique_ptr<TipPopup> Make(const std::wstring& text = L"AB") {
        return std::make_unique<TipPopup>(text, Resources(), font.get());
    }
    // Updates until the pop-up leaves its fade-in.
    static void FinishFadeIn(TipPopup& tip) {
        for (int i = 0; i < 10 && tip.GetState() == TipPopup::FADING_IN; ++i) EXPECT_FALSE(tip.Update(DT));
        ASSERT_EQ(tip.GetState(), TipPopup::SHOWN);
    }
    // Seconds spent in the shown state before it turns to the fade-out.
    static float ShownSeconds(TipPopup& tip) {
        float t = 0.0f;
        while (tip.GetState() == TipPopup::SHOWN && t < 100.0f) {
            EXPECT_FALSE(tip.Update(DT));
            if (tip.GetState() == TipPopup::SHOWN) t += DT;
        }
        return t;
    }
    // The quads drawn into the pop-up's target.
    std::vector<RecordingEngine::DrawnQuad> TargetQuads(const std::vector<RecordingEngine::DrawnQuad>& all,
                                                        HTARGET target) {
        std::vector<RecordingEngine::DrawnQuad> out;
        for (const auto& q : all)
            if (q.target == target) out.push_back(q);
        return out;
    }
};

TEST_F(TipPopupTest, ShowTimeGrowsWithTheTextAndHasAFloor) {
    struct Case {
        std::size_t length;
        float seconds;
    };
    for (const Case& c : {Case{0, 2.0f}, Case{10, 2.0f}, Case{40, 2.0f}, Case{41, 2.05f}, Case{100, 5.0f}}) {
        SCOPED_TRACE(c.length);
        EXPECT_NEAR(TipPopup::ShowTimeFor(std::wstring(c.length, L'A')), c.seconds, 1e-5f);
    }
    // A 10-character text stays 2 s in the shown state, a 100-character text 5 s.
    for (const Case& c : {Case{10, 2.0f}, Case{100, 5.0f}}) {
        auto tip = Make(std::wstring(c.length, L'A'));
        FinishFadeIn(*tip);
        EXPECT_FLOAT_EQ(ShownSeconds(*tip), c.seconds);
        EXPECT_EQ(tip->GetState(), TipPopup::FADING_OUT);
    }
}

TEST_F(TipPopupTest, ZoomsAndFadesInThenOutAndReportsTheEnd) {
    auto tip = Make();
    EXPECT_EQ(tip->GetState(), TipPopup::FADING_IN);
    EXPECT_FLOAT_EQ(tip->GetScale(), 0.0f);
    EXPECT_FLOAT_EQ(tip->GetAlpha(), 0.0f);
    EXPECT_EQ(tip->GetPosition(), Vector2(555, 60));

    // Each step's alpha and scale come from the time elapsed before it.
    EXPECT_FALSE(tip->Update(DT));
    EXPECT_FLOAT_EQ(tip->GetScale(), 0.8f);
    EXPECT_FLOAT_EQ(tip->GetAlpha(), 0.0f);
    EXPECT_FALSE(tip->Update(DT));
    EXPECT_FLOAT_EQ(tip->GetScale(), 0.9f);
    EXPECT_FLOAT_EQ(tip->GetAlpha(), 0.5f);
    auto drawn = Drawn([&] { tip->Render(); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(static_cast<int>(Alpha(drawn[0].quad)), 127, 1);
    EXPECT_FALSE(tip->Update(DT));
    EXPECT_EQ(tip->GetState(), TipPopup::SHOWN);
    EXPECT_FLOAT_EQ(tip->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(tip->GetAlpha(), 1.0f);

    tip->Close();
    EXPECT_EQ(tip->GetState(), TipPopup::FADING_OUT);
    EXPECT_FALSE(tip->Update(DT));
    EXPECT_FLOAT_EQ(tip->GetAlpha(), 1.0f);
    EXPECT_FALSE(tip->Update(DT));
    EXPECT_FLOAT_EQ(tip->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(tip->GetScale(), 0.9f);
    EXPECT_TRUE(tip->Update(DT));
    EXPECT_TRUE(tip->Update(DT));
}

TEST_F(TipPopupTest, RendersTheComposedTargetCentredAndScaled) {
    auto tip = Make();
    FinishFadeIn(*tip);
    auto drawn = Drawn([&] { tip->Render(); });
    ASSERT_EQ(drawn.size(), 1u);
    const Quad& q = drawn[0].quad;
    EXPECT_EQ(drawn[0].target, 0u);
    EXPECT_EQ(q.tex, engine->Target_GetTexture(tip->GetTarget()));
    EXPECT_FLOAT_EQ(Width(q), 40.0f);
    EXPECT_FLOAT_EQ(Height(q), 20.0f);
    EXPECT_FLOAT_EQ(q.v[0].x, 555.0f - 20.0f);
    EXPECT_FLOAT_EQ(q.v[0].y, 60.0f - 10.0f);
    EXPECT_EQ(Alpha(q), 0xFFu);
}

TEST_F(TipPopupTest, ComposesPictureAndBlackTextAndLeavesTheFontAsItWas) {
    std::unique_ptr<TipPopup> tip;
    std::vector<RecordingEngine::DrawnQuad> drawn;
    ExpectFontRestored([&] { drawn = Drawn([&] { tip = Make(L"100%s"); }); });
    const auto inTarget = TargetQuads(drawn, tip->GetTarget());
    // The picture at the corner, then the text drawn literally (a '%' is no format) in opaque black.
    const auto glyphs = FontDraws(L"100%s", 1.0f, 0, 0);
    ASSERT_EQ(inTarget.size(), 1u + glyphs.size());
    EXPECT_FLOAT_EQ(inTarget[0].quad.v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(inTarget[0].quad.v[0].y, 0.0f);
    for (std::size_t i = 1; i < inTarget.size(); ++i) EXPECT_EQ(inTarget[i].quad.v[0].col, 0xFF000000u);
    EXPECT_FALSE(engine->System_GetStateBool(HGE_RENDERTARGET));
    EXPECT_EQ(engine->SceneDepth(), 0);

    // Composing again (after a device restore) draws the same into a fresh target.
    drawn = Drawn([&] { tip->RedrawText(); });
    EXPECT_EQ(TargetQuads(drawn, tip->GetTarget()).size(), inTarget.size());
}

TEST_F(TipPopupTest, ShrinksATextThatDoesNotFitUntilItDoes) {
    std::wstring text;
    for (int i = 0; i < 20; ++i) text += std::wstring(LONG_TEXT) + L" ";
    auto tip = Make(text);
    EXPECT_LT(tip->GetTextScale(), 1.0f);
    EXPECT_LE(tip->GetTextHeight(), TipPopup::TEXT_HEIGHT);
    // One step larger would not have fitted.
    font->SetScale(tip->GetTextScale() + 0.01f);
    EXPECT_GT(font->GetWrappedHeight(text.c_str(), TipPopup::TEXT_WIDTH), TipPopup::TEXT_HEIGHT);
    font->SetScale(1.0f);

    auto shortTip = Make(L"AB");
    EXPECT_FLOAT_EQ(shortTip->GetTextScale(), 1.0f);
}

TEST_F(TipPopupTest, ANewTextIsShownForItsOwnTimeInWhateverStateItArrives) {
    // A text the game asks to show is never lost. While the pop-up fades in, the new text replaces the first and the
    // fade goes on; while it is shown, the text is replaced and its time restarts; while it fades out, it fades in
    // again from the level it had reached. Each way the new text is then shown for its own 5 s.
    const std::wstring first = L"AB";
    const std::wstring second(100, L'C');
    struct Case {
        const char* name;
        void (*before)(TipPopup&); // brings the pop-up into the state the second text arrives in
        int stateAfter;
        float alphaAfter; // at once
        float alphaNext;  // after the next update
    };
    const Case cases[] = {
        {"just made", [](TipPopup&) {}, TipPopup::FADING_IN, 0.0f, 0.0f},
        {"fading in", [](TipPopup& t) { t.Update(DT); t.Update(DT); }, TipPopup::FADING_IN, 0.5f, 1.0f},
        {"shown",
         [](TipPopup& t) {
             FinishFadeIn(t);
             for (int i = 0; i < 8; ++i) t.Update(DT);
         },
         TipPopup::SHOWN, 1.0f, 1.0f},
        {"fading out",
         [](TipPopup& t) {
             FinishFadeIn(t);
             t.Close();
             t.Update(DT);
         },
         TipPopup::FADING_IN, 1.0f, 0.5f},
        {"all but faded out",
         [](TipPopup& t) {
             FinishFadeIn(t);
             t.Close();
             t.Update(DT);
             t.Update(DT);
         },
         TipPopup::FADING_IN, 0.5f, 0.0f},
    };
    std::unique_ptr<TipPopup> alone;
    const auto drawnAlone = Drawn([&] { alone = Make(second); });
    const std::size_t composedAlone = TargetQuads(drawnAlone, alone->GetTarget()).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tip = Make(first);
        c.before(*tip);
        const auto drawn = Drawn([&] { tip->SetText(second); });
        EXPECT_EQ(tip->GetText(), second);
        EXPECT_EQ(TargetQuads(drawn, tip->GetTarget()).size(), composedAlone) << "composed as a pop-up of its own";
        EXPECT_FLOAT_EQ(tip->GetShowTime(), TipPopup::ShowTimeFor(second));
        EXPECT_EQ(tip->GetState(), c.stateAfter);
        EXPECT_FLOAT_EQ(tip->GetAlpha(), c.alphaAfter);
        EXPECT_FALSE(tip->Update(DT)) << "the pop-up stays";
        EXPECT_FLOAT_EQ(tip->GetAlpha(), c.alphaNext);
        FinishFadeIn(*tip);
        // A pop-up that was shown already counts the update above as shown time.
        const float counted = c.stateAfter == TipPopup::SHOWN ? DT : 0.0f;
        EXPECT_FLOAT_EQ(counted + ShownSeconds(*tip), 5.0f);
        EXPECT_EQ(tip->GetState(), TipPopup::FADING_OUT);
    }
}

TEST_F(TipPopupTest, ScriptShowTimeCountsTheFadesAndHoldWaitsForClose) {
    auto tip = Make();
    tip->SetShowTime(3.0f);
    FinishFadeIn(*tip);
    EXPECT_FLOAT_EQ(ShownSeconds(*tip), 2.0f);

    auto quick = Make();
    quick->SetShowTime(1.0f);
    FinishFadeIn(*quick);
    EXPECT_FALSE(quick->Update(DT));
    EXPECT_EQ(quick->GetState(), TipPopup::FADING_OUT);

    auto held = Make();
    held->SetHold(true);
    FinishFadeIn(*held);
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(held->Update(DT));
    EXPECT_EQ(held->GetState(), TipPopup::SHOWN);
    held->Close();
    EXPECT_FALSE(held->Update(DT));
    EXPECT_FALSE(held->Update(DT));
    EXPECT_TRUE(held->Update(DT));
}

TEST_F(TipPopupTest, WithoutItsPictureItKeepsTimeAndDrawsNothing) {
    ResourceManager empty("gui/fixtures/widgets.res");
    auto tip = std::make_unique<TipPopup>(L"AB", &empty, font.get());
    EXPECT_TRUE(Logged("Can't find resource: data/gui/Gameplay/ui_help"));
    EXPECT_TRUE(Drawn([&] { tip->Render(); }).empty());
    FinishFadeIn(*tip);
    tip->Close();
    bool ended = false;
    for (int i = 0; i < 5 && !ended; ++i) ended = tip->Update(DT);
    EXPECT_TRUE(ended);

    // The maker for the game world builds the same pop-up.
    auto made = gui::MakeTipPopup(L"AB", Resources(), font.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Drawn([&] { made->Render(); }).size(), 1u);
}

} // namespace
