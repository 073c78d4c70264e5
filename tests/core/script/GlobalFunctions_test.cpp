// The global host functions through real Lua: registration, the argument rules, the results, and the actions
// behind them on a real scene and string table, with the game's services recorded.
#include "core/ScriptInterface.h"
#include "core/ScriptServices.h"
#include "luaVM/LuaVM.h"
#include "media/StringTable.h"
#include "scene/Layer.h"
#include "scene/LayerButton.h"
#include "scene/LayerHolder.h"
#include "scene/Object.h"
#include "scene/Region.h"
#include "support/EngineFixture.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"

#include <lua.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Joins the items with a comma between each pair and none at either end, so {"lamp", "door"} gives
// "lamp,door" and an empty vector gives ""; a whole SetObjectStates call then fits in one recorded
// line.
std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
    return text;
}

// Keeps each wide character below 128 as the same char and turns every other one into '#', so
// recorded lines stay plain text and L"A vase" stays "A vase".
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '#';
    return out;
}

// Records every call as one line: the operation and its arguments.
class RecordingServices : public ScriptServices {
public:
    // The fold expression writes a space before each value; without std::boolalpha a bool prints
    // as 1 or 0, which is why the expected lines read "PlayEffectSound a 1".
    template <typename... T>
    void Note(const char* what, const T&... values) {
        std::ostringstream line;
        line << what;
        ((line << ' ' << values), ...);
        calls.push_back(line.str());
    }

    // Null until a test assigns `scene`, so scene functions see no scene by default
    // (GetActiveLayer() == 0 in ResultsHaveTheirOwnTypes).
    LayerHolder* GetScene() override { return scene; }
    StringTable* GetStrings() override { return strings; }
    void PlayEffectSound(const std::string& name, bool loop) override { Note("PlayEffectSound", name, loop); }
    void StopEffectSound(const std::string& name) override { Note("StopEffectSound", name); }
    void StopAllSounds() override { Note("StopAllSounds"); }
    void PlayMusic(const std::string& track) override { Note("PlayMusic", track); }
    void RequestSceneChange(const std::string& name, int kind) override { Note("RequestSceneChange", name, kind); }
    void SetChangeSceneTime(float seconds) override { Note("SetChangeSceneTime", seconds); }
    void SetCursor(const std::string& key) override { Note("SetCursor", key); }
    // Only the position and duration go into the line; the wide text is kept whole in `message` so
    // tests can compare it exactly, including its length.
    void ShowMessage(const Vector2& p, const std::wstring& text, float seconds) override {
        Note("ShowMessage", p.x, p.y, seconds);
        message = text;
    }
    void StartDialog(const std::string& name, const std::string& second) override { Note("StartDialog", name, second); }
    bool IsDialogActive() override { return dialogActive; }
    void AddTutorialStep(const std::string& region, float number, const std::string& key) override {
        Note("AddTutorialStep", region, number, key);
    }
    // Gives "on" only for "lamp" and "none" for every other name, so ObjectState results can be
    // told apart.
    std::string GetObjectState(const std::string& name) override { return name == "lamp" ? "on" : "none"; }
    void EnableMap(bool enabled) override { Note("EnableMap", enabled); }
    void PlayCurtain(int which) override { Note("PlayCurtain", which); }
    std::string GetReturnScene() override { return returnScene; }
    bool HasEyeSpyList() override { return hasEyeSpyList; }
    void AddEyeSpyString(const std::wstring& text, const std::string& key, int a, int b) override {
        Note("AddEyeSpyString", Narrow(text), key, a, b);
    }
    void RemoveEyeSpyString(const std::wstring& text, const std::string& key) override {
        Note("RemoveEyeSpyString", Narrow(text), key);
    }
    void AddObjectToBag(const std::string& first, const std::string& name) override {
        Note("AddObjectToBag", first, name);
    }
    void SetObjectStates(const std::vector<std::string>& names, const std::vector<std::string>& states) override {
        Note("SetObjectStates", Join(names), Join(states));
    }
    // True only for "key1"; FindKey and AskGameType are both checked against this one answer.
    bool HasKey(const std::string& name) override { return name == "key1"; }
    void SetHintPoints(const std::vector<Vector2>& points) override {
        // Records the point count and the last point's y, with 0 for an empty list, so {{1, 2},
        // {3, 4}} is recorded as "SetHintPoints 2 4".
        Note("SetHintPoints", points.size(), points.empty() ? 0.0f : points.back().y);
    }
    void ChangePanelAge(int age, float seconds) override { Note("ChangePanelAge", age, seconds); }
    void SetPlayerAge(int age) override { Note("SetPlayerAge", age); }

    // Drained by Take(); each test compares it with the calls it expects, in order.
    std::vector<std::string> calls;
    std::wstring message;
    LayerHolder* scene = nullptr;
    StringTable* strings = nullptr;
    // Read on every IsActiveDialog call, so a test can flip it between runs.
    bool dialogActive = false;
    // True by default so AddStringToEyeSpy reaches AddEyeSpyString;
    // EyeSpyStringsComeFromTheStringTable sets it false to check that the calls are dropped.
    bool hasEyeSpyList = true;
    // The scene BackToPrevLoc is expected to request ("RequestSceneChange Town/Square.scene 1").
    std::string returnScene = "Town/Square.scene";
};

// Puts the object at (x, 100) inside a 20 by 20 square of four x,y corners centred on it, named
// "Hall." + name; for "door" at 300, GetPosForObject('Hall.door') gives 300,100.
std::unique_ptr<math::Region> MakeRegion(const std::string& name, float x) {
    auto object = std::make_unique<math::Object>(Vector2(x, 100), Vector2(x, 100), Vector2(1, 1),
                                                 ColorRGB(1, 1, 1, 1), 0.0f, "nothing");
    auto region = std::make_unique<math::Region>(std::vector<float>{x - 10, 90, x + 10, 90, x + 10, 110, x - 10, 110},
                                                 name, 1, 0, std::move(object));
    region->SetFullName("Hall." + name);
    return region;
}

// A layer button that ignores every event and never reports a press; it gives the scene buttons so
// CorrectLayerButtonPos has a target.
class NoButton : public scene::LayerButton {
public:
    void Update(const Vector2&, float) override {}
    void OnMouseDown(const Vector2&) override {}
    void Render() override {}
    void SetPosition(const Vector2&) override {}
    bool TakePressed() override { return false; }
};

// Layer 0 is "Main" with the door at x 300 and layer 1 is "CloseUp" with the box at x 600, in
// scene "Hall"; so EnableLayer(1) opens CloseUp, while indexes such as 5 or 9 match no layer.
std::unique_ptr<LayerHolder> MakeScene() {
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<math::Region>> main;
    main.push_back(MakeRegion("door", 300));
    layers.push_back(std::make_unique<Layer>("Main", "none", 0, 0, std::move(main)));
    std::vector<std::unique_ptr<math::Region>> closeUp;
    closeUp.push_back(MakeRegion("box", 600));
    layers.push_back(std::make_unique<Layer>("CloseUp", "none", 0, 0, std::move(closeUp)));
    return std::make_unique<LayerHolder>("none", "Hall", "none", 0, std::move(layers));
}

class GlobalFunctionsTest : public RecordingEngineTest {
protected:
    // The interface and the recording services are installed before the LuaVM is made; TearDown
    // undoes this in reverse, destroying the VM before the services pointer is cleared so no
    // script can still reach `services`.
    void SetUp() override {
        RecordingEngineTest::SetUp();
        InstallScriptInterface();
        SetScriptServices(&services);
        vm = std::make_unique<LuaVM>(true);
    }
    void TearDown() override {
        vm.reset();
        SetScriptServices(nullptr);
        RecordingEngineTest::TearDown();
    }

    // Besides success (with the Lua error shown on failure), checks that the stack is empty
    // afterwards, so each host function must leave the Lua stack balanced.
    void Run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(vm->RunString(code, "=check", &error)) << error;
        EXPECT_EQ(vm->GetStackDepth(), 0);
    }
    // Swaps the recorded calls out, leaving the recorder empty for the next check.
    std::vector<std::string> Take() {
        std::vector<std::string> calls;
        calls.swap(services.calls);
        return calls;
    }

    RecordingServices services;
    std::unique_ptr<LuaVM> vm;
};

using Calls = std::vector<std::string>;

// The table must start with AddSound, end with ShowSurvComplete and hold AskGameType twice; the
// script then checks that all 73 names, including preload and bitor, are Lua functions, and that
// bitor ORs its numbers (1|2|4 = 7), truncates 5.9 to 5, skips the non-number 'x' and gives 0 with
// no arguments.
TEST_F(GlobalFunctionsTest, EveryNameIsRegisteredInOrderWithAskGameTypeTwice) {
    const auto& table = GetGlobalHostFunctions();
    ASSERT_FALSE(table.empty());
    EXPECT_STREQ(table.front().name, "AddSound");
    EXPECT_STREQ(table.back().name, "ShowSurvComplete");
    int askGameType = 0;
    for (const LuaHostFunction& entry : table) askGameType += std::string(entry.name) == "AskGameType";
    EXPECT_EQ(askGameType, 2);
    Run(R"(
        local names = { 'preload', 'bitor', 'AddSound', 'ChangeScene', 'SetCursor', 'AddStringToEyeSpy',
            'RemoveStringToEyeSpy', 'AddQuestTip', 'AddObjectToBag', 'EnableLayer', 'RemoveKey', 'IgnoreClicks',
            'ShowLight', 'ShowMessage', 'PlayMusic', 'DisableIgnoreClick', 'ReturnToMainLayer', 'StartDialog',
            'AddMessageToDiary', 'GetActiveLayer', 'AddEffect', 'LinkObjects', 'ShowBasicMenu', 'SetHintTime',
            'AddTask', 'RemoveTask', 'AddRandomSounds', 'IsActiveDialog', 'ResetStoper', 'EventAfterDialog',
            'TheEnd', 'StopSound', 'SetMgTip', 'SetChangeSceneTime', 'RemoveKeyOfBag', 'StopAllSounds',
            'SetEyeSpyLayer', 'EnableTutorial', 'EnablePulseKey', 'IgnoreItemClick', 'SetGameplayMenuAge',
            'AddFirework', 'CorrectLayerButtonPos', 'CorrectFaderPos', 'GetMousePos', 'SetKeyOnMouse',
            'SetEyeSpyWndItem', 'ShowItemWindow', 'ObjectState', 'FindKey', 'CompleteString', 'AskTutorial',
            'AskGameType', 'ShowTip', 'SetDoorSound', 'EnableMap', 'GoToMainMenu', 'SetHintPoints',
            'AddComicsString', 'OpenDiaryPage', 'CurtianUp', 'SetObjState', 'GetComicsStrTime', 'SetGameComplete',
            'BackToPrevLoc', 'GetPosForObject', 'SetStopSoundForLayer', 'SkipComics', 'ResetLockHint', 'MapHint',
            'SetTipTimeWait', 'SetVisibleObject', 'ShowSurvComplete' }
        assert(#names == 73)
        for _, name in ipairs(names) do assert(type(_G[name]) == 'function', name) end
        assert(bitor(1, 2, 4) == 7 and bitor(5.9) == 5 and bitor('x', 8) == 8 and bitor() == 0)
    )");
}

// Calls with a missing or wrong-typed required argument are dropped: AddSound('a') and
// AddSound('a', true), ChangeScene without a number or with a nil name, EnableMap(true),
// SetCursor(), AddObjectToBag with one argument and SetObjState with one table; extra arguments
// are ignored.
TEST_F(GlobalFunctionsTest, ArgumentsConvertAndChain) {
    Run(R"(
        AddSound('a', 1)
        AddSound('a', 0)
        AddSound('a')
        AddSound(7, '2')
        AddSound('a', true)
        ChangeScene('Town/Square.scene', 2.7)
        ChangeScene('Town/Square.scene')
        ChangeScene(nil, 1)
        EnableMap(1)
        EnableMap(true)
        SetCursor()
        SetCursor('hand', 'extra')
        AddObjectToBag('ignored')
        AddObjectToBag('ignored', 'Hammer')
        SetObjState({'lamp', 'door'}, {'on', 'open'})
        SetObjState({'lamp'})
    )");
    // Conversions traced: AddSound(7, '2') turns 7 into the name "7" and '2' into a looping flag
    // of 1, ChangeScene's 2.7 becomes kind 2, and AddObjectToBag passes both strings with the
    // second naming the item.
    EXPECT_EQ(Take(), (Calls{"PlayEffectSound a 1", "PlayEffectSound a 0", "PlayEffectSound 7 1",
                             "RequestSceneChange Town/Square.scene 2", "EnableMap 1", "SetCursor hand",
                             "AddObjectToBag ignored Hammer", "SetObjectStates lamp,door on,open"}));
}

// A missing or non-string second argument becomes "none", as in StartDialog('intro', {});
// StartDialog() with no name is dropped.
TEST_F(GlobalFunctionsTest, StartDialogNeedsOnlyItsFirstArgument) {
    Run("StartDialog('intro') StartDialog('intro', {}) StartDialog('intro', 'bob') StartDialog()");
    EXPECT_EQ(Take(), (Calls{"StartDialog intro none", "StartDialog intro none", "StartDialog intro bob"}));
}

// IsActiveDialog answers with a number (0 or 1), FindKey and AskGameType with booleans (false when
// no name is given), and ObjectState with a string; GetPosForObject gives 512,384 for an unknown
// name but 0,0 when no string name can be read; AddSound returns nothing, and IsActiveDialog
// returns exactly one value whatever it is given.
TEST_F(GlobalFunctionsTest, ResultsHaveTheirOwnTypes) {
    engine->SetMouse(33, 44);
    Run(R"(
        assert(IsActiveDialog() == 0)
        assert(FindKey('key1') == true and FindKey('key2') == false and FindKey() == false)
        assert(AskGameType('key1') == true and AskGameType('key2') == false)
        assert(GetComicsStrTime() == 10)
        assert(ObjectState('lamp') == 'on' and ObjectState('other') == 'none')
        assert(GetActiveLayer() == 0, 'no scene')
        local m = GetMousePos()
        assert(m[1] == 33 and m[2] == 44)
        local p = GetPosForObject('nope')
        assert(p[1] == 512 and p[2] == 384)
        for _, missing in ipairs({ {}, { true }, { {} } }) do
            p = GetPosForObject(unpack(missing))
            assert(p[1] == 0 and p[2] == 0, 'no name read: no lookup')
        end
        assert(select('#', AddSound('a', 1)) == 0)
        assert(select('#', IsActiveDialog(1, 2, 3)) == 1)
    )");
    // The answer is read from the services on each call, so flipping the flag turns the next
    // result into 1.
    services.dialogActive = true;
    Run("assert(IsActiveDialog() == 1)");
}

// These functions are accepted with any arguments but record no service call and write no log
// line, even with a scene set.
TEST_F(GlobalFunctionsTest, FunctionsWithoutEffectChangeNothing) {
    auto scene = MakeScene();
    services.scene = scene.get();
    Run(R"(
        ShowLight('x') AddMessageToDiary('a', 'b') AddEffect({1, 2}, 'fire', true) ShowBasicMenu() SetHintTime(3)
        AddTask('t') RemoveTask('t') TheEnd() AddFirework({1, 2}, 3) ShowTip('k', {1, 2}, 3) ShowSurvComplete()
    )");
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(engine->LogLines().empty());
}

// Names and layer indexes that match nothing are ignored: 'Hall.nothing' hides nothing, layer 9
// takes neither stop sounds nor a button position, and EnableLayer(5) leaves layer 1 active.
TEST_F(GlobalFunctionsTest, SceneFunctionsActOnTheCurrentScene) {
    auto scene = MakeScene();
    NoButton button;
    scene->SetButtons(&button);
    services.scene = scene.get();
    math::Region* door = scene->FindRegion("Hall.door");
    ASSERT_NE(door, nullptr);
    Run(R"(
        local p = GetPosForObject('Hall.door')
        assert(p[1] == 300 and p[2] == 100)
        SetVisibleObject('Hall.door', false)
        SetVisibleObject('Hall.nothing', false)
        SetStopSoundForLayer(1, {'hum.ogg', 'drip.ogg'})
        SetStopSoundForLayer(9, {'x.ogg'})
        CorrectLayerButtonPos({40, 50}, 1)
        CorrectLayerButtonPos({40, 50}, 9)
        AddRandomSounds({'bird.ogg'}, 1, 3)
        SetEyeSpyLayer()
        EnableLayer(1, 'close.ogg')
        assert(GetActiveLayer() == 1)
        EnableLayer(5, 'x')
        assert(GetActiveLayer() == 1)
    )");
    EXPECT_FALSE(door->IsVisible());
    EXPECT_EQ(scene->GetLayer(1)->GetStopSounds(), (std::vector<std::string>{"hum.ogg", "drip.ogg"}));
    EXPECT_EQ(scene->GetLayer(1)->GetButtonPosition(), Vector2(40, 50));
    EXPECT_NE(scene->GetRandomSounds(), nullptr);
    // SetEyeSpyLayer ran before EnableLayer(1), so the flag ends up cleared.
    EXPECT_FALSE(scene->IsEyeSpyLayer()) << "opening a layer clears the EyeSpy-layer flag";
}

// The table file is UTF-16 and holds only "vase", so AddStringToEyeSpy looks the key's text up
// there; a missing key ("lamp") gives a 3-second message at 512,740 instead of a list entry, and
// the text '3' is read as the number 3.
TEST_F(GlobalFunctionsTest, EyeSpyStringsComeFromTheStringTable) {
    TempDir dir;
    const std::string path = dir.Write("strings.txt", Utf16File(L"[HGESTRINGTABLE]\r\nvase = \"A vase\"\r\n"));
    StringTable strings(path.c_str());
    services.strings = &strings;
    Run(R"(
        AddStringToEyeSpy('vase', 2, '3')
        AddStringToEyeSpy('lamp', 1, 1)
        AddStringToEyeSpy('vase', 1)
        RemoveStringToEyeSpy('vase')
        RemoveStringToEyeSpy('lamp')
    )");
    // AddStringToEyeSpy('vase', 1) lacks its third argument and RemoveStringToEyeSpy('lamp') finds
    // no text, so neither records a call.
    EXPECT_EQ(Take(),
              (Calls{"AddEyeSpyString A vase vase 2 3", "ShowMessage 512 740 3", "RemoveEyeSpyString A vase vase"}));
    EXPECT_EQ(services.message, L"Нет в таблице строк: lamp");
    // Without an EyeSpy list both calls are dropped, the missing-key message included.
    services.hasEyeSpyList = false;
    Run("AddStringToEyeSpy('vase', 2, 3) AddStringToEyeSpy('lamp', 1, 1)");
    EXPECT_TRUE(Take().empty());
}

// CurtianUp plays the curtain sound for 3 and for 1, but only 1 reaches PlayCurtain; GoToMainMenu
// plays the menu music and then requests the main menu scene with kind 0; BackToPrevLoc(1)
// requests the return scene with kind 1; EnableTutorial without its key is dropped;
// ShowMessage(42) shows the text "42"; SetGameplayMenuAge sets both the panel age and the player
// age; and the strings '0.5' and '1.5' are read as numbers.
TEST_F(GlobalFunctionsTest, ComposedActions) {
    Run(R"(
        CurtianUp(3)
        CurtianUp(1)
        GoToMainMenu()
        BackToPrevLoc(1)
        EnableTutorial('Hall.door', 18, 'tutorial1')
        EnableTutorial('Hall.door', 18)
        ShowMessage(42)
        SetGameplayMenuAge(2, '0.5')
        SetHintPoints({{1, 2}, {3, 4}})
        SetChangeSceneTime('1.5')
        StopSound('hum.ogg')
        StopAllSounds()
        PlayMusic('none')
    )");
    EXPECT_EQ(Take(), (Calls{"PlayEffectSound comics/curtain.ogg 0", "PlayEffectSound comics/curtain.ogg 0",
                             "PlayCurtain 1", "PlayMusic menuLoop.ogg",
                             "RequestSceneChange Menu/MainMenuBack.scene 0", "RequestSceneChange Town/Square.scene 1",
                             "AddTutorialStep Hall.door 18 tutorial1", "ShowMessage 512 740 3",
                             "ChangePanelAge 2 0.5", "SetPlayerAge 2", "SetHintPoints 2 4", "SetChangeSceneTime 1.5",
                             "StopEffectSound hum.ogg", "StopAllSounds", "PlayMusic none"}));
    EXPECT_EQ(services.message, L"42");
}

// The message is reset to "old" before each run, so the case of 0 shows that an empty text still
// reaches ShowMessage; 1025 and 5000 characters are cut to 1024.
TEST_F(GlobalFunctionsTest, ShowMessageKeepsAtMost1024Characters) {
    const struct {
        int given;
        std::size_t shown;
    } cases[] = {{0, 0}, {1, 1}, {1023, 1023}, {1024, 1024}, {1025, 1024}, {5000, 1024}};
    for (const auto& c : cases) {
        services.message = L"old";
        Run("ShowMessage(string.rep('m', " + std::to_string(c.given) + "))");
        EXPECT_EQ(services.message, std::wstring(c.shown, L'm')) << c.given;
    }
}

// With no services the calls record nothing and the queries give fixed defaults: 0, 0, false, 10,
// "none" and the position 512,384.
TEST_F(GlobalFunctionsTest, NothingHappensWithoutAGame) {
    SetScriptServices(nullptr);
    Run(R"(
        AddSound('a', 1) ChangeScene('x', 0) EnableLayer(1, 'x') ReturnToMainLayer() SetVisibleObject('a', true)
        assert(GetActiveLayer() == 0 and IsActiveDialog() == 0 and FindKey('k') == false)
        assert(GetComicsStrTime() == 10 and ObjectState('x') == 'none')
        local p = GetPosForObject('x')
        assert(p[1] == 512 and p[2] == 384)
    )");
    EXPECT_TRUE(Take().empty());
}

} // namespace
