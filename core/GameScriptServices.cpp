/*
 * Serves the script interface by reaching the game world, its in-game panel, the eye-spy list and
 * the settings through g_game at each call. Calls into the game core go to the program-wide
 * actions, and calls into the world or panel forward to those objects. When the game, the world,
 * the panel or the list is missing, setters do nothing and queries give a neutral answer: false,
 * null, an empty name, "none" or the base class's value. Player data changes only when settings
 * exist and a current player is named.
 */
#include "core/GameScriptServices.h"

#include "actions/Actions.h"
#include "core/Game.h"
#include "core/GameWorld.h"
#include "menu/Settings.h"
#include "scene/GameParts.h"
#include "menu/MenuManager.h"

namespace {

// Null before the game exists, after it is destroyed, and while Create is still building the
// world.
GameWorld* World() { return g_game ? g_game->GetWorld() : nullptr; }

// Null whenever the world is, or when the world has no in-game panel.
gui::IGamePlayPanel* Panel() {
    GameWorld* world = World();
    return world ? world->GetGamePlayMenu() : nullptr;
}

gui::IEyeSpyList* EyeSpyList() {
    gui::IGamePlayPanel* panel = Panel();
    return panel ? panel->GetEyeSpyList() : nullptr;
}

// The settings and the current player's name, when both exist.
Settings* PlayerSettings() {
    // An empty current-player name counts as none, so nothing is written under an empty name.
    Settings* settings = g_game ? g_game->GetSettings() : nullptr;
    return settings && !settings->GetCurrentPlayer().empty() ? settings : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// What the actions read
// ---------------------------------------------------------------------------------------------------------------

LayerHolder* GameScriptServices::GetScene() {
    GameWorld* world = World();
    return world ? world->GetScene() : nullptr;
}

StringTable* GameScriptServices::GetStrings() { return g_game ? g_game->GetStrings() : nullptr; }
Font* GameScriptServices::GetDialogsFont() { return g_game ? g_game->GetDialogsFont() : nullptr; }

ResourceManager* GameScriptServices::GetGuiResources() {
    GameWorld* world = World();
    return world ? world->GetGuiResources() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The game core
// ---------------------------------------------------------------------------------------------------------------

void GameScriptServices::PlayEffectSound(const std::string& name, bool loop) { actions::PlayEffectSound(name, loop); }
void GameScriptServices::StopEffectSound(const std::string& name) { actions::StopEffectSound(name); }
void GameScriptServices::StopAllSounds() { actions::StopAllSounds(); }
void GameScriptServices::PlayMusic(const std::string& track) { actions::PlayMusic(track); }
void GameScriptServices::RequestSceneChange(const std::string& name, int kind) { actions::ChangeScene(name, kind); }
void GameScriptServices::SetChangeSceneTime(float seconds) { actions::SetChangeSceneTime(seconds); }
void GameScriptServices::SetCursor(const std::string& key) { actions::SetCursor(key); }

void GameScriptServices::ShowMessage(const Vector2& position, const std::wstring& text, float seconds) {
    actions::ShowTextMessage(position, text, seconds);
}

void GameScriptServices::SetGameComplete() {
    // Marks completion with the value 1 but does not save; it reaches settings.dat with the next
    // save.
    if (Settings* settings = PlayerSettings()) settings->SetGameComplete(settings->GetCurrentPlayer(), 1);
}

void GameScriptServices::SetPlayerAge(int age) {
    Settings* settings = PlayerSettings();
    if (!settings) return;
    settings->SetAge(settings->GetCurrentPlayer(), age);
    // The age is saved at once, unlike completion and unlocked pages.
    actions::SaveSettings();
}

void GameScriptServices::UnlockDiaryPage(int page) {
    GameWorld* world = World();
    // The menu and the settings are updated independently, so either may happen without the other.
    if (world && world->GetMenuManager()) world->GetMenuManager()->UnlockDiaryPage(page);
    if (Settings* settings = PlayerSettings()) settings->UnlockPage(settings->GetCurrentPlayer(), page);
}

// ---------------------------------------------------------------------------------------------------------------
// The game world
// ---------------------------------------------------------------------------------------------------------------

void GameScriptServices::ShowTip(const std::string& key) {
    if (GameWorld* world = World()) world->ShowTip(key);
}

void GameScriptServices::StartDialog(const std::string& name, const std::string& second) {
    if (GameWorld* world = World()) world->StartDialog(name, second);
}

void GameScriptServices::SetIgnoreClicks(bool ignore) {
    if (GameWorld* world = World()) world->SetIgnoreClicks(ignore);
}

void GameScriptServices::SetIgnoreItemClick() {
    if (GameWorld* world = World()) world->IgnoreItemClick();
}

bool GameScriptServices::IsDialogActive() {
    GameWorld* world = World();
    return world && world->IsDialogActive();
}

void GameScriptServices::ResetClickCounter() {
    if (GameWorld* world = World()) world->ResetClickCounter();
}

void GameScriptServices::SetAfterDialogEvent(const std::string& key, const std::string& value) {
    if (GameWorld* world = World()) world->SetAfterDialogEvent(key, value);
}

void GameScriptServices::SetMiniGameTip(const std::string& key) {
    if (GameWorld* world = World()) world->SetMgTip(key);
}

void GameScriptServices::AddTutorialStep(const std::string& regionName, float number, const std::string& key) {
    if (GameWorld* world = World()) world->AddTutorialStep(regionName, number, key);
}

void GameScriptServices::SetObjectStates(const std::vector<std::string>& names,
                                         const std::vector<std::string>& states) {
    if (GameWorld* world = World()) world->SetObjectStates(names, states);
}

std::string GameScriptServices::GetObjectState(const std::string& name) {
    GameWorld* world = World();
    // Without a world every object reads as being in state "none".
    return world ? world->GetVariable(name) : "none";
}

void GameScriptServices::CompleteEyeSpyString(const std::string& key, const Vector2& point) {
    if (GameWorld* world = World()) world->CompleteString(key, point);
}

void GameScriptServices::EnableMap(bool enabled) {
    if (GameWorld* world = World()) world->EnableMap(enabled);
}

void GameScriptServices::AddComicsString(const std::string& text) {
    if (GameWorld* world = World()) world->AddComicsString(text);
}

float GameScriptServices::GetComicsStrTime() {
    GameWorld* world = World();
    // Without a world the base class's value is returned.
    return world ? world->GetComicsStrTime() : ScriptServices::GetComicsStrTime();
}

void GameScriptServices::SkipComics() {
    if (GameWorld* world = World()) world->SkipComics();
}

void GameScriptServices::PlayCurtain(int which) {
    if (GameWorld* world = World()) world->PlayCurtain(which);
}

std::string GameScriptServices::GetReturnScene() {
    GameWorld* world = World();
    // An empty name without a world.
    return world ? world->GetReturnSceneName() : std::string();
}

void GameScriptServices::SetTipShowTime(float seconds) {
    GameWorld* world = World();
    // Nothing happens when no tip popup exists.
    if (gui::ITipPopup* tip = world ? world->GetTipPopup() : nullptr) tip->SetShowTime(seconds);
}

void GameScriptServices::SetHintPoints(const std::vector<Vector2>& points) {
    if (GameWorld* world = World()) world->SetHintPoints(points);
}

void GameScriptServices::SetFaderX(float x) {
    if (GameWorld* world = World()) world->SetFaderX(x);
}

void GameScriptServices::OpenMenu(MenuId id, float seconds) {
    GameWorld* world = World();
    if (world && world->GetMenuManager()) world->GetMenuManager()->Open(id, seconds);
}

// ---------------------------------------------------------------------------------------------------------------
// The in-game panel and the windows
// ---------------------------------------------------------------------------------------------------------------

bool GameScriptServices::HasEyeSpyList() { return EyeSpyList() != nullptr; }

void GameScriptServices::AddEyeSpyString(const std::wstring& text, const std::string& key, int a, int b) {
    if (gui::IEyeSpyList* list = EyeSpyList()) list->AddString(text, key, a, b);
}

void GameScriptServices::RemoveEyeSpyString(const std::wstring& text, const std::string& key) {
    if (gui::IEyeSpyList* list = EyeSpyList()) list->RemoveString(text, key);
}

void GameScriptServices::AddObjectToBag(const std::string& first, const std::string& name) {
    actions::AddObjectToBag(first, name);
}

void GameScriptServices::RemoveKeyFromMouse() {
    GameWorld* world = World();
    if (!world) return;
    // The key is read before the cursor is cleared. "none" means the cursor holds nothing, so the
    // panel is told to release only a real item. With a world, the cursor is set to "none" in
    // every case.
    const std::string key = world->GetCursorItem();
    if (gui::IGamePlayPanel* panel = Panel(); panel && key != "none") panel->ReleaseItem(key);
    world->SetCursorItem("none");
}

void GameScriptServices::SetKeyOnMouse(const std::string& name) {
    GameWorld* world = World();
    if (!world) return;
    // The world's cursor item is set even when there is no panel.
    world->SetCursorItem(name);
    if (gui::IGamePlayPanel* panel = Panel()) panel->SetKeyOnMouse(name);
}

void GameScriptServices::RemoveKeyOfBag(const std::string& name) {
    if (gui::IGamePlayPanel* panel = Panel()) panel->RemoveKey(name);
}

bool GameScriptServices::HasKey(const std::string& name) {
    gui::IGamePlayPanel* panel = Panel();
    return panel && panel->HasItem(name);
}

void GameScriptServices::EnablePulseKey() {
    if (gui::IGamePlayPanel* panel = Panel()) panel->EnablePulseKey();
}

void GameScriptServices::ChangePanelAge(int age, float seconds) {
    GameWorld* world = World();
    // Panel() is non-null only through a world, so world is non-null here.
    if (gui::IGamePlayPanel* panel = Panel()) panel->ChangeAge(age, seconds, world->GetSceneType());
}

void GameScriptServices::LightDiaryButton() {
    if (gui::IGamePlayPanel* panel = Panel()) panel->StartDiaryLight();
}

void GameScriptServices::ResetLockHint() {
    if (gui::IGamePlayPanel* panel = Panel()) panel->ResetHintLock();
}

void GameScriptServices::MapHint(const Vector2& point, float value) {
    if (gui::IGamePlayPanel* panel = Panel()) panel->StartMapHint(point, value);
}

void GameScriptServices::SetEyeSpyWndItem(const std::string& name, const std::string& scene,
                                          const std::vector<std::string>& objects,
                                          const std::vector<std::string>& states) {
    GameWorld* world = World();
    // Without the window nothing changes and no link is made.
    if (gui::IEyeSpyCompleteWnd* window = world ? world->GetEyeSpyCompleteWnd() : nullptr) {
        window->SetItem(name, scene, objects, states);
        // The scene that names the reward updates, draws and clicks the window from now on.
        world->LinkEyeSpyWindow();
    }
}

void GameScriptServices::ShowItemWindow(const std::string& name, const std::string& second,
                                        const std::string& captionKey) {
    if (GameWorld* world = World()) world->ShowItemWindow(name, second, captionKey);
}
