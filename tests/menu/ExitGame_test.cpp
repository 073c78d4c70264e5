/*
 * Tests the exit dialog, built like the other dialogs with a quit action that counts its calls. It
 * checks the layout, the question taken from the fixture's string table, and the quads drawn for
 * it. It checks that a table without the question leaves no text to draw. It also checks that OK
 * quits while the dialog stays open and still, whereas Cancel closes it without quitting.
 */
#include "menu/ExitGame.h"

#include "tests/menu/DialogTestSupport.h"

namespace {

class ExitGameTest : public DialogMenuTest {
protected:
    void Make() {
        auto menu = std::make_unique<menu::ExitGame>(Back(), MakeButton(OK_AT), MakeButton(CANCEL_AT), POSITION,
                                                     TEXT_POS, ColorRGB(0, 0, 1, 1), TEXT_SIZE, BOX_WIDTH);
        menu->SetQuitAction([this] { ++quits; });
        exitMenu = Install(std::move(menu));
    }
    menu::ExitGame* exitMenu = nullptr;
    int quits = 0;
};

TEST_F(ExitGameTest, InitPlacesTheFormAndSetsTheQuestion) {
    Make();
    ASSERT_EQ(exitMenu->Items().size(), 3u);
    EXPECT_EQ(exitMenu->Items()[1]->GetId(), 0);
    EXPECT_EQ(exitMenu->Items()[2]->GetId(), 1);
    EXPECT_EQ(exitMenu->GetTextPos(), POSITION + TEXT_POS);
    // No table is set here, so the question comes from the fixture's default string table.
    EXPECT_EQ(exitMenu->GetText(), L"AAA BBB AAA BBB AAA BBB");
    const auto expected = ExpectedText(exitMenu->GetText(), POSITION + TEXT_POS, ColorRGB(0, 0, 1, 1).GetHWColor());
    const auto drawn = Drawn([&] { exitMenu->Render(); });
    // Render draws three quads before the text and then exactly the quads the text alone would
    // draw at the expected place and colour.
    ASSERT_EQ(drawn.size(), 3 + expected.size());
    EXPECT_TRUE(SameQuads({drawn.begin() + 3, drawn.end()}, expected));

    // Moving takes the text along with the widgets.
    exitMenu->Move(Vector2{10, -5});
    EXPECT_EQ(exitMenu->GetTextPos(), POSITION + TEXT_POS + Vector2(10, -5));
}

TEST_F(ExitGameTest, AMissingQuestionLeavesTheDialogWithoutText) {
    // Replacing the table before Make leaves nothing for the question to be read from.
    strings = std::make_unique<StringTable>(dir.Write("empty.txt", Utf16File(L"[HGESTRINGTABLE]\r\n")).c_str());
    Make();
    EXPECT_EQ(exitMenu->GetText(), L"");
    EXPECT_FLOAT_EQ(exitMenu->GetTextHeight(), 0.0f);
    // Only the three quads that precede the text in the full render remain.
    EXPECT_EQ(Drawn([&] { exitMenu->Render(); }).size(), 3u);
}

TEST_F(ExitGameTest, OkQuitsWithTheMenuStillOpenAndCancelCloses) {
    Make();
    manager->Open(MenuId::EXIT_GAME, OPEN_SECONDS);
    // This click falls inside the opening animation and must not quit.
    Click(POSITION + OK_AT);
    EXPECT_EQ(quits, 0) << "nothing happens while the menu opens";
    Run(0.5f);

    Click(POSITION + OK_AT);
    EXPECT_EQ(quits, 1);
    Run(0.5f);
    // OK calls the quit action but starts no closing animation, so the dialog stays open.
    EXPECT_TRUE(manager->IsOpen(MenuId::EXIT_GAME));
    EXPECT_FALSE(exitMenu->IsAnimating());

    Click(POSITION + CANCEL_AT);
    Run(0.5f);
    // Cancel closes the dialog without calling the quit action again.
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(manager->IsOpen(MenuId::EXIT_GAME));
}

} // namespace
