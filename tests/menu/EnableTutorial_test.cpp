/*
 * Tests the tutorial question dialog. Make writes a one-entry string table, builds the dialog with
 * OK and Cancel buttons, records each answer passed to the tutorial action, and installs the
 * dialog through the fixture. The checks cover the dialog's id, items, question and text position.
 * They then check that OK answers 0 and Cancel answers 1 only after the opening animation has
 * passed, and that a click beside the buttons answers nothing and leaves the dialog open.
 */
#include "menu/EnableTutorial.h"

#include "tests/menu/DialogTestSupport.h"

namespace {

class EnableTutorialTest : public DialogMenuTest {
protected:
    void Make() {
        // The table must exist before the dialog is built, since the question checked later is
        // this entry's value.
        strings = std::make_unique<StringTable>(
            dir.Write("tutorial.txt", Utf16File(L"[HGESTRINGTABLE]\r\nEnableTutorial = \"Play with help?\"\r\n"))
                .c_str());
        auto menu = std::make_unique<menu::EnableTutorial>(Back(), MakeButton(OK_AT), MakeButton(CANCEL_AT),
                                                           POSITION, TEXT_POS, ColorRGB(0, 0, 1, 1), TEXT_SIZE,
                                                           BOX_WIDTH);
        // Answers are appended rather than stored in one value, so a test can tell no call from
        // one call or several.
        menu->SetTutorialAction([this](int answer) { answers.push_back(answer); });
        tutorialMenu = Install(std::move(menu));
    }
    menu::EnableTutorial* tutorialMenu = nullptr;
    std::vector<int> answers;
};

TEST_F(EnableTutorialTest, TheQuestionIsSetAfterTheFormIsPlaced) {
    Make();
    EXPECT_EQ(tutorialMenu->GetId(), MenuId::ENABLE_TUTORIAL);
    ASSERT_EQ(tutorialMenu->Items().size(), 3u);
    // The two buttons follow the first item, with ids 0 and 1 in the order OK, Cancel were passed.
    EXPECT_EQ(tutorialMenu->Items()[1]->GetId(), 0);
    EXPECT_EQ(tutorialMenu->Items()[2]->GetId(), 1);
    EXPECT_EQ(tutorialMenu->GetText(), L"Play with help?");
    EXPECT_EQ(tutorialMenu->GetTextPos(), POSITION + TEXT_POS);
}

TEST_F(EnableTutorialTest, OkSwitchesTheTutorialOffCancelOnAndBothClose) {
    struct Case {
        Vector2 at;
        int answer;
    };
    for (const Case& c : {Case{OK_AT, 0}, Case{CANCEL_AT, 1}}) {
        SCOPED_TRACE(c.answer);
        answers.clear();
        // Each pass gets a fresh manager with a silent sound player, so the dialog the previous
        // pass closed leaves nothing behind; Make then builds a new dialog.
        manager = std::make_unique<MenuManager>();
        manager->SetSoundPlayer([](const std::string&) {});
        Make();
        manager->Open(MenuId::ENABLE_TUTORIAL, OPEN_SECONDS);
        // This click lands inside the OPEN_SECONDS opening, so it must produce no answer.
        Click(POSITION + c.at);
        EXPECT_TRUE(answers.empty()) << "nothing while the menu opens";
        Run(0.5f);
        Click(POSITION + c.at);
        EXPECT_EQ(answers, std::vector<int>{c.answer});
        // A further half second lets the closing animation end; the manager reports a menu as open
        // until then.
        Run(0.5f);
        EXPECT_FALSE(manager->IsOpen(MenuId::ENABLE_TUTORIAL));
    }
}

TEST_F(EnableTutorialTest, AClickBesideTheButtonsAnswersNothing) {
    Make();
    OpenFully(MenuId::ENABLE_TUTORIAL);
    // (5, 5) lies on neither button, so nothing answers and the dialog stays open.
    Click(Vector2{5, 5});
    Run(0.5f);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(manager->IsOpen(MenuId::ENABLE_TUTORIAL));
}

} // namespace
