/*
 * Implements the actions that scripts and the game call, each a thin forward to the global game,
 * its world or the world's gameplay menu. The calls test g_game or the world first, so an action
 * made while there is no game does nothing. Some actions first report themselves to the optional
 * listener with a name, a text and a number; that report happens even when there is no game, and
 * is then the call's only effect.
 */
#include "actions/Actions.h"

#include "core/Game.h"
#include "core/GameWorld.h"
#include "menu/Settings.h"
#include "media/SoundManager.h"

namespace {
const std::string EFFECTS_FOLDER = "data/sounds/effects/";
const std::string MUSIC_FOLDER = "data/sounds/music/";

// Null when there is no game, so each caller tests the result before using it.
GameWorld* World() {
    return g_game ? g_game->GetWorld() : nullptr;
}

actions::ActionListener* g_listener = nullptr;

// Runs whether or not a game exists, so a listener sees an action even when the action itself does
// nothing.
void Tell(const char* action, const std::string& text, int number) {
    if (g_listener) g_listener->OnAction(action, text, number);
}
} // namespace

namespace actions {

void SetActionListener(ActionListener* listener) { g_listener = listener; }

void PlayEffectSound(const std::string& name, bool loop) {
    Tell("PlayEffectSound", name, loop ? 1 : 0);
    if (!g_game) return;
    // The world only notes the sound; playing it goes through the sound manager whether or not
    // there is a world.
    if (GameWorld* world = World()) world->NoteEffectSound(name, loop);
    g_game->GetSound()->PlaySound(EFFECTS_FOLDER + name, loop);
}

void StopEffectSound(const std::string& name) {
    Tell("StopEffectSound", name, 0);
    if (g_game) g_game->GetSound()->StopSound(EFFECTS_FOLDER + name);
}

void StopAllSounds() {
    if (g_game) g_game->GetSound()->StopAll();
}

void PlayMusic(const std::string& name) {
    if (!g_game) return;
    // The name "none" stops the music instead of being looked up as a file in the music folder.
    if (name == "none")
        g_game->GetSound()->StopMusic();
    else
        g_game->GetSound()->PlayMusic(MUSIC_FOLDER + name);
}

void RequestSceneChange(const std::string& name, int kind) {
    if (g_game) g_game->RequestSceneChange(name, kind);
}

// Differs from RequestSceneChange only in reporting to the listener first; kind is passed on
// unchanged.
void ChangeScene(const std::string& name, int kind) {
    Tell("ChangeScene", name, kind);
    RequestSceneChange(name, kind);
}

void SetChangeSceneTime(float seconds) {
    if (g_game) g_game->SetChangeSceneTime(seconds);
}

void OpenMap() {
    GameWorld* world = World();
    // Does nothing when the map scene is already current, so a repeated call doesn't start another
    // change to it.
    if (world && world->GetSceneName() != GameWorld::MAP_SCENE) RequestSceneChange(GameWorld::MAP_SCENE, 0);
}

void ReturnToMainMenu() {
    if (!g_game) return;
    PlayMusic("menuLoop.ogg");
    g_game->SetCloseCurtainsAtSwitch();
    RequestSceneChange(GameWorld::MAIN_MENU_SCENE, 0);
}

void JumpToPlayableLocation() {
    if (GameWorld* world = World()) world->JumpToPlayableLocation();
}

void QuitGame() {
    if (g_game) g_game->Quit();
}

void PlayGame() {
    if (GameWorld* world = World()) world->PlayGame();
}

void SetGameType(int type) {
    if (GameWorld* world = World()) world->SetGameType(type);
}

void SetTutorial(int answer) {
    if (GameWorld* world = World()) world->SetTutorial(answer);
}

void SaveSettings() {
    if (g_game) g_game->SaveSettings();
}

void StartNewGame() {
    if (GameWorld* world = World()) world->StartNewGame();
}

// The first argument is ignored; only the second reaches the listener and the bag.
void AddObjectToBag(const std::string& /*first*/, const std::string& name) {
    Tell("AddObjectToBag", name, 0);
    GameWorld* world = World();
    if (world && world->GetGamePlayMenu()) world->GetGamePlayMenu()->AddObjectToBag(name, true);
}

void RemoveKeyOfBag(const std::string& name) {
    GameWorld* world = World();
    if (world && world->GetGamePlayMenu()) world->GetGamePlayMenu()->RemoveKey(name);
}

bool FindKey(const std::string& name) {
    GameWorld* world = World();
    return world && world->GetGamePlayMenu() && world->GetGamePlayMenu()->HasItem(name);
}

void AddBagItem(const std::string& name, int mode) {
    GameWorld* world = World();
    if (world && world->GetGamePlayMenu()) world->GetGamePlayMenu()->AddObject(name, 0, mode);
}

void GetBagSlotPosition(Vector2* out, int next) {
    GameWorld* world = World();
    // A nonzero next is passed as true; out is left untouched when there is no world or no
    // gameplay menu.
    if (out && world && world->GetGamePlayMenu()) *out = world->GetGamePlayMenu()->GetTargetSlotPosition(next != 0);
}

bool IsItemWindowActive() {
    GameWorld* world = World();
    return world && world->IsItemWindowActive();
}

void OnEyeSpyComplete() {
    if (GameWorld* world = World()) world->OnEyeSpyComplete();
}

void SetObjectStates(const std::vector<std::string>& names, const std::vector<std::string>& states) {
    // The pairs text is built only when there is a listener to receive it.
    if (g_listener) {
        std::string pairs;
        // Pairs run only as far as the shorter list: names {door, lamp} with states {open} report
        // "door=open", while both lists still go to the world whole.
        for (std::size_t i = 0; i < names.size() && i < states.size(); ++i)
            pairs += (i ? "," : "") + names[i] + "=" + states[i];
        Tell("SetObjectStates", pairs, 0);
    }
    if (GameWorld* world = World()) world->SetObjectStates(names, states);
}

void SetCursor(const std::string& key) {
    Tell("SetCursor", key, 0);
    if (GameWorld* world = World()) world->SetCursor(key);
}

void ShowTextMessage(const Vector2& position, const std::wstring& text, float seconds) {
    if (g_game) g_game->ShowTextMessage(position, text, seconds);
}

} // namespace actions
