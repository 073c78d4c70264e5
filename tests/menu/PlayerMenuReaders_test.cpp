#include "menu/PlayerMenuReaders.h"

#include "gui/GameParts.h"
#include "gui/HyperText.h"
#include "menu/EditPlayerName.h"
#include "menu/GuidePage.h"
#include "menu/MainMenu.h"
#include "menu/ManagerPlayers.h"
#include "menu/StrategyGuide.h"
#include "menu/StrategyGuideReader.h"
#include "tests/menu/MenuReaderTestSupport.h"

namespace {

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
    EXPECT_EQ(profiles->GetId(), 3);
    std::vector<int> ids;
    for (const auto& item : profiles->Items()) ids.push_back(item->GetId());
    EXPECT_EQ(ids, (std::vector<int>{-1, -1, -1, -1, -1, 0, 1, 2, 3}));
    EXPECT_EQ(static_cast<menu::ManagerPlayers*>(profiles.get())->GetListPosition(), Vector2(110, 70));

    auto entry = Read("MenuEditName", menu::LuaToMenuEditName);
    ASSERT_NE(dynamic_cast<menu::EditPlayerName*>(entry.get()), nullptr);
    EXPECT_EQ(entry->Items().size(), 5u);

    // A missing last key builds nothing, even after its widgets were read.
    RunLua("MenuProfiles.color = nil; MenuEditName.editLen = 'wide'");
    EXPECT_EQ(Read("MenuProfiles", menu::LuaToMenuProfiles), nullptr);
    EXPECT_EQ(Read("MenuEditName", menu::LuaToMenuEditName), nullptr);
}

TEST_F(PlayerMenuReadersTest, MainMenuTakesItsButtonsInOrder) {
    RunLua("MenuMain = { buttons = { B, 'not a button', B, B }, name = T }");
    const int top = LuaGetTop(L);
    ASSERT_TRUE(PushLuaField(L, 0, "MenuMain"));
    auto panel = menu::LuaToMenuMain(L);
    LuaPop(L, 1);
    EXPECT_EQ(LuaGetTop(L), top);
    auto* mainMenu = dynamic_cast<MainMenu*>(panel.get());
    ASSERT_NE(mainMenu, nullptr);
    ASSERT_EQ(mainMenu->Items().size(), 4u) << "three buttons and the name";
    EXPECT_EQ(mainMenu->Items()[2]->GetId(), 2);
    EXPECT_FALSE(mainMenu->IsEnabled());

    RunLua("MenuMain.name = nil");
    ASSERT_TRUE(PushLuaField(L, 0, "MenuMain"));
    EXPECT_EQ(menu::LuaToMenuMain(L), nullptr);
    LuaPop(L, 1);
}

TEST_F(PlayerMenuReadersTest, GuidePagesKeepTheirPlacesAndAGuideNeedsOne) {
    RunLua(R"lua(
        StrategyGuide = { pages = { { texts = { T }, hyperTexts = { L, L }, pictures = { S } }, 7,
                                    { texts = { T } } },
                          back = P, leftArrow = B, rightArrow = B, home = B, cancel = B, text = T, pos = {0, 0} }
    )lua");
    auto read = Read("StrategyGuide", menu::LuaToStrategyGuide);
    auto* guide = dynamic_cast<menu::StrategyGuide*>(read.get());
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->GetPageCount(), 3u) << "a page that does not read stays as an empty page";
    EXPECT_EQ(guide->GetPage(0)->HyperTexts().size(), 2u);
    EXPECT_EQ(guide->GetPage(0)->Pictures().size(), 1u);
    EXPECT_EQ(guide->GetPage(1)->Texts().size(), 0u);
    EXPECT_EQ(guide->GetPage(2)->Texts().size(), 1u);
    std::vector<int> ids;
    for (const auto& item : guide->Items()) ids.push_back(item->GetId());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));

    RunLua("StrategyGuide.pages = {}");
    EXPECT_EQ(Read("StrategyGuide", menu::LuaToStrategyGuide), nullptr);
    EXPECT_TRUE(Logged("StrategyGuide: the guide has no pages and is left out"));
}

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
            EXPECT_GE(link->GetJumpPage(), 1) << "page " << i + 1;
            EXPECT_LE(link->GetJumpPage(), static_cast<int>(guide->GetPageCount())) << "page " << i + 1;
        }
    }

    // Six buttons, so that every action has its button; those on the screen stand in a column at the right edge.
    ASSERT_TRUE(PushLuaField(L, 0, "MenuMain"));
    std::unique_ptr<gui::IMainMenuPanel> panel = menu::LuaToMenuMain(L);
    LuaPop(L, 1);
    auto* mainMenu = dynamic_cast<MainMenu*>(panel.get());
    ASSERT_NE(mainMenu, nullptr);
    ASSERT_EQ(mainMenu->Items().size(), 7u);
    for (const auto& item : mainMenu->Items()) {
        const Vector2 at = item->GetPosition();
        if (at.x < 0 && at.y < 0) continue; // the slot without an action is kept off the screen
        EXPECT_GT(at.x, 880.0f);
        EXPECT_LT(at.x, 1024.0f);
    }
}
