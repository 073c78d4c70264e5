/*
 * Declares the concrete script services that the scripts call through the ScriptServices
 * interface. The methods fall into groups: queries for the scene, the strings, the dialog font and
 * the GUI resources; commands for sound, scene changes and player progress; and operations on
 * dialogs, tips, tutorial steps, object states, EyeSpy strings, the map, comics, curtains and
 * menus. Further groups cover the EyeSpy list, the bag, keys and the item windows.
 */
#pragma once
// The script services of the running game: every operation reaches g_game and its GameWorld at the moment of
// the call, so one instance serves the whole run (InstallScriptInterface installs it). A piece that is absent
// (no game, no world, no in-game panel, a GUI part this build does not have) makes the operation do nothing,
// and a query gives ScriptServices' default.

#include "core/ScriptServices.h"

// Every member overrides a ScriptServices virtual, and the class declares no data of its own, so
// callers that hold only the base interface reach the running game through it.
class GameScriptServices : public ScriptServices {
public:
    LayerHolder* GetScene() override;
    StringTable* GetStrings() override;
    Font* GetDialogsFont() override;
    ResourceManager* GetGuiResources() override;

    // Commands with no result: sounds by name (looped or not), music by track, scene requests with
    // an integer kind, the cursor by key, and the player's progress values.
    void PlayEffectSound(const std::string& name, bool loop) override;
    void StopEffectSound(const std::string& name) override;
    void StopAllSounds() override;
    void PlayMusic(const std::string& track) override;
    void RequestSceneChange(const std::string& name, int kind) override;
    void SetChangeSceneTime(float seconds) override;
    void SetCursor(const std::string& key) override;
    void ShowMessage(const Vector2& position, const std::wstring& text, float seconds) override;
    void SetGameComplete() override;
    void SetPlayerAge(int age) override;
    void UnlockDiaryPage(int page) override;

    // The bool and string queries in this group, like those above, return ScriptServices' defaults
    // when their piece is absent.
    void ShowTip(const std::string& key) override;
    void StartDialog(const std::string& name, const std::string& second) override;
    void SetIgnoreClicks(bool ignore) override;
    void SetIgnoreItemClick() override;
    bool IsDialogActive() override;
    void ResetClickCounter() override;
    void SetAfterDialogEvent(const std::string& key, const std::string& value) override;
    void SetMiniGameTip(const std::string& key) override;
    void AddTutorialStep(const std::string& regionName, float number, const std::string& key) override;
    // The names and states are parallel vectors: each state belongs to the name at the same index.
    void SetObjectStates(const std::vector<std::string>& names, const std::vector<std::string>& states) override;
    std::string GetObjectState(const std::string& name) override;
    void CompleteEyeSpyString(const std::string& key, const Vector2& point) override;
    void EnableMap(bool enabled) override;
    void AddComicsString(const std::string& text) override;
    float GetComicsStrTime() override;
    void SkipComics() override;
    void PlayCurtain(int which) override;
    std::string GetReturnScene() override;
    void SetTipShowTime(float seconds) override;
    void SetHintPoints(const std::vector<Vector2>& points) override;
    void SetFaderX(float x) override;
    void OpenMenu(MenuId id, float seconds) override;

    bool HasEyeSpyList() override;
    void AddEyeSpyString(const std::wstring& text, const std::string& key, int a, int b) override;
    void RemoveEyeSpyString(const std::wstring& text, const std::string& key) override;
    void AddObjectToBag(const std::string& first, const std::string& name) override;

    // Keys on the mouse and in the bag, the panel's age change over some seconds, the diary button
    // and the lock and map hints.
    void RemoveKeyFromMouse() override;
    void SetKeyOnMouse(const std::string& name) override;
    void RemoveKeyOfBag(const std::string& name) override;
    bool HasKey(const std::string& name) override;
    void EnablePulseKey() override;
    void ChangePanelAge(int age, float seconds) override;
    void LightDiaryButton() override;
    void ResetLockHint() override;
    void MapHint(const Vector2& point, float value) override;

    // The objects and states here are parallel lists, as in SetObjectStates.
    void SetEyeSpyWndItem(const std::string& name, const std::string& scene, const std::vector<std::string>& objects,
                          const std::vector<std::string>& states) override;
    void ShowItemWindow(const std::string& name, const std::string& second, const std::string& captionKey) override;
};
