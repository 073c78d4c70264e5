// The world's first start without a player: the name entry opens in the mode that requires a player, at the
// intro's end or, in a game without an intro, on the first update; menu 2 keeps its mode.

#include "GameTestSupport.h"

#include "scene/GameParts.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

// An intro that ends on its n-th update.
class CountdownIntro : public gui::IIntro {
public:
    explicit CountdownIntro(int updates) : m_left(updates) {}
    void Start() override {}
    bool Update(float /*dt*/) override { return --m_left == 0; }
    void Render() override {}
    void OnMouseDown() override {}

private:
    int m_left;
};

class FirstPlayerTest : public GameTest, public ::testing::WithParamInterface<int> {
protected:
    // Rewrites the test config's current player.
    void SetCurrentPlayer(const std::string& name) {
        const std::string path = ProgramFolder() + "config.lua";
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        const std::string changed = std::regex_replace(text.str(), std::regex(R"(CurrentPlayer = "[^"]*")"),
                                                       "CurrentPlayer = \"" + name + "\"");
        ASSERT_NE(changed, text.str());
        std::ofstream(path, std::ios::trunc) << changed;
    }
    // Starts the game with plain menus at ids 2 and 4 and, when `introUpdates` is above 0, an intro of that
    // many updates.
    Game& StartWithMenus(int introUpdates) {
        std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app)
            << "MenuGlobalOptions = {}\nMenuEditName = {}\n" << (introUpdates > 0 ? "Intro = {}\n" : "");
        gui::GuiPartReaders readers;
        readers.menus[2] = [](lua_State*) { return std::make_unique<menu::IMenu>(); };
        readers.menus[4] = [](lua_State*) { return std::make_unique<menu::IMenu>(); };
        readers.intro = [introUpdates](lua_State*, bool) { return std::make_unique<CountdownIntro>(introUpdates); };
        gui::SetGuiPartReaders(readers);
        Game& game = StartGame();
        gui::SetGuiPartReaders({});
        menus = game.GetWorld()->GetMenuManager();
        menus->GetMenu(MenuId::GLOBAL_OPTIONS)->SetMode(-7);
        menus->GetMenu(MenuId::EDIT_NAME)->SetMode(-7);
        return game;
    }

    MenuManager* menus = nullptr;
};

} // namespace

// The parameter is the number of updates of the intro; 0 is a game without one.
TEST_P(FirstPlayerTest, WithoutAPlayerTheNameEntryOpensInTheRequiredMode) {
    const int introUpdates = GetParam();
    SetCurrentPlayer("");
    StartWithMenus(introUpdates);
    // The intro's own updates come first; the question follows on the update at which it ends.
    RunFrames(std::max(introUpdates, 1) - 1);
    EXPECT_FALSE(menus->IsOpen(MenuId::EDIT_NAME));
    RunFrames(1);
    EXPECT_TRUE(menus->IsOpen(MenuId::EDIT_NAME));
    EXPECT_EQ(menus->GetMenu(MenuId::EDIT_NAME)->GetMode(), 2);
    EXPECT_EQ(menus->GetMenu(MenuId::GLOBAL_OPTIONS)->GetMode(), -7) << "the options menu keeps its mode";
    // It is asked once: once the entry has closed it does not come back by itself.
    RunFrames(20); // the opening takes 0.2 s; a menu ignores Close meanwhile
    menus->Close(MenuId::EDIT_NAME, 0.0f);
    RunFrames(3);
    EXPECT_FALSE(menus->IsOpen(MenuId::EDIT_NAME));
}

INSTANTIATE_TEST_SUITE_P(IntroOrNone, FirstPlayerTest, ::testing::Values(0, 3));

TEST_F(FirstPlayerTest, WithAPlayerNothingIsAsked) {
    StartWithMenus(0);
    RunFrames(3);
    EXPECT_FALSE(menus->IsAnyOpen());
    EXPECT_EQ(menus->GetMenu(MenuId::EDIT_NAME)->GetMode(), -7);
}
