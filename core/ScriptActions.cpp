// The script actions: the shared logic of the host functions (string-table lookups, the message for a missing
// key, scene lookups by region name and layer index, composed requests) over the installed ScriptServices.
#include "scene/ScriptActions.h"

#include "core/ScriptServices.h"
#include "common/TextConvert.h"
#include "media/ResourceManager.h"
#include "media/StringTable.h"
#include "platform/engine/Engine.h"
#include "scene/Layer.h"
#include "scene/LayerHolder.h"
#include "scene/Region.h"

#include <algorithm>

namespace {

// Keys longer than this after widening are cut before lookup, so a 300-character key is looked up
// by its first 256 characters alone.
constexpr std::size_t MAX_KEY_CHARS = 256;      // string-table keys, widened
// Upper bound on the characters of a displayed message. ShowMissingKey cuts the prefixed text to
// it, and ShowMessage widens at most this many bytes.
constexpr std::size_t MAX_MESSAGE_CHARS = 1024; // on-screen messages
// The prefix that ShowMissingKey places before the key.
const wchar_t* const MISSING_KEY_MESSAGE = L"Нет в таблице строк: ";
// The scene GoToMainMenu requests, with change kind 0.
const char* const MAIN_MENU_SCENE = "Menu/MainMenuBack.scene";
const char* const NAME_PLATE_SPRITE = "data/gui/Gameplay/NamesPad";

// Every action calls the installed services through this, fetching them anew each time, so
// installing other services changes what later actions reach.
ScriptServices& Services() { return GetScriptServices(); }

// Possibly null; each scene action below checks it and then does nothing or returns its default.
LayerHolder* Scene() { return Services().GetScene(); }

// Null when there is no scene or the scene's own lookup finds no region of that full name.
math::Region* FindRegion(const std::string& fullName) {
    LayerHolder* scene = Scene();
    return scene ? scene->FindRegion(fullName) : nullptr;
}

// The key's text in the main string table, or null.
const wchar_t* LookUp(const std::string& key) {
    // Without a string table, every key counts as missing.
    StringTable* strings = Services().GetStrings();
    if (!strings) return nullptr;
    std::wstring wide = ToWide(key);
    if (wide.size() > MAX_KEY_CHARS) wide.resize(MAX_KEY_CHARS);
    // The returned pointer is the table's own; the callers here use it straight away.
    return strings->GetString(wide.c_str());
}

// All messages share one position and duration, taken from MESSAGE_X, MESSAGE_Y and
// MESSAGE_SECONDS.
void Message(const std::wstring& text) {
    Services().ShowMessage(Vector2(actions::MESSAGE_X, actions::MESSAGE_Y), text, actions::MESSAGE_SECONDS);
}

} // namespace

namespace actions {

// ---------------------------------------------------------------------------------------------------------------
// The EyeSpy list, tips and messages
// ---------------------------------------------------------------------------------------------------------------

void ShowMissingKey(const std::string& key) {
    // The key is widened and appended after the prefix. A result over 1024 characters keeps only
    // its first 1024, so a very long key is cut, never the prefix.
    std::wstring text = MISSING_KEY_MESSAGE + ToWide(key);
    if (text.size() > MAX_MESSAGE_CHARS) text.resize(MAX_MESSAGE_CHARS);
    Message(text);
}

void AddStringToEyeSpy(const std::string& key, int a, int b) {
    // Without an EyeSpy list the key is not looked up at all, so no missing-key message appears
    // either.
    if (!Services().HasEyeSpyList()) return;
    // A key found in the table adds its text together with the key and both numbers. A missing key
    // shows the missing-key message instead and adds nothing.
    if (const wchar_t* text = LookUp(key))
        Services().AddEyeSpyString(text, key, a, b);
    else
        ShowMissingKey(key);
}

void RemoveStringFromEyeSpy(const std::string& key) {
    if (!Services().HasEyeSpyList()) return;
    // Unlike adding, removing a key the table lacks does nothing and shows no message.
    if (const wchar_t* text = LookUp(key)) Services().RemoveEyeSpyString(text, key);
}

void CompleteString(const std::string& key, const Vector2& point) { Services().CompleteEyeSpyString(key, point); }

void AddQuestTip(const std::string& key) {
    Services().ShowTip(key);
    // The tip is passed on by key, not looked up here, and the tip sound plays after it on every
    // call.
    Services().PlayEffectSound("TextTip.ogg", false);
}

void ShowMessage(const std::string& text) {
    // Widened here, byte by byte, rather than by the general conversion, whose bound is one character shorter.
    const std::size_t count = std::min(text.size(), MAX_MESSAGE_CHARS);
    std::wstring wide(count, L' ');
    // Each byte becomes the wide character of the same value, 0 to 255, so a 2000-byte text gives
    // a 1024-character message and no conversion can fail.
    for (std::size_t i = 0; i < count; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    Message(wide);
}

void SetMiniGameTip(const std::string& key) { Services().SetMiniGameTip(key); }
void SetTipTimeWait(float seconds) { Services().SetTipShowTime(seconds); }

// ---------------------------------------------------------------------------------------------------------------
// The current scene
// ---------------------------------------------------------------------------------------------------------------

void EnableLayer(int index, const std::string& name) {
    // False is passed as the third argument on every call.
    if (LayerHolder* scene = Scene()) scene->EnableLayer(index, name, false);
}

void ReturnToMainLayer() {
    // The return starts from the layer that is active at the moment of the call, with 0.25 as the
    // second argument.
    if (LayerHolder* scene = Scene()) scene->ReturnToMainLayer(scene->GetActiveLayer(), 0.25f);
}

int GetActiveLayer() {
    LayerHolder* scene = Scene();
    return scene ? scene->GetActiveLayer() : 0;
}

// The names and pause bounds go to the scene as given; nothing here checks that minPause is at
// most maxPause.
void AddRandomSounds(const std::vector<std::string>& names, int minPause, int maxPause) {
    if (LayerHolder* scene = Scene()) scene->SetRandomSounds(names, minPause, maxPause);
}

void SetEyeSpyLayer() {
    if (LayerHolder* scene = Scene()) scene->SetEyeSpyLayer();
}

void CorrectLayerButtonPos(const Vector2& point, int index) {
    LayerHolder* scene = Scene();
    // Nothing happens when there is no scene or GetLayer gives no layer for `index`.
    if (Layer* layer = scene ? scene->GetLayer(index) : nullptr) layer->SetButtonPosition(point);
}

void SetDoorSound(const std::string& region, const std::string& open, const std::string& close) {
    // An unknown region name leaves the sounds unset without any message.
    if (math::Region* r = FindRegion(region)) r->SetDoorSound(open, close);
}

Vector2 GetPosForObject(const std::string& region) {
    const math::Region* r = FindRegion(region);
    // An unknown region or a missing scene gives the fixed point (512, 384) instead of a failure.
    return r ? r->GetBasePosition() : Vector2(512.0f, 384.0f);
}

void SetStopSoundForLayer(int layer, const std::vector<std::string>& names) {
    if (LayerHolder* scene = Scene()) scene->SetStopSounds(layer, names);
}

void SetVisibleObject(const std::string& region, bool visible) {
    if (math::Region* r = FindRegion(region)) r->SetVisible(visible);
}

void LinkObjects(int layer, const std::string& first, const std::string& second, const std::string& texture,
                 const ColorRGB& color, float value) {
    if (LayerHolder* scene = Scene()) scene->LinkObjects(layer, first, second, texture, color, value);
}

// ---------------------------------------------------------------------------------------------------------------
// Clicks, dialogs and tutorial
// ---------------------------------------------------------------------------------------------------------------

void IgnoreClicks() { Services().SetIgnoreClicks(true); }
void DisableIgnoreClick() { Services().SetIgnoreClicks(false); }
void IgnoreItemClick() { Services().SetIgnoreItemClick(); }
void ResetClickCounter() { Services().ResetClickCounter(); }
void StartDialog(const std::string& name, const std::string& second) { Services().StartDialog(name, second); }
// The dialog state goes back to the script as 1 or 0 rather than as a bool.
int IsActiveDialog() { return Services().IsDialogActive() ? 1 : 0; }
void EventAfterDialog(const std::string& key, const std::string& value) { Services().SetAfterDialogEvent(key, value); }

void EnableTutorial(const std::string& key, const std::string& region, float number) {
    // The services take the arguments in another order: region, number, then key.
    Services().AddTutorialStep(region, number, key);
}

void AskTutorial() { Services().OpenMenu(MenuId::ENABLE_TUTORIAL, 0.2f); }

// ---------------------------------------------------------------------------------------------------------------
// The bag and the hint
// ---------------------------------------------------------------------------------------------------------------

void RemoveKeyFromMouse() { Services().RemoveKeyFromMouse(); }
void SetKeyOnMouse(const std::string& name) { Services().SetKeyOnMouse(name); }
void EnablePulseKey() { Services().EnablePulseKey(); }
std::string ObjectState(const std::string& name) { return Services().GetObjectState(name); }

void SetEyeSpyWndItem(const std::string& name, const std::string& scene, const std::vector<std::string>& objects,
                      const std::vector<std::string>& states) {
    Services().SetEyeSpyWndItem(name, scene, objects, states);
}

void ShowItemWindow(const std::string& a, const std::string& b, const std::string& c) {
    Services().ShowItemWindow(a, b, c);
}

void SetHintPoints(const std::vector<Vector2>& points) { Services().SetHintPoints(points); }
void ResetLockHint() { Services().ResetLockHint(); }
void MapHint(const Vector2& point, float value) { Services().MapHint(point, value); }

// ---------------------------------------------------------------------------------------------------------------
// Panel, map, diary, captions, curtains, progress
// ---------------------------------------------------------------------------------------------------------------

void SetGameplayMenuAge(int age, float seconds) {
    // The panel change comes first, and then the player's age is set to the same value. `seconds`
    // goes only to the panel.
    Services().ChangePanelAge(age, seconds);
    Services().SetPlayerAge(age);
}

// Only the point's x is used; y is ignored.
void CorrectFaderPos(const Vector2& point) { Services().SetFaderX(point.x); }
void EnableMap(bool enabled) { Services().EnableMap(enabled); }

void OpenDiaryPage(int page) {
    Services().UnlockDiaryPage(page);
    // The diary button is lit after every unlock, whatever the page number.
    Services().LightDiaryButton();
}

void AddComicsString(const std::string& text) { Services().AddComicsString(text); }
float GetComicsStrTime() { return Services().GetComicsStrTime(); }
void SkipComics() { Services().SkipComics(); }

void CurtainUp(int which) {
    // The curtain sound plays for any `which`, but only 0, 1 and 2 start a curtain, so
    // CurtainUp(3) plays the sound alone.
    Services().PlayEffectSound("comics/curtain.ogg", false);
    if (which >= 0 && which <= 2) Services().PlayCurtain(which);
}

void SetGameComplete() { Services().SetGameComplete(); }

void GoToMainMenu() {
    // Menu music is started before the main menu scene is requested.
    Services().PlayMusic("menuLoop.ogg");
    Services().RequestSceneChange(MAIN_MENU_SCENE, 0);
}

void BackToPrevLoc(int kind) {
    // Without a scene to return to there is nothing to change to.
    const std::string scene = Services().GetReturnScene();
    if (!scene.empty()) Services().RequestSceneChange(scene, kind);
}

Vector2 GetMousePos() {
    // When EngineRef yields no engine, the result stays as Vector2 constructs it.
    EngineRef engine;
    Vector2 mouse;
    if (engine.get()) engine->Input_GetMousePos(&mouse.x, &mouse.y);
    return mouse;
}

// ---------------------------------------------------------------------------------------------------------------
// Captions of regions
// ---------------------------------------------------------------------------------------------------------------

Font* GetText(const std::string& key, std::wstring& text) {
    const wchar_t* found = LookUp(key);
    // A missing key leaves `text` empty; the font is returned either way.
    text = found ? found : L"";
    return Services().GetDialogsFont();
}

const Sprite* GetNamePlateSprite() {
    ResourceManager* resources = Services().GetGuiResources();
    // Null when there are no GUI resources; otherwise whatever GetSprite gives for the name.
    return resources ? resources->GetSprite(NAME_PLATE_SPRITE) : nullptr;
}

} // namespace actions
