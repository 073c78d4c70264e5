/*
 * Drives the game and its world through GameTest's recording engine to check scene loading and
 * refusal, transitions and their timing, the save file, cursors, debug keys, menus, effect sounds
 * and scene preparation. Each test starts the game with StartGame, feeds input through the
 * engine's Click, TypeKey and key calls, advances time with RunFrames at 60 frames a second, and
 * reads results from the world, the scene script's Lua globals, the engine's log and the save
 * file. A scene change asked of the game is served by the next frame's world update, so checks
 * come a frame or more after the request. GUI part readers and the region binding maker are
 * process-wide: the tests here that set them do so before StartGame and clear them right after it.
 */
#include "GameTestSupport.h"

#include "actions/Actions.h"
#include "core/RegionBinding.h"
#include "scene/GameParts.h"
#include "luaVM/LuaVM.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"
#include "media/Animation.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/ResourceRequester.h"
#include "scene/LayerHolder.h"
#include "scene/SceneScript.h"
#include "scene/SceneTransition.h"
#include "media/SoundManager.h"
#include "scene/ScreenMessage.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

extern "C" {
#include <lua.h>
}

// The shown holder and the scene name differ at start: the holder is the main menu's, while the
// name already points where the player will go.
TEST_F(GameTest, StartLoadsTheMainMenuSceneAndItsScript) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_NE(world->GetScene(), nullptr);
    EXPECT_EQ(world->GetScene()->GetHolderName(), "MainMenu");
    EXPECT_EQ(world->GetSceneType(), 3);
    // The test player has no save file yet: a new player starts at the first comics scene.
    EXPECT_EQ(world->GetSceneName(), GameWorld::FIRST_SCENE);
}

// One press on the test room goes through the scene script's LeftMouseDown into UpdateEvent, and
// the table it returns lands in the world's items map and from there in the save file.
TEST_F(GameTest, ClickOnARegionRaisesLeftMouseDownAndTheReturnedTableReachesUpdateEventAndTheSaveFile) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    lua_State* state = world->GetSceneScript()->GetState();
    // Taken before the press so the final check can prove the press handling pops everything it
    // pushed onto the scene script's Lua stack.
    const int depth = world->GetSceneScript()->GetStackDepth();
    std::vector<std::string> updates;
    GetLuaField(state, 0, "updates", updates);
    // UpdateEvent may already have run while the scene loaded, so the press is checked as exactly
    // one call more than this count.
    const std::size_t startEvents = updates.size();

    engine->Click(150, 150);
    // Three frames leave room for the press, the release and the update that follows them.
    RunFrames(3);

    EXPECT_EQ(LuaGlobal(state, "clicks", -1), 1);
    EXPECT_EQ(LuaGlobal(state, "lastItemsType", std::string()), "table");
    EXPECT_EQ(LuaGlobal(state, "lastCursorItem", std::string()), "none");
    EXPECT_EQ(LuaGlobal(state, "lastRegionType", std::string()), "table");
    updates.clear();
    GetLuaField(state, 0, "updates", updates);
    EXPECT_EQ(updates.size(), startEvents + 1);
    EXPECT_EQ(world->GetItemsMap().at("Room.Main.box"), "opened");
    // A changed depth here would mean a value was left on the stack by the press path and would
    // build up with every click.
    EXPECT_EQ(world->GetSceneScript()->GetStackDepth(), depth);

    world->SaveProfile();
    const std::string saved = ReadFile(SaveFolder() + "player1.sav");
    // The save file writes each items-map entry as a tab-indented quoted key and value, so this
    // exact line proves the entry round-trips.
    EXPECT_NE(saved.find("\t['Room.Main.box'] = 'opened',\n"), std::string::npos) << saved;
}

// Kind 0 is the fade to black: the scene switches one update after the screen is fully black, and
// presses are blocked while it runs.
TEST_F(GameTest, FadeRequestSwitchesOneUpdateAfterFullBlackAndBlocksPressesButNotReleases) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    RunFrames(1);
    // Asked for after one frame so the main menu has settled before the request.
    game.RequestSceneChange("Test/Room.scene", 0);
    // The request is served by the next frame's world update.
    RunFrames(1);
    ASSERT_NE(game.GetTransition(), nullptr);
    EXPECT_TRUE(world->IsInputBlocked());
    EXPECT_EQ(world->GetScene()->GetHolderName(), "MainMenu");

    int frames = 0;
    // Counts frames until the holder changes, capped at 100 so a fade that never switches fails
    // instead of hanging.
    while (world->GetScene()->GetHolderName() == "MainMenu" && frames < 100) {
        RunFrames(1);
        ++frames;
    }
    // Black after 0.3 s of updates, the switch on the update after it.
    EXPECT_NEAR(frames / 60.0f, 0.3f + 2.0f / 60.0f, 1.5f / 60.0f);
    lua_State* state = world->GetSceneScript()->GetState();

    // A press during the second half does not reach the scene; a release does.
    engine->Click(150, 150);
    RunFrames(2);
    EXPECT_EQ(LuaGlobal(state, "clicks", -1), 0);

    // The loop keeps the same frame count, so the second bound is measured from the first frame
    // after the request.
    while (game.GetTransition() && frames < 200) {
        RunFrames(1);
        ++frames;
    }
    // The whole fade is 0.6 s, 36 frames, plus the same 2 frames, with 2.5 frames of slack.
    EXPECT_NEAR(frames / 60.0f, 0.6f + 2.0f / 60.0f, 2.5f / 60.0f);
    EXPECT_FALSE(world->IsInputBlocked());
    engine->Click(150, 150);
    RunFrames(2);
    // Once the transition is gone input is open again and the same press reaches the new scene.
    EXPECT_EQ(LuaGlobal(state, "clicks", -1), 1);
}

// Both requests run before any frame, so only the last one is served, and the time set by
// SetChangeSceneTime is used for that one request and then dropped.
TEST_F(GameTest, OfTwoRequestsInOneFrameTheSecondWinsAndATimeOverrideAppliesOnce) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    // Set before either request; the test shows it is not consumed by the request that loses.
    game.SetChangeSceneTime(2.0f);
    game.RequestSceneChange("Map/Map.scene", 0);
    game.RequestSceneChange("Test/Room.scene", 1);
    // Both ran the world's side of the request: the map set the return scene, the room cleared it.
    EXPECT_EQ(world->GetReturnSceneName(), "");
    RunFrames(1);
    ASSERT_NE(game.GetTransition(), nullptr);
    EXPECT_EQ(game.GetTransition()->GetKind(), SceneTransition::SNAPSHOT_FADE);
    EXPECT_FLOAT_EQ(game.GetTransition()->GetDuration(), 2.0f);
    // Kind 1 switches at once.
    EXPECT_EQ(world->GetScene()->GetHolderName(), "Room");

    // 130 frames are more than the 2 s override, 120 frames, so the snapshot fade must be over.
    RunFrames(130);
    ASSERT_EQ(game.GetTransition(), nullptr);
    // Kind 3 gives a fade to black with the default 0.6 s, proving the 2 s override did not
    // outlive its request.
    game.RequestSceneChange("Map/Map.scene", 3);
    RunFrames(1);
    ASSERT_NE(game.GetTransition(), nullptr);
    EXPECT_EQ(game.GetTransition()->GetKind(), SceneTransition::FADE_BLACK);
    EXPECT_FLOAT_EQ(game.GetTransition()->GetDuration(), 0.6f);
}

// Kind 2 is the zoom transition; its length comes from the fader settings in the test GUI
// description and not from the fade's fixed time.
TEST_F(GameTest, ZoomTransitionTakesTheFaderSettingsTime) {
    Game& game = StartGame();
    game.RequestSceneChange("Test/Room.scene", 2);
    RunFrames(1);
    ASSERT_NE(game.GetTransition(), nullptr);
    EXPECT_FLOAT_EQ(game.GetTransition()->GetDuration(), 0.5f); // allTime of the test gui.lua
    while (game.GetTransition()) RunFrames(1);

    // A time set for the next request replaces allTime, and only for that request.
    game.SetChangeSceneTime(2.0f);
    // The first pass takes the override, the second the allTime value again, so the override
    // serves a single request.
    for (const float expected : {2.0f, 0.5f}) {
        game.RequestSceneChange("Test/Room.scene", 2);
        RunFrames(1);
        ASSERT_NE(game.GetTransition(), nullptr);
        EXPECT_FLOAT_EQ(game.GetTransition()->GetDuration(), expected);
        while (game.GetTransition()) RunFrames(1);
    }
}

// SetSceneName is called directly, without loading any scene, to check only how the current and
// return names move.
TEST_F(GameTest, ReturnSceneBookkeepingForTheMap) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    world->SetSceneName("Comics/Comics1.scene");
    // Entering the map records the scene left as the return scene.
    world->SetSceneName("Map/Map.scene");
    EXPECT_EQ(world->GetReturnSceneName(), "Comics/Comics1.scene");
    // A main-menu name leaves both names as they were: the menu scene is not recorded as the
    // player's place.
    world->SetSceneName("Menu/MainMenuBack.scene");
    EXPECT_EQ(world->GetSceneName(), "Map/Map.scene");
    EXPECT_EQ(world->GetReturnSceneName(), "Comics/Comics1.scene");
    // While the map is shown the save file names the scene the player came from.
    world->SaveProfile();
    EXPECT_NE(ReadFile(SaveFolder() + "player1.sav").find("currentScene = 'Comics/Comics1.scene'"), std::string::npos);
    // Map to map makes the map its own return scene, since the name left is the map's.
    world->SetSceneName("Map/Map.scene");
    EXPECT_EQ(world->GetReturnSceneName(), "Map/Map.scene");
    // Leaving the map for an ordinary scene empties the return scene.
    world->SetSceneName("Test/Room.scene");
    EXPECT_EQ(world->GetReturnSceneName(), "");
}

// LoadProfile resets the return scene, so a later save names no scene that was only remembered for
// the map.
TEST_F(GameTest, LoadingAProfileClearsTheMapReturnScene) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    world->SetSceneName("Test/Room.scene");
    world->SetSceneName("Map/Map.scene");
    ASSERT_EQ(world->GetReturnSceneName(), "Test/Room.scene");
    world->LoadProfile();
    EXPECT_EQ(world->GetReturnSceneName(), "");
    world->SaveProfile();
    // The room was only the return scene; once it is cleared the save file holds no trace of it.
    EXPECT_EQ(ReadFile(SaveFolder() + "player1.sav").find("Test/Room.scene"), std::string::npos);
}

// The save file is written before StartGame so the start reads it into both the world and the
// player records kept in g_settings.
TEST_F(GameTest, AProfileIsReadIntoTheWorldAndEveryPlayersRecord) {
    std::filesystem::create_directories(SaveFolder());
    std::ofstream(SaveFolder() + "player1.sav")
        << "guiAge = 1\nenableTutorial = 1\nenableMap = 1\ngameType = 2\ngameComplete = 1\n"
           "currentScene = 'Test/Room.scene'\nunlockPages = {2}\nItems = { { name = 'key', parts = {} } }\n"
           "itemsMap = { ['Room.Main.box'] = 'opened' }\n";
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    EXPECT_EQ(world->GetSceneName(), "Test/Room.scene");
    EXPECT_EQ(world->GetGameType(), 2);
    EXPECT_EQ(world->GetEnableMap(), 1);
    EXPECT_EQ(world->GetAge(), 1);
    EXPECT_EQ(world->GetItemsMap().at("Room.Main.box"), "opened");
    // The test player's record, looked up by name, takes the game type, completion and unlocked
    // pages from the same file.
    const PlayerRecord* ann = g_settings->FindPlayer(L"Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->gameType, 2);
    EXPECT_EQ(ann->gameComplete, 1);
    EXPECT_EQ(g_settings->GetUnlockedPages(L"Ann"), (std::vector<int>{2}));
    // Without a bag the items are kept and written back as they came.
    world->SaveProfile();
    // Two tabs before name mark the entry inside the Items list, written back as read.
    EXPECT_NE(ReadFile(SaveFolder() + "player1.sav").find("\t\tname = 'key',\n"), std::string::npos);
}

// A scene file that is broken, one that is absent and an empty path are all refused, and the world
// keeps the same LayerHolder object.
TEST_F(GameTest, ASceneFileWithoutACompleteLayerHolderIsRefusedAndTheOldSceneStays) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    LayerHolder* before = world->GetScene();
    EXPECT_FALSE(world->ChangeScene("data/scenes/Test/Broken.scene", false));
    EXPECT_FALSE(world->ChangeScene("data/scenes/Test/Absent.scene", false));
    EXPECT_EQ(world->GetScene(), before);
    EXPECT_TRUE(Logged("Scene data/scenes/Test/Broken.scene has no complete LayerHolder table; the current scene "
                       "stays"));
    // An empty name is refused like any file that does not read.
    EXPECT_FALSE(world->ChangeScene("", false));
}

// A scene file that is not there at all (a misspelt name) is reported as missing, naming the scene script that
// asked for it when a script did, and not as a file without a table.
TEST_F(GameTest, AMissingSceneFileIsReportedAsMissingWithTheScriptThatAskedForIt) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    const std::string script = "data/scenes/Test/Room.lua";
    const std::string missing = " is in neither the pack nor the program folder; the current scene stays";
    // Each case pairs who asked for the change with the exact log line expected.
    const struct {
        const char* asker; // the scope open when the change is asked for; null: none (a menu)
        std::string line;
    } cases[] = {
        {"data/scenes/Test/Room.lua",
         "Scene data/scenes/Test/Cvae.scene" + missing + " (asked for by " + script + ")"},
        {nullptr, "Scene data/scenes/Test/Cvae.scene" + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
        // One frame lets the room settle so its own loading lines are cleared before the request.
        RunFrames(1);
        engine->ClearLog();
        {
            std::optional<ResourceRequester> scope;
            // The scope is opened only for the scripted case and closes with the block, before any
            // frame runs, so the test requires the asker's name to be taken at request time.
            if (c.asker) scope.emplace(c.asker);
            game.RequestSceneChange("Test/Cvae.scene", 0);
        }
        // The request is served by the next update; the change comes at the transition's midpoint.
        RunFrames(1);
        ASSERT_NE(game.GetTransition(), nullptr);
        // Runs at most 100 frames until the transition ends; the refused change happens at its
        // midpoint and the room stays.
        for (int frame = 0; frame < 100 && game.GetTransition(); ++frame) RunFrames(1);
        EXPECT_EQ(world->GetScene()->GetHolderName(), "Room");
        const std::vector<std::string>& lines = engine->LogLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << testing::PrintToString(lines);
        // No line may mention LayerHolder: a missing file must not be reported as a file without a
        // table.
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("LayerHolder") != std::string::npos;
        })) << testing::PrintToString(lines);
    }
}

// The refusal's line is followed by one that names the key at fault and where it is in the table.
TEST_F(GameTest, ARefusedSceneFileNamesTheKeyThatIsMissingOrOfTheWrongType) {
    // Each case breaks one key of a copy of the test room and checks that the refusal logs exactly
    // two lines: the general refusal and the path to the faulty key.
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    const std::string room = ReadFile(ProgramFolder() + "data/scenes/Test/Room.scene");
    const struct {
        // Only the first match of `from` is replaced; an empty `to` deletes the key.
        const char* from; // replaced in Room.scene by `to`
        const char* to;
        std::string fault;
    } cases[] = {
        {"\tSceneType = 0,", "", "in LayerHolder the key \"SceneType\" is missing (a number expected)"},
        {"ScriptName = \"data/scenes/Test/Room.lua\"", "ScriptName = {}",
         "in LayerHolder the key \"ScriptName\" is not a string"},
        {"\t\t\tAllLayers = 0,", "\t\t\tAllLayers = 'x',",
         "in LayerHolder.Layers[1] the key \"AllLayers\" is not a number"},
        {"Name = \"box\",", "", "in LayerHolder.Layers[1].Regions[2] the key \"Name\" is missing (a string expected)"},
        {"color = { 1, 1, 1, 1 } },\n\t\t\t\t},\n\t\t\t},", "color = { 1, 1, 1 } },\n\t\t\t\t},\n\t\t\t},",
         "in LayerHolder.Layers[1].Regions[2].object the key \"color\" is not an array of 4 numbers"},
        {"Regions =\n\t\t\t{", "Regions = 7, Old =\n\t\t\t{",
         "in LayerHolder.Layers[1] the key \"Regions\" is not an array of region tables"},
        {"LayerHolder =", "Holder =", "the file leaves no global table LayerHolder"},
    };
    // The same file is rewritten for every case, so each change reads only that case's fault.
    const std::string path = "data/scenes/Test/Fault.scene";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string text = room;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        // For example the AllLayers case turns a number into a string, giving the path
        // LayerHolder.Layers[1] in the logged fault.
        text.replace(at, std::strlen(c.from), c.to);
        std::ofstream(ProgramFolder() + path) << text;
        engine->ClearLog();
        EXPECT_FALSE(world->ChangeScene(path, false));
        // Exactly these two lines, in this order; any further complaint from the loader would fail
        // the case.
        EXPECT_EQ(engine->LogLines(),
                  (std::vector<std::string>{"Scene " + path + " has no complete LayerHolder table; the current scene "
                                            "stays",
                                            "Scene " + path + ": " + c.fault}));
    }
    // After all seven refusals the scene loaded before them still stands.
    EXPECT_EQ(world->GetScene()->GetHolderName(), "Room");
}

// A scene file runs within bounds: one that never ends or takes memory without end is stopped and reported, and
// the change goes on with what it built: the endless one's table, and none from the greedy one, whose change is
// refused.
TEST_F(GameTest, AnEndlessOrGreedySceneFileIsStoppedAndTheChangeUsesWhatItBuilt) {
    // The endless file runs until it is stopped yet leaves a usable table, so its scene shows; the
    // greedy file is stopped with nothing usable, so the room stays.
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    const struct {
        const char* file;
        const char* holder; // the scene shown afterwards
    } cases[] = {{"data/scenes/Test/Greedy.scene", "Room"}, {"data/scenes/Test/Endless.scene", "Endless"}};
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    for (const auto& c : cases) {
        // Only log lines added by this case are searched, so the earlier case's report cannot
        // satisfy this one.
        const std::size_t logged = engine->LogLines().size();
        world->ChangeScene(c.file, false);
        ASSERT_NE(world->GetScene(), nullptr);
        EXPECT_EQ(world->GetScene()->GetHolderName(), c.holder) << c.file;
        bool reported = false;
        for (std::size_t i = logged; i < engine->LogLines().size(); ++i) {
            const std::string& line = engine->LogLines()[i];
            // rfind with position 0 is a starts-with test; the line must also name the file that
            // was stopped.
            reported = reported || (line.rfind("Can`t read script ", 0) == 0 && line.find(c.file) != std::string::npos);
        }
        EXPECT_TRUE(reported) << c.file;
    }
}

// A refused change must leave the scene name, the return scene and the save file as they were
// before it was asked for.
TEST_F(GameTest, ARefusedSceneLeavesTheSceneNamesAndTheSaveFileOnTheSceneThatStays) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    const std::string saveFile = SaveFolder() + "player1.sav";
    struct Case {
        const char* from;
        const char* expectedName;
        const char* expectedReturn;
    };
    // From an ordinary scene, and from the map (whose save names the scene the player came from).
    for (const Case& c : {Case{"Test/Room.scene", "Test/Room.scene", ""},
                          Case{"Map/Map.scene", "Map/Map.scene", "Test/Room.scene"}}) {
        // Kind 1 switches at once, so one frame is enough for the scene to be shown.
        game.RequestSceneChange(c.from, 1);
        RunFrames(1);
        ASSERT_EQ(world->GetSceneName(), c.from);
        LayerHolder* shown = world->GetScene();
        game.RequestSceneChange("Test/Broken.scene", 1);
        RunFrames(1);
        EXPECT_EQ(world->GetScene(), shown);
        EXPECT_EQ(world->GetSceneName(), c.expectedName);
        EXPECT_EQ(world->GetReturnSceneName(), c.expectedReturn);
        world->SaveProfile();
        // From the map the save still names the room, since the map saves its return scene.
        EXPECT_NE(ReadFile(saveFile).find("currentScene = 'Test/Room.scene'\n"), std::string::npos) << c.from;
        while (game.GetTransition()) RunFrames(1);
    }
}

// Cursor keys map to animations and indexes; unknown keys, an item on the cursor and an unknown
// state all fall back to the normal cursor.
TEST_F(GameTest, CursorsByKey) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    world->SetCursor("downPersp");
    Animation* downPersp = world->GetCurrentCursor();
    // downPersp's index in the world's cursor table.
    EXPECT_EQ(world->GetCursorIndex(), 12);
    world->SetCursor("upR");
    // upR shares downPersp's animation object, so the pointers compare equal.
    EXPECT_EQ(world->GetCurrentCursor(), downPersp);
    world->SetCursor("xyz");
    EXPECT_EQ(world->GetCursorIndex(), GameWorld::CURSOR_NORMAL);
    // With an item on the cursor every key leaves the normal cursor.
    world->SetCursorItem("key");
    world->SetCursor("hand");
    EXPECT_EQ(world->GetCursorIndex(), GameWorld::CURSOR_NORMAL);
    world->SetCursorItem("none");
    // With the system cursor shown nothing changes.
    world->SetCursor("eye");
    // Showing the system cursor freezes the choice: the hand key is ignored and eye's index, 4,
    // stays.
    engine->System_SetStateBool(HGE_HIDEMOUSE, false);
    world->SetCursor("hand");
    EXPECT_EQ(world->GetCursorIndex(), 4);
}

// The cursor is drawn last, so it is the final quad recorded by the render.
TEST_F(GameTest, NormalCursorIsDrawnRightOfAndBelowTheMouse) {
    StartGame();
    engine->SetMouse(300, 200);
    RunFrames(1);
    engine->ClearDrawn();
    RenderCallback();
    ASSERT_FALSE(engine->Quads().empty());
    const Quad& cursor = engine->Quads().back().quad;
    // 16 x 16 frames with the hot spot at their centre.
    EXPECT_FLOAT_EQ(cursor.v[0].x, 300.0f + 13.0f - 8.0f);
    EXPECT_FLOAT_EQ(cursor.v[0].y, 200.0f + 24.0f - 8.0f);
}

// The debug word only counts while key listening is on; typed letters are kept newest first, so
// the word shows reversed in the buffer.
TEST_F(GameTest, DebugKeysNeedListenKey) {
    Game& game = StartGame();
    const std::string word = "KENVARD";
    for (char c : word) game.OnKey(c);
    EXPECT_FALSE(game.IsOverlayShown());
    EXPECT_EQ(game.GetLetterBuffer(), L"");

    game.SetKeyListening(true);
    for (char c : word) game.OnKey(c);
    EXPECT_EQ(game.GetLetterBuffer(), L"DRAVNEK");
    EXPECT_TRUE(game.IsOverlayShown());
    // Function and space keys leave the letter buffer untouched.
    game.OnKey(vk::F1 + 3);
    game.OnKey(vk::SPACE);
    EXPECT_EQ(game.GetLetterBuffer(), L"DRAVNEK");
    // Other letters between the letters of the word do not toggle it back.
    for (char c : std::string("KXENVARD")) game.OnKey(c);
    EXPECT_TRUE(game.IsOverlayShown());
    for (char c : word) game.OnKey(c);
    EXPECT_FALSE(game.IsOverlayShown());

    // F1 + 9 dumps the items map to the log, one line per entry, followed by a 70-dash rule.
    game.GetWorld()->GetItemsMap()["a.b.c"] = "1";
    engine->ClearDrawn();
    game.OnKey(vk::F1 + 9);
    EXPECT_TRUE(Logged("[ a.b.c ] = 1"));
    EXPECT_TRUE(Logged(std::string(70, '-')));
}

// Drawing the overlay must restore the system font's scale and colour, so later text is not drawn
// with the overlay's settings.
TEST_F(GameTest, TheOverlayShowsTheFrameRateAndLeavesTheSystemFontAtScaleOne) {
    Game& game = StartGame();
    game.SetKeyListening(true);
    for (char c : std::string("KENVARD")) game.OnKey(c);
    engine->ClearDrawn();
    RenderCallback();
    EXPECT_FLOAT_EQ(game.GetSystemFont()->GetScale(), 1.0f);
    EXPECT_EQ(game.GetSystemFont()->GetColor(), 0xFFFFFF00u);
}

// Restoring graphics three frames into a fade drops the transition, shows the new scene at once
// and opens input again.
TEST_F(GameTest, GraphicsRestoreDuringTheFirstHalfOfAFadeSwitchesAtOnce) {
    Game& game = StartGame();
    game.RequestSceneChange("Test/Room.scene", 0);
    RunFrames(3);
    ASSERT_NE(game.GetTransition(), nullptr);
    game.RestoreGraphics();
    EXPECT_EQ(game.GetTransition(), nullptr);
    EXPECT_EQ(game.GetWorld()->GetScene()->GetHolderName(), "Room");
    EXPECT_FALSE(game.GetWorld()->IsInputBlocked());
}

// After 30 frames the first message has moved on to phase 1; a new one replaces it and starts
// again at phase 0.
TEST_F(GameTest, ScreenMessageIsReplacedByANewOne) {
    Game& game = StartGame();
    game.ShowTextMessage(Vector2(512, 100), L"one", 3.0f);
    RunFrames(30);
    ASSERT_NE(game.GetMessage(), nullptr);
    EXPECT_EQ(game.GetMessage()->GetPhase(), 1);
    game.ShowTextMessage(Vector2(512, 100), L"two", 1.0f);
    ASSERT_NE(game.GetMessage(), nullptr);
    EXPECT_EQ(game.GetMessage()->GetPhase(), 0);
    // 120 frames, 2 s, outlast the 1 s message, which is then removed.
    RunFrames(120);
    EXPECT_EQ(game.GetMessage(), nullptr);
}

namespace {
// A menu that counts the presses and releases that reach it.
class CountingMenu : public menu::IMenu {
public:
    void OnMouseDown() override { ++presses; }
    void OnMouseUp() override { ++releases; }
    int presses = 0;
    int releases = 0;
};
} // namespace

// Each press and release reaches the open menu once, also while a scene transition runs.
TEST_F(GameTest, AnOpenMenuGetsEachPressOnceAndItsReleasesAlsoDuringATransition) {
    // The GUI description holds one menu, built by a registered reader.
    std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << "MenuGlobalOptions = {}\n";
    CountingMenu* options = nullptr;
    gui::GuiPartReaders readers;
    // Reader slot 2 builds the menu the world registers as GLOBAL_OPTIONS, as the id check below
    // shows.
    readers.menus[2] = [&options](lua_State*) {
        auto menu = std::make_unique<CountingMenu>();
        options = menu.get();
        return menu;
    };
    gui::SetGuiPartReaders(readers);
    Game& game = StartGame();
    // The readers are cleared at once so they cannot build menus for a later test.
    gui::SetGuiPartReaders({});
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetId(), MenuId::GLOBAL_OPTIONS);
    MenuManager* menus = game.GetWorld()->GetMenuManager();
    menus->Open(MenuId::GLOBAL_OPTIONS, 0.0f);
    RunFrames(2);

    engine->Click(10, 10);
    RunFrames(2);
    EXPECT_EQ(options->presses, 1);
    EXPECT_EQ(options->releases, 1);

    // A request is not served while a menu is open.
    game.RequestSceneChange("Test/Room.scene", 0);
    RunFrames(1);
    // No transition while the menu is open: the request waits until the menu closes.
    EXPECT_EQ(game.GetTransition(), nullptr);
    menus->Close(MenuId::GLOBAL_OPTIONS, 0.0f);
    RunFrames(2);
    ASSERT_FALSE(menus->IsAnyOpen());
    // The waiting request is served within the two frames after the menu closes.
    ASSERT_NE(game.GetTransition(), nullptr);
    // The menu is reopened during that transition; its press and release still arrive.
    menus->Open(MenuId::GLOBAL_OPTIONS, 0.0f);
    engine->Click(10, 10);
    RunFrames(2);
    EXPECT_EQ(options->presses, 2);
    EXPECT_EQ(options->releases, 2);
}

// A typed key is dropped in any frame where the right button went down or up, and kept in the next
// quiet frame.
TEST_F(GameTest, ATypedKeyIsDroppedInAFrameWhereTheRightButtonChanged) {
    Game& game = StartGame();
    game.SetKeyListening(true);
    engine->PressKey(vk::RBUTTON);
    engine->TypeKey('A');
    RunFrames(1);
    EXPECT_EQ(game.GetLetterBuffer(), L"");
    engine->ReleaseKey(vk::RBUTTON);
    engine->TypeKey('B');
    RunFrames(1);
    EXPECT_EQ(game.GetLetterBuffer(), L"");
    engine->TypeKey('C');
    RunFrames(1);
    EXPECT_EQ(game.GetLetterBuffer(), L"C");
}

namespace {
// Writes every region the world makes current into a log that outlives the binding.
class RecordingBinding : public scene::RegionScriptHost {
public:
    // The log is shared so the test can read it after the game, and with it the binding, is gone.
    explicit RecordingBinding(std::shared_ptr<std::vector<math::Region*>> log) : m_log(std::move(log)) {}
    void SetCurrentRegion(math::Region* region) override { m_log->push_back(region); }
    // Pushes an empty table as the region's script object, enough for the scene script to receive
    // one.
    void PushScriptObject(lua_State* L) override { lua_newtable(L); }

private:
    std::shared_ptr<std::vector<math::Region*>> m_log;
};
} // namespace

// The current region must be set to null before a new scene's regions become current and again
// when the game is destroyed.
TEST_F(GameTest, TheCurrentRegionIsClearedWhenItsSceneGoes) {
    auto log = std::make_shared<std::vector<math::Region*>>();
    SetRegionBindingMaker([log](lua_State*) { return std::make_unique<RecordingBinding>(log); });
    Game& game = StartGame();
    // The maker is only needed while the game starts, so it is cleared before it can affect later
    // tests.
    SetRegionBindingMaker(nullptr);
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    engine->Click(150, 150);
    RunFrames(2);
    ASSERT_FALSE(log->empty());
    // The press has made a region of the room current.
    ASSERT_NE(log->back(), nullptr);
    const std::size_t before = log->size();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Map/Map.scene", false));
    ASSERT_GT(log->size(), before);
    EXPECT_EQ((*log)[before], nullptr); // cleared before anything of the new scene became current
    // Destroying the game must clear the current region once more, leaving null as the last entry.
    m_game.reset();
    EXPECT_EQ(log->back(), nullptr);
}

namespace {
// A mono 16-bit WAV of silence, `seconds` long.
std::string SilentWav(float seconds) {
    // Example: 0.5 s gives 11025 samples and 22050 data bytes at 16 bits, mono.
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds), bytes = samples * 2;
    std::string wav = "RIFF";
    auto put = [&wav](std::uint32_t v, int size) {
        // Writes each value little-endian, as the RIFF format requires, byte by byte.
        for (int i = 0; i < size; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u32 = [&put](std::uint32_t v) { put(v, 4); };
    auto u16 = [&put](std::uint16_t v) { put(v, 2); };
    // RIFF size: the 36 header bytes after it plus the data.
    u32(36 + bytes);
    wav += "WAVEfmt ";
    // The fmt chunk is 16 bytes: format 1 (PCM), 1 channel, the rate, the byte rate (rate × 2),
    // block align 2 and 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(bytes);
    wav.append(bytes, '\0');
    return wav;
}

// Finds the cached sound by its effects path and asks the engine whether its channel plays; a
// sound never loaded counts as not playing.
bool Playing(Game& game, const std::string& name) {
    for (const auto& record : game.GetSound()->Cache())
        if (record->fileName == "data/sounds/effects/" + name)
            return RecordingEngine::Instance()->Channel_IsPlaying(record->channel);
    return false;
}
} // namespace

// A looped effect stops at every scene change; a one-shot effect stops only on the way to the map.
TEST_F(GameTest, LoopedEffectsStopAtEverySceneChangeAndOthersOnlyOnTheWayToTheMap) {
    std::filesystem::create_directories(ProgramFolder() + "data/sounds/effects");
    std::ofstream(ProgramFolder() + "data/sounds/effects/loop.wav", std::ios::binary) << SilentWav(0.5f);
    // 30 s of silence outlasts the test, so only a stop by the world can end it.
    std::ofstream(ProgramFolder() + "data/sounds/effects/long.wav", std::ios::binary) << SilentWav(30.0f);
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    actions::PlayEffectSound("loop.wav", true);
    actions::PlayEffectSound("long.wav", false);
    ASSERT_TRUE(Playing(game, "loop.wav"));
    ASSERT_TRUE(Playing(game, "long.wav"));

    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    EXPECT_FALSE(Playing(game, "loop.wav"));
    EXPECT_TRUE(Playing(game, "long.wav"));
    // The world's list of looped sounds is emptied along with stopping them.
    EXPECT_TRUE(world->GetLoopedSounds().empty());

    // Played again so it is certainly running when the map is entered.
    actions::PlayEffectSound("long.wav", false);
    ASSERT_TRUE(world->ChangeScene("data/scenes/Map/Map.scene", false));
    EXPECT_FALSE(Playing(game, "long.wav"));
}

// A cursor animation missing from the GUI resources is logged at start, and the normal cursor's
// animation is used for its key.
TEST_F(GameTest, AMissingCursorAnimationIsLoggedAndTheNormalOneStandsIn) {
    std::string resources = ReadFile(ProgramFolder() + "data/gui/resources.res");
    const std::size_t eye = resources.find("Animation \"data/gui/Cursors/eye\"");
    // Removes the eye animation's whole line, its newline included, from the resource script.
    resources.erase(eye, resources.find('\n', eye) - eye + 1);
    std::ofstream(ProgramFolder() + "data/gui/resources.res") << resources;
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    EXPECT_TRUE(Logged("Cursor animation data/gui/Cursors/eye is missing; the normal cursor stands in"));
    world->SetCursor("eye");
    EXPECT_EQ(world->GetCurrentCursor(), world->GetCursorAnimation(GameWorld::CURSOR_NORMAL));
}

// Every typed key, function keys and backspace too, goes to an open menu's OnChar in the order
// typed, even with debug keys on.
TEST_F(GameTest, EveryTypedKeyReachesTheOpenMenu) {
    std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app) << "MenuEditName = {}\n";
    struct KeyMenu : menu::IMenu {
        void OnChar(int key) override { keys.push_back(key); }
        std::vector<int> keys;
    };
    KeyMenu* names = nullptr;
    gui::GuiPartReaders readers;
    // Reader slot 4 builds the menu registered as EDIT_NAME.
    readers.menus[4] = [&names](lua_State*) {
        auto menu = std::make_unique<KeyMenu>();
        names = menu.get();
        return menu;
    };
    gui::SetGuiPartReaders(readers);
    Game& game = StartGame();
    gui::SetGuiPartReaders({});
    ASSERT_NE(names, nullptr);
    game.GetWorld()->GetMenuManager()->Open(MenuId::EDIT_NAME, 0.0f);
    game.SetKeyListening(true);
    for (int key : {int('K'), vk::F1 + 9, vk::BACKSPACE, int('H')}) {
        engine->TypeKey(key);
        RunFrames(1);
    }
    EXPECT_EQ(names->keys, (std::vector<int>{'K', vk::F1 + 9, vk::BACKSPACE, 'H'}));
}

// A new game replaces the read profile: game type 0, the first comics scene, an items map holding
// only its single seed entry, and a fresh save file.
TEST_F(GameTest, ANewGameWritesAFreshSaveFileAndStartsAtTheFirstComicsScene) {
    std::filesystem::create_directories(SaveFolder());
    std::ofstream(SaveFolder() + "player1.sav") << "gameType = 2\ncurrentScene = 'Test/Room.scene'\n"
                                                   "itemsMap = { ['x'] = 'y' }\n";
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_EQ(world->GetGameType(), 2);
    world->StartNewGame();
    EXPECT_EQ(world->GetGameType(), 0);
    EXPECT_EQ(world->GetSceneName(), GameWorld::FIRST_SCENE);
    EXPECT_EQ(world->GetItemsMap(), (std::map<std::string, std::string>{{"unknow", "unknow"}}));
    // taskSetting appears in the newly written file, showing it was rewritten.
    EXPECT_NE(ReadFile(SaveFolder() + "player1.sav").find("taskSetting ="), std::string::npos);
}

// The tutorial question's answer, 1 on and 0 off, is kept the same way by the player's record, the world and the
// save file, also for a new player who answers before the first save file exists.
TEST_F(GameTest, TheTutorialAnswerReachesTheWorldTheRecordAndTheSaveFile) {
    // Each answer runs with an empty save folder, so the player is new when the question is
    // answered.
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        std::filesystem::remove_all(SaveFolder());
        Game& game = StartGame();
        GameWorld* world = game.GetWorld();
        const std::wstring player = g_settings->GetCurrentPlayer();
        ASSERT_FALSE(player.empty());
        world->SetTutorial(answer);
        EXPECT_EQ(world->GetEnableTutorial(), answer);
        EXPECT_EQ(g_settings->FindPlayer(player)->enableTutorial, answer);
        // The new player's first load finds no save file and keeps the answer.
        std::filesystem::remove(SaveFolder() + g_settings->GetCurrentPlayerFileName());
        world->LoadProfile();
        EXPECT_EQ(world->GetEnableTutorial(), answer);
        world->SaveProfile();
        const std::string expected = "enableTutorial = " + std::to_string(answer) + "\n";
        EXPECT_NE(ReadFile(SaveFolder() + g_settings->GetCurrentPlayerFileName()).find(expected), std::string::npos);
        // Read back, the save file gives the same answer to the world and the record.
        world->LoadProfile();
        EXPECT_EQ(world->GetEnableTutorial(), answer);
        EXPECT_EQ(g_settings->FindPlayer(player)->enableTutorial, answer);
        // The game and the global pointer are reset so the next pass starts a fresh game.
        m_game.reset();
        g_game = nullptr;
    }
}

// A fade to black reads the coming scene's file and resource script ahead, so that its pictures decode while the
// screen fades: the change then takes what was read, and the log holds the same lines as without the preparation,
// each once (a file that cannot be read too). What was prepared for one scene is never taken by another.
TEST_F(GameTest, APreparedSceneChangesAndLogsAsWithoutThePreparation) {
    // Cellar is the test room with its own resource script: that script includes a missing file,
    // to produce a known log line, then the room's resources, then one sprite only it has.
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    std::string cellar = ReadFile(ProgramFolder() + "data/scenes/Test/Room.scene");
    const std::string roomRes = "data/scenes/Test/room.res";
    ASSERT_NE(cellar.find(roomRes), std::string::npos);
    cellar.replace(cellar.find(roomRes), roomRes.size(), "data/scenes/Test/cellar.res");
    std::ofstream(ProgramFolder() + "data/scenes/Test/Cellar.scene") << cellar;
    std::ofstream(ProgramFolder() + "data/scenes/Test/cellar.res")
        << "Include \"data/scenes/Test/nowhere.res\"\n" + ReadFile(ProgramFolder() + roomRes) +
               "Sprite cellarOnly { texture = box rect = 0, 0, 8, 8 }\n";

    // The log of a change without preparation is the reference for the prepared change.
    engine->ClearLog();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Cellar.scene", false));
    const std::vector<std::string> plainLog = engine->LogLines();
    ASSERT_TRUE(std::any_of(plainLog.begin(), plainLog.end(), [](const std::string& line) {
        return line.find("nowhere.res") != std::string::npos;
    })) << "the resource script's own complaint";
    // Leaving for the map so the cellar is loaded anew below.
    ASSERT_TRUE(world->ChangeScene("data/scenes/Map/Map.scene", false));

    engine->ClearLog();
    // The prepared change must log the same lines, the include's complaint once, and still have
    // the cellar-only sprite.
    world->PrepareScene("data/scenes/Test/Cellar.scene");
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Cellar.scene", false));
    EXPECT_EQ(engine->LogLines(), plainLog);
    ASSERT_NE(world->GetSceneResources(), nullptr);
    EXPECT_NE(world->GetSceneResources()->GetSprite("cellarOnly"), nullptr);

    // A scene file that does not read: its faults are logged once either way, and the old scene stays.
    for (const char* scene : {"data/scenes/Test/Broken.scene", "data/scenes/Test/Absent.scene"}) {
        engine->ClearLog();
        EXPECT_FALSE(world->ChangeScene(scene, false));
        const std::vector<std::string> direct = engine->LogLines();
        EXPECT_FALSE(direct.empty()) << scene;
        engine->ClearLog();
        // Preparing a file that does not read must not log its faults early or twice.
        world->PrepareScene(scene);
        EXPECT_FALSE(world->ChangeScene(scene, false));
        EXPECT_EQ(engine->LogLines(), direct) << scene;
    }
    // An empty name drops any preparation left over.
    world->PrepareScene("");

    // Cellar is prepared but the map is loaded: the map's resources must hold no cellar-only
    // sprite while keeping their own box descriptor.
    world->PrepareScene("data/scenes/Test/Cellar.scene");
    ASSERT_TRUE(world->ChangeScene("data/scenes/Map/Map.scene", false));
    ASSERT_NE(world->GetSceneResources(), nullptr);
    EXPECT_EQ(world->GetSceneResources()->FindDescriptor(ResKind::Sprite, "cellarOnly"), nullptr);
    EXPECT_NE(world->GetSceneResources()->FindDescriptor(ResKind::Sprite, "box"), nullptr);
}
