/*
 * Tests the player profiles menu together with a delete-player confirmation dialog. Build makes
 * both and hands them to the fixture. UseSettings fills the records: name, save file and step,
 * plus a game type where four values are given. The tests drive clicks and presses through the
 * manager. They cover create and delete being refused by the player count, overlapping buttons
 * that both act, choosing a row on a press, where the mark is placed, and deletion renumbering
 * steps and changing the current player. They also cover where names and game-type captions are
 * drawn.
 */
#include "menu/ManagerPlayers.h"

#include "menu/DeletePlayer.h"
#include "tests/menu/PlayerMenuTestSupport.h"

namespace {

// Button places relative to the menu; rename lies on top of create, so one click completes both.
const Vector2 CREATE_AT{-100, 150};
// Delete sits beside create; a click at CREATE_AT does not reach it.
const Vector2 DELETE_AT{0, 150};
// Used only when Build is asked to stack rename on create; otherwise rename sits at (-100, 100).
const Vector2 RENAME_AT{-100, 150};
const Vector2 CONTINUE_AT{100, 150};
const Vector2 LIST_AT{-150, -120}; // the first row's top-left corner, relative to the menu
// Rows are 30 apart while the mark is 20 high, so there is space between marks on neighbouring
// rows.
constexpr float ROW_STEP = 30.0f;   // the mark ("normal") is 40 x 20

class ManagerPlayersTest : public PlayerMenuTest {
protected:
    void Build(bool renameOverCreate = false) {
        // The name size 26 matches the font scale of 26/32 that the drawing test uses to reproduce
        // the names.
        auto menu = std::make_unique<menu::ManagerPlayers>(
            Back(), Back(), MakeButton(CREATE_AT), MakeButton(DELETE_AT),
            MakeButton(renameOverCreate ? RENAME_AT : Vector2{-100, 100}), MakeButton(CONTINUE_AT), Back(), Back(),
            Back(), std::make_unique<gui::Picture>("normal", Vector2{}), POSITION, LIST_AT, ROW_STEP, 26.0f,
            ColorRGB(0, 0, 0, 1));
        // The raw pointer is taken before the menu is moved into the list that Fill takes over.
        profiles = menu.get();
        auto deleteMenu = std::make_unique<menu::DeletePlayer>(Back(), MakeButton(OK_AT), MakeButton(CANCEL_AT),
                                                               POSITION, TEXT_POS, ColorRGB(0, 0, 0, 1), TEXT_SIZE,
                                                               BOX_WIDTH);
        // The delete dialog's save action is counted, so a test can check that deleting saves
        // exactly once.
        deleteMenu->SetSaveAction([this] { ++saves; });
        std::vector<std::unique_ptr<menu::IMenu>> menus;
        menus.push_back(std::move(menu));
        menus.push_back(std::move(deleteMenu));
        Fill(std::move(menus));
    }
    // The screen centre of the row with that step.
    static Vector2 RowCentre(int step) {
        // Half the 40 x 20 mark plus one step per row: for step 1 this is POSITION + LIST_AT +
        // (20, 40).
        return POSITION + LIST_AT + Vector2(20.0f, 10.0f + ROW_STEP * static_cast<float>(step));
    }
    // Four players A, B, C, D with steps 0-3.
    void FourPlayers(const std::wstring& current) {
        // The fifth record has no name and step -1, so there are four players and one free slot.
        UseSettings({Player(L"A", "a.sav", 0), Player(L"B", "b.sav", 1), Player(L"C", "c.sav", 2),
                     Player(L"D", "d.sav", 3), Player(L"", "e.sav", -1)},
                    current);
    }

    menu::ManagerPlayers* profiles = nullptr;
    int saves = 0;
};

} // namespace

TEST_F(ManagerPlayersTest, CreateAndDeleteAreRefusedByThePlayerCount) {
    Build();
    struct Case {
        int players;
        Vector2 button;
        const wchar_t* message; // null: no refusal
        MenuId opens;           // the menu that opens instead
    };
    // Five players refuse create with MaxPlayers, four let the name editor start in create mode,
    // one player refuses delete with DeletePlayerFail, and two open the delete dialog.
    const Case cases[] = {
        {5, CREATE_AT, L"MaxPlayers", MenuId::MESSAGE_BOX},
        {4, CREATE_AT, nullptr, MenuId::EDIT_NAME},
        {1, DELETE_AT, L"DeletePlayerFail", MenuId::MESSAGE_BOX},
        {2, DELETE_AT, nullptr, MenuId::DELETE_PLAYER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        std::vector<PlayerRecord> players;
        // There are always five records; those past the player count are empty with step -1.
        for (int i = 0; i < 5; ++i)
            players.push_back(i < c.players ? Player(std::wstring(1, L'A' + i), "p.sav", i) : Player(L"", "p.sav", -1));
        UseSettings(players, L"A");
        standIns[MenuId::MESSAGE_BOX]->texts.clear();
        standIns[MenuId::EDIT_NAME]->starts.clear();
        OpenFully(MenuId::PROFILES);
        Click(POSITION + c.button);
        EXPECT_TRUE(manager->IsOpen(c.opens));
        if (c.message) {
            EXPECT_EQ(Messages(), std::vector<std::wstring>{c.message});
            EXPECT_FALSE(manager->IsOpen(MenuId::EDIT_NAME));
            EXPECT_FALSE(manager->IsOpen(MenuId::DELETE_PLAYER));
        } else {
            EXPECT_TRUE(Messages().empty());
        }
        EXPECT_EQ(standIns[MenuId::EDIT_NAME]->starts,
                  c.opens == MenuId::EDIT_NAME ? std::vector<std::string>{"create"} : std::vector<std::string>{});
        // Every menu a case may have opened is closed, and half a second lets the closings finish
        // before the next case opens the profiles again.
        for (MenuId id : {MenuId::PROFILES, MenuId::EDIT_NAME, MenuId::MESSAGE_BOX, MenuId::DELETE_PLAYER})
            manager->Close(id, OPEN_SECONDS);
        Run(0.5f);
        profiles->ShowItems();
    }
}

TEST_F(ManagerPlayersTest, EveryButtonThatCompletesAClickActs) {
    // With rename stacked on create, one click completes both buttons, and they act in list order:
    // create, then rename.
    Build(true);
    FourPlayers(L"A");
    OpenFully(MenuId::PROFILES);
    Click(POSITION + CREATE_AT);
    EXPECT_EQ(standIns[MenuId::EDIT_NAME]->starts, (std::vector<std::string>{"create", "rename"}));
    EXPECT_TRUE(manager->IsOpen(MenuId::EDIT_NAME));
}

TEST_F(ManagerPlayersTest, APressOnARowChoosesThatPlayerAtOnce) {
    Build();
    // Rows follow the steps, not the list order.
    UseSettings({Player(L"A", "a.sav", 1), Player(L"B", "b.sav", 0), Player(L"", "c.sav", -1)}, L"A");
    OpenFully(MenuId::PROFILES);
    EXPECT_EQ(profiles->GetMarkCentre(), RowCentre(1)) << "the mark starts on the current player's row";

    manager->Update(RowCentre(0), STEP);
    // The press alone, with no release, makes B current, loads b.sav and moves the mark.
    manager->OnMouseDown();
    EXPECT_EQ(settings->GetCurrentPlayer(), L"B");
    EXPECT_EQ(loadedFiles, std::vector<std::string>{"b.sav"});
    EXPECT_EQ(profiles->GetMarkCentre(), RowCentre(0));

    // The row's bottom edge belongs to the next row; below the last player's row nothing is chosen.
    for (const Vector2& at : {RowCentre(2), POSITION + LIST_AT + Vector2(40.0f, 5.0f)}) {
        manager->Update(at, STEP);
        manager->OnMouseDown();
    }
    // Neither press changed the player or loaded another file.
    EXPECT_EQ(settings->GetCurrentPlayer(), L"B");
    EXPECT_EQ(loadedFiles.size(), 1u);
}

TEST_F(ManagerPlayersTest, WhenTheCurrentNameMatchesNoPlayerTheMarkStays) {
    Build();
    // The first opening puts the mark on step 2, where A is.
    UseSettings({Player(L"A", "a.sav", 2)}, L"A");
    OpenFully(MenuId::PROFILES);
    manager->Close(MenuId::PROFILES, OPEN_SECONDS);
    Run(0.5f);
    UseSettings({Player(L"A", "a.sav", 0)}, L"Z");
    OpenFully(MenuId::PROFILES);
    // The current name Z matches no record, so the mark keeps the row from the previous opening
    // even though A now sits on step 0.
    EXPECT_EQ(profiles->GetMarkCentre(), RowCentre(2));
}

TEST_F(ManagerPlayersTest, DeletingTheCurrentPlayerMakesTheFirstRemainingOneCurrent) {
    Build();
    // C is current on step 2, so deleting it exercises both renumbering and the choice of a new
    // current player.
    FourPlayers(L"C");
    OpenFully(MenuId::PROFILES);
    Click(POSITION + DELETE_AT);
    Run(0.5f);
    ASSERT_TRUE(manager->IsOpen(MenuId::DELETE_PLAYER));
    Click(POSITION + OK_AT);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::DELETE_PLAYER));
    EXPECT_TRUE(manager->IsOpen(MenuId::PROFILES));
    // C's record is emptied in place, and D's step drops from 3 to 2 so the steps stay without a
    // gap.
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"B", L"", L"D", L""}));
    EXPECT_EQ(Steps(), (std::vector<int>{0, 1, -1, 2, -1}));
    // A is on step 0, so it becomes current and its save file is loaded.
    EXPECT_EQ(settings->GetCurrentPlayer(), L"A");
    EXPECT_EQ(loadedFiles, std::vector<std::string>{"a.sav"});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(profiles->GetMarkCentre(), RowCentre(0)) << "showing the list again moves the mark";
}

TEST_F(ManagerPlayersTest, NamesAndGameTypesAreDrawnOnTheirRows) {
    Build();
    // The fourth value is the game type: AB is on step 1 with type 0, the nameless record is on
    // step 0, and BA is also on step 0 with type 2.
    UseSettings({Player(L"AB", "a.sav", 1, 0), Player(L"", "b.sav", 0, 2), Player(L"BA", "c.sav", 0, 2)}, L"AB");
    OpenFully(MenuId::PROFILES);
    const auto drawn = Drawn([&] { profiles->Render(); });
    // Expected: the widgets and the mark, then each named record with the caption of its game type.
    const float oldScale = font->GetScale();
    const auto widgetQuads = Drawn([&] {
        for (const auto& item : profiles->Items()) item->Render();
    });
    // Every widget's quads, plus one quad for the mark, come before any text.
    const std::size_t widgets = widgetQuads.size() + 1; // and the mark
    ASSERT_GT(drawn.size(), widgets);
    font->SetScale(26.0f / 32.0f);
    const auto text = Drawn([&] {
        const Vector2 list = POSITION + LIST_AT;
        // Text is lowered by 15% of the scaled font height below the row's top edge; each caption
        // is right-aligned 40 to the right.
        const float drop = font->GetHeight() * 0.15f;
        font->Render(list.x, list.y + drop + ROW_STEP, Font::ALIGN_LEFT, L"AB");
        font->Render(list.x + 40, list.y + drop + ROW_STEP, Font::ALIGN_RIGHT, L"AB"); // type 0 reads Classic
        font->Render(list.x, list.y + drop, Font::ALIGN_LEFT, L"BA");
        font->Render(list.x + 40, list.y + drop, Font::ALIGN_RIGHT, L"BA BA");
    });
    font->SetScale(oldScale);
    // The quads after the widgets and the mark are the row texts, in the order the records are
    // listed.
    const std::vector<RecordingEngine::DrawnQuad> names(drawn.begin() + static_cast<long>(widgets), drawn.end());
    EXPECT_EQ(names.size(), text.size()) << "the record with an empty name draws nothing";
    for (std::size_t i = 0; i < std::min(names.size(), text.size()); ++i) {
        // Only the first corner of each quad is compared, which fixes where each glyph was placed.
        EXPECT_FLOAT_EQ(names[i].quad.v[0].x, text[i].quad.v[0].x) << i;
        EXPECT_FLOAT_EQ(names[i].quad.v[0].y, text[i].quad.v[0].y) << i;
    }
}
