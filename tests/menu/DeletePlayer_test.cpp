/*
 * Tests the menu that deletes the current player. It covers the question text with the player's
 * name put in, the effect of a deletion on the player records, the save folder and the current
 * player, and how its two buttons and clicks during the opening behave. SetUp builds the menu,
 * counts its save calls and installs it beside the counting profile list. UseSettings must run
 * before any test touches `settings`: it hands the manager a Settings whose save folder is the
 * temporary folder and whose profile loader records each loaded file name. Tests then read results
 * back as steps, save-file text and counters.
 */
#include "menu/DeletePlayer.h"

#include "menu/Settings.h"
#include "tests/menu/DialogTestSupport.h"

#include <fstream>
#include <sstream>

namespace {

// A record with a negative step is a free slot and keeps its default fields. A step of 0 or more
// fills every other field with a non-zero value, so a test can see which fields a deletion clears
// and which it leaves alone.
PlayerRecord Record(const std::wstring& name, const std::string& file, int step) {
    PlayerRecord record;
    record.name = name;
    record.fileName = file;
    record.step = step;
    if (step >= 0) {
        record.age = 3;
        record.enableTutorial = 1;
        record.enableMap = 1;
        record.gameType = 2;
        record.gameComplete = 1;
        record.unlockedPages = {1, 4};
    }
    return record;
}

class DeletePlayerTest : public DialogMenuTest {
protected:
    void SetUp() override {
        DialogMenuTest::SetUp();
        // The menu sits at POSITION. The OK and cancel buttons are placed relative to it, and the
        // question is drawn black at TEXT_POS, wrapped to BOX_WIDTH.
        auto menu = std::make_unique<menu::DeletePlayer>(Back(), MakeButton(OK_AT), MakeButton(CANCEL_AT), POSITION,
                                                         TEXT_POS, ColorRGB(0, 0, 0, 1), TEXT_SIZE, BOX_WIDTH);
        // Counting the save action lets tests check that a deletion saves exactly once and that
        // cancel never saves.
        menu->SetSaveAction([this] { ++saves; });
        // Install gives the manager ownership, so `deleteMenu` stays valid only while the manager
        // lives.
        deleteMenu = Install(std::move(menu));
    }
    // Settings over `players` with `current` as the current player; their save folder is the test folder.
    void UseSettings(std::vector<PlayerRecord> players, const std::wstring& current) {
        settings = std::make_unique<Settings>(true, false, 100, 100, std::move(players), current);
        settings->SetSaveFolder(dir.Str() + "/");
        // The file name is read when the loader runs, not when it is set, so `loadedFiles` records
        // whichever player had just become current.
        settings->SetProfileLoader([this] { loadedFiles.push_back(settings->GetCurrentPlayerFileName()); });
        // The manager gets only a plain pointer, and the fixture keeps ownership of the settings.
        manager->SetSettings(settings.get());
    }
    std::string ReadSave(const std::string& file) const {
        std::ifstream in(dir.Path() / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<int> Steps() const {
        std::vector<int> steps;
        for (const auto& record : settings->GetPlayers()) steps.push_back(record.step);
        return steps;
    }

    menu::DeletePlayer* deleteMenu = nullptr;
    std::unique_ptr<Settings> settings;
    std::vector<std::string> loadedFiles;
    int saves = 0;
};

// No settings have been given yet, so the first "%s" of "BAB %s ABA 100%s %n" becomes empty,
// leaving two spaces. The second "%s" and the "%n" stay as they are.
TEST_F(DeletePlayerTest, TheQuestionComesFromItsOwnKey) {
    EXPECT_EQ(deleteMenu->GetId(), MenuId::DELETE_PLAYER);
    EXPECT_EQ(deleteMenu->GetText(), L"BAB  ABA 100%s %n") << "no player is current before the settings come";
}

// The question names the player it deletes: the first "%s" of its text stands for the current player's name,
// put in as plain text (nothing of the name is read as a marker or a format) each time the menu opens, before
// the opening takes its picture of the menu.
TEST_F(DeletePlayerTest, TheQuestionNamesTheCurrentPlayerEachTimeItOpens) {
    // The second player's name is made of format markers, to show the name is put in literally.
    UseSettings({Record(L"ANN", "a.sav", 0), Record(L"%s%n%ls", "b.sav", 1)}, L"ANN");
    struct Case {
        const wchar_t* current;
        const wchar_t* question;
    };
    // The last case returns to ANN after the marker name, which shows the question is rebuilt from
    // its key on every opening rather than from the text shown before.
    const Case cases[] = {
        {L"ANN", L"BAB ANN ABA 100%s %n"},
        {L"%s%n%ls", L"BAB %s%n%ls ABA 100%s %n"},
        {L"ANN", L"BAB ANN ABA 100%s %n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.current)));
        settings->SetCurrentPlayer(c.current);
        // The text is checked straight after Open, before any update, so the name must already be
        // in place when the opening starts.
        manager->Open(MenuId::DELETE_PLAYER, OPEN_SECONDS);
        EXPECT_EQ(deleteMenu->GetText(), c.question);
        // Running past the opening time lets Render draw the finished dialog.
        Run(OPEN_SECONDS + 2 * STEP);
        const auto drawn = Drawn([&] { manager->Render(); });
        const auto expected = ExpectedText(c.question, deleteMenu->GetTextPos(), 0xFF000000);
        ASSERT_FALSE(expected.empty());
        // The question's quads must be the last ones drawn, so the tail of the frame is compared
        // with what the font alone draws for the question.
        ASSERT_GE(drawn.size(), expected.size());
        EXPECT_TRUE(SameQuads({drawn.end() - static_cast<std::ptrdiff_t>(expected.size()), drawn.end()}, expected))
            << "the named question is drawn last, in the dialog's box";
        // The menu is fully closed before the next case, so each case starts a fresh opening.
        manager->Close(MenuId::DELETE_PLAYER, OPEN_SECONDS);
        Run(OPEN_SECONDS + 2 * STEP);
        ASSERT_FALSE(manager->IsOpen(MenuId::DELETE_PLAYER));
    }
    EXPECT_EQ(menu::DeletePlayer::PutInName(L"no mark", L"ANN"), L"no mark") << "a text without a mark stays";
}

TEST_F(DeletePlayerTest, DeletingEmptiesTheSlotClosesTheStepGapAndMakesTheFirstPlayerCurrent) {
    // Cid holds step 2. Deleting it should pull Dee's higher step down, while the lower steps of
    // Ann and Bob stay.
    UseSettings({Record(L"Ann", "p0.sav", 1), Record(L"Bob", "p1.sav", 0), Record(L"Cid", "p2.sav", 2),
                 Record(L"Dee", "p3.sav", 3)},
                L"Cid");
    deleteMenu->DeleteCurrentPlayer();

    // Trace: Cid's 2 becomes -1, and Dee's 3 drops to 2 to close the gap. Ann's 1 and Bob's 0 lie
    // below 2 and are unchanged.
    EXPECT_EQ(Steps(), (std::vector<int>{1, 0, -1, 2}));
    const PlayerRecord& slot = settings->GetPlayers()[2];
    EXPECT_EQ(slot.name, L"");
    EXPECT_EQ(slot.fileName, "p2.sav");
    // The sum is 0 only if every field the deletion resets is back at 0.
    EXPECT_EQ(slot.age + slot.enableTutorial + slot.enableMap + slot.gameType, 0);
    EXPECT_EQ(slot.gameComplete, 1) << "the slot's completion and pages are left alone";
    EXPECT_EQ(slot.unlockedPages, (std::vector<int>{1, 4}));
    // Only the deleted slot's file is written, and it gets the text of a fresh profile.
    EXPECT_EQ(ReadSave("p2.sav"), Settings::FreshProfileText());
    EXPECT_EQ(ReadSave("p0.sav"), "") << "no other profile is written";
    // The first record with a step of 0 or more in list order, and its profile is the one reloaded.
    EXPECT_EQ(settings->GetCurrentPlayer(), L"Ann");
    // The loader runs exactly once, for Ann's file.
    EXPECT_EQ(loadedFiles, (std::vector<std::string>{"p0.sav"}));
    EXPECT_EQ(saves, 1);
}

TEST_F(DeletePlayerTest, AnUnknownOrEmptyCurrentNameDeletesNobodyButStillPicksAPlayerAndSaves) {
    // Neither name matches any record, so no record may change.
    for (const std::wstring current : {L"Zed", L""}) {
        // Slot 0 is free with an empty name, so an empty current name would match it if names
        // alone were compared.
        UseSettings({Record(L"", "p0.sav", -1), Record(L"Bob", "p1.sav", 1), Record(L"Cid", "p2.sav", 0)}, current);
        saves = 0;
        deleteMenu->DeleteCurrentPlayer();
        // An empty name must not take the free slot for a player: that would lower every step.
        EXPECT_EQ(Steps(), (std::vector<int>{-1, 1, 0}));
        EXPECT_EQ(settings->GetPlayers()[1].name, L"Bob");
        // Bob has step 1 and Cid step 0, but Bob comes first in list order, so Bob is picked.
        EXPECT_EQ(settings->GetCurrentPlayer(), L"Bob");
        EXPECT_EQ(ReadSave("p0.sav"), "");
        EXPECT_EQ(saves, 1);
    }
}

// Ann is the only player. Once she is deleted no record has a step of 0 or more, so nobody can be
// made current.
TEST_F(DeletePlayerTest, WithNoPlayerLeftTheCurrentNameStays) {
    UseSettings({Record(L"Ann", "p0.sav", 0), Record(L"", "p1.sav", -1)}, L"Ann");
    deleteMenu->DeleteCurrentPlayer();
    EXPECT_EQ(Steps(), (std::vector<int>{-1, -1}));
    EXPECT_EQ(settings->GetCurrentPlayer(), L"Ann");
    EXPECT_TRUE(loadedFiles.empty());
    EXPECT_EQ(saves, 1);
}

// Cancel and OK both close the dialog and show the profile list again. Only OK removes Bob: his
// step goes from 1 to -1, Ann becomes current and one save follows.
TEST_F(DeletePlayerTest, BothButtonsCloseAndShowTheProfileListButOnlyOkDeletes) {
    UseSettings({Record(L"Ann", "p0.sav", 0), Record(L"Bob", "p1.sav", 1)}, L"Bob");
    OpenFully(MenuId::DELETE_PLAYER);
    Click(POSITION + CANCEL_AT);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::DELETE_PLAYER));
    EXPECT_EQ(profiles->shows, 1);
    EXPECT_EQ(Steps(), (std::vector<int>{0, 1}));
    EXPECT_EQ(saves, 0);

    OpenFully(MenuId::DELETE_PLAYER);
    Click(POSITION + OK_AT);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::DELETE_PLAYER));
    EXPECT_EQ(profiles->shows, 2);
    EXPECT_EQ(Steps(), (std::vector<int>{0, -1}));
    EXPECT_EQ(settings->GetCurrentPlayer(), L"Ann");
    EXPECT_EQ(saves, 1);
}

// The click arrives while the opening animation still runs.
TEST_F(DeletePlayerTest, ClicksDuringTheOpeningAnimationDoNothing) {
    UseSettings({Record(L"Ann", "p0.sav", 0), Record(L"Bob", "p1.sav", 1)}, L"Bob");
    manager->Open(MenuId::DELETE_PLAYER, OPEN_SECONDS);
    Click(POSITION + OK_AT);
    Run(0.5f);
    // Even after the opening ends the dialog stays open, because the earlier click was dropped,
    // not queued.
    EXPECT_TRUE(manager->IsOpen(MenuId::DELETE_PLAYER));
    EXPECT_EQ(Steps(), (std::vector<int>{0, 1}));
    EXPECT_EQ(profiles->shows, 0);
}

} // namespace
