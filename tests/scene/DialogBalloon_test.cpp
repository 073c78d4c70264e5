/*
 * Checks the dialog balloon against a small string table written in SetUp, whose line numbers run
 * 0, 1, 3 with 2 missing. Each test builds a balloon on the fixture's font and drives it with
 * fixed steps. It checks the show time rule, the fade-in, shown and fade-out states, and the order
 * of lines. It also checks the backing band's alpha and height, what Render draws, and how a
 * missing dialog behaves.
 */
#include "scene/DialogBalloon.h"

#include "tests/scene/StoryTestSupport.h"

#include <vector>

namespace {

class DialogBalloonTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        UseTempProgramFolder();
        WriteTable("data/strings/Gap.dlg", L"0 = \"Hello there.\"\r\n1 = \"" + std::wstring(150, L'B') +
                                               L"\"\r\n3 = \"Never shown.\"\r\n");
    }
    std::unique_ptr<DialogBalloon> Make(const std::string& name) {
        return std::make_unique<DialogBalloon>(name, "none", font.get(), nullptr);
    }
    // Updates until the balloon leaves `state` (or ends); the seconds spent.
    static float TimeIn(DialogBalloon& balloon, int state) {
        // The lambda returns true once the state differs or Update reports the end, so the time
        // also stops counting when the balloon finishes while still in `state`.
        return RunUntil([&](float dt) { return balloon.GetState() != state || balloon.Update(dt, {}); });
    }
};

TEST_F(DialogBalloonTest, ShowTimeIsTheLengthTimesATenthWithATenSecondFloor) {
    struct Case {
        std::size_t length;
        float seconds;
    };
    // Worked cases: 30 and 100 characters give 3 s and 10 s, both raised to the 10 s floor; 150
    // characters give 15 s, which is above it.
    for (const Case& c : {Case{0, 10.0f}, Case{30, 10.0f}, Case{100, 10.0f}, Case{150, 15.0f}}) {
        SCOPED_TRACE(c.length);
        EXPECT_NEAR(DialogBalloon::ShowTimeFor(std::wstring(c.length, L'A')), c.seconds, 1e-4f);
    }
}

TEST_F(DialogBalloonTest, PlaysLineByLineAndEndsAtTheFirstMissingNumber) {
    auto balloon = Make("Gap");
    std::vector<std::wstring> shown;
    std::vector<float> shownFor;
    bool ended = false;
    // The 2000-frame cap keeps a balloon that never ends from hanging the test; a line is recorded
    // only on its first SHOWN frame, by comparing with the last recorded text.
    for (int frame = 0; frame < 2000 && !ended; ++frame) {
        if (balloon->GetState() == DialogBalloon::SHOWN && (shown.empty() || shown.back() != balloon->GetText())) {
            shown.push_back(balloon->GetText());
            // TimeIn consumes the whole SHOWN period here, so the outer loop resumes in the
            // fade-out.
            shownFor.push_back(TimeIn(*balloon, DialogBalloon::SHOWN));
        }
        ended = balloon->Update(DT, {});
    }
    ASSERT_TRUE(ended);
    ASSERT_EQ(shown.size(), 2u) << "line 3 is never reached";
    EXPECT_EQ(shown[0], L"Hello there.");
    EXPECT_EQ(shown[1], std::wstring(150, L'B'));
    // DT tolerance covers the single step on which the state change is seen.
    EXPECT_NEAR(shownFor[0], 10.0f, DT);
    EXPECT_NEAR(shownFor[1], 15.0f, DT);
}

TEST_F(DialogBalloonTest, APressSkipsOnlyAShownLine) {
    auto balloon = Make("Gap");
    balloon->Update(DT, {});
    balloon->OnMouseDown();
    // The first Update moves the balloon into its fade-in, and OnMouseDown is ignored there.
    EXPECT_EQ(balloon->GetState(), DialogBalloon::FADING_IN) << "a press during the fade-in does nothing";
    TimeIn(*balloon, DialogBalloon::FADING_IN);
    ASSERT_EQ(balloon->GetState(), DialogBalloon::SHOWN);
    balloon->Update(DT, {});
    balloon->OnMouseDown();
    EXPECT_EQ(balloon->GetState(), DialogBalloon::FADING_OUT);
    // The fade-out after a skip lasts the full FADE_TIME; two steps of slack cover the press frame
    // and the frame that sees the change.
    EXPECT_NEAR(TimeIn(*balloon, DialogBalloon::FADING_OUT), DialogBalloon::FADE_TIME, 2 * DT);
    EXPECT_EQ(balloon->GetText(), std::wstring(150, L'B'));
    // The text stays on the skipped line while it fades, and the next number is already advanced
    // to 2.
    EXPECT_EQ(balloon->GetNextLine(), 2);
}

TEST_F(DialogBalloonTest, TheBandFadesInWithTheFirstLineAndOutWithTheLast) {
    auto balloon = Make("Gap");
    EXPECT_EQ(balloon->GetBandAlpha(), 0u);
    EXPECT_GT(balloon->GetBandHeight(), 16.0f);
    TimeIn(*balloon, DialogBalloon::FADING_IN);
    EXPECT_EQ(balloon->GetBandAlpha(), 125u) << "full band strength when the first line is shown";
    balloon->OnMouseDown();
    TimeIn(*balloon, DialogBalloon::FADING_OUT);
    EXPECT_EQ(balloon->GetBandAlpha(), 125u) << "the band stays between lines";
    TimeIn(*balloon, DialogBalloon::FADING_IN);
    balloon->OnMouseDown();
    // Two updates into the last line's fade-out are enough for the band alpha to drop below 125.
    balloon->Update(DT, {});
    balloon->Update(DT, {});
    EXPECT_LT(balloon->GetBandAlpha(), 125u) << "the last line takes the band with it";
    // Drawn: the band scaled to the text's height, then the text in the dialog colour.
    engine->ClearDrawn();
    balloon->Render();
    const auto quads = engine->Quads();
    ASSERT_GT(quads.size(), 1u);
    EXPECT_NEAR(quads[0].quad.v[3].y - quads[0].quad.v[0].y, balloon->GetBandHeight(), 0.01f);
    // Only the low three bytes of the colour are compared, so the alpha of the text quad does not
    // matter.
    EXPECT_EQ(quads[1].quad.v[0].col & 0x00FFFFFFu, ColorRGB(0.984f, 0.843f, 0.396f, 1).GetHWColor() & 0x00FFFFFFu);
    EXPECT_EQ(font->GetColor(), 0xFFFFFFFFu) << "the font colour returns to white";
}

TEST_F(DialogBalloonTest, AMissingDialogShowsNothingAndEndsAfterTheFirstLinesTimes) {
    auto balloon = Make("NoSuchDialog");
    EXPECT_TRUE(balloon->GetText().empty());
    EXPECT_FLOAT_EQ(balloon->GetBandHeight(), 0.0f);
    const float lasted = RunUntil([&](float dt) {
        engine->ClearDrawn();
        balloon->Render();
        EXPECT_TRUE(engine->Quads().empty()) << "no band and no text";
        return balloon->Update(dt, {});
    });
    // With no lines, the balloon still runs one fade-in, one minimum show time and one fade-out
    // before Update reports the end.
    EXPECT_NEAR(lasted, 2 * DialogBalloon::FADE_TIME + DialogBalloon::MIN_SHOW_TIME, 3 * DT);
}

} // namespace
