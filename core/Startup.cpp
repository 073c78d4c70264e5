#include "core/Startup.h"

#include "core/ConfigDesc.h"
#include "core/FreeMemoryMoments.h"
#include "core/Game.h"
#include "core/GameWorld.h"
#include "core/ProfileFile.h"
#include "core/ScriptInterface.h"
#include "core/BuiltInParts.h"
#include "minigames/BuiltInKinds.h"
#include "menu/Settings.h"
#include "platform/os/TextFile.h"
#include "media/SoundManager.h"
#include "menu/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ResourcePack.h"
#include "platform/os/DataFolders.h"
#include "platform/os/FileSystem.h"
#include "platform/os/InstanceLock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr const char* SAVE_ROOT = "Brindlewick";
constexpr const char* PACK_NAME = "data.pak";
// The same variable the pack tool reads, so a game packed with another password runs with it.
constexpr const char* PACK_PASSWORD_VARIABLE = "PACK_PASSWORD";
constexpr const char* ICON_NAME = "icon.png";
constexpr const char* LOG_NAME = "game.log";
constexpr const char* SETTINGS_NAME = "settings.dat";
// The largest settings.dat that does not read which is looked through for the save files it names (a written one
// takes some 200 bytes per player).
constexpr std::size_t MAX_SCANNED_SETTINGS_BYTES = 1u << 20;

Engine* g_engine = nullptr;
// The main loop's moments for giving free memory back, and how (from StartupOptions), while the loop runs.
FreeMemoryMoments g_freeMemoryMoments;
std::function<void()> g_returnFreeMemory;

// Gives the engine the states of the start-up in their fixed order.
void ConfigureEngine(Engine* engine, const ConfigDesc& config, const Settings& settings, const std::string& folder) {
    engine->System_SetStateFunc(HGE_FRAMEFUNC, FrameCallback);
    engine->System_SetStateFunc(HGE_RENDERFUNC, RenderCallback);
    engine->System_SetStateFunc(HGE_FOCUSLOSTFUNC, FocusLostCallback);
    engine->System_SetStateFunc(HGE_FOCUSGAINFUNC, FocusGainCallback);
    engine->System_SetStateFunc(HGE_GFXRESTOREFUNC, GfxRestoreCallback);
    engine->System_SetStateBool(HGE_WINDOWED, settings.IsWindowed());
    engine->System_SetStateInt(HGE_SCREENWIDTH, config.ScreenWidth());
    engine->System_SetStateInt(HGE_SCREENHEIGHT, config.ScreenHeight());
    engine->System_SetStateInt(HGE_MUSVOLUME, settings.GetSoundVolume());
    engine->System_SetStateInt(HGE_FXVOLUME, settings.GetFxVolume());
    engine->System_SetStateInt(HGE_SCREENBPP, 32);
    engine->System_SetStateBool(HGE_HIDEMOUSE, settings.HidesCursor());
    engine->System_SetStateString(HGE_TITLE, config.title.c_str());
    engine->System_SetStateBool(HGE_TEXTUREFILTER, true);
    engine->System_SetStateBool(HGE_ZBUFFER, false);
    if (os::IsFile(engine->Resource_MakePath(ICON_NAME))) engine->System_SetStateString(HGE_ICON, ICON_NAME);
    engine->System_SetStateString(HGE_LOGFILE, (folder + LOG_NAME).c_str());
}

std::string PackPassword(const ConfigDesc& config) {
    if (const char* fromEnvironment = std::getenv(PACK_PASSWORD_VARIABLE)) return fromEnvironment;
    return config.packPassword;
}

// A kill while settings.dat or a save file was being written leaves its temporary file behind; with the instance
// lock held no writer of ours is at work, so every such file is stale. The save files are those of the settings
// in use and, when settings.dat did not read, those it names (`unreadNames`): a player whose entry was lost
// still had a save file written through a temporary.
void RemoveUnfinishedWrites(const std::string& folder, const Settings& settings,
                            const std::vector<std::string>& unreadNames) {
    std::vector<std::string> names{SETTINGS_NAME};
    for (const PlayerRecord& player : settings.GetPlayers())
        if (Settings::IsPlainFileName(player.fileName)) names.push_back(player.fileName);
    names.insert(names.end(), unreadNames.begin(), unreadNames.end());
    for (const std::string& path : RemoveStaleTemporaries(folder, names))
        std::fprintf(stderr, "Removed the unfinished temporary file %s\n", path.c_str());
}

// The save file names that the settings.dat at `path` names, read as text (for a file that does not run).
std::vector<std::string> SaveFileNamesIn(const std::string& path) {
    std::vector<char> bytes;
    if (!os::ReadWholeFile(path, bytes, MAX_SCANNED_SETTINGS_BYTES)) return {};
    return Settings::SaveFileNamesInText(std::string(bytes.begin(), bytes.end()));
}

// Why a pack that is there could not be attached, in a few words (the attach's own log lines say it at length,
// among the many lines of what went missing with it).
std::string WhyPackRefused(const std::string& path, const std::string& password) {
    const ResourcePack pack(path, password);
    if (pack.IsOpen()) return "it opens now";
    if (pack.PasswordRefused())
        return "its password is wrong or missing (give the one it was packed with in PACK_PASSWORD or config.lua's "
               "PackPassword)";
    return pack.Error();
}

// The settings of settings.dat at `path`, null when it is missing or does not read. A file that is there but was
// not read whole (it does not run, lacks a key, or holds a value that the settings read would not write back as it
// is) would be written over with what was read, or with the start-up configuration's settings: `notReadWhole` then
// becomes true, and the caller keeps it before anything can write it. `log` receives the lines for the game's log
// (the engine, which writes it, does not exist yet).
std::unique_ptr<Settings> ReadSettingsFile(const std::string& path, std::vector<std::string>& log,
                                           bool& notReadWhole) {
    std::string error, lost;
    std::unique_ptr<Settings> settings = Settings::Load(path, &error, &lost);
    notReadWhole = false;
    if (!os::IsFile(path) || (settings && lost.empty())) return settings;
    if (!settings && error.empty())
        error = "the table \"settings\" is missing, lacks a key or holds one of the wrong type";
    if (settings) error = lost;
    log.push_back("Settings file " + path + " does not read: " + error);
    notReadWhole = true;
    return settings;
}

// Why the start scene did not load: missing everywhere, present but unreadable, or perhaps in a pack that is there
// but could not be attached, whose content is then unknown: the last line repeats why it was not attached.
void ReportMissingStartScene(Engine* engine, bool packAttached, const std::string& password) {
    const std::string pack = engine->Resource_MakePath(PACK_NAME);
    const std::string file = engine->Resource_MakePath(GameWorld::START_SCENE_PATH);
    std::uint32_t size = 0;
    void* bytes = engine->Resource_Load(GameWorld::START_SCENE_PATH, &size);
    if (bytes) {
        engine->Resource_Free(bytes);
        std::fprintf(stderr, "Can't start: the start scene %s cannot be read\n", GameWorld::START_SCENE_PATH);
    } else if (!packAttached && os::IsFile(pack)) {
        std::fprintf(stderr, "Looked for the start scene %s in the program folder as the file %s\n",
                     GameWorld::START_SCENE_PATH, file.c_str());
        std::fprintf(stderr, "Can't start: %s could not be opened: %s; and the program folder does not hold the "
                     "start scene %s\n", pack.c_str(), WhyPackRefused(pack, password).c_str(),
                     GameWorld::START_SCENE_PATH);
        return;
    } else {
        std::fprintf(stderr, "Can't start: neither data.pak nor the program folder holds the start scene %s\n",
                     GameWorld::START_SCENE_PATH);
    }
    // The full paths, for a game maker whose folders are not where the program looks.
    std::fprintf(stderr, "Looked for %s in %s and for the file %s\n", GameWorld::START_SCENE_PATH, pack.c_str(),
                 file.c_str());
}

// The part of the run after the engine is up: the game, its start, the loop and the game's end. `start` is the
// start scene read ahead with `packAttached`; `packPassword` is the one the pack was attached with.
int RunEngine(Engine* engine, bool packAttached, const std::string& packPassword, const std::string& folder,
              bool settingsNew, const std::string& commandLine, const StartupOptions& options, PreparedScene start) {
    std::string failure;
    std::unique_ptr<Game> game = Game::Create(folder, packAttached, settingsNew, std::move(start), &failure);
    if (!game) {
        engine->System_Log("%s", Game::FATAL_MESSAGE);
        engine->System_Log("Can't make the game: %s", failure.c_str());
        return STATUS_NO_GAME;
    }
    g_game = game.get();
    if (!game->GetWorld()->Start()) {
        // Without a scene the window would stay black until killed.
        ReportMissingStartScene(engine, packAttached, packPassword);
        game.reset();
        g_game = nullptr;
        return STATUS_NO_START_SCENE;
    }
    if (IsListenKeyCommand(commandLine)) game->SetKeyListening(true);
    if (options.onStarted) options.onStarted(*game);
    g_freeMemoryMoments = FreeMemoryMoments();
    g_returnFreeMemory = options.returnFreeMemory;
    engine->System_Start();
    g_returnFreeMemory = nullptr;
    // Writes the player's save file through the world, then settings.dat.
    game.reset();
    g_game = nullptr;
    return STATUS_OK;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Start-up and shut-down
// ---------------------------------------------------------------------------------------------------------------

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i] ? argv[i] : "";
    }
    return line;
}

bool IsListenKeyCommand(const std::string& commandLine) {
    return commandLine == "listenkey";
}

bool BuildSaveFolder(const std::string& title, std::string& folder, bool& folderNew) {
    folderNew = false;
    const std::string data = os::ApplicationDataFolder();
    if (data.empty() || !Settings::IsPlainFileName(title)) return false;
    const std::string root = os::JoinPath(data, SAVE_ROOT);
    if (!os::IsFolder(root) && !os::CreateFolders(root)) return false;
    const std::string titleFolder = os::JoinPath(root, title);
    if (!os::IsFolder(titleFolder)) {
        folderNew = true;
        if (!os::CreateFolders(titleFolder)) return false;
    }
    folder = os::WithTrailingSlash(titleFolder);
    return true;
}

int RunGame(const std::string& commandLine, const StartupOptions& options) {
    ConfigDesc config;
    std::string error;
    if (!LoadConfig(options.configPath, config, &error)) {
        std::fprintf(stderr, "Can't read the configuration %s: %s\n", options.configPath.c_str(), error.c_str());
        return STATUS_BAD_CONFIG;
    }

    os::InstanceLock lock(config.title);
    if (lock.TryAcquire() == os::InstanceLock::Result::AlreadyRunning) {
        std::fprintf(stderr, "'%s' is already running; this start ends here\n", config.title.c_str());
        return STATUS_OK;
    }

    std::string folder;
    bool folderNew = false;
    if (!BuildSaveFolder(config.title, folder, folderNew)) {
        std::fprintf(stderr, "Can't make the save folder for the title '%s'\n", config.title.c_str());
        return STATUS_NO_SAVE_FOLDER;
    }

    std::vector<std::string> settingsLog;
    std::unique_ptr<Settings> settings;
    bool settingsNotReadWhole = false;
    const std::string settingsPath = folder + SETTINGS_NAME;
    if (!folderNew) settings = ReadSettingsFile(settingsPath, settingsLog, settingsNotReadWhole);
    const bool settingsNew = !settings;
    if (!settings) settings = BuildSettings(config);
    if (settingsNotReadWhole) settings->KeepFileNotReadWhole(settingsPath, settingsLog);
    g_settings = settings.get();
    RemoveUnfinishedWrites(folder, *settings,
                           settingsNotReadWhole ? SaveFileNamesIn(settingsPath) : std::vector<std::string>());

    int status = STATUS_NO_ENGINE;
    g_engine = hgeCreate(ENGINE_VERSION);
    if (g_engine) {
        ConfigureEngine(g_engine, config, *settings, folder);
        for (const std::string& line : settingsLog) g_engine->System_Log("%s", line.c_str());
        const std::string packPassword = PackPassword(config);
        const bool packAttached = g_engine->Resource_AttachPack(PACK_NAME, packPassword.c_str());
        // Scene scripts drive the game through the host functions and region methods: in place before any script
        // runs. Layers build their mini-games through the factory: every kind is known before a scene loads. The
        // game world takes its GUI pieces from the reader slots when it is made.
        InstallScriptInterface();
        minigames::RegisterBuiltInKinds();
        gui::RegisterBuiltInGuiParts();
        // The start scene is read before the window is made: the workers decode the pictures of the first frame
        // while the window and its GL context are made, the longest wait of the start.
        PreparedScene start = GameWorld::ReadStartScene(packAttached);
        if (g_engine->System_Initiate())
            status = RunEngine(g_engine, packAttached, packPassword, folder, settingsNew, commandLine, options,
                               std::move(start));
    }
    if (status == STATUS_NO_ENGINE) std::fprintf(stderr, "Can't start the engine (window or graphics)\n");
    g_settings = nullptr;
    settings.reset();
    if (g_engine) {
        g_engine->System_Shutdown();
        g_engine->Release();
        g_engine = nullptr;
    }
    return status;
}

// ---------------------------------------------------------------------------------------------------------------
// Engine callbacks
// ---------------------------------------------------------------------------------------------------------------

bool FrameCallback() {
    if (!g_game) return true;
    EngineRef engine;
    GameWorld* world = g_game->GetWorld();
    const float dt = engine->Timer_GetDelta();
    if (world && g_freeMemoryMoments.OnFrame(world->HasIntro(), world->IntroSplashesEnded(), dt) && g_returnFreeMemory)
        g_returnFreeMemory();
    g_game->Update();
    world = g_game->GetWorld();
    if (engine->Input_KeyDown(vk::LBUTTON)) {
        // The press reaches an open menu once: through the world's press chain, or straight to the menus
        // while a transition keeps the world from taking presses.
        if (!g_game->GetTransition()) {
            if (world) world->OnMouseDown();
        } else if (world && world->GetMenuManager()) {
            world->GetMenuManager()->OnMouseDown();
        }
    } else if (engine->Input_KeyUp(vk::LBUTTON)) {
        if (world) world->OnMouseUp();
    } else if (!engine->Input_KeyDown(vk::RBUTTON) && !engine->Input_KeyUp(vk::RBUTTON)) {
        if (const int key = engine->Input_GetKey()) g_game->OnKey(key);
    }
    if (const int wheel = engine->Input_GetMouseWheel()) {
        if (world && world->GetGamePlayMenu()) world->GetGamePlayMenu()->OnMouseWheel(wheel);
    }
    return g_game->IsQuitting();
}

bool RenderCallback() {
    EngineRef engine;
    if (!engine->Gfx_BeginScene(0)) return false;
    engine->Gfx_Clear(0);
    if (g_game) g_game->Render();
    engine->Gfx_EndScene();
    return false;
}

bool FocusLostCallback() {
    if (g_game) g_game->GetSound()->PauseAll();
    return false;
}

bool FocusGainCallback() {
    if (g_game) g_game->GetSound()->ResumeAll();
    return false;
}

bool GfxRestoreCallback() {
    if (g_game) g_game->RestoreGraphics();
    return false;
}
