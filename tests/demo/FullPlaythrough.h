#pragma once
// The fixture of the whole walk through the demo on the real engine (see FullPlaythrough_display_test.cpp): the
// game started from the built game folder with a scripted player, and the stages of the walk with their helpers
// (in FullPlaythroughWalk.cpp), each of which waits, a bounded number of frames, for what the screen shows.

#include "MiniGameSolvers.h"
#include "FreshUserFolders.h"
#include "support/ScreenPictures.h"
#include "support/ScriptedInput.h"
#include "Walker.h"

#include "core/Game.h"
#include "core/GameWorld.h"
#include "menu/Settings.h"
#include "core/Startup.h"
#include "gui/GamePlayMenu.h"
#include "menu/MenuManager.h"
#include "platform/engine/SdlEngine.h"
#include "scene/LayerHolder.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace walk {

inline const std::string GAME_FOLDER = DEMO_GAME_DIR "/";
inline const std::string PACK_TREE = DEMO_PACK_TREE "/data/";
inline constexpr float FRAME_TIME = 1.0f / 30.0f;
inline constexpr int SCREEN_WIDTH = 1024;
inline constexpr int SCREEN_HEIGHT = 768;
// Half an hour of game time: far more than the walk needs, so a game that stops answering ends the test.
inline constexpr int FRAME_LIMIT = 30 * 60 * 30;

// Buttons of the dialogs centred on the screen (the confirmations' OK and cross).
inline const Vector2 CONFIRM_OK(512 - 70, 384 + 70), CONFIRM_CROSS(512 + 70, 384 + 70);
// The title screen's buttons down its right-hand side, and its sign, the play button, that begins or resumes the
// story.
inline const Vector2 TITLE_PROFILES(940, 330), TITLE_CREDITS(940, 490), TITLE_EXIT(940, 570), TITLE_SIGN(512, 620);
// The in-game panel: the hint pot, the guide, the options, the diary, the map, the bag's first slot.
inline const Vector2 HINT_POT(80, 706), GUIDE_BUTTON(912, 672), OPTIONS_BUTTON(912, 732), DIARY_BUTTON(984, 734),
    MAP_BUTTON(984, 670), BAG_FIRST_SLOT(255, 708);
// The reward windows' button.
inline const Vector2 REWARD_OK(512, 500);

inline const std::vector<std::string> SHELF_ORDER = {
    "Shell", "Feather", "Compass", "Coin", "Bottle", "Starfish",
    "Spectacles", "Pipe", "Anchor", "Seahorse", "Horseshoe", "Hook", "Lantern", "Wheel", "Spyglass",
};

// The walk could not go on: the failure is recorded, the game is asked to end.
struct WalkAborted {};

class FullPlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "data.pak")) << "build the demo_game target first";
        m_saveFolder = m_data.Str() + "/Brindlewick/Saltmere Lantern/";
    }

    // Starts the game from the built game folder with the walk as its player; returns when the game has shut down.
    void Play() {
        Engine* engine = scripted::CreateEngine(GAME_FOLDER, FRAME_TIME);
        ASSERT_NE(engine, nullptr);

        StartupOptions options;
        options.configPath = GAME_FOLDER + "config.lua"; // the demo's own: no player yet, so a name is asked
        options.onStarted = [&](Game& game) {
            m_hands.Start(engine, game.GetWorld(), [this] { Walk(); });
            engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
                if (engine->Timer_GetDelta() != FRAME_TIME) m_deltaSteady = false;
                return FrameCallback() || m_hands.EngineFrame();
            });
        };
        EXPECT_EQ(RunGame("", options), 0);
        m_hands.Finish();
        engine->Release();
    }

    // ---- the walk and its stages (on the script's thread) ----------------------------------------------------

    void Walk();
    void NameTheFirstPlayer();
    void BeginTheStory();
    void WatchTheComic();
    void TakeTheSpring();
    void ClearTheShelf();
    void MendTheClockwork();
    void OpenTheMapOnTheWall();
    void GoToTheHarbour();
    void SetTheTideClock();
    void TakeTobiassKeyPart();
    void TakeAKeyPart(const std::string& region, const std::string& part, std::size_t partsNow);
    void SolvePuzzlesOf(const std::string& scene);
    void PlayThePastimes();
    void TravelByMap(const std::string& place);
    void LightTheLanternAndPlayTheFinale();
    void AnswerTheGameCompleteQuestion();
    void WatchTheCredits();
    void ResumeTheStory();
    void ReadTheDiary();
    void FollowTheGuide();
    void ChangeTheOptionsAndLeaveToTheTitle();
    void DeleteAndCreateAPlayer();
    void LeaveThroughTheExitQuestion();

    // Names the stage that follows, for failures and the progress log.
    void Stage(const std::string& name);
    // The walk cannot go on: records why, with the stage.
    [[noreturn]] void Abort(const std::string& why);
    void Require(bool condition, const std::string& what) {
        if (!condition) Abort(what);
    }
    // Runs frames until `done` holds, at most `seconds` of game time.
    void WaitFor(const std::function<bool()>& done, float seconds, const std::string& what);
    void WaitForScene(const std::string& holder);
    void WaitForMenu(MenuId id);
    void WaitForNoMenu(MenuId id);
    // A fatal failure in a solver or a check: the walk stops there.
    void StopOnFatalFailure() {
        if (HasFatalFailure()) Abort("a fatal check failed");
    }

    GameWorld& World() { return m_hands.World(); }
    std::string Holder() { return World().GetScene() ? World().GetScene()->GetHolderName() : ""; }
    std::string Item(const std::string& key) { return World().GetVariable(key); }
    bool MenuOpen(MenuId id) { return World().GetMenuManager() && World().GetMenuManager()->IsOpen(id); }
    template <typename Menu>
    Menu* MenuOf(MenuId id) {
        return World().GetMenuManager() ? dynamic_cast<Menu*>(World().GetMenuManager()->GetMenu(id)) : nullptr;
    }
    gui::GamePlayMenu* Panel() { return dynamic_cast<gui::GamePlayMenu*>(World().GetGamePlayMenu()); }
    math::Region* Region(const std::string& fullName);
    // Clicks a region of the scene where it lies, with the mouse resting on it first.
    void ClickRegion(const std::string& fullName, float settle = 0.5f);
    // A screenshot of what the player sees now, kept under the label in the test's folder.
    Picture Shot(const std::string& label);
    Picture ScenePicture(const std::string& path) { return LoadPicture(PACK_TREE + "scenes/" + path); }
    // The screenshot shows that scene's background above the panel.
    void ExpectBackground(const Picture& shot, const std::string& picture, const std::string& label);

    Walker m_hands{SCREEN_WIDTH, SCREEN_HEIGHT, FRAME_TIME, FRAME_LIMIT};
    bool m_deltaSteady = true;
    bool m_walkDone = false; // the walk reached the exit question's OK
    bool m_aborted = false;
    bool m_expectingEnd = false;
    std::string m_stage;
    std::map<std::string, float> m_stageSeconds; // wall time of each stage
    std::chrono::steady_clock::time_point m_stageStart;
    std::string m_saveFolder;
    int m_inkBefore = 0, m_inkAfter = 0; // the EyeSpy list's unstruck lettering, before and after the finds
    FreshUserFolders m_folders;
    TempDir& m_data = m_folders.data;
};

} // namespace walk
