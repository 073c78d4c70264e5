#pragma once
// Program-wide actions through which the script interface, the menus, the panels and the mini-games reach the
// game. Each one acts on the running Game (g_game) and does nothing while there is none. Declared in a folder of
// their own on the mini-games' floor, the lowest that calls them, and implemented by the game (core/Actions.cpp).

#include "common/ValueTypes.h"

#include <string>
#include <vector>

namespace actions {

// ---- sounds ----
// Plays "data/sounds/effects/" + name; a looped one is remembered so that the next scene change stops it.
void PlayEffectSound(const std::string& name, bool loop);
void StopEffectSound(const std::string& name);
void StopAllSounds();
// Music by name relative to "data/sounds/music/"; "none" stops it.
void PlayMusic(const std::string& name);

// ---- scenes ----
// Asks for a change to "data/scenes/" + name with a transition kind (1 snapshot fade, 2 layered zoom, anything
// else the fade through black); served on a later frame. A second request before then replaces it.
void RequestSceneChange(const std::string& name, int kind);
void ChangeScene(const std::string& name, int kind);
// The time in seconds of the next transition only (0 or less: no change).
void SetChangeSceneTime(float seconds);
void OpenMap();
void ReturnToMainMenu();
void JumpToPlayableLocation();

// ---- game flow ----
void QuitGame();
void PlayGame();
void SetGameType(int type);
void SetTutorial(int answer);
void SaveSettings();
void StartNewGame();

// ---- bag ----
// The in-game panel's bag adds the item `name` (with its sound); `first` is what scripts pass before the name
// and is not used.
void AddObjectToBag(const std::string& first, const std::string& name);
// Takes the key item of that name out of the in-game panel's bag.
void RemoveKeyOfBag(const std::string& name);
// True when the in-game panel's bag holds an item of that name.
bool FindKey(const std::string& name);
// The bag adds the item as one part, with the bag item state `mode` (1: on its way into the bag).
void AddBagItem(const std::string& name, int mode);
// Writes the screen position of the bag slot that the next item takes (`next` != 0: the one after it); `out`
// stays as it is without a bag.
void GetBagSlotPosition(Vector2* out, int next);
// True while the item window fades in, shows or fades out.
bool IsItemWindowActive();
// After the EyeSpy list is finished: the EyeSpy-complete window shows, the list slides out and the bag in.
void OnEyeSpyComplete();

// ---- objects ----
// Sets the states of the named objects of the current scene, pair by pair.
void SetObjectStates(const std::vector<std::string>& names, const std::vector<std::string>& states);

// ---- world ----
void SetCursor(const std::string& key);
void ShowTextMessage(const Vector2& position, const std::wstring& text, float seconds);

// ---- listening ----
// Hears the sound, cursor, bag, object and scene actions as they are asked for, before the game acts on them
// (with or without a running game). Tests of menus and mini-games install one to see what was asked; the
// listener is not owned and must stay alive until it is removed with SetActionListener(nullptr).
class ActionListener {
public:
    virtual ~ActionListener() = default;
    // `action` is the function's name ("PlayEffectSound", "StopEffectSound", "SetCursor", "AddObjectToBag",
    // "ChangeScene", "SetObjectStates"); `text` its name argument (for SetObjectStates the names and states as
    // "name=state" pairs joined by ','); `number` its loop flag or transition kind, else 0.
    virtual void OnAction(const std::string& action, const std::string& text, int number) = 0;
};
void SetActionListener(ActionListener* listener);

} // namespace actions
