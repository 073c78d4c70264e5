/*
 * Tests menu::ChangeType, the game-type dialog with two buttons (ids 1 and 2) and a caption box
 * under each. The fixture builds the menu from a string table written per test and records the
 * type and play actions in calls. Both captions share one scale: it starts from the text size over
 * 32 and is the largest that keeps the longer wrapped caption within the box height, one more 0.01
 * step being too much. The shared font's scale must be given back afterward. Further tests cover a
 * zero-height box, absurd sizes, a missing caption, clicks while animating and reversing an open
 * or a close.
 */
#include "menu/ChangeType.h"

#include "menu/MenuAnimation.h"
#include "tests/menu/DialogTestSupport.h"

#include <cmath>
#include <limits>

namespace {

class ChangeTypeTest : public DialogMenuTest {
protected:
    inline static const Vector2 CASUAL_AT{300, 300};
    inline static const Vector2 EXPERT_AT{700, 300};
    // ExpectedCaption uses only the x of these box vectors, with BOX_POS.y as the vertical centre
    // of both boxes.
    inline static const Vector2 CASUAL_BOX{300, 0};
    inline static const Vector2 EXPERT_BOX{700, 0};
    inline static const Vector2 BOX_POS{0, 450};
    // At 32 the starting caption scale is CAPTION_SIZE / 32 = 1.0.
    static constexpr float CAPTION_SIZE = 32.0f;

    // Each call replaces the string table with a fresh UTF-16 file carrying the table header, so a
    // test sees only its own entries.
    void WriteStrings(const std::wstring& entries) {
        strings = std::make_unique<StringTable>(
            dir.Write("captions.txt", Utf16File(L"[HGESTRINGTABLE]\r\n" + entries)).c_str());
    }
    // Builds and installs the menu. The type action records "type N" and the play action records
    // "play", so tests can check both the order and the argument.
    void Make(const Vector2& boxSize, const std::string& casualKey = "Type.Casual",
              const std::string& expertKey = "Type.Expert", float textSize = CAPTION_SIZE) {
        auto menu = std::make_unique<menu::ChangeType>(MakeButton(CASUAL_AT), MakeButton(EXPERT_AT), CASUAL_BOX,
                                                       EXPERT_BOX, boxSize, BOX_POS, ColorRGB(1, 0, 0, 1),
                                                       textSize, casualKey, expertKey, 0.5f);
        menu->SetActions([this](int type) { calls.push_back("type " + std::to_string(type)); },
                         [this] { calls.push_back("play"); });
        typeMenu = Install(std::move(menu));
    }
    // Measures at a given scale and then restores the font's previous scale, so the shared font is
    // left as it was.
    float WrappedHeightAt(float scale, const std::wstring& text, float width) {
        const float old = font->GetScale();
        font->SetScale(scale);
        const float height = font->GetWrappedHeight(text.c_str(), width);
        font->SetScale(old);
        return height;
    }
    // Renders the caption through the same font into a box centred at (centreX, BOX_POS.y) to
    // capture the quads the menu should draw. For a 120 x 60 box at x 700 the box starts at (640,
    // 420).
    std::vector<RecordingEngine::DrawnQuad> ExpectedCaption(const std::wstring& text, float centreX,
                                                           const Vector2& boxSize, float scale) {
        const float oldScale = font->GetScale();
        font->SetScale(scale);
        font->SetColor(ColorRGB(1, 0, 0, 1).GetHWColor());
        auto quads = Drawn([&] {
            font->RenderBox(centreX - boxSize.x / 2, BOX_POS.y - boxSize.y / 2, boxSize.x, boxSize.y,
                            Font::ALIGN_CENTER | Font::ALIGN_MIDDLE, text.c_str());
        });
        font->SetScale(oldScale);
        return quads;
    }

    menu::ChangeType* typeMenu = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ChangeTypeTest, ButtonsAreCrossFadingAndKeepTheirScreenPositions) {
    WriteStrings(L"Type.Casual = \"Classic\"\r\nType.Expert = \"Extreme\"\r\n");
    Make(Vector2{200, 100});
    ASSERT_EQ(typeMenu->Items().size(), 2u);
    EXPECT_EQ(typeMenu->GetId(), MenuId::CHANGE_TYPE);
    EXPECT_EQ(typeMenu->Items()[0]->GetId(), 1);
    EXPECT_EQ(typeMenu->Items()[1]->GetId(), 2);
    // Both buttons must be built in mode 1.
    for (const auto& item : typeMenu->Items()) EXPECT_EQ(static_cast<gui::Button&>(*item).GetMode(), 1);
    // Move does nothing: a click at the description's position still hits the button.
    typeMenu->Move(Vector2{100, 100});
    OpenFully(MenuId::CHANGE_TYPE);
    Click(CASUAL_AT);
    // A casual click sets type 1 and then plays, in that order.
    EXPECT_EQ(calls, (std::vector<std::string>{"type 1", "play"}));
}

TEST_F(ChangeTypeTest, BothCaptionsShareTheScaleAtWhichTheLongerFits) {
    // The expert caption is longer and needs several lines in a narrow box; the casual one fits at full size.
    WriteStrings(L"Type.Casual = \"Easy\"\r\nType.Expert = \"Hard hard hard hard hard hard hard hard\"\r\n");
    const Vector2 box{120, 60};
    Make(box);
    const std::wstring expert = L"Hard hard hard hard hard hard hard hard";
    const float scale = typeMenu->GetCaptionScale();
    // The long caption must force a scale below the starting 1.0 but above zero.
    ASSERT_LT(scale, CAPTION_SIZE / 32.0f);
    EXPECT_GT(scale, 0.0f);
    EXPECT_LE(WrappedHeightAt(scale, expert, box.x), box.y);
    EXPECT_GT(WrappedHeightAt(scale + 0.01f, expert, box.x), box.y) << "shrunk one step too far";
    EXPECT_FLOAT_EQ(font->GetScale(), 1.0f) << "the shared font's scale is given back";

    // Both captions are drawn at that scale in their own boxes, after the two buttons (each drawing both of its cross-faded pictures).
    auto expected = ExpectedCaption(L"Easy", CASUAL_BOX.x, box, scale);
    const auto expertQuads = ExpectedCaption(expert, EXPERT_BOX.x, box, scale);
    expected.insert(expected.end(), expertQuads.begin(), expertQuads.end());
    const auto drawn = Drawn([&] { typeMenu->Render(); });
    // Counts the buttons' own quads so the remainder of the menu's drawing can be matched to the
    // captions alone.
    const auto buttons = Drawn([&] { for (const auto& item : typeMenu->Items()) item->Render(); }).size();
    ASSERT_EQ(drawn.size(), buttons + expected.size());
    // The iterator offset needs a signed type, hence the cast.
    EXPECT_TRUE(SameQuads({drawn.begin() + static_cast<long>(buttons), drawn.end()}, expected));
    EXPECT_FLOAT_EQ(font->GetScale(), 1.0f);
}

TEST_F(ChangeTypeTest, CaptionsThatFitKeepTheTextSizeAndAZeroBoxDoesNotHang) {
    WriteStrings(L"Type.Casual = \"A\"\r\nType.Expert = \"B\"\r\n");
    Make(Vector2{400, 200});
    // One-letter captions fit the 400 x 200 box without shrinking.
    EXPECT_FLOAT_EQ(typeMenu->GetCaptionScale(), CAPTION_SIZE / 32.0f);

    // A fresh manager before installing a second ChangeType.
    manager = std::make_unique<MenuManager>();
    manager->SetSoundPlayer([](const std::string&) {});
    Make(Vector2{400, 0});
    EXPECT_GT(typeMenu->GetCaptionScale(), 0.0f);
    // A zero-height box can never fit, so the search must stop at a small positive scale, at most
    // 0.01, instead of looping.
    EXPECT_LE(typeMenu->GetCaptionScale(), 0.01f + 1e-6f);
}

// A text size far beyond the screen (or not a number) is bounded with a log line, and the captions are fitted
// from there instead of shrinking for ever.
TEST_F(ChangeTypeTest, AnAbsurdTextSizeIsBoundedAndStillFitsTheBox) {
    WriteStrings(L"Type.Casual = \"Classic\"\r\nType.Expert = \"Extreme\"\r\n");
    const Vector2 box{200, 100};
    for (float size : {1e9f, 1e5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(size);
        manager = std::make_unique<MenuManager>();
        manager->SetSoundPlayer([](const std::string&) {});
        const std::size_t lines = engine->LogLines().size();
        Make(box, "Type.Casual", "Type.Expert", size);
        // Exactly one log line is written per construction with an out-of-range size.
        ASSERT_EQ(engine->LogLines().size(), lines + 1);
        EXPECT_EQ(engine->LogLines().back().rfind("ChangeGameType: text scale ", 0), 0u);
        const float scale = typeMenu->GetCaptionScale();
        EXPECT_GT(scale, 0.0f);
        EXPECT_LE(WrappedHeightAt(scale, L"Extreme", box.x), box.y);
        if (std::isnan(size)) {
            // A NaN size falls back to scale 1.0, which the short captions already fit.
            EXPECT_FLOAT_EQ(scale, 1.0f) << "a size that is not a number starts at the font's own size";
        } else {
            // For the huge sizes the bound is followed by the normal shrinking, ending at the
            // largest fitting scale.
            EXPECT_GT(WrappedHeightAt(scale + 0.01f, L"Extreme", box.x), box.y) << "the largest scale that fits";
        }
    }
}

TEST_F(ChangeTypeTest, AMissingCaptionLeavesTheScaleUnfittedButTheOtherIsShown) {
    WriteStrings(L"Type.Casual = \"Classic\"\r\n");
    const Vector2 box{200, 100};
    Make(box);
    EXPECT_EQ(typeMenu->GetCasualCaption(), L"Classic");
    EXPECT_EQ(typeMenu->GetExpertCaption(), L"");
    // Without the expert caption no fit is done and the scale stays 0. The casual caption is still
    // drawn, at the plain text size of 1.0.
    EXPECT_FLOAT_EQ(typeMenu->GetCaptionScale(), 0.0f);
    const auto expected = ExpectedCaption(L"Classic", CASUAL_BOX.x, box, CAPTION_SIZE / 32.0f);
    const auto drawn = Drawn([&] { typeMenu->Render(); });
    const auto buttons = Drawn([&] { for (const auto& item : typeMenu->Items()) item->Render(); }).size();
    ASSERT_EQ(drawn.size(), buttons + expected.size());
    EXPECT_TRUE(SameQuads({drawn.begin() + static_cast<long>(buttons), drawn.end()}, expected));
}

TEST_F(ChangeTypeTest, EachButtonSetsItsTypeThenPlaysAndNothingWhileAnimating) {
    WriteStrings(L"Type.Casual = \"Classic\"\r\nType.Expert = \"Extreme\"\r\n");
    Make(Vector2{200, 100});
    manager->Open(MenuId::CHANGE_TYPE, OPEN_SECONDS);
    Click(EXPERT_AT);
    // The click lands during the opening and must be ignored.
    EXPECT_TRUE(calls.empty());
    Run(0.5f);
    Click(EXPERT_AT);
    EXPECT_EQ(calls, (std::vector<std::string>{"type 2", "play"}));
    calls.clear();
    // A click away from both buttons records nothing.
    Click(Vector2{10, 10});
    EXPECT_TRUE(calls.empty());
    Click(CASUAL_AT);
    EXPECT_EQ(calls, (std::vector<std::string>{"type 1", "play"}));
}

TEST_F(ChangeTypeTest, ClosingWhileOpeningReplacesTheAnimation) {
    WriteStrings(L"Type.Casual = \"Classic\"\r\nType.Expert = \"Extreme\"\r\n");
    Make(Vector2{200, 100});
    manager->Open(MenuId::CHANGE_TYPE, 1.0f);
    Run(0.1f);
    // One 0.1 s step into a 1 s opening, the menu is still opening.
    ASSERT_TRUE(typeMenu->IsAnimating());
    ASSERT_EQ(typeMenu->GetAnimation()->GetDirection(), MenuAnimation::OPENING);
    manager->Close(MenuId::CHANGE_TYPE, OPEN_SECONDS);
    ASSERT_TRUE(typeMenu->IsAnimating());
    EXPECT_EQ(typeMenu->GetAnimation()->GetDirection(), MenuAnimation::CLOSING);
    // Two extra steps give the closing time to finish.
    Run(OPEN_SECONDS + 2 * STEP);
    EXPECT_FALSE(manager->IsOpen(MenuId::CHANGE_TYPE));

    // And the reverse: opening again during a close restarts the opening at once.
    typeMenu->Close(1.0f);
    typeMenu->Open(OPEN_SECONDS);
    EXPECT_EQ(typeMenu->GetAnimation()->GetDirection(), MenuAnimation::OPENING);
}

} // namespace
