/*
 * Tests the readers for the profile list, name entry, main menu and strategy guide. WIDGETS
 * defines shared button, picture, text, link and animated-picture descriptions before each test.
 * The profile and name-entry readers need every key. The main menu and the guide keep a list entry
 * that does not read at its place, so that place numbers still match actions and page links. The
 * main-menu reader takes its table from the Lua stack top, and the tests push and pop that table
 * around the call.
 */
#include "menu/PlayerMenuReaders.h"

#include "scene/GameParts.h"
#include "gui/HyperText.h"
#include "menu/EditPlayerName.h"
#include "menu/GuidePage.h"
#include "menu/MainMenu.h"
#include "menu/ManagerPlayers.h"
#include "menu/StrategyGuide.h"
#include "menu/StrategyGuideReader.h"
#include "tests/menu/MenuReaderTestSupport.h"

namespace {

// B is a button, P a picture, T a text, and L a link to page 2. S is a picture that moves and
// scales from its b values to its e values over allTime.
const char* const WIDGETS = R"lua(
    B = { inActiveName = "normal", activeName = "hover", pos = {0, 0}, size = {40, 20}, pulsed = false }
    P = { pictureName = "normal", pos = {0, 0} }
    T = { id = "Hello", color = {0, 0, 0, 1}, pos = {0, 0}, sizeText = 20, align = 1 }
    L = { id = "Hello", color = {0, 0, 0, 1}, activeColor = {1, 0, 0, 1}, pos = {0, 0}, sizeText = 20, align = 1,
          jumpToPage = 2 }
    S = { pictureName = "normal", bPos = {0, 0}, ePos = {1, 1}, bScale = {1, 1}, eScale = {2, 2}, allTime = 1 }
)lua";

class PlayerMenuReadersTest : public MenuReaderTest {
protected:
    void SetUp() override {
        MenuReaderTest::SetUp();
        // The widget globals have to exist before any test's Lua refers to them by name.
        RunLua(WIDGETS);
    }
};

} // namespace

TEST_F(PlayerMenuReadersTest, ProfilesAndNameEntryNeedEveryKey) {
    RunLua(R"lua(
        MenuProfiles = { back = P, backLB = P, createB = B, deleteB = B, renameB = B, continueB = B, menuName = P,
                         col1Name = P, col2Name = P, position = {100, 50}, lbPos = {10, 20}, mark = P, step = 30,
                         textSize = 20, color = {1, 1, 1, 1} }
        MenuEditName = { back = P, name = P, okB = B, exitB = B, text = T, pos = {5, 5}, editLen = 200 }
    )lua");
    auto profiles = Read("MenuProfiles", menu::LuaToMenuProfiles);
    ASSERT_NE(dynamic_cast<menu::ManagerPlayers*>(profiles.get()), nullptr);
    EXPECT_EQ(profiles->GetId(), MenuId::PROFILES);
    std::vector<int> ids;
    for (const auto& item : profiles->Items()) ids.push_back(item->GetId());
    // Five items without an id come first, followed by the four buttons numbered 0 to 3.
    EXPECT_EQ(ids, (std::vector<int>{-1, -1, -1, -1, -1, 0, 1, 2, 3}));
    // The list is placed at position plus lbPos: (100 + 10, 50 + 20), which is (110, 70).
    EXPECT_EQ(static_cast<menu::ManagerPlayers*>(profiles.get())->GetListPosition(), Vector2(110, 70));

    auto entry = Read("MenuEditName", menu::LuaToMenuEditName);
    ASSERT_NE(dynamic_cast<menu::EditPlayerName*>(entry.get()), nullptr);
    EXPECT_EQ(entry->Items().size(), 5u);

    // A missing last key builds nothing, even after its widgets were read.
    RunLua("MenuProfiles.color = nil; MenuEditName.editLen = 'wide'");
    // A nil colour and a string where editLen's number should be each make the reader return null,
    // even though every widget before them was read.
    EXPECT_EQ(Read("MenuProfiles", menu::LuaToMenuProfiles), nullptr);
    EXPECT_EQ(Read("MenuEditName", menu::LuaToMenuEditName), nullptr);
}

// A button's place in the list is its action, so one that does not read keeps its place (and does nothing) and
// the buttons after it keep their actions.
TEST_F(PlayerMenuReadersTest, MainMenuButtonsKeepTheirPlacesPastOneThatDoesNotRead) {
    RunLua(R"lua(
        local function at(x) return { inActiveName = "normal", activeName = "hover", pos = {x, 100},
                                       size = {40, 20}, pulsed = false } end
        MenuMain = { buttons = { at(100), 'not a button', { inActiveName = "normal" }, at(400), at(500) },
                     name = T }
    )lua");
    // The stack height is recorded so the test can check that the reader leaves the stack as it
    // found it.
    const int top = LuaGetTop(L);
    ASSERT_TRUE(PushLuaField(L, 0, "MenuMain"));
    auto panel = menu::LuaToMenuMain(L);
    LuaPop(L, 1);
    EXPECT_EQ(LuaGetTop(L), top);
    auto* mainMenu = dynamic_cast<MainMenu*>(panel.get());
    ASSERT_NE(mainMenu, nullptr);
    // Entries 2 and 3 do not read: one is a string, and the other is a button missing most of its
    // keys. They still count, so five buttons plus the name gives six items.
    ASSERT_EQ(mainMenu->Items().size(), 6u) << "five buttons and the name";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mainMenu->Items()[i]->GetId(), i) << "button " << i;
    EXPECT_EQ(mainMenu->Items()[3]->GetPosition(), Vector2(400, 100)) << "the fourth button is the fourth described";
    EXPECT_EQ(mainMenu->Items()[4]->GetPosition(), Vector2(500, 100));
    // The two entries that did not read do not hold their own position inside their area, so a
    // click on them hits nothing.
    for (int i : {1, 2}) {
        Rect area;
        mainMenu->Items()[i]->GetRect(&area);
        EXPECT_FALSE(area.TestPoint(mainMenu->Items()[i]->GetPosition())) << "stand-in " << i << " takes no click";
    }
    EXPECT_TRUE(Logged("MenuMain: 2 button description(s) do not read; they keep their places and do nothing"));
    // A main menu that has just been read is not enabled.
    EXPECT_FALSE(mainMenu->IsEnabled());

    RunLua("MenuMain.name = nil");
    ASSERT_TRUE(PushLuaField(L, 0, "MenuMain"));
    // The name text is required, so without it the reader returns null however the buttons read.
    EXPECT_EQ(menu::LuaToMenuMain(L), nullptr);
    LuaPop(L, 1);
}

// A page needs all three lists; one that does not read keeps its place as an empty page, so that every link
// still leads to the page it names by number.
TEST_F(PlayerMenuReadersTest, GuidePagesKeepTheirPlacesAndAGuideNeedsOne) {
    // Pages 2 to 5 do not read: a number instead of a table, missing link and picture lists,
    // pictures given as a number, and a missing text list. Page 6 reads, because empty lists are
    // accepted.
    RunLua(R"lua(
        StrategyGuide = { pages = { { texts = { T }, hyperTexts = { L, L }, pictures = { S } },
                                    7,
                                    { texts = { T } },
                                    { texts = { T }, hyperTexts = { L }, pictures = 5 },
                                    { hyperTexts = { L }, pictures = { S } },
                                    { texts = { T, T }, hyperTexts = {}, pictures = {} } },
                          back = P, leftArrow = B, rightArrow = B, home = B, cancel = B, text = T, pos = {0, 0} }
    )lua");
    auto read = Read("StrategyGuide", menu::LuaToStrategyGuide);
    auto* guide = dynamic_cast<menu::StrategyGuide*>(read.get());
    ASSERT_NE(guide, nullptr);
    // All six pages keep their places, so a link to page n still reaches the nth description.
    ASSERT_EQ(guide->GetPageCount(), 6u) << "every page keeps its place";
    EXPECT_EQ(guide->GetPage(0)->HyperTexts().size(), 2u);
    EXPECT_EQ(guide->GetPage(0)->Pictures().size(), 1u);
    for (std::size_t broken = 1; broken <= 4; ++broken) {
        const menu::GuidePage* page = guide->GetPage(broken);
        EXPECT_TRUE(page->Texts().empty() && page->HyperTexts().empty() && page->Pictures().empty())
            << "page " << broken + 1 << " is empty";
    }
    // Because the broken pages keep their places, the last page stays last.
    EXPECT_EQ(guide->GetPage(5)->Texts().size(), 2u) << "the last page is the last described";
    EXPECT_TRUE(Logged("StrategyGuide: 4 page description(s) do not read; they keep their places, empty"));
    std::vector<int> ids;
    for (const auto& item : guide->Items()) ids.push_back(item->GetId());
    // The guide's four widgets are numbered 0 to 3.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));

    // A guide with an empty page list is not built, and the reader logs why.
    RunLua("StrategyGuide.pages = {}");
    EXPECT_EQ(Read("StrategyGuide", menu::LuaToStrategyGuide), nullptr);
    EXPECT_TRUE(Logged("StrategyGuide: the guide has no pages and is left out"));
}

// This test uses the plain fixture, so only the demo script's globals are present.
TEST_F(MenuReaderTest, TheDemoDescriptionsMakeTheGuideThePlayerMenusAndTheTitleButtons) {
    std::string error;
    ASSERT_TRUE(vm->RunFile(TEST_SOURCE_DIR "/../demo/data/gui/gui.lua", &error)) << error;
    EXPECT_NE(dynamic_cast<menu::ManagerPlayers*>(Read("MenuProfiles", menu::LuaToMenuProfiles).get()), nullptr);
    EXPECT_NE(dynamic_cast<menu::EditPlayerName*>(Read("MenuEditName", menu::LuaToMenuEditName).get()), nullptr);

    auto read = Read("StrategyGuide", menu::LuaToStrategyGuide);
    auto* guide = dynamic_cast<menu::StrategyGuide*>(read.get());
    ASSERT_NE(guide, nullptr);
    ASSERT_GE(guide->GetPageCount(), 3u);
    for (std::size_t i = 0; i < guide->GetPageCount(); ++i) {
        const menu::GuidePage* page = guide->GetPage(i);
        EXPECT_FALSE(page->Texts().empty()) << "page " << i + 1;
        for (const auto& link : page->HyperTexts()) {
            // Link targets are page numbers counted from 1, so each must fall between 1 and the
            // page count.
            EXPECT_GE(link->GetJumpPage(), 1) << "page " << i + 1;
            EXPECT_LE(link->GetJumpPage(), static_cast<int>(guide->GetPageCount())) << "page " << i + 1;
        }
    }

    // Six buttons, so that every action has its button: the first, play, is the sign below the picture's middle;
    // the others on the screen stand in a column at the right edge.
    ASSERT_TRUE(PushLuaField(L, 0, "MenuMain"));
    std::unique_ptr<gui::IMainMenuPanel> panel = menu::LuaToMenuMain(L);
    LuaPop(L, 1);
    auto* mainMenu = dynamic_cast<MainMenu*>(panel.get());
    ASSERT_NE(mainMenu, nullptr);
    // The demo main menu has seven items.
    ASSERT_EQ(mainMenu->Items().size(), 7u);
    EXPECT_EQ(mainMenu->Items()[0]->GetId(), MainMenu::PLAY_ID);
    EXPECT_EQ(mainMenu->Items()[0]->GetPosition(), Vector2(512, 620)) << "the sign plays";
    for (const auto& item : mainMenu->Items()) {
        const Vector2 at = item->GetPosition();
        // Skipping any item placed at negative x and y leaves only the buttons on screen for the
        // column check.
        if (at.x < 0 && at.y < 0) continue; // the slot without an action is kept off the screen
        if (item->GetId() == MainMenu::PLAY_ID) continue;
        // Every on-screen button other than play must lie between x 880 and the screen's 1024
        // width.
        EXPECT_GT(at.x, 880.0f);
        EXPECT_LT(at.x, 1024.0f);
    }
}
