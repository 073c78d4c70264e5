// The demo's first start on the recording engine: with no player yet the game asks for a name over the title
// screen, the typed name becomes a player kept in settings.dat, and the title's sign asks the new player for the
// game type before the story begins.

#include "DemoGameFixture.h"

#include "menu/Settings.h"
#include "menu/IMenu.h"

#include <filesystem>
#include <fstream>

namespace {

// The demo started from a configuration of its own.
class DemoConfiguredTest : public DemoGameTest {
protected:
    explicit DemoConfiguredTest(const std::string& config) {
        m_configPath = m_configDir.Str() + "/config.lua";
        std::ofstream(m_configPath) << config;
    }

private:
    TempDir m_configDir;
};

// A configuration that holds only the game's title: no player and no player slot.
class DemoWithoutSlotsTest : public DemoConfiguredTest {
protected:
    DemoWithoutSlotsTest() : DemoConfiguredTest("config = { Title = \"Saltmere Lantern\" }\n") {}
};

// A current player that no player record names (a hand-edited configuration or settings file).
class DemoStrayCurrentPlayerTest : public DemoConfiguredTest {
protected:
    DemoStrayCurrentPlayerTest()
        : DemoConfiguredTest("config = { Title = \"Saltmere Lantern\", WindowSize = {1024, 768}, SoundVolume = 70,\n"
                             "  FXVolume = 80, Window = 1, Cursor = 1, Players = {\n"
                             "  { name = \"\", fileName = \"player1.sav\", step = -1, enableTutorial = 0,\n"
                             "    enableMap = 0, age = 0, gameType = 0 } },\n"
                             "  CurrentPlayer = \"GHOST\" }\n") {}
};

} // namespace

// The shipped configuration names no player: the first start asks for one, and the sign asks the new player for
// the game type (a player who has one goes straight on, see DemoGameTest.TitleComicWorkshopMapAndShelf).
TEST_F(DemoGameTest, AFirstStartAsksForANameAndTheSignForTheGameType) {
    SkipSplashes();
    MenuManager* menus = world->GetMenuManager();
    ASSERT_TRUE(menus->IsOpen(MenuId::EDIT_NAME)) << "a first start asks for the player's name";
    EXPECT_EQ(menus->GetMenu(MenuId::EDIT_NAME)->GetMode(), 2) << "and the entry cannot be left without one";
    EXPECT_EQ(g_settings->GetCurrentPlayer(), L"");
    TypeName(PLAYER);
    ASSERT_FALSE(menus->IsAnyOpen());
    ASSERT_EQ(g_settings->GetCurrentPlayer(), PLAYER);

    // The sign plays: a player without a game type is asked for it first, and the title stays meanwhile.
    ClickAt(TITLE_SIGN, TRANSITION_FRAMES);
    ASSERT_TRUE(menus->IsOpen(MenuId::CHANGE_TYPE)) << "the sign asks the game type";
    EXPECT_EQ(Holder(), "MainMenu");
    ClickSteady(CLASSIC_BUTTON, TRANSITION_FRAMES);
    EXPECT_EQ(world->GetGameType(), 1);
    EXPECT_EQ(Holder(), "Comics1");
    EXPECT_TRUE(menus->IsOpen(MenuId::ENABLE_TUTORIAL)) << "then the story begins with the tutorial question";

    std::string error;
    const std::unique_ptr<Settings> saved = Settings::Load(SaveFolder() + "settings.dat", &error);
    ASSERT_NE(saved, nullptr) << error;
    EXPECT_EQ(saved->GetCurrentPlayer(), PLAYER);
    const PlayerRecord* player = saved->FindPlayer(PLAYER);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->fileName, "player1.sav") << "the first free slot";
    EXPECT_EQ(player->gameType, 1);
}

// A configuration without player slots still lets the first player be made: the player gets a slot and a save
// file of its own, and settings.dat keeps them.
TEST_F(DemoWithoutSlotsTest, TheFirstPlayerGetsASlotOfItsOwn) {
    ASSERT_TRUE(g_settings->GetPlayers().empty());
    SkipSplashes();
    MenuManager* menus = world->GetMenuManager();
    ASSERT_TRUE(menus->IsOpen(MenuId::EDIT_NAME));
    TypeName(L"ROSA");
    EXPECT_FALSE(menus->IsOpen(MenuId::MESSAGE_BOX)) << "the name is taken, not refused";
    EXPECT_FALSE(menus->IsOpen(MenuId::EDIT_NAME));
    EXPECT_EQ(g_settings->GetCurrentPlayer(), L"ROSA");

    std::string error;
    const std::unique_ptr<Settings> saved = Settings::Load(SaveFolder() + "settings.dat", &error);
    ASSERT_NE(saved, nullptr) << error;
    EXPECT_EQ(saved->GetCurrentPlayer(), L"ROSA");
    ASSERT_EQ(saved->GetPlayers().size(), 1u);
    const PlayerRecord& rosa = saved->GetPlayers().front();
    EXPECT_EQ(rosa.name, L"ROSA");
    EXPECT_EQ(rosa.step, 0);
    EXPECT_EQ(rosa.fileName, "player1.sav");

    // The player's progress goes to that file at the next scene change.
    BeginStory(true);
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() + "player1.sav"));
}

// A current player without a record would play without a save file: the game asks for a player instead, and
// the new player's progress is kept.
TEST_F(DemoStrayCurrentPlayerTest, IsAskedForAPlayerWhoseProgressIsSaved) {
    ASSERT_EQ(g_settings->GetCurrentPlayer(), L"GHOST");
    SkipSplashes();
    MenuManager* menus = world->GetMenuManager();
    ASSERT_TRUE(menus->IsOpen(MenuId::EDIT_NAME)) << "a current player without a record asks for a name";
    EXPECT_EQ(menus->GetMenu(MenuId::EDIT_NAME)->GetMode(), 2);
    EXPECT_TRUE(Logged("The current player GHOST is not among the players; asking for a player's name"));
    TypeName(L"ROSA");
    EXPECT_EQ(g_settings->GetCurrentPlayer(), L"ROSA");
    BeginStory(true);
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() + "player1.sav"));
}
