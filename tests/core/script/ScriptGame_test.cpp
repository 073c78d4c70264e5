// The script interface in the running game on the recording engine: a scene script that checks region methods
// and host functions during a click, the world state they change, and a kept proxy after a scene change.
#include "core/GameTestSupport.h"

#include "core/ScriptInterface.h"
#include "luaVM/LuaVM.h"
#include "scene/Layer.h"
#include "scene/LayerHolder.h"
#include "scene/Region.h"
#include "support/ActionRecorder.h"

#include <algorithm>
#include <filesystem>

namespace {

class ScriptGameTest : public GameTest {
protected:
    void SetUp() override {
        InstallScriptInterface();
        GameTest::SetUp();
        namespace fs = std::filesystem;
        fs::copy(fs::path(TEST_SOURCE_DIR) / "core" / "script" / "data", m_program.Path() / "data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        GameTest::TearDown();
        RemoveScriptInterface();
    }

    bool Looped(const std::string& name) const {
        const auto& looped = m_game->GetWorld()->GetLoopedSounds();
        return std::find(looped.begin(), looped.end(), name) != looped.end();
    }
};

TEST_F(ScriptGameTest, SceneScriptUsesTheInterfaceDuringAClick) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Script/Hall.scene", false));
    LuaVM* script = world->GetSceneScript();
    const int depth = script->GetStackDepth();

    engine->Click(150, 150);
    RunFrames(3);

    bool checked = false;
    GetLuaField(script->GetState(), 0, "checked", checked);
    EXPECT_TRUE(checked);
    std::vector<std::string> failures;
    GetLuaField(script->GetState(), 0, "failures", failures);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(script->GetStackDepth(), depth);

    LayerHolder* scene = world->GetScene();
    math::Region* box = scene->FindRegion("Hall.Main.box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), L"A tip");
    EXPECT_FALSE(scene->FindRegion("Hall.Main.lamp")->IsVisible());
    EXPECT_EQ(scene->GetActiveLayer(), 1);
    EXPECT_EQ(scene->GetLayer(1)->GetStopSounds(), std::vector<std::string>{"hum.ogg"});
    EXPECT_EQ(world->GetItemsMap().at("Hall.Main.box"), "opened");
    std::string error;
    EXPECT_TRUE(script->RunString("stateAfter = ObjectState('Hall.Main.box')", "=state", &error)) << error;
    std::string stateAfter;
    GetLuaField(script->GetState(), 0, "stateAfter", stateAfter);
    EXPECT_EQ(stateAfter, "opened") << "ObjectState reads itemsMap after the answer was merged";
    // The looped sound plays until the next scene change; the other one was played once.
    EXPECT_TRUE(Looped("hum.ogg"));
    EXPECT_FALSE(Looped("click.ogg"));

    ASSERT_TRUE(world->ChangeScene("data/scenes/Script/Empty.scene", false));
    EXPECT_FALSE(Looped("hum.ogg"));
    // No region event has run in the new scene, so the current region is still the deleted box: the proxy kept
    // from the old scene reaches nothing, methods do nothing and getters give their defaults.
    EXPECT_TRUE(script->RunString("kept:SetVisible(false):SetPosition({1, 1}) keptName = kept:GetName()", "=kept",
                                  &error))
        << error;
    std::string keptName = "unset";
    GetLuaField(script->GetState(), 0, "keptName", keptName);
    EXPECT_EQ(keptName, "");
}

TEST_F(ScriptGameTest, SceneRequestsAndMessagesReachTheGame) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Script/Hall.scene", false));
    LuaVM* script = world->GetSceneScript();
    std::string error;

    EXPECT_TRUE(script->RunString("GoToMainMenu()", "=go", &error)) << error;
    EXPECT_EQ(game.GetRequestedScene(), "data/scenes/Menu/MainMenuBack.scene");
    EXPECT_TRUE(script->RunString("ChangeScene('Script/Empty.scene') ShowMessage('hello')", "=partial", &error))
        << error;
    EXPECT_EQ(game.GetRequestedScene(), "data/scenes/Menu/MainMenuBack.scene") << "a kind is required";
    EXPECT_NE(game.GetMessage(), nullptr);

    EXPECT_TRUE(script->RunString("SetChangeSceneTime(0.1) ChangeScene('Script/Empty.scene', '0')", "=change", &error))
        << error;
    EXPECT_EQ(game.GetRequestedScene(), "data/scenes/Script/Empty.scene");
    RunFrames(30);
    EXPECT_EQ(world->GetScene()->GetHolderName(), "Empty");
}

// The player's progress set by scripts reaches the settings, and settings.dat is written where the game says.
TEST_F(ScriptGameTest, ProgressFunctionsReachThePlayersSettings) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Script/Hall.scene", false));
    std::string error;
    EXPECT_TRUE(world->GetSceneScript()->RunString(R"(
        SetGameplayMenuAge(2, 0.5)
        SetGameComplete()
        OpenDiaryPage(3)
        EnableMap(true)
        StartDialog('intro')
        AddQuestTip('tip1')
        SetMgTip('tip1')
        AddComicsString('text')
        EnableTutorial('Hall.Main.box', 18, 'tip1')
        EventAfterDialog('Hall.Main.box', 'talked')
        assert(IsActiveDialog() == 0)
    )", "=progress", &error))
        << error;
    const std::wstring player = m_settings->GetCurrentPlayer();
    ASSERT_FALSE(player.empty());
    ASSERT_NE(m_settings->FindPlayer(player), nullptr);
    EXPECT_EQ(m_settings->FindPlayer(player)->age, 2);
    EXPECT_EQ(m_settings->GetGameComplete(player), 1);
    EXPECT_EQ(m_settings->GetUnlockedPages(player), std::vector<int>{3});
    EXPECT_EQ(world->GetEnableMap(), 1);
    const std::string written = ReadFile(SaveFolder() + "settings.dat");
    EXPECT_NE(written.find("age = 2"), std::string::npos) << written;
}

} // namespace

// The scene model's own sounds reach the game's effect calls: a scene's random ambient sounds, and the sounds of
// opening and leaving a close-up.
TEST_F(ScriptGameTest, SceneSoundsArePlayedThroughTheGame) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Script/Hall.scene", false));
    ActionRecorder heard;
    std::string error;
    ASSERT_TRUE(world->GetSceneScript()->RunString("AddRandomSounds({ 'gull.ogg', 'wave.ogg' }, 1, 1)", "=ambient",
                                                   &error))
        << error;
    RunFrames(60 * 5);
    const int ambient = heard.Count("PlayEffectSound", "gull.ogg") + heard.Count("PlayEffectSound", "wave.ogg");
    EXPECT_GE(ambient, 2) << "one sound after every pause of a second";
    EXPECT_GE(heard.Count("PlayEffectSound", "gull.ogg"), 1);
    EXPECT_GE(heard.Count("PlayEffectSound", "wave.ogg"), 1);

    ASSERT_TRUE(world->GetSceneScript()->RunString("EnableLayer(1, 'drawer.ogg')", "=open", &error)) << error;
    EXPECT_EQ(heard.Count("PlayEffectSound", "mvOn.ogg"), 1);
    RunFrames(30);
    ASSERT_TRUE(world->GetSceneScript()->RunString("ReturnToMainLayer()", "=close", &error)) << error;
    RunFrames(30);
    EXPECT_EQ(heard.Count("PlayEffectSound", "drawer.ogg"), 1);
}
