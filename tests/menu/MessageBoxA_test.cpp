/*
 * Tests the message box installed by the fixture, with a background, one ok button and red text.
 * The message text is looked up by key in the string table. Rendering draws the widgets and then
 * the text, and restores the font's scale and colour afterwards. The ok button closes the box, but
 * only once the opening animation has finished. Hiding the menu items leaves the button working.
 */
#include "menu/MessageBoxA.h"

#include "tests/menu/DialogTestSupport.h"

namespace {

class MessageBoxTest : public DialogMenuTest {
protected:
    void SetUp() override {
        DialogMenuTest::SetUp();
        // Install initialises the box, which turns its relative text position into an absolute
        // one.
        box = Install(std::make_unique<menu::MessageBoxA>(Back(), MakeButton(OK_AT), POSITION, TEXT_POS,
                                                          ColorRGB(1, 0, 0, 1), TEXT_SIZE, BOX_WIDTH));
    }
    menu::MessageBoxA* box = nullptr;
};

TEST_F(MessageBoxTest, TheMessageIsSetByKeyAndAMissingKeyKeepsThePreviousOne) {
    EXPECT_EQ(box->GetText(), L"") << "Init sets no text";
    EXPECT_EQ(box->GetTextPos(), POSITION + TEXT_POS);
    // A scale set beforehand has to survive SetMessageText, even though the box measures the text
    // at its own scale.
    font->SetScale(1.5f);
    manager->SetMessageText(L"Hello");
    EXPECT_EQ(box->GetText(), L"AB AB");
    EXPECT_FLOAT_EQ(font->GetScale(), 1.5f);
    // The box measures at TEXT_SIZE / 32 within BOX_WIDTH. Recomputing the same wrapped height
    // here gives the value the box must have stored.
    font->SetScale(TEXT_SIZE / 32.0f);
    const float height = font->GetWrappedHeight(L"AB AB", BOX_WIDTH);
    EXPECT_GT(height, 0.0f);
    EXPECT_FLOAT_EQ(box->GetTextHeight(), height);

    // An unknown key changes neither the text nor its measured height.
    manager->SetMessageText(L"NoSuchKey");
    EXPECT_EQ(box->GetText(), L"AB AB");
    EXPECT_FLOAT_EQ(box->GetTextHeight(), height);
}

TEST_F(MessageBoxTest, DrawsItsWidgetsThenTheCentredTextAndLeavesTheFontAsItWas) {
    manager->SetMessageText(L"Percent");
    // The Percent entry holds format-like characters. The expected quads treat them as plain text.
    const auto expected = ExpectedText(L"100%s %n", POSITION + TEXT_POS, ColorRGB(1, 0, 0, 1).GetHWColor());
    ASSERT_FALSE(expected.empty());
    // The scale and colour set here have to be back in place after Render.
    font->SetScale(1.25f);
    font->SetColor(0xFF123456);
    const auto drawn = Drawn([&] { box->Render(); });
    EXPECT_FLOAT_EQ(font->GetScale(), 1.25f);
    EXPECT_EQ(font->GetColor(), 0xFF123456u);
    // Background and button first, then the text drawn as plain text (no format is applied to it).
    ASSERT_EQ(drawn.size(), 2 + expected.size());
    EXPECT_TRUE(SameQuads({drawn.begin() + 2, drawn.end()}, expected));
}

TEST_F(MessageBoxTest, OkClosesTheBoxButNotDuringTheOpeningAnimation) {
    const Vector2 ok = POSITION + OK_AT;
    manager->Open(MenuId::MESSAGE_BOX, OPEN_SECONDS);
    Click(ok);
    // The cursor is kept on the button during the run, so a click taken late in the animation
    // would still hit it.
    Run(0.5f, ok);
    EXPECT_TRUE(manager->IsOpen(MenuId::MESSAGE_BOX)) << "a click while it opens does nothing";

    Click(POSITION + Vector2{150, -150});
    Run(0.5f);
    EXPECT_TRUE(manager->IsOpen(MenuId::MESSAGE_BOX)) << "a click beside the button does nothing";

    Click(ok);
    // A click that is accepted starts the closing animation rather than closing the box at once.
    // Half a second of updates then finishes it.
    EXPECT_TRUE(box->IsAnimating());
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::MESSAGE_BOX));
}

TEST_F(MessageBoxTest, HidingLeavesTheButtonWorking) {
    OpenFully(MenuId::MESSAGE_BOX);
    manager->HideMenuItems(MenuId::MESSAGE_BOX);
    const auto drawn = Drawn([&] { manager->Render(); });
    // At least three quads are drawn even when the items are hidden.
    EXPECT_GE(drawn.size(), 3u) << "overlay, background and button stay drawn";
    Click(POSITION + OK_AT);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::MESSAGE_BOX));
}

} // namespace
