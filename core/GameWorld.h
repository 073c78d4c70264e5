#pragma once
// The game-world controller: everything a player sees and touches while the game runs. It owns the current
// scene (a LayerHolder replaced at every scene change), the persistent scene and map script states with the
// region binding, the GUI resources, the menus and panels, the intro splash, captions, dialog balloon, help
// pop-up and tutorial cursors, the fifteen mouse cursors, itemsMap and the player's progress values. It runs
// the per-frame update and drawing in a fixed order, offers presses down a fixed chain, changes scenes and
// reads and writes the player's save file.

#include "core/ProfileFile.h"
#include "common/ValueTypes.h"
#include "platform/os/FileNotReadWhole.h"
#include "scene/GameParts.h"
#include "scene/SceneTransition.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Animation;
class Font;
class LayerHolder;
class LuaVM;
class MenuManager;
class MP_Device_WRAP;
class ResourceManager;
class Settings;
class StringTable;
class TutorialCursorList;
namespace gui {
class IGuiItem;
}
namespace scene {
class RegionScriptHost;
}
class WorldSceneLinks;

// A scene file read ahead of its change: its path, whether it came from the pack, its layer holder (null when the
// file does not describe a whole scene) and its resources (null for "none"). Its pictures were named to the
// engine's decoding workers when it was read.
struct PreparedScene {
    std::string path;
    bool fromPack = false;
    std::unique_ptr<LayerHolder> holder;
    std::unique_ptr<ResourceManager> resources;
    std::string fault; // where the file's table first fails to describe a scene, when it does
    bool found = true; // false when the file is in neither the pack nor the program folder

    PreparedScene();
    PreparedScene(PreparedScene&&) noexcept;
    PreparedScene& operator=(PreparedScene&&) noexcept;
    ~PreparedScene();
};

class GameWorld {
public:
    static constexpr int CURSOR_COUNT = 15;
    static constexpr int CURSOR_NORMAL = 14;
    static constexpr int CURSOR_HAND_FOR_ITEM = 13;
    static constexpr const char* START_SCENE_PATH = "data/scenes/Menu/MainMenuBack.scene";
    static constexpr const char* MAIN_MENU_SCENE = "Menu/MainMenuBack.scene";
    static constexpr const char* MAP_SCENE = "Map/Map.scene";
    static constexpr const char* FIRST_SCENE = "Comics/Comics1.scene";
    static constexpr const char* GUI_RESOURCES_PATH = "data/gui/resources.res";

    // Reads "data/gui/resources.res", "data/gui/gui.lua" and "data/scenes/NaviMap.lua" and starts the cursors
    // and the particle system. `fromPack`: data.pak is attached; `settingsNew`: the settings were made fresh.
    // `start`: the start scene as ReadStartScene read it with the same `fromPack`; without it the start scene
    // is read here.
    GameWorld(bool fromPack, bool settingsNew, PreparedScene start = {});
    // Reads the start scene's file and resource script and names its pictures to the decoding workers; nothing
    // is loaded. Start-up calls it before the window is made, so that the pictures decode meanwhile, and hands
    // the result to the constructor. Needs only the engine and its pack.
    static PreparedScene ReadStartScene(bool fromPack);
    // Writes the player's save file, then tears down in an order in which everything that owns emitters or
    // uses resources goes before the particle manager and the resources.
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // The second construction step, with the game's fonts and menu strings (not owned; they outlive the world)
    // and the settings (not owned).
    void LoadParts(Font* systemFont, Font* eyeSpyFont, Settings* settings, StringTable* menuStrings);
    // The intro, the captions, the current player's save file and the start scene; false when the start scene
    // did not load (the world then has no scene to show).
    bool Start();

    // ---- frame ----
    void Update(const Vector2& mouse, float dt);
    void Render();
    void OnMouseDown();
    void OnMouseUp();
    // A typed key while the intro runs skips its splash as a click does; true when an intro was there to take it.
    bool OnKeyDuringIntro();
    // Chooses this frame's cursor by key; "normal" for an unknown key or while the cursor must stay plain.
    void SetCursor(const std::string& key);

    // ---- scenes ----
    // The world's side of a scene request: the return-scene bookkeeping for the map.
    void SetSceneName(const std::string& name);
    // Performs a change to a full scene path ("data/scenes/" + name). A scene file without a usable
    // "LayerHolder" table is refused with a log line and the old scene stays.
    bool ChangeScene(const std::string& path, bool fromPack);
    // Reads the scene file a coming ChangeScene(path) shows, and the resource script it names, and names the
    // scene's pictures to the engine, so that they are decoded in the meantime (while the screen fades out); the
    // change then uses what was read here. Faults of the files are logged here, once.
    void PrepareScene(const std::string& path);
    // Names the file (a scene script) that asked for the coming ChangeScene, for its log line when that scene
    // cannot be shown; empty when unknown. The change forgets it.
    void SetSceneAsker(std::string file) { m_sceneAsker = std::move(file); }
    const std::string& GetSceneName() const { return m_sceneName; }
    const std::string& GetReturnSceneName() const { return m_returnSceneName; }
    int GetSceneType() const;
    LayerHolder* GetScene() const { return m_scene.get(); }
    // Draws the scene as on screen / one layer-show type of its main layer (the transition's snapshots).
    void RenderScene();
    void RenderSceneShowType(int showType);

    // ---- save file ----
    void SaveProfile();
    void LoadProfile();
    void StartNewGame();
    ProfileData CollectProfile() const;

    // ---- operations for the script interface, menus and panels ----
    void ShowTip(const std::string& key);
    void StartDialog(const std::string& name, const std::string& second);
    void PlayGame();
    void SetMgTip(const std::string& key);
    void AddTutorialStep(const std::string& regionName, float angle, const std::string& key);
    static void DumpVariables(const std::map<std::string, std::string>& map);
    std::string GetVariable(const std::string& key) const;
    void SetObjectStates(const std::vector<std::string>& names, const std::vector<std::string>& states);
    void JumpToPlayableLocation();
    void EnableMap(bool enabled);
    void SetTutorial(int answer);
    void SetGameType(int type);
    void AddComicsString(const std::string& text);
    void SetAfterDialogEvent(const std::string& key, const std::string& value);
    void LinkObjects(int layer, const std::string& first, const std::string& second, const std::string& textureName,
                     const ColorRGB& color, float value);
    // Links the EyeSpy-complete window to the current scene, which then updates it and lets it take input.
    void LinkEyeSpyWindow();
    // Remembers effect names for the next scene change (looped ones are stopped there).
    void NoteEffectSound(const std::string& name, bool loop);

    // ---- script operations that reach the GUI pieces (each does nothing while its piece is absent) ----
    bool IsDialogActive() const { return m_dialog != nullptr; }
    // Restarts the click counter and clears the click-burst flag.
    void ResetClickCounter();
    // Seconds the newest comics caption should stay; 10 without captions.
    float GetComicsStrTime() const;
    void SkipComics();
    // 0 the in-game curtain forward, 1 the final curtain backward from its last frame, 2 both forward.
    void PlayCurtain(int which);
    void SetHintPoints(const std::vector<Vector2>& points);
    // The horizontal shift of the first picture of the zoom transition.
    void SetFaderX(float x);
    // The key's text from the main string table is struck on the EyeSpy list by a word flying from `point`.
    void CompleteString(const std::string& key, const Vector2& point);
    // The item window shows the item `name` with the caption of `captionKey`; the item goes into the bag at once.
    void ShowItemWindow(const std::string& name, const std::string& second, const std::string& captionKey);
    // The press being handled used the item: no wrong-item feedback, and the panel is told.
    void IgnoreItemClick();
    bool IsItemWindowActive() const { return m_itemWindow && m_itemWindow->IsActive(); }
    // The EyeSpy-complete window shows, the EyeSpy list slides out and the bag in, each over 0.5 s.
    void OnEyeSpyComplete();
    bool IsClickBurst() const { return m_clickBurst; }
    gui::IClickCounter* GetClickCounter() const { return m_clickCounter.get(); }

    // ---- state ----
    void SetInputBlocked(bool blocked) { m_inputBlocked = blocked; }
    bool IsInputBlocked() const { return m_inputBlocked; }
    void SetIgnoreClicks(bool ignore) { m_ignoreClicks = ignore; }
    void SetItemClickHandled() { m_itemClickHandled = true; }
    void SetCursorItem(const std::string& name) { m_cursorItem = name; }
    const std::string& GetCursorItem() const { return m_cursorItem; }
    std::map<std::string, std::string>& GetItemsMap() { return m_itemsMap; }
    const std::map<std::string, std::string>& GetItemsMap() const { return m_itemsMap; }
    LuaVM* GetSceneScript() const { return m_sceneScript.get(); }
    ResourceManager* GetGuiResources() const { return m_guiResources.get(); }
    ResourceManager* GetSceneResources() const { return m_sceneResources.get(); }
    MenuManager* GetMenuManager() const { return m_menuManager.get(); }
    gui::IGamePlayPanel* GetGamePlayMenu() const { return m_gamePlayMenu.get(); }
    gui::IMainMenuPanel* GetMainMenu() const { return m_mainMenu.get(); }
    gui::ITipPopup* GetTipPopup() const { return m_tipPopup.get(); }
    void DeleteTipPopup() { m_tipPopup.reset(); }
    gui::IEyeSpyCompleteWnd* GetEyeSpyCompleteWnd() const { return m_eyeSpyWnd.get(); }
    const FaderSettingsDesc* GetFaderSettings() const { return m_faderSettings.get(); }
    // Both curtains off (the return to the main menu at a fade's switch).
    void SwitchCurtainsOff();
    // Redraws the render targets of captions, panel slide and help pop-up, and marks the particle device lost.
    void RestoreGraphics();
    Animation* GetCurrentCursor() const { return m_currentCursor; }
    int GetCursorIndex() const { return m_cursorIndex; }
    Animation* GetCursorAnimation(int index) const;
    float GetClock() const { return m_clock; }
    int GetGameType() const { return m_gameType; }
    int GetEnableTutorial() const { return m_enableTutorial; }
    int GetEnableMap() const { return m_enableMap; }
    int GetAge() const { return m_age; }
    bool HasIntro() const { return m_intro != nullptr; }
    // How many of the running intro's splashes have been taken down; 0 without an intro.
    unsigned IntroSplashesEnded() const { return m_intro ? m_intro->SplashesEnded() : 0; }
    const std::vector<std::string>& GetLoopedSounds() const { return m_loopedSounds; }
    const std::vector<std::string>& GetPlayedSounds() const { return m_playedSounds; }
    TutorialCursorList* GetTutorialCursors() const { return m_tutorialCursors.get(); }

private:
    // The menus, the main-menu panel and the windows, captions and curtains of the GUI description; the names of
    // descriptions that are not there join `missing`.
    void ReadGuiDescriptions(lua_State* gui, std::vector<std::string>& missing);
    void BuildCursors();
    void StartParticles();
    // Reads a scene file and its resource script into the prepared scene (see PrepareScene).
    void ReadScene(const std::string& path, bool fromPack);
    void LoadSceneResources();
    void ArrangePanels(int oldType, int newType);
    void RenderCursor();
    // Once, at the intro's end or on the first update of a game without one: with no current player the name
    // entry opens in the mode that requires a player.
    void AskForFirstPlayer();
    // Each entry: the region of that full name takes the value as its event and gets "UpdateEvent" (not merged).
    void SendToRegions(const std::map<std::string, std::string>& table);
    std::string ScriptPath(const std::string& name) const;
    Settings* GetSettings() const;
    // Reads the current player's save file at `path` (or, for a new game, `text` in its place) into `loaded` and
    // logs what did not read. Returns the state the file ran in (null when it did not run, or for `text`), for
    // KeepSaveNotReadWhole.
    std::unique_ptr<LuaVM> ReadCurrentSave(const std::string& path, const std::string* text, LoadedProfile& loaded);
    // Once the world holds what the save at `path` gave: when what it would write now does not keep every value
    // the file holds (`file` is the state the file ran in, null when it did not run), the file is kept as it was
    // (NOT_READ_WHOLE_SUFFIX) before anything can write over it, and the log names what would be lost.
    void KeepSaveNotReadWhole(const std::string& path, const LuaVM* file);
    // LoadProfile; for a new game the current player's file is read as the fresh file, whatever is on disk.
    void ReadProfiles(bool newGame);
    // Whether the save at `path` may be written now (see FileNotReadWhole); logs why not.
    bool MayWriteSave(const std::string& path);

    // ---- owned parts (destroyed in the order set out in the destructor) ----
    std::unique_ptr<LayerHolder> m_scene;
    std::unique_ptr<ResourceManager> m_sceneResources;
    // The scene a coming ChangeScene shows, read ahead (PrepareScene): its path, whether it came from the pack, its
    // layer holder (null when the file does not describe a whole scene) and its resources.
    std::string m_preparedPath;
    bool m_preparedFromPack = false;
    std::unique_ptr<LayerHolder> m_preparedScene;
    std::string m_preparedFault; // why m_preparedScene is null, for the log
    bool m_preparedFound = true; // false when its file was not there at all
    std::string m_sceneAsker;    // the file that asked for the coming change, when known (SetSceneAsker)
    // The picture files the in-game panel and the in-game curtain took when they were loaded: a scene change names
    // them for decoding ahead when the new scene draws them at once.
    std::vector<std::string> m_panelPictures;
    std::vector<std::string> m_curtainPictures;
    std::unique_ptr<ResourceManager> m_preparedResources;
    std::unique_ptr<ResourceManager> m_guiResources;
    std::unique_ptr<gui::IDialogBalloon> m_dialog;
    std::unique_ptr<gui::ITipPopup> m_tipPopup;
    std::unique_ptr<scene::RegionScriptHost> m_binding;
    std::unique_ptr<LuaVM> m_sceneScript;
    std::unique_ptr<LuaVM> m_mapScript;
    std::unique_ptr<gui::IClickCounter> m_clickCounter;
    std::unique_ptr<gui::IEyeSpyCompleteWnd> m_eyeSpyWnd;
    std::unique_ptr<gui::IItemWindow> m_itemWindow;
    std::unique_ptr<gui::IMainMenuPanel> m_mainMenu;
    std::unique_ptr<gui::IIntro> m_intro;
    std::unique_ptr<TutorialCursorList> m_tutorialCursors;
    std::unique_ptr<MP_Device_WRAP> m_particleDevice;
    std::unique_ptr<gui::IHintProc> m_hintProc;
    std::unique_ptr<gui::IComicsStrings> m_captions;
    std::unique_ptr<gui::IPanelSlide> m_panelSlide;
    std::unique_ptr<gui::ISpriteSequence> m_inGameCurtain;
    std::unique_ptr<gui::ISpriteSequence> m_finalCurtain;
    std::unique_ptr<MenuManager> m_menuManager;
    std::unique_ptr<gui::IGamePlayPanel> m_gamePlayMenu;
    std::unique_ptr<gui::IMiniViewButton> m_miniViewButton;
    std::unique_ptr<FaderSettingsDesc> m_faderSettings;
    std::unique_ptr<WorldSceneLinks> m_links;

    // ---- not owned ----
    Animation* m_currentCursor = nullptr;
    std::array<Animation*, CURSOR_COUNT> m_cursors{};
    std::array<std::string, CURSOR_COUNT> m_cursorKeys;
    Font* m_systemFont = nullptr;

    // ---- flags and values ----
    bool m_ignoreClicks = false;
    bool m_clickBurst = false;
    bool m_fromPack = false;
    bool m_itemClickHandled = false;
    bool m_inputBlocked = false;
    bool m_firstPlayerAsked = false;
    float m_clock = 0.0f;
    std::string m_programFolder;
    std::string m_cursorItem = "none";
    std::string m_sceneName;
    std::string m_returnSceneName;
    // The two names as they stood when the scene that is shown was loaded (or the profile was read); a refused
    // scene file puts them back, so the save file never names a scene the player is not in.
    std::string m_keptSceneName;
    std::string m_keptReturnSceneName;
    Vector2 m_mouse;
    std::map<std::string, std::string> m_itemsMap;
    std::map<std::string, std::string> m_afterDialogEvents;
    gui::ISpyRemoveDesc m_iSpyRemove;
    int m_gameType = 0;
    int m_enableTutorial = 0;
    int m_cursorIndex = CURSOR_NORMAL;
    int m_enableMap = 0;
    int m_age = 0;
    std::vector<std::string> m_loopedSounds;
    std::vector<std::string> m_playedSounds;
    // The bag's items as the save file gave them, kept while there is no bag to hold them.
    std::vector<SavedItem> m_keptItems;
    // The current player's save file when it was not read whole: kept before it is written over.
    FileNotReadWhole m_saveNotReadWhole{"Save file"};
};
