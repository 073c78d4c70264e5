// The demo played as a player plays it: the real game (the SDL engine and the program's own start-up) runs from
// the built game folder under a display, with fresh home, data and runtime folders, and is driven by mouse events
// put into SDL's event queue at set frames, every frame lasting the same 1/30 s. The walk goes from the title
// screen through the comic into the workshop, takes the spring from the drawer, finds the six things on the
// curiosity shelf, mends the clockwork with the gear, the spring and the oil can, opens the map on the wall and
// returns from it, and closes the window. On the way it records what a player would see (screenshots, probed
// against each scene's own pictures) and what the game keeps (itemsMap, the save file); after the game has shut
// down it reads the save file and settings.dat with the game's own readers.
#include "core/Game.h"
#include "core/GameWorld.h"
#include "core/ProfileFile.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "platform/engine/Letterbox.h"
#include "platform/engine/SdlEngine.h"
#include "scene/LayerHolder.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string GAME_FOLDER = DEMO_GAME_DIR "/";
const std::string PICTURES = DEMO_PACK_TREE "/data/scenes/";
constexpr float FRAME_TIME = 1.0f / 30.0f;
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

constexpr int Frames(float seconds) { return static_cast<int>(seconds / FRAME_TIME + 0.5f); }
// A scene change fades out and in (0.6 s); the new scene has settled well after that.
constexpr int SCENE_CHANGE = Frames(1.5f);

// ---------------------------------------------------------------------------------------------------------------
// Pictures: screenshots and the demo's own pictures, compared pixel by pixel at probe points
// ---------------------------------------------------------------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, rows top down

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture LoadPicture(const std::string& path) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return picture;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return picture;
    picture.width = argb->w;
    picture.height = argb->h;
    picture.pixels.resize(static_cast<std::size_t>(argb->w * argb->h));
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                  static_cast<std::ptrdiff_t>(y) * argb->pitch);
        std::copy(row, row + argb->w, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * argb->w));
    }
    SDL_FreeSurface(argb);
    return picture;
}

bool SameColour(std::uint32_t a, std::uint32_t b) {
    constexpr int TOLERANCE = 12; // per channel: filtering and blending round differently from the pictures
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > TOLERANCE) return false;
    }
    return true;
}

// The part of the opaque probe points of `part` of `picture` (x, y, width, height in the picture) that the
// screenshot shows unchanged with the part's top-left corner at (left, top). A grid of points: objects, the
// cursor and particles cover some of them, so a scene is recognised by a large share, not by every point.
double ShownShare(const Picture& shot, const Picture& picture, int left, int top, SDL_Rect part, int step = 16) {
    int probes = 0, matches = 0;
    for (int y = part.y; y < part.y + part.h; y += step) {
        for (int x = part.x; x < part.x + part.w; x += step) {
            if (!picture.Contains(x, y) || (picture.At(x, y) >> 24) != 0xFF) continue;
            const int sx = left + x - part.x, sy = top + y - part.y;
            if (!shot.Contains(sx, sy)) continue;
            ++probes;
            if (SameColour(shot.At(sx, sy), picture.At(x, y))) ++matches;
        }
    }
    return probes ? static_cast<double>(matches) / probes : 0.0;
}

double BackShare(const Picture& shot, const Picture& back) {
    return ShownShare(shot, back, 0, 0, {0, 0, back.width, back.height}, 24);
}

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
    // Screen coordinates go through the window's letterbox, as the engine maps them back.
    static void PushMouse(std::uint32_t type, float x, float y) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
        if (window) SDL_GetWindowSize(window, &width, &height);
        float wx = x, wy = y;
        Letterbox(SCREEN_WIDTH, SCREEN_HEIGHT, width, height).ToWindow(x, y, &wx, &wy);
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = window ? SDL_GetWindowID(window) : 0;
            event.motion.x = static_cast<int>(wx + 0.5f);
            event.motion.y = static_cast<int>(wy + 0.5f);
        } else {
            event.button.windowID = window ? SDL_GetWindowID(window) : 0;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = static_cast<int>(wx + 0.5f);
            event.button.y = static_cast<int>(wy + 0.5f);
        }
        SDL_PushEvent(&event);
    }

    int m_cursor = 0;
    std::multimap<int, std::function<void()>> m_actions; // equal keys keep the order they were added in
};

// What the game showed and kept at one moment of the walk.
struct Checkpoint {
    bool reached = false;
    std::string holder;
    int layer = -1;
    std::string shot;
    std::map<std::string, std::string> items;
    LoadedProfile save;
    bool saveRead = false;
};

// The itemsMap entries the walk changes.
const std::vector<std::string> WATCHED = {
    "Demo.Scene", "Workshop.Drawer.Spring", "Workshop.Main.Shelf", "Workshop.Main.Clock", "Workshop.Main.OilCan",
    "Shelf.Main.Shell", "Shelf.Main.Feather", "Shelf.Main.Compass", "Shelf.Main.Coin", "Shelf.Main.Bottle",
    "Shelf.Main.Starfish",
};
const std::vector<std::string> SHELF_THINGS = {"Shell", "Feather", "Compass", "Coin", "Bottle", "Starfish"};

class PlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "data.pak")) << "build the demo_game target first";
        m_saveFolder = m_data.Str() + "/Brindlewick/Saltmere Lantern/";
    }

    // Starts the game and plays the script; returns when the game has shut down.
    void Play(ScriptedPlayer& player) {
        hgeSetFactory(&CreateSdlEngine);
        Engine* engine = hgeCreate(ENGINE_VERSION);
        ASSERT_NE(engine, nullptr);
        auto* sdl = static_cast<SdlEngine*>(engine);
        sdl->SetProgramFolder(GAME_FOLDER);
        sdl->SetFixedDelta(FRAME_TIME);
        // Without a window manager the focus may come and go; the game keeps running as a test needs.
        engine->System_SetStateBool(HGE_DONTSUSPEND, true);

        const int lastFrame = player.Now() + Frames(10.0f); // ends a game that ignores the closed window
        StartupOptions options;
        options.configPath = GAME_FOLDER + "config.lua";
        options.onStarted = [&](Game& game) {
            m_world = game.GetWorld();
            engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
                if (engine->Timer_GetDelta() != FRAME_TIME) m_deltaSteady = false;
                player.RunFrame(m_frames);
                ++m_frames;
                return FrameCallback() || m_frames > lastFrame;
            });
        };
        EXPECT_EQ(RunGame("", options), 0);
        m_world = nullptr;
        engine->Release();
    }

    // Records the scene, layer, screenshot, itemsMap entries and save file of this moment under `label`.
    void Observe(ScriptedPlayer& player, const std::string& label) {
        player.Do([this, label] {
            Checkpoint& point = m_seen[label];
            point.reached = true;
            if (!m_world || !m_world->GetScene()) return;
            point.holder = m_world->GetScene()->GetHolderName();
            point.layer = m_world->GetScene()->GetActiveLayer();
            for (const std::string& key : WATCHED) point.items[key] = m_world->GetVariable(key);
            point.saveRead = ReadProfile(m_saveFolder + "player1.sav", point.save);
            point.shot = m_data.Str() + "/" + label + ".png";
            EngineRef engine;
            engine->System_Snapshot(point.shot.c_str());
        });
    }

    const Checkpoint& Seen(const std::string& label) { return m_seen[label]; }
    Picture Shot(const std::string& label) { return LoadPicture(m_seen[label].shot); }

    int m_frames = 0;
    bool m_deltaSteady = true;
    std::string m_saveFolder;

private:
    TempDir m_home;
    TempDir m_data;
    TempDir m_runtime;
    ScopedEnv m_homeVariable{"HOME", m_home.Str().c_str()};
    ScopedEnv m_xdgData{"XDG_DATA_HOME", m_data.Str().c_str()};
    ScopedEnv m_xdgRuntime{"XDG_RUNTIME_DIR", m_runtime.Str().c_str()};
    ScopedEnv m_audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv m_password{"PACK_PASSWORD", nullptr};
    GameWorld* m_world = nullptr;
    std::map<std::string, Checkpoint> m_seen;
};

} // namespace

TEST_F(PlaythroughTest, FromTheTitleThroughTheClockworkPuzzleToTheMapAndBack) {
    ScriptedPlayer player;
    // ---- The title screen; its sign starts the story with the opening comic ----
    player.Wait(Frames(0.5f));
    Observe(player, "title");
    player.Click(512, 620, SCENE_CHANGE);
    Observe(player, "comic");
    // ---- The comic's arrow skips to the workshop ----
    player.Click(960, 580, SCENE_CHANGE);
    Observe(player, "workshop");
    // ---- The drawer's close-up: the spring is taken, the cross closes it ----
    player.Click(220, 540, Frames(1.0f));
    Observe(player, "drawer");
    player.Click(400, 360, Frames(0.5f));
    player.Click(810, 160, Frames(1.0f));
    // ---- The curiosity shelf: the six things of the list, then the way down with the gear ----
    player.Click(190, 300, SCENE_CHANGE);
    Observe(player, "shelf");
    const float things[][2] = {{600, 180}, {300, 378}, {880, 360}, {470, 556}, {760, 520}, {230, 176}};
    for (const auto& thing : things) player.Click(thing[0], thing[1], Frames(0.8f));
    Observe(player, "shelf found");
    player.Click(512, 612, SCENE_CHANGE);
    Observe(player, "workshop with the parts");
    // ---- The clockwork: the parts in hand go in one click each, then the oil can is dragged onto it ----
    player.Click(590, 440, Frames(0.5f));
    Observe(player, "one part in");
    player.Click(590, 440, Frames(0.5f));
    Observe(player, "both parts in");
    player.Drag(740, 475, 590, 440, Frames(1.0f));
    player.Move(900, 700); // the cursor away from the clockwork for the screenshot
    player.Wait(Frames(0.5f));
    Observe(player, "clockwork mended");
    // ---- The map on the wall, and its way back ----
    player.Click(440, 200, SCENE_CHANGE);
    Observe(player, "map");
    player.Click(920, 80, SCENE_CHANGE);
    player.Move(900, 700);
    player.Wait(Frames(0.5f));
    Observe(player, "back from the map");
    player.CloseWindow();
    const int closedAt = player.Now();

    Play(player);

    EXPECT_TRUE(m_deltaSteady) << "every frame lasts the fixed frame time";
    EXPECT_LE(m_frames, closedAt + 2) << "closing the window ends the game at once";
    for (const char* label : {"title", "comic", "workshop", "drawer", "shelf", "shelf found",
                              "workshop with the parts", "one part in", "both parts in", "clockwork mended", "map",
                              "back from the map"})
        ASSERT_TRUE(Seen(label).reached) << label;

    // ---- The scenes shown, by the game and on the screen ----
    const std::map<std::string, std::string> scenes = {
        {"title", "MainMenu"}, {"comic", "Comics1"}, {"workshop", "Workshop"}, {"drawer", "Workshop"},
        {"shelf", "Shelf"}, {"shelf found", "Shelf"}, {"workshop with the parts", "Workshop"},
        {"clockwork mended", "Workshop"}, {"map", "Map"}, {"back from the map", "Workshop"},
    };
    const std::map<std::string, Picture> backs = {
        {"MainMenu", LoadPicture(PICTURES + "Menu/Back.png")}, {"Comics1", LoadPicture(PICTURES + "Comics/Back.png")},
        {"Workshop", LoadPicture(PICTURES + "Workshop/Back.png")}, {"Shelf", LoadPicture(PICTURES + "Shelf/Back.png")},
        {"Map", LoadPicture(PICTURES + "Map/Back.png")},
    };
    for (const auto& [holder, back] : backs) ASSERT_GT(back.width, 0) << holder;
    for (const auto& [label, holder] : scenes) {
        EXPECT_EQ(Seen(label).holder, holder) << label;
        if (label == "drawer") continue; // the close-up covers most of the room
        const Picture shot = Shot(label);
        ASSERT_EQ(shot.width, SCREEN_WIDTH) << label;
        ASSERT_EQ(shot.height, SCREEN_HEIGHT) << label;
        // The scene's own background shows around its objects; no other scene's does (the workshop and the
        // shelf share a third of their wall).
        for (const auto& [other, back] : backs) {
            const double share = BackShare(shot, back);
            if (other == holder)
                EXPECT_GT(share, 0.7) << label << " shows too little of " << holder << "'s picture";
            else
                EXPECT_LT(share, 0.5) << label << " shows " << other << "'s picture";
        }
    }

    // ---- The workshop: the close-up, the spring, the clockwork's states and picture ----
    EXPECT_EQ(Seen("drawer").layer, 1);
    const Picture drawerBack = LoadPicture(PICTURES + "Workshop/DrawerBack.png");
    EXPECT_GT(ShownShare(Shot("drawer"), drawerBack, 512 - 330, 350 - 220, {0, 0, 660, 440}, 8), 0.6)
        << "the open drawer's close-up is drawn";
    EXPECT_EQ(Seen("workshop").items.at("Workshop.Main.Clock"), "none");
    EXPECT_EQ(Seen("shelf").items.at("Workshop.Drawer.Spring"), "taken");
    EXPECT_EQ(Seen("shelf").layer, 0);
    for (const std::string& thing : SHELF_THINGS) {
        EXPECT_EQ(Seen("shelf").items.at("Shelf.Main." + thing), "none") << thing;
        EXPECT_EQ(Seen("shelf found").items.at("Shelf.Main." + thing), "found") << thing;
    }
    EXPECT_EQ(Seen("shelf found").items.at("Workshop.Main.Shelf"), "none");
    EXPECT_EQ(Seen("workshop with the parts").items.at("Workshop.Main.Shelf"), "done")
        << "leaving the completed shelf brings the gear";
    EXPECT_EQ(Seen("one part in").items.at("Workshop.Main.Clock"), "gear");
    EXPECT_EQ(Seen("both parts in").items.at("Workshop.Main.Clock"), "ready");
    EXPECT_EQ(Seen("clockwork mended").items.at("Workshop.Main.Clock"), "fixed");
    EXPECT_EQ(Seen("clockwork mended").items.at("Workshop.Main.OilCan"), "used");

    // The running clockwork's picture (frame 3 of the clock's strip) where the broken one stood (frame 0): probed
    // where the two frames differ.
    const Picture clock = LoadPicture(PICTURES + "Workshop/Clock.png");
    ASSERT_EQ(clock.width, 5 * 180);
    int differing = 0, running = 0, broken = 0;
    for (const char* label : {"workshop", "clockwork mended"}) {
        const Picture shot = Shot(label);
        for (int y = 0; y < 180; y += 4) {
            for (int x = 0; x < 180; x += 4) {
                const std::uint32_t fixedPixel = clock.At(3 * 180 + x, y), brokenPixel = clock.At(x, y);
                if ((fixedPixel >> 24) != 0xFF || (brokenPixel >> 24) != 0xFF || SameColour(fixedPixel, brokenPixel))
                    continue;
                const std::uint32_t shown = shot.At(590 - 90 + x, 440 - 90 + y);
                if (std::string(label) == "workshop") {
                    ++differing;
                    if (SameColour(shown, brokenPixel)) ++broken;
                } else if (SameColour(shown, fixedPixel)) {
                    ++running;
                }
            }
        }
    }
    ASSERT_GT(differing, 20);
    EXPECT_GT(broken, differing * 7 / 10) << "the broken clockwork is drawn at first";
    EXPECT_GT(running, differing * 7 / 10) << "the mended clockwork is drawn at the end";

    // ---- The map: opened from the workshop, which the save file keeps while the map shows ----
    const Checkpoint& map = Seen("map");
    ASSERT_TRUE(map.saveRead);
    EXPECT_EQ(map.save.currentScene.value_or(""), "Workshop/Workshop.scene");
    EXPECT_EQ(map.save.enableMap, 1);
    EXPECT_EQ(Seen("back from the map").items.at("Demo.Scene"), "Workshop/Workshop.scene");

    // ---- After the game: the save file and settings.dat as the game wrote them on closing ----
    LoadedProfile save;
    std::string error;
    ASSERT_TRUE(ReadProfile(m_saveFolder + "player1.sav", save, &error)) << error;
    EXPECT_EQ(save.currentScene.value_or(""), "Workshop/Workshop.scene");
    EXPECT_EQ(save.enableMap, 1);
    EXPECT_EQ(save.gameComplete, 0);
    EXPECT_EQ(save.unlockPages, std::vector<int>{0}) << "the comic opened the diary's first page";
    const std::map<std::string, std::string> kept = {
        {"Workshop.Main.Clock", "fixed"}, {"Workshop.Main.OilCan", "used"}, {"Workshop.Main.Shelf", "done"},
        {"Workshop.Drawer.Spring", "taken"}, {"Demo.Scene", "Workshop/Workshop.scene"},
    };
    for (const auto& [key, value] : kept) {
        ASSERT_TRUE(save.itemsMap.count(key)) << key;
        EXPECT_EQ(save.itemsMap.at(key), value) << key;
    }
    for (const std::string& thing : SHELF_THINGS) EXPECT_EQ(save.itemsMap["Shelf.Main." + thing], "found") << thing;

    std::unique_ptr<Settings> settings = Settings::Load(m_saveFolder + "settings.dat", &error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_EQ(settings->GetCurrentPlayer(), L"Guest");
    EXPECT_TRUE(settings->IsWindowed());
    EXPECT_EQ(settings->GetSoundVolume(), 70);
    EXPECT_EQ(settings->GetFxVolume(), 80);
    const PlayerRecord* guest = settings->FindPlayer(L"Guest");
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->fileName, "player1.sav");
    EXPECT_EQ(guest->enableMap, 1) << "the map on the wall switched the map on";
    EXPECT_EQ(settings->CountPlayers(), 1);
}
