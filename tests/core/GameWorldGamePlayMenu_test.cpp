// The game world with the real in-game panel: the hint button's recharge and the hint action that follows the
// scene script's answer, the taken item and the wrong-item feedback through the panel, an open menu that hears
// presses before a tutorial step, the one bounded reading of the GUI description, and the bag of a save file.
#include "GameTestSupport.h"

#include "core/ScriptInterface.h"
#include "gui/BagItem.h"
#include "gui/GamePlayMenu.h"
#include "gui/HintButton.h"
#include "gui/HintProc.h"
#include "gui/ItemPanel.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"

#include <algorithm>
#include <chrono>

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

// A bag of three slots; the amulet is collected in two parts.
const char* const BAG_DESCRIPTION = R"(
ItemPanel = { PositionOnScreen = {512, 700}, ClientPosition = {512, 700}, DownPosition = {512, 900},
              ClientSize = {300, 80}, ButtonNextKeyPosition = {330, 700}, ButtonPrevKeyPosition = {694, 700},
              NumKeysInPage = 3, TextureBackName = 'b', TextureBackNameDamage = 'bd', TextureButtonName = 'n',
              TextureButtonNamePress = 'np', TextureFrameName = 'f', TexturePanelName = 'p', DeltaName = 40,
              partsKey = { { name = 'Amulet', parts = {'p1', 'p2'} } }, ManagerItem = 'none' }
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

    // How many log lines begin with `prefix`.
    int LoggedStartingWith(const std::string& prefix) const {
        const auto& lines = engine->LogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
    void EndGame() {
        m_game.reset();
        g_game = nullptr;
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
    world->GetMenuManager()->Open(MenuId::IN_GAME_OPTIONS, 0.0f);
    RunFrames(2);
    ClickAt(Vector2(150, 150));
    EXPECT_EQ(tutorialPresses, 1);
    EXPECT_GE(menu->presses, 1);
}

// A tutorial step's tip is written in the game's "System" font; the tips that ShowTip shows in "Dialogs".
TEST_F(GameWorldGamePlayMenuTest, ATutorialStepsTipIsDrawnInTheSystemFont) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    world->ShowTip("EmptyTip");
    world->SetTutorial(1);
    world->AddTutorialStep("Room.Main.box", 1.0f, "tip1");
    ASSERT_NE(tipFont, nullptr);
    EXPECT_EQ(tipFont, game.GetDialogsFont());
    ASSERT_NE(game.GetSystemFont(), nullptr);
    ASSERT_NE(game.GetSystemFont(), game.GetDialogsFont());
    EXPECT_EQ(stepFont, game.GetSystemFont());
}

// The GUI description is data: a fault in it (an error, an endless loop) stops its one bounded run with one log
// line, in bounded time, and the panel with its bag is built from the tables made before the fault.
TEST_F(GameWorldGamePlayMenuTest, TheGuiDescriptionRunsOnceAndBoundedForThePanelAndItsBag) {
    const std::string guiPath = ProgramFolder() + "data/gui/gui.lua";
    const std::string description = ReadFile(guiPath);
    const char* const faults[] = {"NoSuchFunction()", "while true do end",
                                  "local t = {} while true do t[#t + 1] = t end"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        std::ofstream(guiPath) << description << BAG_DESCRIPTION << fault << "\n";
        engine->ClearLog();
        const int loads = engine->ResourceLoads("data/gui/gui.lua");
        const auto start = std::chrono::steady_clock::now();
        StartGame();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(LoggedStartingWith("Script data/gui/gui.lua stopped: "), 1);
        EXPECT_EQ(engine->ResourceLoads("data/gui/gui.lua"), loads + 1) << "the panel reads the world's run";
        ASSERT_NE(Panel(), nullptr);
        ASSERT_NE(Panel()->GetItemPanel(), nullptr);
        EXPECT_EQ(Panel()->GetItemPanel()->GetKeysInPage(), 3);
        EndGame();
    }
}

// A save file whose item table is built in a loop: the bag takes the first entries up to the bound, at once, and
// the save file written afterwards keeps the bound.
TEST_F(GameWorldGamePlayMenuTest, ASaveFileWithManyBagItemsLoadsInBoundedTimeAndKeepsTheBound) {
    std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << BAG_DESCRIPTION;
    std::filesystem::create_directories(SaveFolder());
    const std::string savePath = SaveFolder() + "player1.sav";
    std::ofstream(savePath) << "Items={} for i=1,100000 do Items[i]={name='k'..i,parts={}} end";
    const auto start = std::chrono::steady_clock::now();
    Game& game = StartGame();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    const int bound = static_cast<int>(MAX_SAVED_BAG_ENTRIES);
    const gui::ItemPanel* bag = Panel()->GetItemPanel();
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->GetItemCount(), bound);
    EXPECT_EQ(bag->GetItem(0)->GetName(), "k1");
    EXPECT_EQ(bag->GetItem(bound - 1)->GetName(), "k" + std::to_string(bound));
    EXPECT_EQ(bag->GetItem(bound - 1)->slot, 2) << "the row ends showing the last item";
    EXPECT_TRUE(Logged("Save file " + savePath + " holds more than 1000 bag items; only the first 1000 are read"));

    game.GetWorld()->SaveProfile();
    const std::string saved = ReadFile(savePath);
    EXPECT_NE(saved.find("\t--key" + std::to_string(bound) + "\n"), std::string::npos);
    EXPECT_EQ(saved.find("\t--key" + std::to_string(bound + 1) + "\n"), std::string::npos);
    engine->ClearLog();
    game.GetWorld()->LoadProfile();
    EXPECT_EQ(bag->GetItemCount(), bound);
    EXPECT_EQ(LoggedStartingWith("Save file "), 0) << "a file within the bound is read whole";
}
