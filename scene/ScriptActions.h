#pragma once
// The game actions behind the global host functions and the region methods, apart from those of the game core
// (actions/Actions.h: sounds, music, scene requests, cursor, the bag's AddObjectToBag, RemoveKeyOfBag and
// FindKey, object states), which the host functions reach through the game's ScriptServices. Each one reaches the
// running game through the installed ScriptServices (and the current scene they give) and does nothing, or
// returns its default, while a piece it needs is absent. Scene lookups that find no region or layer change
// nothing. Declared here, below the scene pieces that call them, and implemented by the game (core/).

#include "common/ValueTypes.h"

#include <string>
#include <vector>

class Font;
class Sprite;

namespace actions {

// Where the on-screen message stands and how long it stays.
constexpr float MESSAGE_X = 512.0f;
constexpr float MESSAGE_Y = 740.0f;
constexpr float MESSAGE_SECONDS = 3.0f;

// ---- the EyeSpy list, tips and messages ----
// The on-screen message for a string-table key that the table lacks: "Нет в таблице строк: " + key.
void ShowMissingKey(const std::string& key);
// Adds the key's string-table text to the panel's EyeSpy list; a key the table lacks shows the on-screen
// message "Нет в таблице строк: " + key instead.
void AddStringToEyeSpy(const std::string& key, int a, int b);
// Removes the key's text from the EyeSpy list; a missing key does nothing.
void RemoveStringFromEyeSpy(const std::string& key);
void CompleteString(const std::string& key, const Vector2& point);
// The key's text as a tip, with the sound "TextTip.ogg".
void AddQuestTip(const std::string& key);
// The text itself (no string-table lookup, at most 1024 characters) as the one on-screen message.
void ShowMessage(const std::string& text);
void SetMiniGameTip(const std::string& key);
void SetTipTimeWait(float seconds);

// ---- the current scene ----
// Opens layer `index` over the main layer; `name` is the sound played when it closes.
void EnableLayer(int index, const std::string& name);
// Closes the active layer.
void ReturnToMainLayer();
// The scene's active layer (0 without a scene).
int GetActiveLayer();
void AddRandomSounds(const std::vector<std::string>& names, int minPause, int maxPause);
void SetEyeSpyLayer();
void CorrectLayerButtonPos(const Vector2& point, int index);
void SetDoorSound(const std::string& region, const std::string& open, const std::string& close);
// The pivot of the scene's region of that full name; (512, 384) when there is none.
Vector2 GetPosForObject(const std::string& region);
void SetStopSoundForLayer(int layer, const std::vector<std::string>& names);
void SetVisibleObject(const std::string& region, bool visible);
void LinkObjects(int layer, const std::string& first, const std::string& second, const std::string& texture,
                 const ColorRGB& color, float value);

// ---- clicks, dialogs and tutorial ----
void IgnoreClicks();
void DisableIgnoreClick();
void IgnoreItemClick();
void ResetClickCounter();
void StartDialog(const std::string& name, const std::string& second);
// 1 while a dialog balloon runs, else 0.
int IsActiveDialog();
void EventAfterDialog(const std::string& key, const std::string& value);
// A tutorial hand at the region of full name `region`, with the text of `key`.
void EnableTutorial(const std::string& key, const std::string& region, float number);
void AskTutorial();

// ---- the bag and the hint ----
void RemoveKeyFromMouse();
void SetKeyOnMouse(const std::string& name);
void EnablePulseKey();
std::string ObjectState(const std::string& name);
void SetEyeSpyWndItem(const std::string& name, const std::string& scene, const std::vector<std::string>& objects,
                      const std::vector<std::string>& states);
void ShowItemWindow(const std::string& a, const std::string& b, const std::string& c);
void SetHintPoints(const std::vector<Vector2>& points);
void ResetLockHint();
void MapHint(const Vector2& point, float value);

// ---- panel, map, diary, captions, curtains, progress ----
void SetGameplayMenuAge(int age, float seconds);
void CorrectFaderPos(const Vector2& point);
void EnableMap(bool enabled);
void OpenDiaryPage(int page);
void AddComicsString(const std::string& text);
float GetComicsStrTime();
void SkipComics();
// The curtain sound; then 0 the first curtain forward, 1 the second backward, 2 both; other values nothing more.
void CurtainUp(int which);
void SetGameComplete();
// The music "menuLoop.ogg" and a change to the main-menu background scene.
void GoToMainMenu();
// A change back to the scene the map was opened from.
void BackToPrevLoc(int kind);
// The engine's mouse position.
Vector2 GetMousePos();

// ---- captions of regions ----
// The key's text in the main string table ("" when missing); returns the "Dialogs" font (null while absent).
Font* GetText(const std::string& key, std::wstring& text);
// The GUI sprite "data/gui/Gameplay/NamesPad", or null. Owned by the GUI resource manager.
const Sprite* GetNamePlateSprite();

} // namespace actions
