// The game world's scene changes (the return-scene bookkeeping for the map, loading a scene file into a new
// layer holder, running its script, building its mini-games and arranging the panels for the new scene type)
// and the player's save file.

#include "core/GameWorld.h"

#include "actions/Actions.h"
#include "core/Game.h"
#include "core/SceneFile.h"
#include "menu/Settings.h"
#include "core/WorldSceneLinks.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/ResourceRequester.h"
#include "media/SoundManager.h"
#include "menu/MenuManager.h"
#include "platform/os/FileSystem.h"
#include "scene/LayerHolder.h"
#include "scene/SceneScript.h"

namespace {
const std::string EFFECTS_FOLDER = "data/sounds/effects/";

void StopEffect(const std::string& name) {
    if (g_game && g_game->GetSound()) g_game->GetSound()->StopSound(EFFECTS_FOLDER + name);
}

void LogLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    EngineRef engine;
    for (const std::string& line : lines) engine->System_Log("%s", line.c_str());
}

// Scene types 4 (with the in-game curtain) and 5 (without it) are comics: the in-game panel is slid away.
bool IsComicsScene(int sceneType) { return sceneType == 4 || sceneType == 5; }

// The layer holder a scene file describes, null when it describes no whole scene; `found` then says whether the
// file was there at all, and `fault` where its table first fails. The file runs in a bounded state without the
// standard libraries, closed once its table is read.
std::unique_ptr<LayerHolder> ReadSceneTable(const std::string& file, bool fromPack, std::string& fault, bool& found) {
    const std::unique_ptr<LuaVM> state = LuaVM::CreateDataReader();
    state->RunScript(file.c_str(), fromPack);
    found = state->LastScriptFound();
    std::unique_ptr<LayerHolder> holder = ReadSceneFile(state->GetState());
    fault = holder || !found ? std::string() : DescribeSceneFault(state->GetState());
    return holder;
}

// The scene's resources, null for "none". Their pictures are drawn by the scene's first frame: the caller names
// them to the engine, so that they are decoded ahead while the change is still to come or under way.
std::unique_ptr<ResourceManager> ReadSceneResources(const LayerHolder& holder) {
    if (holder.GetResourceName() == "none") return nullptr;
    return std::make_unique<ResourceManager>(holder.GetResourceName().c_str());
}
} // namespace

PreparedScene::PreparedScene() = default;
PreparedScene::PreparedScene(PreparedScene&&) noexcept = default;
PreparedScene& PreparedScene::operator=(PreparedScene&&) noexcept = default;
PreparedScene::~PreparedScene() = default;

// ---------------------------------------------------------------------------------------------------------------
// Scene change
// ---------------------------------------------------------------------------------------------------------------

void GameWorld::SetSceneName(const std::string& name) {
    if (name == MAIN_MENU_SCENE) return;
    m_returnSceneName.clear();
    if (name == MAP_SCENE) m_returnSceneName = m_sceneName;
    m_sceneName = name;
}

bool GameWorld::ChangeScene(const std::string& path, bool fromPack) {
    if (path.empty()) return false;
    // The scene file, read while the screen faded out or now; its table must describe a whole scene before
    // anything of the old one is touched.
    if (path != m_preparedPath || fromPack != m_preparedFromPack) ReadScene(path, fromPack);
    m_preparedPath.clear();
    std::unique_ptr<LayerHolder> holder = std::move(m_preparedScene);
    const std::string requester = std::move(m_sceneAsker);
    m_sceneAsker.clear();
    if (!holder) {
        m_preparedResources.reset();
        EngineRef engine;
        const std::string askedBy = requester.empty() ? std::string() : " (asked for by " + requester + ")";
        if (!m_preparedFound) {
            // A misspelt name is the usual cause: say so rather than describe a table that was never read.
            engine->System_Log("Scene %s is in neither the pack nor the program folder; the current scene stays%s",
                               path.c_str(), askedBy.c_str());
        } else {
            engine->System_Log("Scene %s has no complete LayerHolder table; the current scene stays", path.c_str());
            if (!m_preparedFault.empty()) engine->System_Log("Scene %s: %s", path.c_str(), m_preparedFault.c_str());
        }
        m_sceneName = m_keptSceneName;
        m_returnSceneName = m_keptReturnSceneName;
        return false;
    }

    // The title screen's buttons belong to the main-menu scene alone, however the game leaves it (a scene script
    // may change the scene itself, not only the play button).
    if (m_mainMenu) m_mainMenu->SetEnabled(path == START_SCENE_PATH);
    if (m_gamePlayMenu) m_gamePlayMenu->ClearEyeSpy();

    const int oldType = GetSceneType();
    // The current region belongs to the holder that goes now.
    m_binding->SetCurrentRegion(nullptr);
    m_scene.reset();
    for (const std::string& name : m_loopedSounds) StopEffect(name);
    m_loopedSounds.clear();
    m_scene = std::move(holder);
    const int newType = GetSceneType();

    if (m_gamePlayMenu) {
        m_gamePlayMenu->SetHintSceneKind(newType, oldType == 3);
        if (newType == 0 || newType == 1) {
            if (oldType == 2) m_gamePlayMenu->ResetHintLock();
            m_gamePlayMenu->SetHintButtonMode(0);
        } else if (newType == 2) {
            m_gamePlayMenu->ResetHintLock();
            m_gamePlayMenu->SetHintButtonMode(1);
        }
    }
    {
        // The regions' pictures are named by the scene file; what the script looks up, by the script.
        const ResourceRequester asker(path);
        LoadSceneResources();
    }
    const ResourceRequester asker(m_scene->GetScriptName());
    m_sceneScript->RunScript(ScriptPath(m_scene->GetScriptName()).c_str(), fromPack);
    if (m_scene->GetHolderName() == "Map")
        for (const std::string& name : m_playedSounds) StopEffect(name);
    m_playedSounds.clear();

    lua_State* state = m_sceneScript->GetState();
    m_scene->Init(m_itemsMap, state, m_binding.get());
    if (g_game) m_scene->BuildMiniGames(g_game->GetSystemFont(), g_game->GetStrings(), fromPack);
    ArrangePanels(oldType, newType);
    m_keptSceneName = m_sceneName;
    m_keptReturnSceneName = m_returnSceneName;
    SaveProfile();
    return true;
}

void GameWorld::ReadScene(const std::string& path, bool fromPack) {
    m_preparedPath = path;
    m_preparedFromPack = fromPack;
    m_preparedResources.reset();
    m_preparedScene = ReadSceneTable(ScriptPath(path), fromPack, m_preparedFault, m_preparedFound);
    if (!m_preparedScene) return;
    m_preparedResources = ReadSceneResources(*m_preparedScene);
    // Everything the first frame draws is named in one list, so that the loader's workers start on the scene's own
    // pictures rather than on what an earlier, shorter list named: the scene's, then for a comic with the curtain
    // (type 4) the curtain's, which runs from its last frame back to its first, then for a scene with the in-game
    // panel (any but type 3) the panel's. Pictures that have their pixels already are left out by the engine.
    std::vector<std::string> names;
    if (m_preparedResources) names = m_preparedResources->PictureFiles();
    const int sceneType = m_preparedScene->GetSceneType();
    if (sceneType == 4) names.insert(names.end(), m_curtainPictures.rbegin(), m_curtainPictures.rend());
    if (sceneType != 3) names.insert(names.end(), m_panelPictures.begin(), m_panelPictures.end());
    EngineRef engine;
    engine->Texture_Prefetch(names, PictureUse::BeforeFirstFrame);
}

PreparedScene GameWorld::ReadStartScene(bool fromPack) {
    // As ReadScene reads it in a world whose GUI resources are not read yet.
    PreparedScene start;
    start.path = START_SCENE_PATH;
    start.fromPack = fromPack;
    EngineRef engine;
    start.holder = ReadSceneTable(fromPack ? start.path : engine->Resource_MakePath(nullptr) + start.path, fromPack,
                                  start.fault, start.found);
    if (start.holder) start.resources = ReadSceneResources(*start.holder);
    if (start.resources) engine->Texture_Prefetch(start.resources->PictureFiles(), PictureUse::BeforeFirstFrame);
    return start;
}

void GameWorld::PrepareScene(const std::string& path) {
    m_preparedPath.clear();
    m_preparedScene.reset();
    m_preparedFault.clear();
    m_preparedFound = true;
    m_preparedResources.reset();
    if (!path.empty()) ReadScene(path, m_fromPack);
}

void GameWorld::LoadSceneResources() {
    m_sceneResources = std::move(m_preparedResources);
    BindSceneRegions(*m_scene, m_clock, m_gameType, m_sceneResources.get());
    m_links->LinkTo(*m_scene);
}

void GameWorld::ArrangePanels(int oldType, int newType) {
    gui::IGamePlayPanel* panel = m_gamePlayMenu.get();
    auto bag = [panel](int state, float seconds) {
        if (panel) panel->SetBagState(state, seconds);
    };
    auto list = [panel](int state, float seconds) {
        if (panel) panel->SetListState(state, seconds);
    };
    if (oldType == 3) {
        if (newType == 0) {
            bag(1, 0.5f);
            list(3, 0.0f);
        } else if (newType == 1 || newType == 2) {
            list(1, 0.5f);
            bag(3, 0.0f);
        } else if (newType == 4) {
            bag(1, 0.0f);
            list(3, 0.0f);
        }
    } else if (IsComicsScene(newType)) {
        // The panel is already away when one comic follows another.
        if (!IsComicsScene(oldType)) {
            const auto& maker = gui::GetGuiPartReaders().panelSlide;
            if (maker && panel) m_panelSlide = maker(panel, 1.0f, oldType);
            if (m_panelSlide) m_panelSlide->Start(1);
        }
        if (newType == 4) {
            actions::PlayEffectSound("comics/curtain.ogg", false);
            if (m_inGameCurtain) m_inGameCurtain->Start();
        }
    } else if (IsComicsScene(oldType)) {
        // Leaving a comic of either kind brings the panel back.
        if (m_captions) m_captions->Skip();
        if (m_panelSlide) m_panelSlide->Start(0);
        if (oldType == 5 && newType == 0) bag(1, 0.0f);
    } else if (oldType == 0) {
        if (newType == 1) {
            list(0, 0.0f);
            list(1, 0.5f);
            bag(3, 0.5f);
            actions::PlayEffectSound("UserPanel.ogg", false);
        } else if (newType == 0) {
            bag(1, 0.0f);
        }
    } else if (newType == 0) {
        bag(1, 0.0f);
    }
    if (newType == 0) {
        if (m_clickCounter) m_clickCounter->Reset();
        m_clickBurst = false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Save file
// ---------------------------------------------------------------------------------------------------------------

ProfileData GameWorld::CollectProfile() const {
    ProfileData data;
    data.guiAge = m_gamePlayMenu ? m_gamePlayMenu->GetAge() : m_age;
    data.enableTutorial = m_enableTutorial;
    data.enableMap = m_enableMap;
    data.gameType = m_gameType;
    // The world's age is written as the panel's: the file's "age" is not read back (the world's age is read from
    // "guiAge"), so a save that wrote an older age would not read back whole once the panel's age had changed.
    data.age = data.guiAge;
    if (Settings* settings = GetSettings()) {
        data.gameComplete = std::max(0, settings->GetGameComplete(settings->GetCurrentPlayer()));
        data.unlockPages = settings->GetUnlockedPages(settings->GetCurrentPlayer());
    }
    data.currentScene = m_returnSceneName.empty() ? m_sceneName : m_returnSceneName;
    // Without a bag the items read from the file are written back as they came.
    data.items = (m_gamePlayMenu && m_gamePlayMenu->HasBag()) ? m_gamePlayMenu->GetItems() : m_keptItems;
    data.itemsMap = m_itemsMap;
    return data;
}

void GameWorld::SaveProfile() {
    Settings* settings = GetSettings();
    if (!settings) return;
    const std::string fileName = settings->GetCurrentPlayerFileName();
    if (fileName.empty()) return;
    const std::string path = settings->SaveFilePath(fileName);
    if (path.empty() || !MayWriteSave(path)) return;
    if (!WriteProfile(path, CollectProfile())) {
        EngineRef engine;
        engine->System_Log("Can't write save file %s", path.c_str());
    }
}

bool GameWorld::MayWriteSave(const std::string& path) {
    std::vector<std::string> lines;
    const bool may = m_saveNotReadWhole.MayWrite(path, lines);
    LogLines(lines);
    return may;
}

std::unique_ptr<LuaVM> GameWorld::ReadCurrentSave(const std::string& path, const std::string* text,
                                                  LoadedProfile& loaded) {
    EngineRef engine;
    std::string error;
    std::unique_ptr<LuaVM> file;
    const bool ran =
        text ? ReadProfileText(*text, "=" + path, loaded, &error) : ReadProfile(path, loaded, &error, &file);
    if (!ran) {
        engine->System_Log("Can`t read script %s", path.c_str());
        engine->System_Log("Lua error in script %s: %s", path.c_str(), error.c_str());
    }
    if (loaded.itemsCut)
        engine->System_Log("Save file %s holds more than %zu bag items; only the first %zu are read", path.c_str(),
                           MAX_SAVED_BAG_ENTRIES, MAX_SAVED_BAG_ENTRIES);
    return file;
}

void GameWorld::KeepSaveNotReadWhole(const std::string& path, const LuaVM* file) {
    if (file) {
        const LuaValuesLost lost = ProfileValuesLost(file->GetState(), CollectProfile());
        // A file that holds nothing beyond the fresh file of a new game holds no progress to lose (its empty scene
        // is the first scene, its task settings are read by nobody).
        if (!lost.Any() || !FindLuaValuesLost(file->GetState(), Settings::FreshProfileText()).Any()) return;
        EngineRef engine;
        for (const std::string& what : lost.named) engine->System_Log("Save file %s: %s", path.c_str(), what.c_str());
        if (lost.more) engine->System_Log("Save file %s: and more values not written back as they are", path.c_str());
    }
    // The next save would write over what the game did not take: the player's file is kept first, as it was.
    std::vector<std::string> lines;
    m_saveNotReadWhole.Keep(path, lines);
    LogLines(lines);
}

void GameWorld::LoadProfile() { ReadProfiles(false); }

void GameWorld::ReadProfiles(bool newGame) {
    Settings* settings = GetSettings();
    // A held file stays held over a new game of the same player (it was not written over); another read forgets it.
    if (!newGame) m_saveNotReadWhole.Forget();
    m_gameType = m_enableMap = m_age = m_enableTutorial = 0;
    // Another player's map return must never leak into this player's save.
    m_returnSceneName.clear();
    m_keptReturnSceneName.clear();
    if (!settings) return;

    const std::wstring current = settings->GetCurrentPlayer();
    // A new game reads the fresh file as it was meant to be written, whether or not it could be.
    const std::string freshText = Settings::FreshProfileText();
    const std::string* fresh = newGame ? &freshText : nullptr;

    // Every player's record takes the values of that player's file.
    for (const PlayerRecord& record : settings->GetPlayers()) {
        if (!record.IsPlayer() || !Settings::IsPlainFileName(record.fileName)) continue;
        LoadedProfile other;
        const std::string otherPath = settings->GetSaveFolder() + record.fileName;
        if (fresh && record.name == current)
            ReadProfileText(*fresh, "=" + otherPath, other);
        else if (os::IsFile(otherPath))
            ReadProfile(otherPath, other);
        else
            continue;
        settings->SetEnableTutorial(record.name, other.enableTutorial.value_or(0));
        settings->SetAge(record.name, other.guiAge);
        settings->SetGameType(record.name, other.gameType.value_or(0));
        settings->SetEnableMap(record.name, other.enableMap);
        settings->SetGameComplete(record.name, other.gameComplete);
    }

    const std::string fileName = settings->GetCurrentPlayerFileName();
    if (m_gamePlayMenu) m_gamePlayMenu->SetAge(0);
    m_menuManager->ClearDiaryPages();
    m_itemsMap.clear();
    m_keptItems.clear();

    LoadedProfile loaded;
    std::unique_ptr<LuaVM> file;
    bool readFromDisk = false;
    const std::string path = fileName.empty() ? std::string() : settings->SaveFilePath(fileName);
    if (!fileName.empty() && !fresh && !os::IsFile(path)) {
        m_sceneName = FIRST_SCENE;
        if (m_gamePlayMenu) m_gamePlayMenu->SetMapEnabled(false);
        // A new player has no save file yet, but may already have answered the tutorial question: keep that
        // answer, or the first save would write the tutorial off.
        for (const PlayerRecord& record : settings->GetPlayers())
            if (record.IsPlayer() && record.name == current) m_enableTutorial = record.enableTutorial == 1 ? 1 : 0;
    } else if (!fileName.empty()) {
        if (m_gamePlayMenu) m_gamePlayMenu->ResetHintLock();
        file = ReadCurrentSave(path, fresh, loaded);
        readFromDisk = !fresh;
        m_enableTutorial = loaded.enableTutorial.value_or(m_enableTutorial);
        m_gameType = loaded.gameType.value_or(m_gameType);
        m_itemsMap = loaded.itemsMap;
        if (loaded.currentScene) m_sceneName = *loaded.currentScene;
        if (m_sceneName.empty()) SetSceneName(FIRST_SCENE);
        settings->ClearUnlockedPages(current);
        settings->SetGameComplete(current, loaded.gameComplete);
        for (int page : loaded.unlockPages) {
            settings->UnlockPage(current, page);
            m_menuManager->UnlockDiaryPage(page);
        }
        if (m_gamePlayMenu) {
            m_gamePlayMenu->SetAge(loaded.guiAge);
            m_gamePlayMenu->SetMapEnabled(loaded.enableMap == 1);
            m_gamePlayMenu->SetHintGameType(m_gameType);
        }
        m_enableMap = loaded.enableMap;
        m_age = loaded.guiAge;
    }

    if (m_gamePlayMenu && m_gamePlayMenu->HasBag()) {
        m_gamePlayMenu->ClearItems();
        m_gamePlayMenu->AddSavedItems(loaded.items);
    } else {
        m_keptItems = loaded.items;
    }
    if (m_mainMenu) m_mainMenu->SetPlayerName(current);
    m_keptSceneName = m_sceneName;
    m_keptReturnSceneName = m_returnSceneName;
    if (readFromDisk) KeepSaveNotReadWhole(path, file.get());
}

void GameWorld::StartNewGame() {
    // The fresh file is written unless the old one was not read whole and is held until a copy of it is kept; the
    // new game starts from the fresh values either way, and the next save tries again.
    Settings* settings = GetSettings();
    const std::string fileName = settings ? settings->GetCurrentPlayerFileName() : std::string();
    if (!fileName.empty() && MayWriteSave(settings->SaveFilePath(fileName))) settings->WriteFreshProfile(fileName);
    ReadProfiles(true);
    m_menuManager->Close(MenuId::COMPLETE, 0.2f);
    m_menuManager->Open(MenuId::CHANGE_TYPE, 0.2f);
}
