// The game world with an in-game panel and a click counter plugged in through the GUI part readers: the press
// chain around the panel, the wrong-item feedback, and the panels' arrangement by old and new scene type.
#include "GameTestSupport.h"

#include "core/ScriptInterface.h"
#include "scene/GameParts.h"
#include "support/NullGamePlayPanel.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "scene/LayerHolder.h"
#include "scene/PanelSlide.h"

#include <algorithm>

extern "C" {
#include <lua.h>
}

namespace {

// Records what the world asks of the panel; takes presses when told to.
class FakePanel : public NullGamePlayPanel {
public:
    void Load(ResourceManager* resources, Font*, Font*, StringTable*, gui::IMenuOpener*) override {
        calls.push_back("Load");
        if (resources) resources->GetSprite("panelBack");
    }
    void Update(const Vector2&, float, int) override { ++updates; }
    void Render(int) override { ++renders; }
    void RenderLayer(int, int) override { ++layerRenders; }
    bool OnMouseDown(int, std::string& takenName, int) override {
        if (takesPresses && !takes.empty()) takenName = takes;
        return takesPresses;
    }
    void OnMouseWheel(int steps) override { calls.push_back("Wheel " + std::to_string(steps)); }
    int GetAge() const override { return age; }
    void SetAge(int value) override { age = value; }
    void ChangeAge(int value, float, int) override { calls.push_back("ChangeAge " + std::to_string(value)); }
    void ResetHintLock() override { calls.push_back("ResetHintLock"); }
    void SkipHintWait() override { calls.push_back("SkipHintWait"); }
    void SetHintButtonMode(int mode) override { calls.push_back("HintMode " + std::to_string(mode)); }
    void OnWrongItem(std::string& item, const Vector2&, const std::string& effect) override {
        calls.push_back("Wrong " + item + " " + effect);
        item = "none";
    }
    bool HasBag() const override { return true; }
    void ClearItems() override { items.clear(); }
    void AddObject(const std::string& name, int, int) override { items.push_back({name, {}, 0}); }
    std::vector<SavedItem> GetItems() const override { return items; }
    void SetBagState(int state, float seconds) override { calls.push_back(Slide("bag", state, seconds)); }
    void SetListState(int state, float seconds) override { calls.push_back(Slide("list", state, seconds)); }

    static std::string Slide(const char* what, int state, float seconds) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %d %.1f", what, state, seconds);
        return text;
    }
    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    std::vector<std::string> calls;
    std::vector<SavedItem> items;
    bool takesPresses = false;
    std::string takes; // the item a taken press puts on the cursor, none when empty
    int age = 0;
    int updates = 0, renders = 0, layerRenders = 0;
};

// A curtain that takes its picture when loaded.
class FakeCurtain : public gui::ISpriteSequence {
public:
    void Load(ResourceManager* resources) override {
        if (resources) resources->GetSprite("curtain");
    }
    void Start() override {}
    void SetEnabled(bool) override {}
    void Update(float) override {}
    void Render() override {}
    void PlayForward() override {}
};

class FakeCounter : public gui::IClickCounter {
public:
    bool Click() override { return ++clicks > 5; }
    void Update(float) override {}
    bool IsLocked() const override { return false; }
    void Reset() override { ++resets; }
    int clicks = 0;
    int resets = 0;
};

class GameWorldPanelsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << "GamePlayMenu = {}\nInGameCurtian = {}\n";
        // The panel's and the curtain's pictures beside the GUI's others.
        std::ofstream(ProgramFolder() + "data/gui/resources.res", std::ios::app)
            << "Sprite panelBack { texture = \"data/gui/panel.png\" rect = 0, 0, 8, 8 }\n"
               "Sprite curtain { texture = \"data/gui/curtain.png\" rect = 0, 0, 8, 8 }\n";
        // A hidden-object copy of the test room.
        std::string room = ReadFile(ProgramFolder() + "data/scenes/Test/Room.scene");
        room.replace(room.find("SceneType = 0"), 13, "SceneType = 1");
        std::ofstream(ProgramFolder() + "data/scenes/Test/Spy.scene") << room;
        // Comics with the in-game curtain (type 4) and without it (type 5).
        for (const char* type : {"4", "5"}) {
            room.replace(room.find("SceneType = "), 13, std::string("SceneType = ") + type);
            std::ofstream(ProgramFolder() + "data/scenes/Test/Comic" + type + ".scene") << room;
        }
        gui::GuiPartReaders readers;
        readers.gamePlayMenu = [this](lua_State*) {
            auto panel = std::make_unique<FakePanel>();
            this->panel = panel.get();
            return panel;
        };
        readers.clickCounter = [this](float, int, float) {
            auto made = std::make_unique<FakeCounter>();
            counter = made.get();
            return made;
        };
        readers.inGameCurtain = [](lua_State*) { return std::make_unique<FakeCurtain>(); };
        gui::SetGuiPartReaders(readers);
    }
    void TearDown() override {
        GameTest::TearDown();
        gui::SetGuiPartReaders({});
    }

    FakePanel* panel = nullptr;
    FakeCounter* counter = nullptr;
};

} // namespace

TEST_F(GameWorldPanelsTest, APressThePanelTakesNeverReachesTheSceneNorShowsTheWrongItemFeedback) {
    Game& game = StartGame();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Called("Load"));
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    panel->takesPresses = true;
    world->SetCursorItem("key");
    engine->Click(150, 150);
    RunFrames(2);
    EXPECT_EQ(SceneGlobal("clicks", -1), 0);
    EXPECT_FALSE(panel->Called("Wrong key puff"));
    // A press that takes an item out of the bag puts it on the world's cursor.
    panel->takes = "vase";
    engine->Click(150, 150);
    RunFrames(2);
    EXPECT_EQ(world->GetCursorItem(), "vase");
    world->SetCursorItem("key");

    panel->takesPresses = false;
    engine->Click(150, 150);
    RunFrames(2);
    EXPECT_EQ(SceneGlobal("clicks", -1), 1);
    EXPECT_EQ(std::count(panel->calls.begin(), panel->calls.end(), "Wrong key puff"), 1);

    EXPECT_EQ(world->GetCursorItem(), "none") << "the feedback empties the cursor";

    // A press whose item click was handled shows no feedback, and the flag lasts one press only.
    world->SetCursorItem("key");
    world->SetItemClickHandled();
    engine->Click(150, 150);
    RunFrames(2);
    EXPECT_EQ(std::count(panel->calls.begin(), panel->calls.end(), "Wrong key puff"), 1);
    engine->Click(150, 150);
    RunFrames(2);
    EXPECT_EQ(std::count(panel->calls.begin(), panel->calls.end(), "Wrong key puff"), 2);
}

TEST_F(GameWorldPanelsTest, PanelsFollowTheOldAndNewSceneType) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    // From the main menu's panel-less scene (type 3) to an ordinary one (type 0): the bag slides in.
    panel->calls.clear();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    EXPECT_TRUE(panel->Called("bag 1 0.5"));
    EXPECT_TRUE(panel->Called("list 3 0.0"));
    EXPECT_TRUE(panel->Called("HintMode 0"));
    const int resets = counter->resets;

    // Ordinary to hidden-object: the list slides in over the bag, with the panel sound.
    panel->calls.clear();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Spy.scene", false));
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"HintMode 0", "list 0 0.0", "list 1 0.5", "bag 3 0.5"}));
    const auto& played = world->GetPlayedSounds();
    EXPECT_NE(std::find(played.begin(), played.end(), "UserPanel.ogg"), played.end());

    // Presses on the main layer of a hidden-object scene are counted, those the panel takes too.
    panel->takesPresses = true;
    engine->Click(150, 150);
    RunFrames(2);
    EXPECT_EQ(counter->clicks, 1);

    // Hidden-object back to ordinary: the bag shows at once and the counter is reset.
    panel->calls.clear();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    EXPECT_TRUE(panel->Called("bag 1 0.0"));
    EXPECT_EQ(counter->resets, resets + 1);
}

TEST_F(GameWorldPanelsTest, ThePanelSlidesAwayForAComicOfEitherKindAndComesBackAfterIt) {
    gui::GuiPartReaders readers = gui::GetGuiPartReaders();
    readers.panelSlide = gui::MakePanelSlide;
    gui::SetGuiPartReaders(readers);
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    constexpr int SLIDE_FRAMES = 80; // the slide takes 1 s, 60 frames
    for (const char* comic : {"data/scenes/Test/Comic4.scene", "data/scenes/Test/Comic5.scene"}) {
        SCOPED_TRACE(comic);
        ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
        RunFrames(2);
        const int captures = panel->layerRenders;
        ASSERT_TRUE(world->ChangeScene(comic, false));
        EXPECT_EQ(panel->layerRenders, captures + 3) << "the slide captures the panel's three layers";
        RunFrames(SLIDE_FRAMES);
        const int updates = panel->updates, renders = panel->renders;
        RunFrames(5);
        EXPECT_EQ(panel->updates, updates) << "the panel is away during the comic";
        EXPECT_EQ(panel->renders, renders);

        // A comic that follows a comic finds the panel away already and slides nothing.
        ASSERT_TRUE(world->ChangeScene(comic, false));
        EXPECT_EQ(panel->layerRenders, captures + 3);

        ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
        RunFrames(SLIDE_FRAMES);
        const int back = panel->updates;
        RunFrames(5);
        EXPECT_EQ(panel->updates, back + 5) << "the panel is served again after the comic";
        EXPECT_GT(panel->renders, renders);
    }
}

TEST_F(GameWorldPanelsTest, DebugKeysReachThePanelAndTheWheelGoesToIt) {
    Game& game = StartGame();
    game.SetKeyListening(true);
    engine->TypeKey('H');
    RunFrames(1);
    engine->TypeKey(vk::F1 + 8);
    RunFrames(1);
    engine->Wheel(2);
    RunFrames(1);
    EXPECT_TRUE(panel->Called("SkipHintWait"));
    EXPECT_TRUE(panel->Called("ChangeAge 1"));
    EXPECT_TRUE(panel->Called("Wheel 2"));
}

TEST_F(GameWorldPanelsTest, TheBagIsSavedAndReadBackThroughThePanel) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    panel->items = {{"key", {}, 0}, {"held", {}, 2}, {"vase", {"p1", "p2"}, 0}};
    panel->age = 1;
    world->SaveProfile();
    const std::string saved = ReadFile(SaveFolder() + "player1.sav");
    EXPECT_NE(saved.find("guiAge = 1\n"), std::string::npos);
    EXPECT_NE(saved.find("\t--key3\n"), std::string::npos);
    EXPECT_EQ(saved.find("'held'"), std::string::npos);

    world->LoadProfile();
    // Parts come back as separate bag entries.
    std::vector<std::string> names;
    for (const SavedItem& item : panel->items) names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"key", "p1", "p2"}));
    EXPECT_EQ(panel->age, 1);
    EXPECT_EQ(world->GetAge(), 1);
}

namespace {
class FakeMainMenu : public gui::IMainMenuPanel {
public:
    void Init(ResourceManager*, Font*, StringTable*, MenuManager*) override {}
    void Update(const Vector2&, float) override {}
    void Render() override {}
    void OnMouseDown() override {}
    void OnMouseUp() override {}
    void SetEnabled(bool on) override { enabled = on; }
    bool IsEnabled() const override { return enabled; }
    void SetPlayerName(const std::wstring&) override {}
    bool enabled = true;
};
} // namespace

TEST_F(GameWorldPanelsTest, TheMainMenuPanelIsOnOnlyInTheMainMenuScene) {
    std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << "MenuMain = {}\n";
    gui::GuiPartReaders readers = gui::GetGuiPartReaders();
    FakeMainMenu* mainMenu = nullptr;
    readers.mainMenu = [&mainMenu](lua_State*) {
        auto made = std::make_unique<FakeMainMenu>();
        mainMenu = made.get();
        return made;
    };
    gui::SetGuiPartReaders(readers);
    Game& game = StartGame();
    ASSERT_NE(mainMenu, nullptr);
    struct Case {
        const char* scene;
        bool fromPlay; // play asked for the change; else a scene script did
        bool enabledBefore;
        bool enabledAfter;
    };
    const Case cases[] = {
        {"Test/Broken.scene", true, true, true}, // a refused scene changes nothing
        {"Test/Room.scene", true, true, false},
        {"Test/Room.scene", false, true, false}, // leaving the title screen by a script switches it off too
        {"Menu/MainMenuBack.scene", false, false, true},
    };
    for (const Case& c : cases) {
        mainMenu->enabled = c.enabledBefore;
        if (c.fromPlay) game.SetDisableMainMenuAtSwitch();
        game.RequestSceneChange(c.scene, 0);
        for (int frame = 0; frame < 60 && (frame == 0 || game.GetTransition()); ++frame) RunFrames(1);
        EXPECT_FALSE(game.GetTransition());
        EXPECT_EQ(mainMenu->enabled, c.enabledAfter) << c.scene;
    }
}

namespace {
// A main-menu panel and a curtain that note the order in which they are drawn.
class DrawnMainMenu : public FakeMainMenu {
public:
    explicit DrawnMainMenu(std::vector<std::string>& order) : m_order(order) {}
    void Render() override { m_order.push_back("main menu"); }
    std::vector<std::string>& m_order;
};
class DrawnCurtain : public FakeCurtain {
public:
    DrawnCurtain(std::vector<std::string>& order, const char* name) : m_order(order), m_name(name) {}
    void Render() override { m_order.push_back(m_name); }
    std::vector<std::string>& m_order;
    const char* m_name;
};
} // namespace

// The final curtain falls over the title's buttons as well as over the scene: while it is down nothing of the
// title shows, and as it rises the buttons come into view with the rest of the title screen.
TEST_F(GameWorldPanelsTest, TheFinalCurtainIsDrawnOverTheMainMenuPanel) {
    std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << "MenuMain = {}\nFinalCurtian = {}\n";
    std::vector<std::string> order;
    gui::GuiPartReaders readers = gui::GetGuiPartReaders();
    readers.mainMenu = [&order](lua_State*) { return std::make_unique<DrawnMainMenu>(order); };
    readers.inGameCurtain = [&order](lua_State*) { return std::make_unique<DrawnCurtain>(order, "in-game curtain"); };
    readers.finalCurtain = [&order](lua_State*) { return std::make_unique<DrawnCurtain>(order, "final curtain"); };
    gui::SetGuiPartReaders(readers);
    Game& game = StartGame();
    game.RequestSceneChange("Menu/MainMenuBack.scene", 0);
    for (int frame = 0; frame < 60 && (frame == 0 || game.GetTransition()); ++frame) RunFrames(1);
    order.clear();
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"in-game curtain", "main menu", "final curtain"}));
}

namespace {
// A dialog that ends on its second update.
class FakeDialog : public gui::IDialogBalloon {
public:
    bool Update(float, const Vector2&) override { return ++updates >= 2; }
    void Render() override {}
    void OnMouseDown() override {}
    int updates = 0;
};

// The script interface for one test.
struct ScopedScriptInterface {
    ScopedScriptInterface() { InstallScriptInterface(); }
    ~ScopedScriptInterface() { RemoveScriptInterface(); }
};
} // namespace

TEST_F(GameWorldPanelsTest, AHandlerThatChainsADialogKeepsTheAfterDialogEventsOfTheNextOne) {
    ScopedScriptInterface scriptInterface;
    gui::GuiPartReaders readers = gui::GetGuiPartReaders();
    std::vector<std::string> dialogs;
    readers.dialogBalloon = [&dialogs](const std::string& name, const std::string&, Font*, SoundManager*) {
        dialogs.push_back(name);
        return std::make_unique<FakeDialog>();
    };
    gui::SetGuiPartReaders(readers);
    // The box's event after the first dialog starts a second one with an event of its own.
    std::string room = ReadFile(ProgramFolder() + "data/scenes/Test/Room.scene");
    room.replace(room.find("Test/Room.lua"), 13, "Test/Chain.lua");
    std::ofstream(ProgramFolder() + "data/scenes/Test/Chain.scene") << room;
    std::ofstream(ProgramFolder() + "data/scenes/Test/Chain.lua") << R"(
stage = 0
function UpdateEvent(items, region)
	if stage == 1 then
		stage = 2
		StartDialog("second", "")
		EventAfterDialog("Room.Main.box", "again")
	elseif stage == 2 then
		stage = 3
	end
end
)";
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Chain.scene", false));
    lua_State* state = world->GetSceneScript()->GetState();
    lua_pushinteger(state, 1);
    lua_setglobal(state, "stage");

    world->StartDialog("first", "");
    world->SetAfterDialogEvent("Room.Main.box", "chain");
    RunFrames(6);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"first", "second"}));
    int stage = 0;
    GetLuaField(state, 0, "stage", stage);
    EXPECT_EQ(stage, 3);
}

// A scene that draws the in-game panel at once names the panel's pictures for decoding before its first frame, a
// comic with the curtain the curtain's too; a scene without the panel names neither. No other GUI picture (the
// menus', the cursors') is named for that frame. The scene's own pictures are named first, so that the loader's
// workers begin with them.
TEST_F(GameWorldPanelsTest, AChangeNamesThePicturesOfThePanelAndCurtainTheNewSceneDraws) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    const std::string panelPicture = "data/gui/panel.png", curtainPicture = "data/gui/curtain.png";
    struct Case {
        const char* scene;
        bool panel, curtain;
    };
    const Case cases[] = {
        {"data/scenes/Test/Room.scene", true, false},
        {"data/scenes/Test/Spy.scene", true, false},
        {"data/scenes/Test/Comic4.scene", true, true},
        {"data/scenes/Test/Comic5.scene", true, false},
        {"data/scenes/Menu/MainMenuBack.scene", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine->ClearPrefetched();
        ASSERT_TRUE(world->ChangeScene(c.scene, false));
        const auto& named = engine->Prefetched(PictureUse::BeforeFirstFrame);
        auto has = [&](const std::string& file) { return std::find(named.begin(), named.end(), file) != named.end(); };
        EXPECT_EQ(has(panelPicture), c.panel);
        EXPECT_EQ(has(curtainPicture), c.curtain);
        EXPECT_FALSE(has("data/gui/Cursors/cursors.png")) << "only what the new scene's first frame draws";
        if (std::string(c.scene) == "data/scenes/Test/Room.scene") {
            const std::string own = "data/pictures/back.png"; // the room's background
            ASSERT_TRUE(has(own));
            EXPECT_LT(std::find(named.begin(), named.end(), own), std::find(named.begin(), named.end(), panelPicture));
        }
    }
}
