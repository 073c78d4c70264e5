// The game world with the real in-game panel: the hint button's recharge and the hint action that follows the
// scene script's answer, the taken item and the wrong-item feedback through the panel, and an open menu that
// hears presses before a tutorial step.
#include "GameTestSupport.h"

#include "core/ScriptInterface.h"
#include "gui/GamePlayMenu.h"
#include "gui/HintButton.h"
#include "gui/HintProc.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"

#include <algorithm>

namespace {

const char* const PANEL_DESCRIPTION = R"(
local function button(x, y) return { inActiveName = "b", activeName = "bOn", pos = {x, y}, size = {40, 40},
                                     pulsed = false } end
GamePlayMenu = {
    left = { normal = "l", broken = "lOld", pos = {60, 700} },
    right = { normal = "r", broken = "rOld", pos = {960, 700} },
    sg = button(900, 680), exit = button(900, 740),
    diary = { animation = "book", size = {40, 40}, areaPos = {980, 680}, pos = {980, 680}, texLight = "light",
              numTex = 2, lightPos = {980, 680} },
    mapB = button(980, 740),
    hint = { textures = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}, lockPos = {80, 706},
             linePos = {80, 744}, topPos = {80, 672}, textPos = {80, 752}, glowPos = {80, 690}, potPos = {80, 706},
             topAllTime = 0.2, topWaitTime = 0.2, lis = {1, 1, 1, 1, 0, 0}, size = {90, 80},
             casualTimeComplete = 2, expertTimeComplete = 4, casualTimeISComplete = 1, expertTimeISComplete = 3 },
    effectName = "", effectNameSwitchOld = "",
}
HintProc = { pointEffectName = "", goEffectName = "", timeWait = 0.1, speedCoof = 0.001 }
MenuInGameOptions = {}
)";

const char* const HINT_SCRIPT = R"(
hints = 0
hintAnswer = false
function Hint()
    hints = hints + 1
    if hintAnswer then SetHintPoints({ {300, 300} }) end
    return hintAnswer
end
)";

const Vector2 HINT_BUTTON(80, 706);

class RecordingTip : public gui::ITipPopup {
public:
    explicit RecordingTip(std::vector<std::wstring>* shown) : m_shown(shown) {}
    bool Update(float) override { return false; }
    void Render() override {}
    void SetText(const std::wstring& text) override { m_shown->push_back(text); }
    void SetShowTime(float) override {}
    void RedrawText() override {}

private:
    std::vector<std::wstring>* m_shown;
};

class CountingMenu : public menu::IMenu {
public:
    void OnMouseDown() override { ++presses; }
    int presses = 0;
};

class SwallowingStep : public gui::ITutorialCursor {
public:
    explicit SwallowingStep(int* presses) : m_presses(presses) {}
    bool Update(float, const Vector2&) override { return false; }
    void Render() override {}
    bool OnMouseDown() override {
        ++*m_presses;
        return false;
    }

private:
    int* m_presses;
};

class GameWorldGamePlayMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << PANEL_DESCRIPTION;
        std::ofstream(ProgramFolder() + "data/scenes/Test/Room.lua", std::ios::app) << HINT_SCRIPT;
        gui::GuiPartReaders readers;
        readers.gamePlayMenu = gui::LuaToGamePlayMenu;
        readers.hintProc = gui::LuaToHintProc;
        readers.tipPopup = [this](const std::wstring& text, ResourceManager*, Font* font) {
            tipFont = font;
            tips.push_back(text);
            return std::make_unique<RecordingTip>(&tips);
        };
        readers.menus[7] = [this](lua_State*) {
            auto made = std::make_unique<CountingMenu>();
            menu = made.get();
            return made;
        };
        readers.tutorialCursor = [this](Font* font, StringTable*, ResourceManager*, const Vector2&,
                                        const std::vector<Vector2>&, const std::string&, float) {
            stepFont = font;
            return std::make_unique<SwallowingStep>(&tutorialPresses);
        };
        gui::SetGuiPartReaders(readers);
        InstallScriptInterface();
    }
    void TearDown() override {
        GameTest::TearDown();
        RemoveScriptInterface();
        gui::SetGuiPartReaders({});
    }
    gui::GamePlayMenu* Panel() { return dynamic_cast<gui::GamePlayMenu*>(m_game->GetWorld()->GetGamePlayMenu()); }
    int Played(const std::string& sound) {
        const auto& played = m_game->GetWorld()->GetPlayedSounds();
        return static_cast<int>(std::count(played.begin(), played.end(), sound));
    }
    void ClickAt(const Vector2& point) {
        engine->SetMouse(point.x, point.y);
        RunFrames(1);
        engine->Click(point.x, point.y);
        RunFrames(3);
    }

    std::vector<std::wstring> tips;
    CountingMenu* menu = nullptr;
    int tutorialPresses = 0;
    Font* tipFont = nullptr;
    Font* stepFont = nullptr;
};

} // namespace

// Recharging, a click on the hint calls no "Hint"; at the end "tipOn.ogg" plays once; a click then asks the scene
// script, and on false the map script, and shows "EmptyTip"; on true the lid opens and a spark flies.
TEST_F(GameWorldGamePlayMenuTest, HintRechargesThenFollowsTheScriptsAnswer) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_NE(Panel(), nullptr);
    world->SetGameType(1);
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    ClickAt(HINT_BUTTON);
    EXPECT_EQ(SceneGlobal("hints", -1), 0);
    EXPECT_EQ(Played("tipOn.ogg"), 0);
    RunFrames(120);
    EXPECT_EQ(Played("tipOn.ogg"), 1);
    EXPECT_TRUE(tips.empty());

    ClickAt(HINT_BUTTON);
    EXPECT_EQ(SceneGlobal("hints", -1), 1);
    EXPECT_EQ(Played("HintSkipClick.ogg"), 1);
    EXPECT_EQ(tips, std::vector<std::wstring>{L"Nothing more to do here"});

    ASSERT_TRUE(world->GetSceneScript()->RunString("hintAnswer = true", "test"));
    ClickAt(HINT_BUTTON);
    EXPECT_EQ(SceneGlobal("hints", -1), 2);
    EXPECT_NE(Panel()->GetHintButton()->GetLidState(), 0);
    RunFrames(60);
    EXPECT_EQ(Played("hintStart1.ogg"), 1);
    EXPECT_EQ(Played("hintBlow1.ogg"), 1);
    EXPECT_EQ(Panel()->GetHintButton()->GetLidState(), 0);
    EXPECT_FALSE(Panel()->GetHintButton()->IsReady()) << "the recharge starts again after the lid";
}

// A bag item on the cursor that the scene does not use: the feedback runs once and the cursor is empty after.
TEST_F(GameWorldGamePlayMenuTest, WrongItemFeedbackLeavesTheCursorEmpty) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    world->SetCursorItem("key");
    ClickAt(Vector2(150, 150));
    EXPECT_EQ(SceneGlobal("clicks", -1), 1);
    EXPECT_EQ(SceneGlobal("lastCursorItem", std::string()), "key");
    EXPECT_EQ(world->GetCursorItem(), "none");
    ClickAt(Vector2(150, 150));
    EXPECT_EQ(SceneGlobal("lastCursorItem", std::string()), "none");
}

// A menu opened while a tutorial step waits is modal: it hears the press, and the step does not swallow it.
TEST_F(GameWorldGamePlayMenuTest, AnOpenMenuHearsPressesBeforeTheTutorialStep) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    world->SetTutorial(1);
    world->AddTutorialStep("Room.Main.box", 1.0f, "tip1");
    ClickAt(Vector2(150, 150));
    EXPECT_EQ(tutorialPresses, 1);
    EXPECT_EQ(SceneGlobal("clicks", -1), 0) << "the step swallows presses while no menu is open";
    ASSERT_NE(menu, nullptr);
    world->GetMenuManager()->Open(7, 0.0f);
    RunFrames(2);
    ClickAt(Vector2(150, 150));
    EXPECT_EQ(tutorialPresses, 1);
    EXPECT_GE(menu->presses, 1);
}

// Every tip is written in one font: a tutorial step's tip in the font of the tips that ShowTip shows.
TEST_F(GameWorldGamePlayMenuTest, ATutorialStepsTipUsesTheFontOfTheOtherTips) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    world->ShowTip("EmptyTip");
    world->SetTutorial(1);
    world->AddTutorialStep("Room.Main.box", 1.0f, "tip1");
    ASSERT_NE(tipFont, nullptr);
    EXPECT_EQ(tipFont, game.GetDialogsFont());
    EXPECT_EQ(stepFont, tipFont);
}
