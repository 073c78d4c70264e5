// The script actions that reach GUI pieces of the game world (the in-game panel's bag, EyeSpy list, diary and
// map buttons, the item window, the comics captions, the curtains, the hint path, the dialog balloon, the click
// counter and the fader): scene scripts call the host functions in the running game on the recording engine,
// and test doubles of the pieces record what reaches them. Without the pieces the same calls do nothing.
#include "core/GameTestSupport.h"

#include "actions/Actions.h"
#include "core/ClickCounter.h"
#include "core/GameScriptServices.h"
#include "core/ScriptInterface.h"
#include "scene/GameParts.h"
#include "luaVM/LuaVM.h"
#include "scene/LayerHolder.h"
#include "support/NullGamePlayPanel.h"

#include <algorithm>
#include <cstdio>

namespace {

using Calls = std::vector<std::string>;

// Same conversion as in the other test: wide characters below 128 kept, each other one written as
// '#'.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '#';
    return out;
}

// "%g" drops trailing zeros, so 100 prints as "100" and 1.5 as "1.5", giving lines such as
// "100,200|1.5".
std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Every double appends its calls, one line each, to the log it shares with the others.
struct Recorder {
    // Holds a reference to the fixture's `log`, so all doubles append to one list and their calls
    // can be compared in their combined order; the log must outlive every double.
    explicit Recorder(Calls& log) : log(log) {}
    void Note(const std::string& line) { log.push_back(line); }
    Calls& log;
};

// AddString always reports success; CompleteString records the settings' goEffect, which is 'g'
// from the ISpyRemove description that SetUp writes.
class FakeEyeSpyList : public gui::IEyeSpyList, Recorder {
public:
    using Recorder::Recorder;
    bool AddString(const std::wstring& text, const std::string& key, int addCount, int colourMode) override {
        Note("list Add " + Narrow(text) + "|" + key + "|" + std::to_string(addCount) + "|" +
             std::to_string(colourMode));
        return true;
    }
    void RemoveString(const std::wstring& text, const std::string& key) override {
        Note("list Remove " + Narrow(text) + "|" + key);
    }
    void CompleteString(const std::wstring& text, const gui::ISpyRemoveDesc& settings, const Vector2& p) override {
        Note("list Complete " + Narrow(text) + "|" + settings.goEffect + "|" + Num(p.x) + "," + Num(p.y));
    }
};

class FakePanel : public NullGamePlayPanel, Recorder {
public:
    // The panel owns its EyeSpy list and shares its log; `withList` decides whether GetEyeSpyList
    // hands the list out or null.
    FakePanel(Calls& log, bool withList) : Recorder(log), list(log) { hasList = withList; }
    bool HasBag() const override { return true; }
    void AddObject(const std::string& name, int a, int b) override {
        Note("panel AddObject " + name + "|" + std::to_string(a) + "|" + std::to_string(b));
    }
    void SetBagState(int state, float seconds) override {
        Note("panel SetBagState " + std::to_string(state) + "|" + Num(seconds));
    }
    void SetListState(int state, float seconds) override {
        Note("panel SetListState " + std::to_string(state) + "|" + Num(seconds));
    }
    void AddObjectToBag(const std::string& name, bool sound) override {
        Note("panel AddObjectToBag " + name + "|" + std::to_string(sound));
    }
    void SetKeyOnMouse(const std::string& name) override { Note("panel SetKeyOnMouse " + name); }
    void ReleaseItem(const std::string& name) override { Note("panel ReleaseItem " + name); }
    void EnablePulseKey() override { Note("panel EnablePulseKey"); }
    // Records which slot was asked for and answers y 720 for the next slot, 700 otherwise, so a
    // caller's use of the flag shows in the position.
    Vector2 GetTargetSlotPosition(bool next) override {
        Note("panel GetTargetSlotPosition " + std::to_string(next));
        return Vector2(300, next ? 720 : 700);
    }
    void SetIgnoreItemClick(bool ignore) override { Note("panel SetIgnoreItemClick " + std::to_string(ignore)); }
    gui::IEyeSpyList* GetEyeSpyList() override { return hasList ? &list : nullptr; }
    void StartDiaryLight() override { Note("panel StartDiaryLight"); }
    void StartMapHint(const Vector2& from, float seconds) override {
        Note("panel StartMapHint " + Num(from.x) + "," + Num(from.y) + "|" + Num(seconds));
    }

    FakeEyeSpyList list;
    bool hasList = true;
};

// GetTime answers 4.5, so GetComicsStrTime giving 4.5 proves the captions were asked (the default
// without them is 10).
class FakeCaptions : public gui::IComicsStrings, Recorder {
public:
    using Recorder::Recorder;
    void SetUp(StringTable*, Font*, SoundManager*) override {}
    void Update(float) override {}
    void Render() override {}
    void AddString(const std::wstring& text) override { Note("captions Add " + Narrow(text)); }
    float GetTime() const override { return 4.5f; }
    void Skip() override { Note("captions Skip"); }
    void RedrawTargets() override {}
};

// Start is recorded as "Backward" and PlayForward as "Forward", prefixed with the curtain's name
// to tell the in-game and final curtains apart.
class FakeCurtain : public gui::ISpriteSequence, Recorder {
public:
    FakeCurtain(Calls& log, std::string name) : Recorder(log), name(std::move(name)) {}
    void Load(ResourceManager*) override {}
    void Start() override { Note(name + " Backward"); }
    void SetEnabled(bool) override {}
    void Update(float) override {}
    void Render() override {}
    void PlayForward() override { Note(name + " Forward"); }
    std::string name;
};

class FakeHintProc : public gui::IHintProc, Recorder {
public:
    using Recorder::Recorder;
    void SetHintPoints(const std::vector<Vector2>& points) override {
        std::string line = "hint Points";
        for (const Vector2& p : points) line += " " + Num(p.x) + "," + Num(p.y);
        Note(line);
    }
};

// `active` is public so a test can flip what IsActive reports.
class FakeItemWindow : public gui::IItemWindow, Recorder {
public:
    using Recorder::Recorder;
    void Load(ResourceManager*, gui::IGamePlayPanel*, Font*, StringTable*) override {}
    bool IsActive() const override { return active; }
    void OnMouseDown(const Vector2&) override {}
    void OnMouseUp(const Vector2&) override {}
    void Update(const Vector2&, float, std::map<std::string, std::string>&) override {}
    bool active = false;
    void Render() override {}
    void SetItem(const std::string& name, const std::string& second, const std::string& key) override {
        Note("window SetItem " + name + "|" + second + "|" + key);
    }
    void Show(bool afterClick) override { Note("window Show " + std::to_string(afterClick)); }
};

class FakeEyeSpyWnd : public gui::IEyeSpyCompleteWnd, Recorder {
public:
    using Recorder::Recorder;
    void Load(ResourceManager*, gui::IGamePlayPanel*, Font*, StringTable*) override {}
    void Show() override { Note("eyeSpyWnd Show"); }
    void SetItem(const std::string& name, const std::string& scene, const std::vector<std::string>&,
                 const std::vector<std::string>&) override {
        Note("eyeSpyWnd SetItem " + name + "|" + scene);
    }
    int GetState() const override { return 0; }
    void OnMouseDown(const Vector2&) override {}
    void OnMouseUp(const Vector2&) override {}
    void Update(const Vector2&, float) override {}
    void Render() override {}
};

class FakeDialog : public gui::IDialogBalloon {
public:
    bool Update(float, const Vector2&) override { return false; }
    void Render() override {}
    void OnMouseDown() override {}
};

// A program folder whose GUI description names every piece; the pieces are the doubles above when `withParts`.
class GuiSeamsTest : public GameTest {
protected:
    // The interface is installed before the game starts; the appended lines name every GUI piece
    // in gui.lua, with 'g' as the EyeSpy goEffect that CompleteString passes on.
    void SetUp() override {
        InstallScriptInterface();
        GameTest::SetUp();
        std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app)
            << "GamePlayMenu = {} ItemWindow = {} EyeSpyCompleteWnd = {} HintProc = {} ComicsStrings = {}\n"
               "InGameCurtian = {} FinalCurtian = {}\n"
               "ISpyRemove = { startEffect = 's', goEffect = 'g', removeEffect = 'r', startTime = 1, goTime = 2,"
               " removeTime = 3 }\n";
        // A hidden-object copy of the test room, where presses feed the click counter.
        std::string room = ReadFile(ProgramFolder() + "data/scenes/Test/Room.scene");
        // Replaces exactly the 13 characters of "SceneType = 0"; if the room file lacked that
        // text, find would give npos and replace would throw std::out_of_range.
        room.replace(room.find("SceneType = 0"), 13, "SceneType = 1");
        std::ofstream(ProgramFolder() + "data/scenes/Test/Spy.scene") << room;
    }
    // The reverse of SetUp: the game is torn down first, then the readers are reset and the
    // interface removed.
    void TearDown() override {
        GameTest::TearDown();
        gui::SetGuiPartReaders({});
        RemoveScriptInterface();
    }

    // Each test calls this before StartGame; the readers ignore the Lua state, make a double on
    // the shared log and hand ownership to the caller, and the panel and item window also leave a
    // raw pointer behind for the test to inspect.
    void InstallParts(bool withList) {
        gui::GuiPartReaders readers;
        readers.gamePlayMenu = [this, withList](lua_State*) {
            auto made = std::make_unique<FakePanel>(log, withList);
            panel = made.get();
            return made;
        };
        readers.itemWindow = [this](lua_State*) {
            auto made = std::make_unique<FakeItemWindow>(log);
            itemWindow = made.get();
            return made;
        };
        readers.eyeSpyCompleteWnd = [this](lua_State*) { return std::make_unique<FakeEyeSpyWnd>(log); };
        readers.hintProc = [this](lua_State*) { return std::make_unique<FakeHintProc>(log); };
        readers.comicsStrings = [this](lua_State*) { return std::make_unique<FakeCaptions>(log); };
        readers.inGameCurtain = [this](lua_State*) { return std::make_unique<FakeCurtain>(log, "inGame"); };
        readers.finalCurtain = [this](lua_State*) { return std::make_unique<FakeCurtain>(log, "final"); };
        readers.dialogBalloon = [](const std::string&, const std::string&, Font*, SoundManager*) {
            return std::make_unique<FakeDialog>();
        };
        gui::SetGuiPartReaders(readers);
    }

    // Runs `code` in the scene script state; the calls the pieces received meanwhile are returned.
    Calls Run(const std::string& code) {
        // Cleared first, so the returned log holds only the calls made by this code.
        log.clear();
        std::string error;
        EXPECT_TRUE(m_game->GetWorld()->GetSceneScript()->RunString(code, "=seams", &error)) << error;
        return log;
    }

    Calls log;
    FakePanel* panel = nullptr;
    FakeItemWindow* itemWindow = nullptr;
};

} // namespace

// The script's string table is expected to give "A tip" for tip1; 'nokey' has no text, so removing
// or completing it reaches the list with nothing.
TEST_F(GuiSeamsTest, BagAndPanelActionsReachThePanelWithTheirArguments) {
    InstallParts(true);
    GameWorld* world = StartGame().GetWorld();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* code;
        Calls expected;
    };
    const Case cases[] = {
        // The item is named by the second argument.
        {"AddObjectToBag('first', 'key2')", {"panel AddObjectToBag key2|1"}},
        {"SetKeyOnMouse('key3')", {"panel SetKeyOnMouse key3"}},
        {"RemoveKey()", {"panel ReleaseItem key3"}},
        {"RemoveKey()", {}}, // nothing on the mouse any more
        {"EnablePulseKey()", {"panel EnablePulseKey"}},
        {"IgnoreItemClick()", {"panel SetIgnoreItemClick 1"}},
        {"OpenDiaryPage(2)", {"panel StartDiaryLight"}},
        {"MapHint({100, 200}, 1.5)", {"panel StartMapHint 100,200|1.5"}},
        {"AddStringToEyeSpy('tip1', 2, 3)", {"list Add A tip|tip1|2|3"}},
        {"RemoveStringToEyeSpy('tip1')", {"list Remove A tip|tip1"}},
        {"RemoveStringToEyeSpy('nokey')", {}},
        {"CompleteString('tip1', {10, 20})", {"list Complete A tip|g|10,20"}},
        {"CompleteString('nokey', {10, 20})", {}},
    };
    // RemoveKey releases what is on the mouse, so the second RemoveKey finds nothing and records
    // no call.
    for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
    // The world keeps the cursor item itself and RemoveKey resets it to "none".
    Run("SetKeyOnMouse('key4')");
    EXPECT_EQ(world->GetCursorItem(), "key4");
    Run("RemoveKey()");
    EXPECT_EQ(world->GetCursorItem(), "none");
}

// ShowItemWindow sets the item and then shows it with afterClick 0; CurtianUp(0) plays the in-game
// curtain forward, 1 starts the final one, 2 plays both forward, and 3 reaches neither.
TEST_F(GuiSeamsTest, WorldPiecesReceiveTheScriptsCalls) {
    InstallParts(true);
    GameWorld* world = StartGame().GetWorld();
    struct Case {
        const char* code;
        Calls expected;
    };
    const Case cases[] = {
        {"ShowItemWindow('ring.png', 'b', 'caption')", {"window SetItem ring.png|b|caption", "window Show 0"}},
        {"SetHintPoints({{1, 2}, {3, 4}})", {"hint Points 1,2 3,4"}},
        {"SkipComics()", {"captions Skip"}},
        {"CurtianUp(0)", {"inGame Forward"}},
        {"CurtianUp(1)", {"final Backward"}},
        {"CurtianUp(2)", {"inGame Forward", "final Forward"}},
        {"CurtianUp(3)", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;

    Run("comicsTime = GetComicsStrTime()");
    EXPECT_FLOAT_EQ(SceneGlobal("comicsTime", 0.0f), 4.5f);

    Run("before = IsActiveDialog() StartDialog('talk') after = IsActiveDialog()");
    EXPECT_EQ(SceneGlobal("before", -1), 0);
    EXPECT_EQ(SceneGlobal("after", -1), 1);

    // CorrectFaderPos stores its first coordinate as the fader shift: {33, 44} gives 33.
    ASSERT_NE(world->GetFaderSettings(), nullptr);
    Run("CorrectFaderPos({33, 44})");
    EXPECT_FLOAT_EQ(world->GetFaderSettings()->shift, 33.0f);
}

// The actions called from C++: AddBagItem("ring", 1) reaches AddObject as ring|0|1,
// GetBagSlotPosition with a null output makes no panel call, OnEyeSpyComplete shows the reward
// window and sets the list to 3 and the bag to 1 over 0.5 s, and SetObjectStates stores the state
// as a world variable without touching the panel.
TEST_F(GuiSeamsTest, TheActionsForTheGuiPiecesReachTheBagAndTheWindows) {
    InstallParts(true);
    StartGame();
    ASSERT_NE(itemWindow, nullptr);
    log.clear();
    actions::AddBagItem("ring", 1);
    Vector2 slot(-1, -1);
    actions::GetBagSlotPosition(&slot, 1);
    EXPECT_EQ(slot, Vector2(300, 720));
    actions::GetBagSlotPosition(nullptr, 0);
    actions::OnEyeSpyComplete();
    actions::SetObjectStates({"Room.Main.box"}, {"open"});
    EXPECT_EQ(log, (Calls{"panel AddObject ring|0|1", "panel GetTargetSlotPosition 1", "eyeSpyWnd Show",
                          "panel SetListState 3|0.5", "panel SetBagState 1|0.5"}));
    EXPECT_EQ(m_game->GetWorld()->GetVariable("Room.Main.box"), "open");
    EXPECT_FALSE(actions::IsItemWindowActive());
    itemWindow->active = true;
    EXPECT_TRUE(actions::IsItemWindowActive());
}

// The scene has no EyeSpy window until SetEyeSpyWndItem names the reward and its scene.
TEST_F(GuiSeamsTest, NamingTheRewardLinksTheRewardWindowToTheScene) {
    InstallParts(true);
    GameWorld* world = StartGame().GetWorld();
    ASSERT_NE(world->GetScene(), nullptr);
    EXPECT_FALSE(world->GetScene()->HasEyeSpyWindow());
    EXPECT_EQ(Run("SetEyeSpyWndItem('gear', 'Test/Room.scene', {'Room.Main.box'}, {'open'})"),
              (Calls{"eyeSpyWnd SetItem gear|Test/Room.scene"}));
    EXPECT_TRUE(world->GetScene()->HasEyeSpyWindow());
}

// No parts are installed here, so the world uses its own ClickCounter; six clicks, two frames
// apart, in the hidden-object copy make a burst, and ResetStoper clears the burst and the count.
TEST_F(GuiSeamsTest, ResetStoperRestartsTheWorldsClickCounterAndClearsTheBurst) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    auto* counter = dynamic_cast<ClickCounter*>(world->GetClickCounter());
    ASSERT_NE(counter, nullptr) << "without a counter from the GUI code the world counts clicks itself";
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Spy.scene", false));
    for (int i = 0; i < 6; ++i) {
        engine->Click(150, 150);
        RunFrames(2);
    }
    EXPECT_TRUE(world->IsClickBurst());
    Run("ResetStoper()");
    EXPECT_FALSE(world->IsClickBurst());
    EXPECT_EQ(counter->GetCount(), 0);
    EXPECT_FALSE(counter->Click());
}

// gui.lua is overwritten with only GamePlayMenu and no readers are set, so even that piece is left
// out; exactly one log line names the missing descriptions.
TEST_F(GuiSeamsTest, WithoutThePiecesTheCallsDoNothingAndQueriesGiveTheirDefaults) {
    // No GUI parts registered and a GUI description without the fader.
    std::ofstream(ProgramFolder() + "data/gui/gui.lua") << "GamePlayMenu = {}\n";
    GameWorld* world = StartGame().GetWorld();
    ASSERT_EQ(world->GetGamePlayMenu(), nullptr);
    ASSERT_EQ(world->GetFaderSettings(), nullptr);
    // Every description the file leaves out is named in one line, in the order the game looks for them; the one
    // it has, for which this build has no reader, in a line of its own.
    EXPECT_TRUE(Logged("GUI part 'GamePlayMenu' is not available in this build; that part is left out"));
    EXPECT_TRUE(Logged("GUI descriptions missing from data/gui/gui.lua; the game goes without those parts: "
                       "FaderSettings (the zoom transition takes its defaults), Intro, StrategyGuide, MenuCredits, "
                       "MenuGlobalOptions, MenuProfiles, MenuEditName, MenuMessageBox, MenuDeletePlayer, "
                       "MenuInGameOptions, MenuExitGame, DiaryMenu, ChangeGameType, MenuEnableTutorial, "
                       "MenuCompleteGame, MenuMain, MiniViewButton, EyeSpyCompleteWnd, ItemWindow, ISpyRemove, "
                       "HintProc, ComicsStrings, InGameCurtian, FinalCurtian"));
    const auto& lines = engine->LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("GUI description") != std::string::npos; }),
              1);
    // All these calls reach no piece; the queries then give their defaults (0 and 10), while
    // SetKeyOnMouse still sets the world's cursor item.
    EXPECT_TRUE(Run(R"(
        AddObjectToBag('first', 'key2') SetKeyOnMouse('key3') EnablePulseKey() IgnoreItemClick() OpenDiaryPage(2)
        MapHint({100, 200}, 1.5) AddStringToEyeSpy('tip1', 2, 3) RemoveStringToEyeSpy('tip1')
        CompleteString('tip1', {10, 20}) ShowItemWindow('ring.png', 'b', 'c') SetHintPoints({{1, 2}})
        AddComicsString('tip1') SkipComics() CurtianUp(2) CorrectFaderPos({33, 44}) ResetStoper()
        StartDialog('talk')
        dialog = IsActiveDialog() comicsTime = GetComicsStrTime()
    )").empty());
    EXPECT_EQ(SceneGlobal("dialog", -1), 0);
    EXPECT_FLOAT_EQ(SceneGlobal("comicsTime", 0.0f), 10.0f);
    EXPECT_EQ(world->GetCursorItem(), "key3");
    Run("RemoveKey()");
    EXPECT_EQ(world->GetCursorItem(), "none");
}

// The panel exists but has no EyeSpy list, so all three list calls, CompleteString included, reach
// nothing.
TEST_F(GuiSeamsTest, ThePanelWithoutAnEyeSpyListTakesNoListCalls) {
    InstallParts(false);
    StartGame();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Run("AddStringToEyeSpy('tip1', 2, 3) RemoveStringToEyeSpy('tip1') CompleteString('tip1', {1, 2})"),
              Calls{});
}

// With no game, the actions leave the slot unchanged and report no item window, and the services
// ignore every operation and answer false, false and 10.
TEST(GameScriptServicesTest, WithoutAGameEveryOperationIsHarmless) {
    Vector2 slot(5, 6);
    actions::AddBagItem("ring", 1);
    actions::GetBagSlotPosition(&slot, 0);
    EXPECT_EQ(slot, Vector2(5, 6));
    actions::OnEyeSpyComplete();
    actions::SetObjectStates({"a"}, {"b"});
    EXPECT_FALSE(actions::IsItemWindowActive());

    ASSERT_EQ(g_game, nullptr);
    GameScriptServices services;
    services.AddObjectToBag("a", "b");
    services.SetKeyOnMouse("k");
    services.RemoveKeyFromMouse();
    services.EnablePulseKey();
    services.LightDiaryButton();
    services.MapHint(Vector2(1, 2), 1.0f);
    services.AddEyeSpyString(L"t", "k", 1, 2);
    services.RemoveEyeSpyString(L"t", "k");
    services.CompleteEyeSpyString("k", Vector2(1, 2));
    services.ShowItemWindow("a", "b", "c");
    services.SetHintPoints({Vector2(1, 2)});
    services.SkipComics();
    services.PlayCurtain(2);
    services.SetFaderX(3.0f);
    services.ResetClickCounter();
    services.SetIgnoreItemClick();
    EXPECT_FALSE(services.IsDialogActive());
    EXPECT_FALSE(services.HasEyeSpyList());
    EXPECT_FLOAT_EQ(services.GetComicsStrTime(), 10.0f);
}
