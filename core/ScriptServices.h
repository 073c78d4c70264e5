#pragma once
// What the script actions ask of the running game: the current scene, the main string table and fonts, and the
// operations of the game core, the game world and the GUI pieces it owns (the in-game panel, the item and
// EyeSpy-complete windows, captions, curtains, menus). The game installs its implementation with
// SetScriptServices when it starts and removes it before it ends; until then (and for every operation the
// implementation leaves out) the calls do nothing and the queries give the defaults below, so scripts run
// while a piece is absent.

#include "common/MenuId.h"
#include "common/ValueTypes.h"

#include <string>
#include <vector>

class Font;
class LayerHolder;
class ResourceManager;
class StringTable;

class ScriptServices {
public:
    virtual ~ScriptServices() = default;

    // ---- what the actions read (not owned; null while absent) ----
    virtual LayerHolder* GetScene() { return nullptr; }
    // "data/strings/StringTable.txt"
    virtual StringTable* GetStrings() { return nullptr; }
    virtual Font* GetDialogsFont() { return nullptr; }
    virtual ResourceManager* GetGuiResources() { return nullptr; }

    // ---- the game core (sounds, scene requests, cursor, message, settings) ----
    virtual void PlayEffectSound(const std::string& /*name*/, bool /*loop*/) {}
    virtual void StopEffectSound(const std::string& /*name*/) {}
    virtual void StopAllSounds() {}
    // "none" stops the music; the current track is not restarted.
    virtual void PlayMusic(const std::string& /*track*/) {}
    // A request for "data/scenes/" + name, served on a later frame.
    virtual void RequestSceneChange(const std::string& /*name*/, int /*kind*/) {}
    virtual void SetChangeSceneTime(float /*seconds*/) {}
    virtual void SetCursor(const std::string& /*key*/) {}
    virtual void ShowMessage(const Vector2& /*position*/, const std::wstring& /*text*/, float /*seconds*/) {}
    // The current player's record: game complete, age (then settings.dat is written), diary page.
    virtual void SetGameComplete() {}
    virtual void SetPlayerAge(int /*age*/) {}
    virtual void UnlockDiaryPage(int /*page*/) {}

    // ---- the game world ----
    virtual void ShowTip(const std::string& /*key*/) {}
    virtual void StartDialog(const std::string& /*name*/, const std::string& /*second*/) {}
    virtual bool IsDialogActive() { return false; }
    virtual void SetIgnoreClicks(bool /*ignore*/) {}
    virtual void SetIgnoreItemClick() {}
    virtual void ResetClickCounter() {}
    virtual void SetAfterDialogEvent(const std::string& /*key*/, const std::string& /*value*/) {}
    virtual void SetMiniGameTip(const std::string& /*key*/) {}
    // A tutorial hand pointing at the region of that full name, with the text of `key`.
    virtual void AddTutorialStep(const std::string& /*regionName*/, float /*number*/, const std::string& /*key*/) {}
    virtual void SetObjectStates(const std::vector<std::string>& /*names*/,
                                 const std::vector<std::string>& /*states*/) {}
    // The itemsMap value of the key, "none" when it is absent.
    virtual std::string GetObjectState(const std::string& /*name*/) { return "none"; }
    virtual void CompleteEyeSpyString(const std::string& /*key*/, const Vector2& /*point*/) {}
    virtual void EnableMap(bool /*enabled*/) {}
    virtual void AddComicsString(const std::string& /*text*/) {}
    // Seconds the current comics captions show; 10 when there are none.
    virtual float GetComicsStrTime() { return 10.0f; }
    virtual void SkipComics() {}
    // 0 the first curtain forward, 1 the second backward from its last frame, 2 both forward.
    virtual void PlayCurtain(int /*which*/) {}
    // The scene the map returns to (a name below "data/scenes/").
    virtual std::string GetReturnScene() { return std::string(); }
    virtual void SetTipShowTime(float /*seconds*/) {}
    virtual void SetHintPoints(const std::vector<Vector2>& /*points*/) {}
    virtual void SetFaderX(float /*x*/) {}
    // The menu manager opens menu `id` over `seconds`.
    virtual void OpenMenu(MenuId /*id*/, float /*seconds*/) {}

    // ---- the in-game panel: bag, EyeSpy list, hints ----
    virtual bool HasEyeSpyList() { return false; }
    virtual void AddEyeSpyString(const std::wstring& /*text*/, const std::string& /*key*/, int /*a*/, int /*b*/) {}
    virtual void RemoveEyeSpyString(const std::wstring& /*text*/, const std::string& /*key*/) {}
    virtual void AddObjectToBag(const std::string& /*first*/, const std::string& /*name*/) {}
    // Drops the key item on the mouse; the mouse key name becomes "none".
    virtual void RemoveKeyFromMouse() {}
    virtual void SetKeyOnMouse(const std::string& /*name*/) {}
    virtual void RemoveKeyOfBag(const std::string& /*name*/) {}
    virtual bool HasKey(const std::string& /*name*/) { return false; }
    virtual void EnablePulseKey() {}
    virtual void ChangePanelAge(int /*age*/, float /*seconds*/) {}
    virtual void LightDiaryButton() {}
    virtual void ResetLockHint() {}
    virtual void MapHint(const Vector2& /*point*/, float /*value*/) {}

    // ---- windows ----
    virtual void SetEyeSpyWndItem(const std::string& /*name*/, const std::string& /*scene*/,
                                  const std::vector<std::string>& /*objects*/,
                                  const std::vector<std::string>& /*states*/) {}
    virtual void ShowItemWindow(const std::string& /*a*/, const std::string& /*b*/, const std::string& /*c*/) {}
};

// The services in use, not owned (null uninstalls them); the object must outlive its installation.
void SetScriptServices(ScriptServices* services);
// The installed services, or a shared instance that does nothing.
ScriptServices& GetScriptServices();
