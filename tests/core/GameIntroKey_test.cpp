// A typed key during the start-up splashes skips the current splash as a click does, and then goes on as every
// key does: to the debug keys when they listen, and to the open menu. While the splashes hide the screen, nothing
// under them is drawn.

#include "GameTestSupport.h"

#include "scene/GameParts.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"

#include <fstream>

namespace {

// An intro that counts the skips offered to it and ends when told.
class CountingIntro : public gui::IIntro {
public:
    explicit CountingIntro(int& skips, bool& over) : m_skips(skips), m_over(over) {}
    void Start() override {}
    bool Update(float /*dt*/) override { return m_over; }
    void Render() override {}
    void OnMouseDown() override { ++m_skips; }

private:
    int& m_skips;
    bool& m_over;
};

// A menu that counts the keys it is given.
class KeyCountingMenu : public menu::IMenu {
public:
    explicit KeyCountingMenu(int& keys) : m_keys(keys) {}
    void OnChar(int /*key*/) override { ++m_keys; }

private:
    int& m_keys;
};

class GameIntroKeyTest : public GameTest {
protected:
    Game& StartWithIntro() {
        std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << "MenuGlobalOptions = {}\nIntro = {}\n";
        gui::GuiPartReaders readers;
        readers.menus[2] = [this](lua_State*) { return std::make_unique<KeyCountingMenu>(menuKeys); };
        readers.intro = [this](lua_State*, bool) { return std::make_unique<CountingIntro>(skips, over); };
        gui::SetGuiPartReaders(readers);
        Game& game = StartGame();
        gui::SetGuiPartReaders({});
        return game;
    }

    int skips = 0;
    int menuKeys = 0;
    bool over = false;
};

} // namespace

TEST_F(GameIntroKeyTest, AKeyDuringTheIntroSkipsTheSplashAndGoesOnToTheMenus) {
    Game& game = StartWithIntro();
    MenuManager* menus = game.GetWorld()->GetMenuManager();
    menus->Open(MenuId::GLOBAL_OPTIONS, 0.0f);
    RunFrames(2);
    ASSERT_TRUE(game.GetWorld()->HasIntro());
    for (int key : {vk::SPACE, vk::ESCAPE, int{'A'}}) game.OnKey(key);
    EXPECT_EQ(skips, 3) << "every key is offered to the splash";
    EXPECT_EQ(menuKeys, 3) << "and then reaches the top menu's OnChar";

    over = true;
    RunFrames(1);
    ASSERT_FALSE(game.GetWorld()->HasIntro());
    game.OnKey(vk::SPACE);
    EXPECT_EQ(skips, 3) << "no splash is left to skip";
    EXPECT_EQ(menuKeys, 4);
}

// With the debug keys listening, a key typed during the intro works as a debug key too: F10 writes the items.
TEST_F(GameIntroKeyTest, TheDebugKeysListenDuringTheIntro) {
    Game& game = StartWithIntro();
    game.SetKeyListening(true);
    RunFrames(2);
    ASSERT_TRUE(game.GetWorld()->HasIntro());
    engine->ClearLog();
    game.OnKey(vk::F1 + 9); // F10
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(Logged(std::string(70, '-'))) << "the items were written to the log";
}

namespace {

// An intro that draws nothing and says whether its frame hides the screen.
class CoveringIntro : public gui::IIntro {
public:
    explicit CoveringIntro(bool& covers) : m_covers(covers) {}
    void Start() override {}
    bool Update(float /*dt*/) override { return false; }
    void Render() override {}
    void OnMouseDown() override {}
    bool CoversScreen() const override { return m_covers; }

private:
    bool& m_covers;
};

} // namespace

// While the intro hides the whole screen, a frame draws only the intro: the scene, the panels and the cursor
// under it would not show.
TEST_F(GameIntroKeyTest, NothingIsDrawnUnderAnIntroThatHidesTheScreen) {
    bool covers = true;
    std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << "Intro = {}\n";
    gui::GuiPartReaders readers;
    readers.intro = [&covers](lua_State*, bool) { return std::make_unique<CoveringIntro>(covers); };
    gui::SetGuiPartReaders(readers);
    Game& game = StartGame();
    gui::SetGuiPartReaders({});
    RunFrames(1);
    ASSERT_TRUE(game.GetWorld()->HasIntro());
    engine->ClearDrawn();
    RunFrames(1);
    EXPECT_TRUE(engine->Quads().empty());
    covers = false;
    RunFrames(1);
    EXPECT_FALSE(engine->Quads().empty()) << "the scene under a fading intro is drawn";
}
