/*
 * Tests the menu where a player's name is typed. It covers which keys are accepted while the name
 * fits the field, the caret's blink timing, the exit button in each mode, refused names and their
 * messages, where a new player is stored and which save file it gets, renaming, and what opening
 * and closing do to the text and the mode. Build creates the menu with a counted save action and
 * places it through Fill from the player-menu fixture. OpenIn reaches mode 0 through BeginRename
 * and other modes through the manager's mode call. In the tests, 0 renames the current player, 1
 * creates a player and 2 refuses to exit.
 */
#include "menu/EditPlayerName.h"

#include "gui/Text.h"
#include "tests/menu/PlayerMenuTestSupport.h"

#include <fstream>

namespace {

constexpr float DT = 0.25f;
// Character codes as OnChar receives them: 8 removes the last character and 13 submits the name.
constexpr int BACKSPACE = 8;
constexpr int ENTER = 13;

class EditPlayerNameTest : public PlayerMenuTest {
protected:
    // The name entry with the field at the menu's centre, drawn at the font's own size.
    void Build(float editLen) {
        // The field is drawn at size 32, the font's own, so WidthOf measures what the field
        // actually shows.
        auto menu = std::make_unique<menu::EditPlayerName>(
            Back(), Back(), MakeButton(OK_AT), MakeButton(CANCEL_AT),
            std::make_unique<gui::Text>("none", ColorRGB(0, 0, 0, 1), Vector2{}, 32.0f, 0), POSITION, editLen);
        menu->SetSaveAction([this] { ++saves; });
        entry = menu.get();
        std::vector<std::unique_ptr<menu::IMenu>> menus;
        menus.push_back(std::move(menu));
        Fill(std::move(menus));
    }
    void Type(std::initializer_list<int> keys) {
        for (int key : keys) entry->OnChar(key);
    }
    // Opens the entry in `mode` (2 through the manager's mode call, 0 by a rename start).
    void OpenIn(int mode) {
        // BeginRename also fills the field with the current name, which the other modes leave out.
        if (mode == 0) manager->BeginRename();
        else manager->SetMenuMode(mode, MenuId::EDIT_NAME);
        OpenFully(MenuId::EDIT_NAME);
    }
    // The field's text is swapped for the measurement and then put back, so measuring never
    // changes the entry.
    float WidthOf(const std::wstring& text) {
        const std::wstring old = entry->GetEditText();
        entry->GetField()->SetText(text);
        const float width = entry->GetField()->GetWidth();
        entry->GetField()->SetText(old);
        return width;
    }

    menu::EditPlayerName* entry = nullptr;
    int saves = 0;
};

} // namespace

TEST_F(EditPlayerNameTest, TakesDigitsAndCapitalsWhileTheNameFitsItsWidth) {
    Build(35.0f);
    UseSettings({Player(L"", "p0.sav", -1)}, L"");
    // The case table depends on this font: "A1" fits in 35 pixels and "A12" does not.
    ASSERT_LE(WidthOf(L"A1"), 35.0f);
    ASSERT_GT(WidthOf(L"A12"), 35.0f) << "the test font must make the third character too wide";
    struct Case {
        std::initializer_list<int> keys;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {{65, 97, 49, 50}, L"A1"},         // 97 is no letter code; '2' would be too wide
        {{BACKSPACE}, L""},                // nothing to remove
        {{'B', BACKSPACE, 'C'}, L"C"},     // Backspace removes the last character
        {{'/', ':', '@', '[', 32, 'Z'}, L"Z"}, // the neighbours of the digit and letter codes are ignored
    };
    OpenIn(2);
    for (const Case& c : cases) {
        // Each case starts from an empty field, so no earlier case affects it.
        entry->GetField()->SetText(L"");
        Type(c.keys);
        EXPECT_EQ(entry->GetEditText(), c.expected);
    }
    EXPECT_EQ(entry->GetMode(), 2);
}

TEST_F(EditPlayerNameTest, TheCaretFlipsOnlyAfterMoreThanItsTime) {
    Build(300.0f);
    bool finished = false;
    // Runs `updates` frames of `dt` seconds each and returns the caret state after the last one.
    const auto caretAfter = [&](float dt, int updates) {
        for (int i = 0; i < updates; ++i) entry->Update(Vector2{}, dt, finished);
        return entry->GetField()->GetCaret();
    };
    // Trace: 0.25 s does not flip. 0.5 s is above the limit, so the caret turns on and its time
    // resets to 0. Two steps of 0.2 s reach 0.4 and do not flip. A third step reaches 0.6 and
    // turns the caret off.
    EXPECT_FALSE(caretAfter(DT, 1));
    EXPECT_TRUE(caretAfter(DT, 1)) << "0.5 s is above 0.4 s";
    EXPECT_EQ(entry->GetCaretTime(), 0.0f);
    EXPECT_TRUE(caretAfter(0.2f, 2)) << "exactly 0.4 s does not flip";
    EXPECT_FALSE(caretAfter(0.2f, 1));
}

TEST_F(EditPlayerNameTest, ExitNeverLeavesWhileAPlayerIsRequired) {
    Build(300.0f);
    UseSettings({Player(L"", "p0.sav", -1)}, L"");
    OpenIn(2);
    // In mode 2 the exit button only shows a message, and the entry stays open in its mode.
    Click(POSITION + CANCEL_AT);
    Run(0.5f);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"MustCreatePlayer"});
    EXPECT_TRUE(manager->IsOpen(MenuId::EDIT_NAME));
    EXPECT_EQ(entry->GetMode(), 2);
    EXPECT_EQ(standIns[MenuId::PROFILES]->shows, 0);

    // In the create mode the same button leaves and shows the profile list again.
    manager->Close(MenuId::MESSAGE_BOX, OPEN_SECONDS);
    Run(0.5f);
    entry->SetMode(1);
    Click(POSITION + CANCEL_AT);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::EDIT_NAME));
    EXPECT_EQ(standIns[MenuId::PROFILES]->shows, 1);
    // Leaving the create mode adds no player.
    EXPECT_EQ(settings->CountPlayers(), 0);
}

TEST_F(EditPlayerNameTest, RefusedNamesShowTheirMessageAndKeepTheEntryOpen) {
    Build(300.0f);
    struct Case {
        const wchar_t* current;
        int mode;
        const wchar_t* typed; // null: the field as the mode leaves it
        const wchar_t* message;
    };
    // The first two cases rename in mode 0 and keep the name the field opens with. The last two
    // create in mode 1 and type a name.
    const Case cases[] = {
        {L"ANN", 0, nullptr, L"AlreadyName"},  // renaming to the unchanged name
        {L"   ", 0, nullptr, L"CantCreateEmpty"}, // a stored name of blanks
        {L"ANN", 1, L"", L"CantCreateEmpty"},
        {L"ANN", 1, L"BOB", L"AlreadyName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " in mode " << c.mode);
        UseSettings({Player(c.current, "p0.sav", 0), Player(L"BOB", "p1.sav", 1), Player(L"", "p2.sav", -1)},
                    c.current);
        const std::vector<std::wstring> names = Names();
        OpenIn(c.mode);
        // A null `typed` keeps what the mode put in the field: the current name for a rename, and
        // nothing for create.
        if (c.typed) entry->GetField()->SetText(c.typed);
        const std::size_t shown = Messages().size();
        Type({ENTER});
        // Exactly one new message must follow each refused Enter.
        ASSERT_EQ(Messages().size(), shown + 1);
        EXPECT_EQ(Messages().back(), c.message);
        Run(0.5f);
        EXPECT_TRUE(manager->IsOpen(MenuId::EDIT_NAME));
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(saves, 0);
        // Both menus are fully closed, so the next case opens from a clean state.
        manager->Close(MenuId::MESSAGE_BOX, OPEN_SECONDS);
        manager->Close(MenuId::EDIT_NAME, OPEN_SECONDS);
        Run(0.5f);
    }
}

TEST_F(EditPlayerNameTest, NamesDifferByCase) {
    Build(300.0f);
    UseSettings({Player(L"Ann", "p0.sav", 0), Player(L"", "p1.sav", -1)}, L"Ann");
    OpenIn(1);
    // "ANN" differs from the stored "Ann" only in case, so it is accepted and takes the free slot
    // 1.
    Type({'A', 'N', 'N', ENTER});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ann", L"ANN"}));
}

TEST_F(EditPlayerNameTest, ANewPlayerTakesTheFirstFreeSlotOneRowBelowTheHighest) {
    Build(300.0f);
    // The highest step is 2, so a new player should get step 3 in the first free slot, slot 1.
    // Slot 3 stays free.
    UseSettings({Player(L"ANN", "p0.sav", 0), Player(L"", "p1.sav", -1), Player(L"BOB", "p2.sav", 2),
                 Player(L"", "p3.sav", -1)},
                L"ANN");
    OpenIn(1);
    Type({'C', 'I', 'D'});
    Click(POSITION + OK_AT);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"ANN", L"CID", L"BOB", L""}));
    EXPECT_EQ(Steps(), (std::vector<int>{0, 3, 2, -1})) << "row 1 stays free";
    EXPECT_EQ(settings->GetPlayers()[1].fileName, "p1.sav");
    EXPECT_EQ(settings->GetCurrentPlayer(), L"CID");
    // The new player keeps the save file its slot already had, and that file is the one loaded.
    EXPECT_EQ(loadedFiles, std::vector<std::string>{"p1.sav"}) << "the new player's save file is read";
    EXPECT_EQ(saves, 1);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::EDIT_NAME));
    EXPECT_EQ(standIns[MenuId::PROFILES]->shows, 1);
    EXPECT_EQ(entry->GetMode(), 1);
}

// Only five players fill the game: with fewer, a player is always created, in a slot of its own when the stored
// slots are all taken (a game's settings may come with fewer slots, or none).
TEST_F(EditPlayerNameTest, WithoutAFreeSlotANewOneIsMadeUntilFivePlayersExist) {
    Build(300.0f);
    struct Case {
        std::vector<PlayerRecord> players;
        const wchar_t* current;
        bool created;
    };
    // Five players fill the game, so this case must be refused.
    const std::vector<PlayerRecord> five = {Player(L"A", "p0.sav", 0), Player(L"B", "p1.sav", 1),
                                            Player(L"C", "p2.sav", 2), Player(L"D", "p3.sav", 3),
                                            Player(L"E", "p4.sav", 4)};
    const Case cases[] = {
        {{}, L"", true},
        {{Player(L"ANN", "player1.sav", 0), Player(L"BOB", "p1.sav", 1)}, L"ANN", true},
        {five, L"A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players.size());
        UseSettings(c.players, c.current);
        loadedFiles.clear();
        standIns[MenuId::MESSAGE_BOX]->texts.clear();
        saves = 0;
        OpenIn(2);
        Type({'C', 'I', 'D', ENTER});
        Run(0.5f);
        if (c.created) {
            EXPECT_TRUE(Messages().empty());
            ASSERT_EQ(settings->GetPlayers().size(), c.players.size() + 1);
            const PlayerRecord& added = settings->GetPlayers().back();
            EXPECT_EQ(added.name, L"CID");
            // Steps run from 0 to count - 1, so the new player gets the step equal to the old
            // count.
            EXPECT_EQ(added.step, static_cast<int>(c.players.size()));
            // The first name of the kind that no slot has.
            EXPECT_EQ(added.fileName, c.players.empty() ? "player1.sav" : "player2.sav");
            EXPECT_EQ(settings->GetCurrentPlayer(), L"CID");
            EXPECT_EQ(loadedFiles, std::vector<std::string>{added.fileName});
            EXPECT_EQ(saves, 1);
            EXPECT_FALSE(manager->IsOpen(MenuId::EDIT_NAME));
        } else {
            EXPECT_EQ(Messages(), std::vector<std::wstring>{L"MaxPlayers"});
            EXPECT_EQ(settings->GetPlayers().size(), c.players.size());
            EXPECT_EQ(settings->GetCurrentPlayer(), c.current);
            EXPECT_EQ(saves, 0);
            EXPECT_TRUE(manager->IsOpen(MenuId::EDIT_NAME));
            EXPECT_EQ(entry->GetMode(), 2);
            manager->Close(MenuId::MESSAGE_BOX, OPEN_SECONDS);
            manager->Close(MenuId::EDIT_NAME, OPEN_SECONDS);
            Run(0.5f);
        }
    }
}

// A free slot whose save file name is missing, not a plain name, or another slot's gets a file of its own; a
// name already used by a file in the save folder is passed over, so that no stray progress is taken over.
TEST_F(EditPlayerNameTest, ANewPlayerNeverSharesOrLacksASaveFile) {
    Build(300.0f);
    struct Case {
        const char* freeSlotFile;
        const char* expected;
    };
    // An empty name, a name with a folder part and an upper-case copy of ANN's file are all
    // replaced. Only the plain, unused "free.sav" is kept.
    const Case cases[] = {
        {"free.sav", "free.sav"}, {"", "player3.sav"}, {"../up.sav", "player3.sav"},
        {"PLAYER1.SAV", "player3.sav"}, {"a/b.sav", "player3.sav"},
    };
    // A stray file named player2.sav sits in the save folder. With ANN holding player1.sav, every
    // rejected slot file becomes player3.sav.
    std::ofstream(dir.Path() / "player2.sav") << "stray";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeSlotFile);
        UseSettings({Player(L"ANN", "player1.sav", 0), Player(L"", c.freeSlotFile, -1)}, L"ANN");
        OpenIn(1);
        Type({'C', 'I', 'D', ENTER});
        ASSERT_EQ(settings->GetPlayers().size(), 2u);
        EXPECT_EQ(settings->GetPlayers()[1].name, L"CID");
        EXPECT_EQ(settings->GetPlayers()[1].fileName, c.expected);
        EXPECT_EQ(settings->GetPlayers()[0].fileName, "player1.sav") << "the other player keeps its file";
        Run(0.5f);
    }
}

// ANN sits in slot 1 with step 0. A rename must keep both and reload the same save file.
TEST_F(EditPlayerNameTest, RenamingKeepsTheSlotAndItsFile) {
    Build(300.0f);
    UseSettings({Player(L"BOB", "p0.sav", 1), Player(L"ANN", "p1.sav", 0)}, L"ANN");
    OpenIn(0);
    EXPECT_EQ(entry->GetEditText(), L"ANN") << "a rename starts from the current name";
    Type({BACKSPACE, BACKSPACE, 'L', 'I', ENTER});
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"BOB", L"ALI"}));
    EXPECT_EQ(Steps(), (std::vector<int>{1, 0}));
    EXPECT_EQ(settings->GetCurrentPlayer(), L"ALI");
    EXPECT_EQ(loadedFiles, std::vector<std::string>{"p1.sav"});
    EXPECT_EQ(saves, 1);
}

TEST_F(EditPlayerNameTest, OpeningKeepsTheTextOnlyForARenameAndClosingAlwaysCreates) {
    Build(300.0f);
    UseSettings({Player(L"ANN", "p0.sav", 0), Player(L"", "p1.sav", -1)}, L"ANN");
    struct Case {
        int mode;
        const wchar_t* text;
        int modeWhileOpen;
    };
    // Mode 7 is not a known mode, so it opens as 1.
    const Case cases[] = {{0, L"ANN", 0}, {1, L"", 1}, {2, L"", 2}, {7, L"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Outside a rename the field is first set to "OLD", to show that opening clears it.
        if (c.mode == 0) manager->BeginRename();
        else entry->GetField()->SetText(L"OLD");
        entry->SetMode(c.mode);
        OpenFully(MenuId::EDIT_NAME);
        EXPECT_EQ(entry->GetEditText(), c.text);
        EXPECT_EQ(entry->GetMode(), c.modeWhileOpen);
        manager->Close(MenuId::EDIT_NAME, OPEN_SECONDS);
        // Closing sets the mode back to 1 at once, before the closing animation has run.
        EXPECT_EQ(entry->GetMode(), 1);
        Run(0.5f);
    }
}
