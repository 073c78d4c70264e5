// The game world's life: construction from the GUI description, the cursors, the particle system, the start of
// the first scene, destruction in a safe order, and the small operations that the script interface, the menus
// and the panels call. The frame (update, drawing, presses) is in GameWorldFrame.cpp; scene changes and the
// save file in GameWorldScene.cpp.

#include "core/GameWorld.h"

#include "actions/Actions.h"
#include "core/ClickCounter.h"
#include "core/Game.h"
#include "core/RegionBinding.h"
#include "common/TextConvert.h"
#include "menu/Settings.h"
#include "core/WorldSceneLinks.h"
#include "gui/IGuiItem.h"
#include "gui/TutorialCursorList.h"
#include "luaVM/LuaVM.h"
#include "media/Animation.h"
#include "media/MP_Device_WRAP.h"
#include "media/MP_Manager.h"
#include "media/MP_Platform_POSIX.h"
#include "media/ResourceManager.h"
#include "media/ResourceRequester.h"
#include "media/StringTable.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"
#include "scene/LayerHolder.h"
#include "scene/Region.h"

#include <cmath>

namespace {
struct CursorRow {
    const char* key;
    const char* animation;
};
constexpr CursorRow CURSOR_TABLE[GameWorld::CURSOR_COUNT] = {
    {"down", "data/gui/Cursors/down"},          {"left", "data/gui/Cursors/left"},
    {"right", "data/gui/Cursors/Right"},        {"up", "data/gui/Cursors/top"},
    {"eye", "data/gui/Cursors/eye"},            {"gears", "data/gui/Cursors/gears"},
    {"hand", "data/gui/Cursors/hand"},          {"lips", "data/gui/Cursors/lips"},
    {"downL", "data/gui/Cursors/down_left"},    {"downR", "data/gui/Cursors/down_right"},
    {"upR", "data/gui/Cursors/top_right"},      {"upL", "data/gui/Cursors/top_left"},
    {"downPersp", "data/gui/Cursors/top_right"}, {"handForItem", "data/gui/Cursors/handForItem"},
    {"normal", "data/gui/Cursors/cursor_standart"},
};
constexpr std::size_t MAX_TIP_KEY = 256;
constexpr int TUTORIAL_ANSWER_ON = 1; // the tutorial question's "on" answer (its cancel button)

void Log(const char* format, const char* text) {
    EngineRef engine;
    engine->System_Log(format, text);
}

// Reads one GUI piece from the global table `name` of the description state; a table that is not there, a
// reader that is not registered or a description that does not read leaves the piece out. A table that is not
// there joins `missing` (a small game leaves many out, and they are logged together, once); the others are
// logged at once.
template <typename Part, typename Reader, typename... Args>
std::unique_ptr<Part> ReadPart(lua_State* state, std::vector<std::string>& missing, const char* name,
                               const Reader& reader, Args&&... args) {
    std::unique_ptr<Part> part;
    LuaStackGuard guard(state, __FILE__, __LINE__);
    if (!state || !PushLuaField(state, 0, name)) return part;
    if (!IsLuaTable(state, -1))
        missing.emplace_back(name);
    else if (!reader)
        Log("GUI part '%s' is not available in this build; that part is left out", name);
    else if (!(part = reader(state, std::forward<Args>(args)...)))
        Log("GUI description '%s' does not read; that part is left out", name);
    LuaPop(state, 1);
    return part;
}

// One line naming every GUI description the game goes without, or none when all are there.
void LogMissing(const std::vector<std::string>& missing) {
    if (missing.empty()) return;
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    Log("GUI descriptions missing from data/gui/gui.lua; the game goes without those parts: %s", names.c_str());
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------------------------

GameWorld::GameWorld(bool fromPack, bool settingsNew, PreparedScene start)
    : m_scene(std::make_unique<LayerHolder>()),
      m_sceneScript(std::make_unique<LuaVM>(true)),
      m_mapScript(std::make_unique<LuaVM>(true)),
      m_tutorialCursors(std::make_unique<TutorialCursorList>()),
      m_links(std::make_unique<WorldSceneLinks>()),
      m_fromPack(fromPack) {
    EngineRef engine;
    m_programFolder = engine->Resource_MakePath(nullptr);
    m_binding = MakeRegionBinding(m_sceneScript->GetState());
    const gui::GuiPartReaders& readers = gui::GetGuiPartReaders();
    // The world's own counter unless the GUI code supplies one.
    m_clickCounter = readers.clickCounter ? readers.clickCounter(1.0f, 5, 3.0f)
                                          : std::make_unique<ClickCounter>(1.0f, 5, 3.0f);
    // The start scene's pictures are decoded while the GUI is built (or already while the window was made); the
    // GUI's are decoded when first drawn.
    if (start.path == START_SCENE_PATH && start.fromPack == fromPack) {
        m_preparedPath = std::move(start.path);
        m_preparedFromPack = start.fromPack;
        m_preparedScene = std::move(start.holder);
        m_preparedResources = std::move(start.resources);
        m_preparedFault = std::move(start.fault);
        m_preparedFound = start.found;
    } else {
        ReadScene(START_SCENE_PATH, fromPack);
    }
    m_guiResources = std::make_unique<ResourceManager>(GUI_RESOURCES_PATH);
    engine->Texture_Prefetch(m_guiResources->PictureFiles(), PictureUse::AfterFirstFrame);

    // The GUI description is data: it runs in a bounded state without libraries (the host functions, such as
    // bitor for alignments, are there), so a broken one cannot hang the start. Every GUI piece, the in-game
    // panel's bag and list included, is read from this one run.
    const std::unique_ptr<LuaVM> gui = LuaVM::CreateDataReader();
    gui->RunScript("data/gui/gui.lua", fromPack);
    lua_State* state = gui->GetState();
    std::vector<std::string> missing;
    m_gamePlayMenu = ReadPart<gui::IGamePlayPanel>(state, missing, "GamePlayMenu", readers.gamePlayMenu);
    {
        LuaStackGuard guard(state, __FILE__, __LINE__);
        FaderSettingsDesc fader;
        if (PushLuaField(state, 0, "FaderSettings")) {
            if (!IsLuaTable(state, -1))
                missing.emplace_back("FaderSettings (the zoom transition takes its defaults)");
            else if (LuaToFaderSettings(state, fader))
                m_faderSettings = std::make_unique<FaderSettingsDesc>(fader);
            else
                Log("GUI description '%s' does not read; the zoom transition uses its defaults", "FaderSettings");
            LuaPop(state, 1);
        }
    }
    m_intro = ReadPart<gui::IIntro>(state, missing, "Intro", readers.intro, settingsNew);
    BuildCursors();
    StartParticles();
    m_mapScript->RunScript(ScriptPath("data/scenes/NaviMap.lua").c_str(), fromPack);
    ReadGuiDescriptions(state, missing);
    LogMissing(missing);
}

void GameWorld::ReadGuiDescriptions(lua_State* state, std::vector<std::string>& missing) {
    const gui::GuiPartReaders& readers = gui::GetGuiPartReaders();
    std::vector<std::unique_ptr<menu::IMenu>> menus;
    for (int index = 0; index < MENU_COUNT; ++index) {
        auto menu = ReadPart<menu::IMenu>(state, missing, gui::MENU_TABLE_NAMES[index], readers.menus[index]);
        if (menu) menu->SetId(static_cast<MenuId>(index));
        menus.push_back(std::move(menu));
    }
    m_mainMenu = ReadPart<gui::IMainMenuPanel>(state, missing, "MenuMain", readers.mainMenu);
    m_menuManager = std::make_unique<MenuManager>();
    for (auto& menu : menus) m_menuManager->Add(std::move(menu));

    m_miniViewButton = ReadPart<gui::IMiniViewButton>(state, missing, "MiniViewButton", readers.miniViewButton);
    m_eyeSpyWnd =
        ReadPart<gui::IEyeSpyCompleteWnd>(state, missing, "EyeSpyCompleteWnd", readers.eyeSpyCompleteWnd);
    m_itemWindow = ReadPart<gui::IItemWindow>(state, missing, "ItemWindow", readers.itemWindow);
    {
        LuaStackGuard guard(state, __FILE__, __LINE__);
        if (state && PushLuaField(state, 0, "ISpyRemove")) {
            if (!IsLuaTable(state, -1))
                missing.emplace_back("ISpyRemove");
            else if (!gui::LuaToISpyRemove(state, m_iSpyRemove))
                Log("GUI description '%s' is incomplete in data/gui/gui.lua", "ISpyRemove");
            LuaPop(state, 1);
        }
    }
    m_hintProc = ReadPart<gui::IHintProc>(state, missing, "HintProc", readers.hintProc);
    if (m_gamePlayMenu && m_hintProc) m_gamePlayMenu->SetHintProc(m_hintProc.get());
    m_captions = ReadPart<gui::IComicsStrings>(state, missing, "ComicsStrings", readers.comicsStrings);
    m_inGameCurtain = ReadPart<gui::ISpriteSequence>(state, missing, "InGameCurtian", readers.inGameCurtain);
    m_finalCurtain = ReadPart<gui::ISpriteSequence>(state, missing, "FinalCurtian", readers.finalCurtain);
    m_links->Attach(m_itemWindow.get(), m_eyeSpyWnd.get(), m_miniViewButton.get());
}

void GameWorld::BuildCursors() {
    for (int i = 0; i < CURSOR_COUNT; ++i) {
        Animation* animation = m_guiResources->GetAnimation(CURSOR_TABLE[i].animation);
        if (animation) {
            animation->SetHotSpot(animation->GetWidth() * 0.5f, animation->GetHeight() * 0.5f);
            animation->Play();
        }
        m_cursors[i] = animation;
        m_cursorKeys[i] = CURSOR_TABLE[i].key;
    }
    // A missing cursor shows the normal one.
    for (int i = 0; i < CURSOR_COUNT; ++i) {
        if (m_cursors[i]) continue;
        Log("Cursor animation %s is missing; the normal cursor stands in", CURSOR_TABLE[i].animation);
        m_cursors[i] = m_cursors[CURSOR_NORMAL];
    }
}

void GameWorld::StartParticles() {
    EngineRef engine;
    m_particleDevice = std::make_unique<MP_Device_WRAP>(1024, 768, engine.get());
    m_particleDevice->Create();
    MP_Manager& manager = MP_Manager::GetInstance();
    manager.Initialization(std::make_unique<MP_Platform_WINDOWS>(), 1, 0, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
    if (MP_Platform* platform = manager.GetPlatform())
        platform->SetDataFolder(MP_StringW((m_programFolder + "data/particles/").c_str()));
    manager.LoadAllEmitters();
    manager.RefreshAtlas();
    manager.CloseFiles();
    manager.StopAllEmitters();
}

void GameWorld::LoadParts(Font* systemFont, Font* eyeSpyFont, Settings* settings, StringTable* menuStrings) {
    m_systemFont = systemFont;
    // The GUI pieces take the pictures that data/gui/gui.lua names.
    const ResourceRequester asker("data/gui/gui.lua");
    ResourceManager* gui = m_guiResources.get();
    m_menuManager->InitAll(gui, systemFont, menuStrings);
    m_menuManager->SetSettings(settings);
    // What the panel and the in-game curtain take while loading is what they draw.
    auto picturesUsedBy = [gui](const std::function<void()>& load) {
        if (gui) return gui->PictureFilesUsedBy(load);
        load();
        return std::vector<std::string>();
    };
    if (m_gamePlayMenu)
        m_panelPictures = picturesUsedBy(
            [&] { m_gamePlayMenu->Load(gui, systemFont, eyeSpyFont, menuStrings, m_menuManager.get()); });
    if (m_miniViewButton) m_miniViewButton->Load(gui, systemFont, menuStrings);
    if (m_mainMenu) m_mainMenu->Init(gui, systemFont, menuStrings, m_menuManager.get());
    if (m_eyeSpyWnd) m_eyeSpyWnd->Load(gui, m_gamePlayMenu.get(), systemFont, menuStrings);
    if (m_itemWindow) m_itemWindow->Load(gui, m_gamePlayMenu.get(), systemFont, menuStrings);
    if (m_inGameCurtain) m_curtainPictures = picturesUsedBy([&] { m_inGameCurtain->Load(gui); });
    if (m_finalCurtain) m_finalCurtain->Load(gui);
    // Another player becoming current reads that player's save file.
    if (settings) settings->SetProfileLoader([this] { LoadProfile(); });
}

bool GameWorld::Start() {
    if (m_intro) m_intro->Start();
    if (m_captions && g_game) m_captions->SetUp(g_game->GetStrings(), g_game->GetDialogsFont(), g_game->GetSound());
    LoadProfile();
    const bool started = ChangeScene(START_SCENE_PATH, m_fromPack);
    if (m_mainMenu && GetSettings()) m_mainMenu->SetPlayerName(GetSettings()->GetCurrentPlayer());
    return started;
}

// ---------------------------------------------------------------------------------------------------------------
// Destruction
// ---------------------------------------------------------------------------------------------------------------

GameWorld::~GameWorld() {
    SaveProfile();
    if (Settings* settings = GetSettings()) settings->SetProfileLoader(nullptr);
    m_dialog.reset();
    m_tipPopup.reset();
    // A region object kept by a script must find no current region once the scene is gone.
    if (m_binding) m_binding->SetCurrentRegion(nullptr);
    m_scene.reset();
    m_binding.reset();
    m_sceneScript.reset();
    m_mapScript.reset();
    m_clickCounter.reset();
    // Everything that holds emitters or resources goes before the particle manager and the resources.
    m_menuManager.reset();
    m_links.reset();
    m_gamePlayMenu.reset();
    m_mainMenu.reset();
    m_intro.reset();
    m_tutorialCursors.reset();
    m_faderSettings.reset();
    m_itemWindow.reset();
    m_eyeSpyWnd.reset();
    m_miniViewButton.reset();
    m_hintProc.reset();
    m_captions.reset();
    m_panelSlide.reset();
    m_inGameCurtain.reset();
    m_finalCurtain.reset();
    MP_Manager::GetInstance().Destroy();
    m_particleDevice.reset();
    m_preparedScene.reset();
    m_preparedResources.reset();
    m_sceneResources.reset();
    m_guiResources.reset();
}

// ---------------------------------------------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------------------------------------------

void GameWorld::SetCursor(const std::string& key) {
    EngineRef engine;
    if (!engine->System_GetStateBool(HGE_HIDEMOUSE)) return;
    m_currentCursor = m_cursors[CURSOR_NORMAL];
    m_cursorIndex = CURSOR_NORMAL;
    const bool keepNormal = (GetSceneType() == 1 && m_eyeSpyWnd && m_eyeSpyWnd->IsActive()) ||
                            (m_itemWindow && m_itemWindow->IsActive()) || m_cursorItem != "none" ||
                            (g_game && g_game->GetTransition());
    if (keepNormal) return;
    for (int i = 0; i < CURSOR_COUNT; ++i) {
        if (m_cursorKeys[i] == key) {
            m_currentCursor = m_cursors[i];
            m_cursorIndex = i;
            return;
        }
    }
}

Animation* GameWorld::GetCursorAnimation(int index) const {
    return (index >= 0 && index < CURSOR_COUNT) ? m_cursors[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Small operations
// ---------------------------------------------------------------------------------------------------------------

Settings* GameWorld::GetSettings() const {
    return g_game ? g_game->GetSettings() : g_settings;
}

std::string GameWorld::ScriptPath(const std::string& name) const {
    return m_fromPack ? name : m_programFolder + name;
}

int GameWorld::GetSceneType() const {
    return m_scene ? m_scene->GetSceneType() : 0;
}

void GameWorld::ShowTip(const std::string& key) {
    if (m_dialog || !g_game || !g_game->GetStrings()) return;
    const std::wstring wideKey = ToWide(key.substr(0, MAX_TIP_KEY));
    const wchar_t* text = g_game->GetStrings()->GetString(wideKey.c_str());
    if (!text) return;
    if (m_tipPopup) {
        m_tipPopup->SetText(text);
        return;
    }
    const auto& maker = gui::GetGuiPartReaders().tipPopup;
    if (maker) m_tipPopup = maker(text, m_guiResources.get(), g_game->GetDialogsFont());
}

void GameWorld::StartDialog(const std::string& name, const std::string& second) {
    m_tipPopup.reset();
    m_dialog.reset();
    const auto& maker = gui::GetGuiPartReaders().dialogBalloon;
    if (maker && g_game) m_dialog = maker(name, second, g_game->GetDialogsFont(), g_game->GetSound());
}

void GameWorld::PlayGame() {
    Settings* settings = GetSettings();
    const int complete = settings ? settings->GetGameComplete(settings->GetCurrentPlayer()) : 0;
    if (complete == 1) {
        m_menuManager->Open(MenuId::COMPLETE, 0.2f);
    } else if (m_gameType == 0) {
        m_menuManager->Open(MenuId::CHANGE_TYPE, 0.2f);
    } else {
        if (g_game) g_game->SetDisableMainMenuAtSwitch();
        m_menuManager->Close(MenuId::CHANGE_TYPE, 0.2f);
        actions::RequestSceneChange(m_sceneName == MAP_SCENE ? m_returnSceneName : m_sceneName, 0);
        // The title's music ends when play starts. A question on the way (start again? which game type?) keeps
        // it: answered no, the title screen stays, and a stopped title track would not start again there.
        actions::PlayMusic("none");
    }
}

void GameWorld::SetMgTip(const std::string& key) {
    if (!m_gamePlayMenu) return;
    const wchar_t* text = nullptr;
    if (g_game && g_game->GetStrings()) text = g_game->GetStrings()->GetString(ToWide(key).c_str());
    m_gamePlayMenu->SetMgTip(text ? text : L"");
}

void GameWorld::AddTutorialStep(const std::string& regionName, float angle, const std::string& key) {
    if (m_enableTutorial != 1 || !m_scene) return;
    math::Region* region = m_scene->FindRegion(regionName);
    const auto& maker = gui::GetGuiPartReaders().tutorialCursor;
    if (!region || !maker || !g_game) return;
    // The step's tip is written in the game's "System" font (ShowTip's tips use "Dialogs"); a game that wants
    // both alike gives the two fonts one face in its font script.
    m_tutorialCursors->Append(maker(m_systemFont, g_game->GetStrings(), m_guiResources.get(), region->GetPosition(),
                                    region->GetPolygon(), key, angle));
}

void GameWorld::DumpVariables(const std::map<std::string, std::string>& map) {
    EngineRef engine;
    const std::string rule(70, '-');
    engine->System_Log("%s", rule.c_str());
    for (const auto& [key, value] : map) engine->System_Log("[ %s ] = %s", key.c_str(), value.c_str());
    engine->System_Log("%s", rule.c_str());
}

std::string GameWorld::GetVariable(const std::string& key) const {
    const auto it = m_itemsMap.find(key);
    return it == m_itemsMap.end() ? "none" : it->second;
}

void GameWorld::SetObjectStates(const std::vector<std::string>& names, const std::vector<std::string>& states) {
    std::map<std::string, std::string> table;
    for (std::size_t i = 0; i < names.size() && i < states.size(); ++i) {
        m_itemsMap[names[i]] = states[i];
        table[names[i]] = states[i];
    }
    if (GetSceneType() == 2 && m_scene)
        SendToRegions(table);
}

void GameWorld::JumpToPlayableLocation() {
    if (!m_scene) return;
    if (LayerHolder::CallHint(m_sceneScript->GetState())) {
        if (m_gamePlayMenu) m_gamePlayMenu->ResetHint(Vector2(0, 0), Vector2(0, 0), GetSceneType() != 2);
        return;
    }
    LuaFunctionCall call(m_mapScript->GetState(), "JumpToPlayableLocation");
    call.SetResultCount(1);
    bool found = false;
    if (call.Call()) call.PopBoolean(found);
    if (!found) ShowTip("EmptyTip");
}

void GameWorld::EnableMap(bool enabled) {
    const int value = enabled ? 1 : 0;
    if (Settings* settings = GetSettings()) settings->SetEnableMap(settings->GetCurrentPlayer(), value);
    if (m_gamePlayMenu) m_gamePlayMenu->SetMapEnabled(enabled);
    m_enableMap = value;
    actions::SaveSettings();
}

void GameWorld::SetTutorial(int answer) {
    Settings* settings = GetSettings();
    if (!settings) return;
    // One meaning everywhere, 1 on and 0 off: the player's record, the world and so the save file all keep the
    // answer itself (turning the world's flag on for the "off" answer lost a "yes" at the next save).
    const int enabled = answer == TUTORIAL_ANSWER_ON ? 1 : 0;
    settings->SetEnableTutorial(settings->GetCurrentPlayer(), enabled);
    m_enableTutorial = enabled;
    if (enabled == 1) AddTutorialStep("TrainStation.Main.tutorial", 18.0f, "tutorial1");
    actions::SaveSettings();
}

void GameWorld::SetGameType(int type) {
    m_gameType = type;
    if (Settings* settings = GetSettings()) settings->SetGameType(settings->GetCurrentPlayer(), type);
    if (m_gamePlayMenu) m_gamePlayMenu->SetHintGameType(type);
    actions::SaveSettings();
}

void GameWorld::AddComicsString(const std::string& text) {
    if (m_captions) m_captions->AddString(ToWide(text));
}

void GameWorld::SetAfterDialogEvent(const std::string& key, const std::string& value) {
    m_afterDialogEvents[key] = value;
}

void GameWorld::LinkObjects(int layer, const std::string& first, const std::string& second,
                            const std::string& textureName, const ColorRGB& color, float value) {
    if (m_scene) m_scene->LinkObjects(layer, first, second, textureName, color, value);
}

void GameWorld::SendToRegions(const std::map<std::string, std::string>& table) {
    if (!m_scene) return;
    for (const auto& [key, value] : table)
        if (math::Region* region = m_scene->FindRegion(key))
            region->RaiseUpdateEvent(value, m_sceneScript->GetState(), m_binding.get(), m_itemsMap);
}

void GameWorld::LinkEyeSpyWindow() {
    if (m_scene) m_links->LinkEyeSpyWindow(*m_scene);
}

void GameWorld::NoteEffectSound(const std::string& name, bool loop) {
    if (loop) m_loopedSounds.push_back(name);
    m_playedSounds.push_back(name);
}

void GameWorld::SwitchCurtainsOff() {
    if (m_inGameCurtain) m_inGameCurtain->SetEnabled(false);
    if (m_finalCurtain) m_finalCurtain->SetEnabled(false);
}

void GameWorld::RestoreGraphics() {
    if (m_particleDevice) m_particleDevice->SetLost();
    if (m_captions) m_captions->RedrawTargets();
    if (m_panelSlide) m_panelSlide->RedrawTargets();
    if (m_tipPopup) m_tipPopup->RedrawText();
}
