/*
 * Tests menu::Complete, the end-of-game question with a background, OK (id 0) and Cancel (id 1).
 * Make writes a one-entry string table and counts calls to the new-game action. The question is
 * placed at POSITION + TEXT_POS and drawn after the three widgets. OK starts a new game only after
 * the opening has run, a click beside the buttons is ignored, and Cancel closes the menu without
 * starting one.
 */
#include "menu/Complete.h"

#include "tests/menu/DialogTestSupport.h"

namespace {

class CompleteTest : public DialogMenuTest {
protected:
    void Make() {
        strings = std::make_unique<StringTable>(
            dir.Write("complete.txt", Utf16File(L"[HGESTRINGTABLE]\r\nGameComplete = \"Start again?\"\r\n"))
                .c_str());
        auto menu = std::make_unique<menu::Complete>(Back(), MakeButton(OK_AT), MakeButton(CANCEL_AT), POSITION,
                                                     TEXT_POS, ColorRGB(0, 0, 1, 1), TEXT_SIZE, BOX_WIDTH);
        menu->SetNewGameAction([this] { ++newGames; });
        completeMenu = Install(std::move(menu));
    }
    menu::Complete* completeMenu = nullptr;
    int newGames = 0;
};

TEST_F(CompleteTest, TheQuestionIsSetAfterTheFormIsPlaced) {
    Make();
    EXPECT_EQ(completeMenu->GetId(), MenuId::COMPLETE);
    ASSERT_EQ(completeMenu->Items().size(), 3u);
    EXPECT_EQ(completeMenu->Items()[1]->GetId(), 0);
    EXPECT_EQ(completeMenu->Items()[2]->GetId(), 1);
    EXPECT_EQ(completeMenu->GetText(), L"Start again?");
    EXPECT_EQ(completeMenu->GetTextPos(), POSITION + TEXT_POS);
    const auto expected = ExpectedText(L"Start again?", POSITION + TEXT_POS, ColorRGB(0, 0, 1, 1).GetHWColor());
    const auto drawn = Drawn([&] { completeMenu->Render(); });
    // The first three quads belong to the background and the two buttons; the rest must match the
    // question text exactly.
    ASSERT_EQ(drawn.size(), 3 + expected.size());
    EXPECT_TRUE(SameQuads({drawn.begin() + 3, drawn.end()}, expected));
}

TEST_F(CompleteTest, OkStartsANewGameAndCancelOnlyCloses) {
    Make();
    manager->Open(MenuId::COMPLETE, OPEN_SECONDS);
    Click(POSITION + OK_AT);
    EXPECT_EQ(newGames, 0) << "nothing while the menu opens";
    Run(0.5f);

    Click(POSITION + OK_AT);
    EXPECT_EQ(newGames, 1);

    Click(Vector2{5, 5});
    Run(0.5f);
    EXPECT_TRUE(manager->IsOpen(MenuId::COMPLETE)) << "a click beside the buttons does nothing";

    Click(POSITION + CANCEL_AT);
    Run(0.5f);
    EXPECT_EQ(newGames, 1);
    EXPECT_FALSE(manager->IsOpen(MenuId::COMPLETE));
}

} // namespace
