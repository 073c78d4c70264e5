// The demo played as a player plays it: the real game (the SDL engine and the program's own start-up) runs from
// the built game folder under a display, with fresh home, data and runtime folders, and is driven by mouse events
// put into SDL's event queue at set frames, every frame lasting the same 1/30 s. The first walk goes from the
// title screen through the comic into the workshop, takes the spring from the drawer, finds the fifteen things on the
// curiosity shelf and takes its reward, mends the clockwork with the spring and the gear from the bag and with the
// oil can, opens the map on the wall and returns from it, and closes the window. The second resumes a saved game
// at the mended clockwork and plays the end: the harbour, the lighthouse's video and the finale. On the way they
// record what a player would see (screenshots, probed against each scene's own pictures) and what the game keeps
// (itemsMap, the save file); after the game has shut down they read the save file and settings.dat with the
// game's own readers.
#include "core/ConfigDesc.h"
#include "core/Game.h"
#include "core/GameWorld.h"
#include "core/ProfileFile.h"
#include "menu/Settings.h"
#include "actions/Actions.h"
#include "core/Startup.h"
#include "menu/MenuManager.h"
#include "platform/engine/SdlEngine.h"
#include "scene/LayerHolder.h"
#include "FreshUserFolders.h"
#include "support/ScriptedInput.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "support/ScreenPictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string GAME_FOLDER = DEMO_GAME_DIR "/";
const std::string PICTURES = DEMO_PACK_TREE "/data/scenes/";
constexpr float FRAME_TIME = 1.0f / 30.0f;
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int CLOCK_FRAME = 180; // the clockwork's animation frames, side by side in its picture
// The demo ships without a player; the walks name this one (typed on the keyboard in capitals).
const std::wstring PLAYER = L"WREN";
// The title's sign (the main menu's play button) and the game-type question's Classic button.
constexpr float SIGN_X = 512, SIGN_Y = 620, CLASSIC_X = 362, CLASSIC_Y = 330;

constexpr int Frames(float seconds) { return static_cast<int>(seconds / FRAME_TIME + 0.5f); }
// A scene change fades out and in (0.6 s); the new scene has settled well after that.
constexpr int SCENE_CHANGE = Frames(1.5f);
// The walks run with the engine's random numbers seeded and the game's clocks (the engine's time, the particles')
// counting frames, so each screenshot shows the same on every run however fast the machine is: the least shares
// of pictures checked below are what such a run shows, less about 0.03 for other software renderers' rounding.

// ---------------------------------------------------------------------------------------------------------------
// The player: mouse events and checks at set frames
// ---------------------------------------------------------------------------------------------------------------

// Everything is scheduled by frame number: an action added now runs in frame Now(). Events pushed in a frame
// are read by the engine at the start of the next one.
class ScriptedPlayer {
public:
    int Now() const { return m_cursor; }
    void Wait(int frames) { m_cursor += frames; }
    void Do(std::function<void()> action) { m_actions.emplace(m_cursor, std::move(action)); }

    void Move(float x, float y) {
        Do([x, y] { PushMouse(SDL_MOUSEMOTION, x, y); });
        Wait(1);
    }
    // Moves there, presses and releases the left button, then lets the game run for `settle` frames.
    void Click(float x, float y, int settle) {
        Move(x, y);
        Do([x, y] { PushMouse(SDL_MOUSEBUTTONDOWN, x, y); });
        Wait(2);
        Do([x, y] { PushMouse(SDL_MOUSEBUTTONUP, x, y); });
        Wait(settle);
    }
    // Presses at (x1, y1), moves to (x2, y2) over some frames and releases there.
    void Drag(float x1, float y1, float x2, float y2, int settle) {
        Move(x1, y1);
        Do([x1, y1] { PushMouse(SDL_MOUSEBUTTONDOWN, x1, y1); });
        Wait(2);
        constexpr int STEPS = 10;
        for (int step = 1; step <= STEPS; ++step)
            Move(x1 + (x2 - x1) * step / STEPS, y1 + (y2 - y1) * step / STEPS);
        Do([x2, y2] { PushMouse(SDL_MOUSEBUTTONUP, x2, y2); });
        Wait(settle);
    }
    // Presses and releases a key, as the keyboard sends it.
    void Type(SDL_Keycode key) {
        Do([key] { PushKey(SDL_KEYDOWN, key); });
        Wait(1);
        Do([key] { PushKey(SDL_KEYUP, key); });
        Wait(2);
    }
    // Closes the window as a player does.
    void CloseWindow() {
        Do([] {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        });
        Wait(1);
    }

    void RunFrame(int frame) {
        const auto [first, last] = m_actions.equal_range(frame);
        for (auto it = first; it != last; ++it) it->second();
    }

private:
    static void PushKey(std::uint32_t type, SDL_Keycode key) {
        scripted::PushKey(SDL_GL_GetCurrentWindow(), type, key);
    }
    static void PushMouse(std::uint32_t type, float x, float y) {
        scripted::PushMouse(SDL_GL_GetCurrentWindow(), type, x, y, SCREEN_WIDTH, SCREEN_HEIGHT);
    }

    int m_cursor = 0;
    std::multimap<int, std::function<void()>> m_actions; // equal keys keep the order they were added in
};

// What the game showed and kept at one moment of the walk.
struct Checkpoint {
    bool reached = false;
    std::string holder; // the scene's holder name
    int layer = -1;
    std::string shot; // the screenshot's path
    std::map<std::string, std::string> items;
    LoadedProfile save;
    bool saveRead = false;
    std::vector<MenuId> openMenus;
    std::wstring player; // the current player
    bool itemWindow = false; // the item window is up
};

// The itemsMap entries the walk changes.
const std::vector<std::string> SHELF_THINGS = {"Shell",     "Feather",  "Compass",   "Coin",   "Bottle",
                                               "Starfish",  "Spectacles", "Pipe",    "Anchor", "Seahorse",
                                               "Horseshoe", "Hook",     "Lantern",   "Wheel",  "Spyglass"};
const std::vector<std::string> WATCHED = {
    "Demo.Scene", "Workshop.Drawer.Spring", "Workshop.Main.Shelf", "Workshop.Main.Clock", "Workshop.Main.OilCan",
    "Shelf.Main.Shell", "Shelf.Main.Feather", "Shelf.Main.Compass", "Shelf.Main.Coin", "Shelf.Main.Bottle",
    "Shelf.Main.Starfish", "Shelf.Main.Spectacles", "Shelf.Main.Pipe", "Shelf.Main.Anchor", "Shelf.Main.Seahorse",
    "Shelf.Main.Horseshoe", "Shelf.Main.Hook", "Shelf.Main.Lantern", "Shelf.Main.Wheel", "Shelf.Main.Spyglass",
};

class PlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "data.pak")) << "build the demo_game target first";
        m_saveFolder = m_data.Str() + "/Brindlewick/Saltmere Lantern/";
    }

    // Starts the game from the built game folder and plays the script; returns when the game has shut down.
    void Play() {
        Engine* engine = scripted::CreateEngine(GAME_FOLDER, FRAME_TIME);
        ASSERT_NE(engine, nullptr);

        const int lastFrame = m_player.Now() + Frames(10.0f); // ends a game that ignores the closed window
        StartupOptions options;
        options.configPath = m_configPath;
        options.onStarted = [&](Game& game) {
            m_world = game.GetWorld();
            SDL_SetEventFilter(&scripted::KeepScriptedMouse, nullptr);
            scripted::ParticlesFollowTheGameTime(engine);
            engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
                if (engine->Timer_GetDelta() != FRAME_TIME) m_deltaSteady = false;
                m_player.RunFrame(m_frames);
                ++m_frames;
                return FrameCallback() || m_frames > lastFrame;
            });
        };
        EXPECT_EQ(RunGame("", options), 0);
        SDL_SetEventFilter(nullptr, nullptr);
        m_world = nullptr;
        engine->Release();
    }

    // Records the scene, layer, screenshot, itemsMap entries and save file of this moment of the walk.
    void Observe(const std::string& label) {
        m_planned.push_back(label);
        m_player.Do([this, label] {
            Checkpoint& point = m_seen[label];
            point.reached = true;
            if (!m_world || !m_world->GetScene()) return;
            point.holder = m_world->GetScene()->GetHolderName();
            point.layer = m_world->GetScene()->GetActiveLayer();
            for (const std::string& key : WATCHED) point.items[key] = m_world->GetVariable(key);
            point.saveRead = ReadProfile(m_saveFolder + "player1.sav", point.save);
            if (const MenuManager* menus = m_world->GetMenuManager()) point.openMenus = menus->GetOpenIds();
            if (g_settings) point.player = g_settings->GetCurrentPlayer();
            point.itemWindow = m_world->IsItemWindowActive();
            // Named after the test too: with WALK_SHOTS, the walks keep their shots side by side.
            point.shot = ShotPath(m_data.Str(), std::string(CurrentTestName()) + " " + label);
            EngineRef engine;
            engine->System_Snapshot(point.shot.c_str());
        });
    }

    // Leaves settings.dat and player1.sav in the save folder as an earlier session leaves them, written by the
    // game's own writers: the player PLAYER in the first slot.
    void SaveEarlierSession(const ProfileData& progress) {
        ConfigDesc config;
        ASSERT_TRUE(LoadConfig(GAME_FOLDER + "config.lua", config));
        ASSERT_FALSE(config.players.empty());
        config.players[0].name = PLAYER;
        config.players[0].step = 0;
        config.players[0].gameType = progress.gameType;
        config.players[0].enableMap = progress.enableMap;
        config.currentPlayer = "WREN";
        const std::unique_ptr<Settings> settings = BuildSettings(config);
        std::filesystem::create_directories(m_saveFolder);
        std::ofstream(m_saveFolder + "settings.dat", std::ios::binary)
            << settings->FormatSettingsFile(config.soundVolume, config.fxVolume, config.windowed, config.hideCursor);
        ASSERT_TRUE(WriteProfile(m_saveFolder + "player1.sav", progress));
    }

    bool AllReached() {
        bool all = true;
        for (const std::string& label : m_planned) {
            EXPECT_TRUE(m_seen[label].reached) << label;
            all = all && m_seen[label].reached;
        }
        return all;
    }
    const Checkpoint& Seen(const std::string& label) { return m_seen[label]; }
    static const char* CurrentTestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    // A folder of the test's own, removed afterwards.
    std::string TestFolder() const { return m_data.Str(); }
    Picture Shot(const std::string& label) { return LoadPicture(m_seen[label].shot); }
    // The start-up splashes (a picture, a video, a picture): each is clicked away once it has been shown past the
    // second in which clicks are ignored (0.4 s of fade-in, then 1.2 s shown), before it ends by itself, and
    // fades to the next in 0.4 s; after the last the title screen shows.
    void SkipIntro() {
        for (int splash = 0; splash < 3; ++splash) {
            m_player.Wait(Frames(0.4f + 1.2f));
            if (splash == 0) Observe("first splash");
            m_player.Click(512, 384, Frames(0.45f));
        }
        m_player.Wait(Frames(0.5f));
    }
    // The name entry of a first start: the player types PLAYER and Enter.
    void TypeTheName() {
        m_player.Wait(Frames(0.5f));
        for (SDL_Keycode key : {SDLK_w, SDLK_r, SDLK_e, SDLK_n}) m_player.Type(key);
        m_player.Type(SDLK_RETURN);
        m_player.Wait(Frames(0.8f));
    }
    std::string Item(const std::string& label, const std::string& key) { return m_seen[label].items[key]; }

    // A labelled moment, the scene it shows, and the least share of that scene's picture to be seen there.
    struct SceneShot {
        std::string label;
        std::string holder;
        double least;
    };
    void ExpectScenesOnScreen(const std::vector<SceneShot>& scenes);
    double ClockFrameShare(const std::string& label, int frame, int other);
    void ExpectFilesAfterTheGame();

    ScriptedPlayer m_player;
    int m_frames = 0;
    bool m_deltaSteady = true;
    std::string m_configPath = GAME_FOLDER + "config.lua";
    std::string m_saveFolder;

private:
    FreshUserFolders m_folders;
    TempDir& m_data = m_folders.data;
    GameWorld* m_world = nullptr;
    std::vector<std::string> m_planned;
    std::map<std::string, Checkpoint> m_seen;
};

// Each labelled moment shows its scene, by the game's word and on the screen: the scene's own background
// picture shows around its objects, and no other scene's does.
void PlaythroughTest::ExpectScenesOnScreen(const std::vector<SceneShot>& scenes) {
    const std::map<std::string, Picture> backs = {
        {"MainMenu", LoadPicture(PICTURES + "Menu/Back.png")}, {"Comics1", LoadPicture(PICTURES + "Comics/Back.png")},
        {"Workshop", LoadPicture(PICTURES + "Workshop/Back.png")}, {"Shelf", LoadPicture(PICTURES + "Shelf/Back.png")},
        {"Map", LoadPicture(PICTURES + "Map/Back.png")},
    };
    for (const auto& [holder, back] : backs) ASSERT_GT(back.width, 0) << holder;
    for (const auto& [label, holder, least] : scenes) {
        EXPECT_EQ(Seen(label).holder, holder) << label;
        const Picture shot = Shot(label);
        ASSERT_EQ(shot.width, SCREEN_WIDTH) << label;
        ASSERT_EQ(shot.height, SCREEN_HEIGHT) << label;
        // The workshop and the shelf share a third of their wall.
        for (const auto& [other, back] : backs) {
            const double share = BackShare(shot, back);
            if (other == holder)
                EXPECT_GT(share, least) << label << " shows too little of " << holder << "'s picture";
            else
                EXPECT_LT(share, 0.5) << label << " shows " << other << "'s picture";
        }
    }
}

// The clockwork's strip holds a frame per state (0 broken, 3 running). The share of the points where `frame`
// differs from `other` at which the screenshot shows `frame`'s pixel.
double PlaythroughTest::ClockFrameShare(const std::string& label, int frame, int other) {
    const Picture clock = LoadPicture(PICTURES + "Workshop/Clock.png");
    const Picture shot = Shot(label);
    if (clock.width != 5 * CLOCK_FRAME || shot.width != SCREEN_WIDTH) return 0.0;
    constexpr int LEFT = 590 - 90, TOP = 440 - 90; // the clockwork's region centre less its hot spot
    int differing = 0, shown = 0;
    for (int y = 0; y < CLOCK_FRAME; y += 4) {
        for (int x = 0; x < CLOCK_FRAME; x += 4) {
            const std::uint32_t wanted = clock.At(frame * CLOCK_FRAME + x, y);
            const std::uint32_t unwanted = clock.At(other * CLOCK_FRAME + x, y);
            if ((wanted >> 24) != 0xFF || (unwanted >> 24) != 0xFF || SameColour(wanted, unwanted)) continue;
            ++differing;
            if (SameColour(shot.At(LEFT + x, TOP + y), wanted)) ++shown;
        }
    }
    return differing > 20 ? static_cast<double>(shown) / differing : 0.0;
}

// The save file and settings.dat as the game wrote them on closing, read with the game's own readers.
void PlaythroughTest::ExpectFilesAfterTheGame() {
    LoadedProfile save;
    std::string error;
    ASSERT_TRUE(ReadProfile(m_saveFolder + "player1.sav", save, &error)) << error;
    EXPECT_EQ(save.currentScene.value_or(""), "Workshop/Workshop.scene");
    EXPECT_EQ(save.enableMap, 1);
    EXPECT_EQ(save.gameComplete, 0);
    EXPECT_EQ(save.unlockPages, (std::vector<int>{0, 4, 5}))
        << "the comic, the cleared shelf and the mended clockwork opened their pages of the diary";
    EXPECT_TRUE(save.items.empty()) << "both parts left the bag for the clockwork";
    std::map<std::string, std::string> kept = {
        {"Workshop.Main.Clock", "fixed"}, {"Workshop.Main.OilCan", "used"}, {"Workshop.Main.Shelf", "done"},
        {"Workshop.Drawer.Spring", "taken"}, {"Demo.Scene", "Workshop/Workshop.scene"},
    };
    for (const std::string& thing : SHELF_THINGS) kept["Shelf.Main." + thing] = "found";
    for (const auto& [key, value] : kept) {
        const auto it = save.itemsMap.find(key);
        ASSERT_NE(it, save.itemsMap.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }

    std::unique_ptr<Settings> settings = Settings::Load(m_saveFolder + "settings.dat", &error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_EQ(settings->GetCurrentPlayer(), PLAYER);
    EXPECT_EQ(settings->CountPlayers(), 1);
    EXPECT_TRUE(settings->IsWindowed());
    EXPECT_EQ(settings->GetSoundVolume(), 70);
    EXPECT_EQ(settings->GetFxVolume(), 80);
    const PlayerRecord* player = settings->FindPlayer(PLAYER);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->fileName, "player1.sav");
    EXPECT_EQ(player->gameType, 1) << "chosen when the sign asked";
    EXPECT_EQ(player->enableMap, 1) << "the map on the wall switched the map on";
}

} // namespace

TEST_F(PlaythroughTest, FromTheTitleThroughTheClockworkPuzzleToTheMapAndBack) {
    // ---- The splashes, the player's name, then the title screen; its sign asks the game type and starts the
    // story with the opening comic, whose plate skips it
    SkipIntro();
    TypeTheName();
    Observe("title");
    m_player.Click(SIGN_X, SIGN_Y, Frames(0.8f));
    Observe("game type asked");
    m_player.Click(CLASSIC_X, CLASSIC_Y, Frames(1.0f) + SCENE_CHANGE);
    Observe("tutorial asked");
    m_player.Click(512 + 70, 384 + 70, Frames(0.5f)); // the cross: keep the hints
    Observe("comic");
    m_player.Click(940, 50, SCENE_CHANGE); // the "Skip story" plate
    Observe("workshop");
    // ---- The drawer's close-up: the spring is taken, the cross closes it ----
    m_player.Click(220, 540, Frames(1.0f));
    Observe("drawer");
    m_player.Click(400, 360, Frames(1.0f));
    Observe("spring shown");
    m_player.Click(512, 500, Frames(1.2f)); // the item window's button sends the spring into the bag
    m_player.Click(810, 160, Frames(1.0f));
    // ---- The curiosity shelf: the fifteen things of the list, then the way down with the gear ----
    m_player.Click(190, 300, SCENE_CHANGE);
    Observe("shelf");
    const float things[][2] = {{552, 352}, {200, 600}, {880, 336}, {330, 602}, {760, 496}, {846, 598},
                               {772, 186}, {318, 364}, {146, 348}, {799, 524}, {588, 616}, {702, 584},
                               {392, 172}, {600, 152}, {600, 550}};
    for (const auto& thing : things) m_player.Click(thing[0], thing[1], Frames(0.8f));
    Observe("shelf cleared");
    m_player.Wait(Frames(3.0f));
    Observe("reward");
    m_player.Click(512, 500, Frames(1.0f) + SCENE_CHANGE);
    Observe("workshop with the parts");
    // ---- The clockwork: each part taken from the bag and used on it, then the oil can taken and used alike ----
    m_player.Click(255, 708, Frames(0.3f));
    Observe("spring taken");
    m_player.Click(590, 440, Frames(0.5f));
    Observe("one part in");
    m_player.Click(255, 708, Frames(0.3f));
    m_player.Click(590, 440, Frames(0.5f));
    Observe("both parts in");
    m_player.Click(740, 475, Frames(1.0f)); // the oil can: the item window shows it
    m_player.Click(512, 500, Frames(1.2f)); // its button sends it into the bag, now in the first slot
    m_player.Click(255, 708, Frames(0.3f));
    m_player.Click(590, 440, Frames(0.5f));
    m_player.Move(900, 700); // the cursor off the clockwork for the screenshot
    m_player.Wait(Frames(0.5f));
    Observe("clockwork mended");
    // ---- The map on the wall, and its way back ----
    m_player.Click(440, 200, SCENE_CHANGE);
    Observe("map");
    m_player.Click(920, 80, SCENE_CHANGE);
    m_player.Move(900, 700);
    m_player.Wait(Frames(0.5f));
    Observe("back from the map");
    m_player.CloseWindow();
    const int closedAt = m_player.Now();

    Play();

    EXPECT_TRUE(m_deltaSteady) << "every frame lasts the fixed frame time";
    EXPECT_LE(m_frames, closedAt + 2) << "closing the window ends the game at once";
    ASSERT_TRUE(AllReached());
    // What lies over each background (the title's buttons, the workshop's clockwork and parts, the shelf's
    // things) sets its least share.
    ExpectScenesOnScreen({
        {"title", "MainMenu", 0.82}, {"comic", "Comics1", 0.96}, {"workshop", "Workshop", 0.70},
        {"shelf", "Shelf", 0.83}, {"shelf cleared", "Shelf", 0.95}, {"workshop with the parts", "Workshop", 0.83},
        {"clockwork mended", "Workshop", 0.74}, {"map", "Map", 0.93}, {"back from the map", "Workshop", 0.84},
    });
    EXPECT_TRUE(Seen("title").openMenus.empty());
    EXPECT_EQ(Seen("title").player, PLAYER);
    EXPECT_EQ(Seen("game type asked").openMenus, std::vector<MenuId>{MenuId::CHANGE_TYPE})
        << "the sign asks a new player";
    EXPECT_EQ(Seen("game type asked").holder, "MainMenu");
    EXPECT_EQ(Seen("tutorial asked").openMenus, std::vector<MenuId>{MenuId::ENABLE_TUTORIAL})
        << "a first start of the story asks";
    EXPECT_TRUE(Seen("spring shown").itemWindow) << "the spring is shown in the item window";
    EXPECT_FALSE(Seen("shelf").itemWindow);
    EXPECT_TRUE(Seen("comic").openMenus.empty());

    // The intro's first splash is the last entry of its list, the studio's picture, over the whole screen.
    EXPECT_GT(BackShare(Shot("first splash"), LoadPicture(DEMO_PACK_TREE "/data/gui/Intro/Studio.png")), 0.97);

    // The close-up layer over the room.
    EXPECT_EQ(Seen("drawer").holder, "Workshop");
    EXPECT_EQ(Seen("drawer").layer, 1);
    const Picture drawerBack = LoadPicture(PICTURES + "Workshop/DrawerBack.png");
    EXPECT_GT(ShownShare(Shot("drawer"), drawerBack, 512 - 330, 350 - 220, {0, 0, 660, 440}, 8), 0.91);
    EXPECT_EQ(Seen("shelf").layer, 0) << "the cross closed the close-up";

    // The puzzle's states in itemsMap, step by step.
    EXPECT_EQ(Item("workshop", "Workshop.Main.Clock"), "none");
    EXPECT_EQ(Item("shelf", "Workshop.Drawer.Spring"), "taken");
    for (const std::string& thing : SHELF_THINGS) {
        EXPECT_EQ(Item("shelf", "Shelf.Main." + thing), "none") << thing;
        EXPECT_EQ(Item("shelf cleared", "Shelf.Main." + thing), "found") << thing;
    }
    EXPECT_EQ(Item("shelf cleared", "Workshop.Main.Shelf"), "none");
    EXPECT_EQ(Item("workshop with the parts", "Workshop.Main.Shelf"), "done") << "the reward brings the gear";
    // The bag as the save file keeps it: the spring from the drawer, then the shelf's reward.
    const Checkpoint& parts = Seen("workshop with the parts");
    ASSERT_TRUE(parts.saveRead);
    std::vector<std::string> bag;
    for (const SavedItem& item : parts.save.items) bag.push_back(item.name);
    EXPECT_EQ(bag, (std::vector<std::string>{"Spring", "Gear"}));
    EXPECT_EQ(Item("one part in", "Workshop.Main.Clock"), "spring");
    EXPECT_EQ(Item("both parts in", "Workshop.Main.Clock"), "ready");
    EXPECT_EQ(Item("clockwork mended", "Workshop.Main.Clock"), "fixed");
    EXPECT_EQ(Item("clockwork mended", "Workshop.Main.OilCan"), "used");
    EXPECT_GT(ClockFrameShare("workshop", 0, 3), 0.97) << "the broken clockwork is drawn at first";
    EXPECT_GT(ClockFrameShare("clockwork mended", 3, 0), 0.94) << "the running clockwork is drawn at the end";

    // While the map shows, the save file names the scene it was opened from.
    const Checkpoint& map = Seen("map");
    ASSERT_TRUE(map.saveRead);
    EXPECT_EQ(map.save.currentScene.value_or(""), "Workshop/Workshop.scene");
    EXPECT_EQ(map.save.enableMap, 1);
    EXPECT_EQ(Item("back from the map", "Demo.Scene"), "Workshop/Workshop.scene");

    ExpectFilesAfterTheGame();
}

TEST_F(PlaythroughTest, ASavedGameResumesAndTheLanternEndsTheStory) {
    // The earlier session mended the clockwork, found the three parts of the lighthouse key (the bag holds the
    // whole key) and left in the workshop.
    ProfileData progress;
    progress.gameType = 1;
    progress.enableMap = 1;
    progress.currentScene = "Workshop/Workshop.scene";
    progress.unlockPages = {0};
    progress.items = {{"LighthouseKey", {"KeyBit", "KeyBow", "KeyShank"}, 0}};
    progress.itemsMap = {
        {"Demo.Scene", "Workshop/Workshop.scene"}, {"Demo.Diary", "1"}, {"Workshop.Drawer.Spring", "taken"},
        {"Workshop.Main.Shelf", "done"}, {"Workshop.Main.Clock", "fixed"}, {"Workshop.Main.OilCan", "used"},
        {"Harbour.Main.KeyBit", "given"}, {"Cottage.Main.KeyBow", "taken"}, {"Boathouse.Main.KeyShank", "taken"},
    };
    SaveEarlierSession(progress);

    // ---- The title's sign goes back to the workshop, the door to the harbour, whose lantern waits to be lit ----
    SkipIntro();
    m_player.Wait(Frames(0.5f));
    m_player.Click(SIGN_X, SIGN_Y, SCENE_CHANGE);
    m_player.Move(900, 720);
    m_player.Wait(Frames(0.3f));
    Observe("resumed");
    m_player.Move(930, 440); // the door opens while the mouse is on it, and takes the click once open
    m_player.Wait(Frames(0.8f));
    m_player.Click(930, 440, SCENE_CHANGE);
    m_player.Move(600, 720);
    m_player.Wait(Frames(0.3f));
    Observe("harbour");
    // ---- The whole key from the bag (its first slot) opens the lighthouse: the lantern lit, then the fireworks
    // and the end; "Continue" lets the final curtain fall, and the title screen follows ----
    m_player.Move(255, 708);
    m_player.Wait(Frames(0.2f));
    m_player.Click(255, 708, Frames(0.3f));
    m_player.Move(800, 300);
    m_player.Wait(Frames(0.2f));
    m_player.Click(800, 300, Frames(1.5f));
    Observe("lantern");
    m_player.Wait(Frames(10.5f)); // the lantern stays for its caption's time (up to 8.5 s), then dissolves
    Observe("fireworks");
    m_player.Move(860, 80);
    m_player.Wait(Frames(0.2f));
    m_player.Click(860, 80, Frames(0.9f));
    Observe("curtain down");
    m_player.Wait(SCENE_CHANGE + Frames(1.2f)); // the title screen, where the curtain rises in a second
    Observe("title again");
    m_player.CloseWindow();

    Play();

    ASSERT_TRUE(AllReached());
    ExpectScenesOnScreen(
        {{"resumed", "Workshop", 0.84}, {"harbour", "Harbour", 0.97}, {"title again", "MainMenu", 0.82}});
    EXPECT_EQ(Item("resumed", "Workshop.Main.Clock"), "fixed");
    EXPECT_GT(ClockFrameShare("resumed", 3, 0), 0.94) << "the saved state shows the running clockwork";

    // The lantern is still dark over the lighthouse (the mended clockwork only lets it turn; it is lit inside):
    // no brighter there than the harbour's own picture.
    const Picture harbour = Shot("harbour");
    const Picture harbourBack = LoadPicture(PICTURES + "Harbour/Back.png");
    ASSERT_EQ(harbour.width, SCREEN_WIDTH);
    ASSERT_EQ(harbourBack.width, SCREEN_WIDTH);
    EXPECT_LT(Brightness(harbour.At(800, 112)), Brightness(harbourBack.At(800, 112)) + 20);
    // The bag still holds the whole key as the earlier session left it, until it opens the lighthouse.
    ASSERT_TRUE(Seen("harbour").saveRead);
    ASSERT_EQ(Seen("harbour").save.items.size(), 1u);
    EXPECT_EQ(Seen("harbour").save.items[0].name, "LighthouseKey");
    EXPECT_EQ(Seen("harbour").save.items[0].parts.size(), 3u);

    // The lantern's picture covers the screen (its light and its caption lie over a part of it).
    EXPECT_EQ(Seen("lantern").holder, "Finale");
    EXPECT_GT(BackShare(Shot("lantern"), LoadPicture(PICTURES + "Finale/Lantern.png")), 0.88) << "the lantern lit";
    const Picture finaleBack = LoadPicture(PICTURES + "Finale/Back.png");
    // Continue lets the closed curtain cover the finale before the title screen comes.
    EXPECT_EQ(Seen("curtain down").holder, "Finale");
    EXPECT_GT(BackShare(Shot("curtain down"), LoadPicture(DEMO_PACK_TREE "/data/gui/Curtain/Curtain1.png")), 0.97);
    // After it the finale's own picture shows under the fireworks and the end text.
    EXPECT_EQ(Seen("fireworks").holder, "Finale");
    EXPECT_GT(BackShare(Shot("fireworks"), finaleBack), 0.91);

    // The story is complete: the save file says so and the title's sign would now resume at the harbour.
    LoadedProfile save;
    std::string error;
    ASSERT_TRUE(ReadProfile(m_saveFolder + "player1.sav", save, &error)) << error;
    EXPECT_EQ(save.gameComplete, 1);
    EXPECT_EQ(save.itemsMap["Demo.Finished"], "yes");
    EXPECT_EQ(save.itemsMap["Demo.Scene"], "Harbour/Harbour.scene");
    EXPECT_EQ(save.itemsMap["Workshop.Main.Clock"], "fixed") << "what the earlier session saved is kept";
    EXPECT_EQ(save.itemsMap["Harbour.Main.Lighthouse"], "lit") << "from now on the harbour's lantern glows";
    EXPECT_TRUE(save.items.empty()) << "the key stays in the lighthouse's lock";
    EXPECT_NE(std::find(save.unlockPages.begin(), save.unlockPages.end(), 3), save.unlockPages.end())
        << "the end opens the diary's last page";
    std::unique_ptr<Settings> settings = Settings::Load(m_saveFolder + "settings.dat", &error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_EQ(settings->GetCurrentPlayer(), PLAYER);
}

// A first start with an empty save folder and the demo's own start-up configuration, which names no player: the
// game asks for a name, which is typed on the keyboard; the new player plays, chooses the game type when the
// title's sign asks, comes back to the title screen (as the in-game options' exit does) and leaves the game
// through the exit question. settings.dat and the new player's save file are then exactly what the game's file
// layouts say.
TEST_F(PlaythroughTest, AFirstStartAsksForANameAndTheNewPlayerIsSaved) {
    SkipIntro();
    m_player.Wait(Frames(0.5f));
    Observe("name asked");
    m_player.Click(512 - 70, 384 + 80, Frames(0.5f)); // OK with no name typed
    Observe("empty name refused");
    m_player.Click(512, 384 + 70, Frames(0.5f)); // the message's OK
    for (SDL_Keycode key : {SDLK_r, SDLK_o, SDLK_z, SDLK_BACKSPACE, SDLK_s, SDLK_MINUS, SDLK_a}) m_player.Type(key);
    m_player.Wait(Frames(0.3f));
    Observe("name typed");
    m_player.Type(SDLK_RETURN);
    m_player.Wait(Frames(0.8f));
    Observe("title with the new player");
    m_player.Click(SIGN_X, SIGN_Y, Frames(0.8f)); // play
    Observe("game type asked");
    m_player.Click(CLASSIC_X, CLASSIC_Y, Frames(1.0f) + SCENE_CHANGE);
    Observe("tutorial asked");
    m_player.Click(512 + 70, 384 + 70, Frames(0.5f)); // the cross: keep the hints
    Observe("comic");
    m_player.Do([] { actions::ReturnToMainMenu(); });
    m_player.Wait(SCENE_CHANGE);
    Observe("title again");
    m_player.Click(940, 570, Frames(0.8f)); // leave
    Observe("exit asked");
    m_player.Click(512 - 70, 384 + 70, Frames(1.0f)); // OK

    Play();

    ASSERT_TRUE(AllReached());
    ExpectScenesOnScreen({{"title with the new player", "MainMenu", 0.82}, {"comic", "Comics1", 0.96},
                          {"title again", "MainMenu", 0.82}});
    const std::vector<MenuId> nameEntry = {MenuId::EDIT_NAME};
    EXPECT_EQ(Seen("name asked").openMenus, nameEntry);
    EXPECT_EQ(Seen("name asked").player, L"");
    EXPECT_EQ(Seen("empty name refused").openMenus, (std::vector<MenuId>{MenuId::EDIT_NAME, MenuId::MESSAGE_BOX}));
    EXPECT_EQ(Seen("name typed").openMenus, nameEntry) << "the name entry stays until a player exists";
    EXPECT_TRUE(Seen("title with the new player").openMenus.empty());
    EXPECT_EQ(Seen("title with the new player").player, L"ROSA");
    EXPECT_EQ(Seen("game type asked").openMenus, std::vector<MenuId>{MenuId::CHANGE_TYPE});
    EXPECT_EQ(Seen("tutorial asked").openMenus, std::vector<MenuId>{MenuId::ENABLE_TUTORIAL})
        << "after the game type, the tutorial";
    EXPECT_TRUE(Seen("comic").openMenus.empty());
    EXPECT_EQ(Seen("exit asked").openMenus, std::vector<MenuId>{MenuId::EXIT_GAME});

    std::string expectedPlayers;
    for (int slot = 1; slot <= 5; ++slot) {
        const bool rosa = slot == 1;
        expectedPlayers += "\t\t--Player" + std::to_string(slot - 1) + "\n\t\t{\n\t\t\tname = '" +
                           std::string(rosa ? "ROSA" : "") + "',\n\t\t\tfileName = 'player" + std::to_string(slot) +
                           ".sav',\n\t\t\tstep = " + (rosa ? "0" : "-1") +
                           ",\n\t\t\tenableTutorial = " + (rosa ? "1" : "0") +
                           ",\n\t\t\tenableMap = 0,\n\t\t\tage = 0,\n\t\t\tgameType = " +
                           (rosa ? "1" : "0") + "\n\t\t}" + (slot < 5 ? "," : "") + "\n";
    }
    const std::string expectedSettings = "settings =\n{\n\tSoundVolume = 70,\n\tFXVolume = 80,\n\tWindow = 1,\n"
                                         "\tCursor = 1,\n\tCurrentPlayer = 'ROSA',\n\tPlayers = \n\t{\n" +
                                         expectedPlayers + "\t}\n}\n";
    const auto fileText = [this](const std::string& name) {
        std::ifstream in(m_saveFolder + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(fileText("settings.dat"), expectedSettings);
    EXPECT_EQ(fileText("player1.sav"), "guiAge = 0\n\nenableTutorial = 1\n\nenableMap = 0\n\ngameType = 1\n\n"
                                       "age = 0\n\ngameComplete = 0\n\ncurrentScene = 'Comics/Comics1.scene'\n\n"
                                       "Items =\n{\n}\n\nunlockPages = {}\n\nitemsMap = \n{\n"
                                       "\t['Comics1.Main.Panel1'] = 'show',\n\t['Comics1.Main.Timer'] = 'caption1',\n"
                                       "\t['Comics1.Main.Wait1'] = 'wait',\n"
                                       "\t['Demo.TutorialAsked'] = 'yes',\n\t['unknow'] = 'unknow'\n}\n\n");
    EXPECT_FALSE(std::filesystem::exists(m_saveFolder + "player2.sav")) << "only the new player's file is written";
}
