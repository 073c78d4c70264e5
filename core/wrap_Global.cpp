// The global host functions of the scene scripts, registered in every script state after preload and bitor.
//
// Each reads its arguments by position with HostArgs (a number may be a numeric string, a string may be a
// number, a boolean must be a boolean; the reads chain, so a missing or mistyped argument stops the function
// before its action), calls one game action, pops its arguments and pushes its result, if it has one. No host
// function raises a script error. Functions without an effect still read their arguments.
#include "core/ScriptInterface.h"

#include "scene/ScriptActions.h"
#include "core/ScriptArgs.h"
#include "core/ScriptPush.h"
#include "core/ScriptServices.h"
#include "luaVM/LuaVM.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// The services object is fetched from GetScriptServices on every call, so each host function
// reaches whichever services object that accessor returns at that moment; this file keeps no copy
// of it.
ScriptServices& Services() { return GetScriptServices(); }

// Ends a host function without a result.
int Done(lua_State* L) {
    // Every host function ends here or pops the same way itself, so no function leaves its
    // arguments on the stack; the 0 tells Lua the function returns no values.
    PopHostArgs(L);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Sounds, music and scene requests
// ---------------------------------------------------------------------------------------------------------------

int AddSound(lua_State* L) {
    std::string name = "none";
    float loop = 0.0f;
    // Any loop value above zero makes the sound loop: AddSound("rain", 1) loops, while
    // AddSound("rain", 0) or AddSound("rain", -1) plays it once.
    if (HostArgs(L).String(name).Number(loop).Ok()) Services().PlayEffectSound(name, loop > 0.0f);
    return Done(L);
}

int ChangeScene(lua_State* L) {
    std::string scene = "none";
    int kind = 0;
    // The kind is handed to RequestSceneChange as read, with no range check here; a scene name
    // without a kind fails the chain and no change is requested.
    if (HostArgs(L).String(scene).Int(kind).Ok()) Services().RequestSceneChange(scene, kind);
    return Done(L);
}

int PlayMusic(lua_State* L) {
    std::string track = "none";
    if (HostArgs(L).String(track).Ok()) Services().PlayMusic(track);
    return Done(L);
}

int StopSound(lua_State* L) {
    std::string name;
    if (HostArgs(L).String(name).Ok()) Services().StopEffectSound(name);
    return Done(L);
}

int StopAllSounds(lua_State* L) {
    Services().StopAllSounds();
    return Done(L);
}

int AddRandomSounds(lua_State* L) {
    std::vector<std::string> names;
    int minPause = 0, maxPause = 0;
    // The list comes first and both pauses after it; if either pause is missing, no random sounds
    // are added at all.
    if (HostArgs(L).StringList(names).Int(minPause).Int(maxPause).Ok())
        actions::AddRandomSounds(names, minPause, maxPause);
    return Done(L);
}

int SetChangeSceneTime(lua_State* L) {
    float seconds = 0.0f;
    // The seconds are read as a float, so a numeric string such as "2.5" also works.
    if (HostArgs(L).Number(seconds).Ok()) Services().SetChangeSceneTime(seconds);
    return Done(L);
}

int GoToMainMenu(lua_State* L) {
    // It reads no arguments, but anything the script passed is still popped by Done.
    actions::GoToMainMenu();
    return Done(L);
}

int BackToPrevLoc(lua_State* L) {
    int kind = 0;
    if (HostArgs(L).Int(kind).Ok()) actions::BackToPrevLoc(kind);
    return Done(L);
}

int SetCursor(lua_State* L) {
    std::string key = "none";
    if (HostArgs(L).String(key).Ok()) Services().SetCursor(key);
    return Done(L);
}

// ---------------------------------------------------------------------------------------------------------------
// The EyeSpy list, tips, messages and captions
// ---------------------------------------------------------------------------------------------------------------

int AddStringToEyeSpy(lua_State* L) {
    std::string key = "none";
    int a = 0, b = 0;
    // Both integers must be present, so AddStringToEyeSpy("key", 1) adds nothing.
    if (HostArgs(L).String(key).Int(a).Int(b).Ok()) actions::AddStringToEyeSpy(key, a, b);
    return Done(L);
}

int RemoveStringToEyeSpy(lua_State* L) {
    std::string key = "none";
    // Scripts call this by the name RemoveStringToEyeSpy, and it forwards to
    // actions::RemoveStringFromEyeSpy.
    if (HostArgs(L).String(key).Ok()) actions::RemoveStringFromEyeSpy(key);
    return Done(L);
}

int CompleteString(lua_State* L) {
    std::string key;
    Vector2 point(0.0f, 0.0f);
    // The point is read as one argument after the key; without it nothing is completed.
    if (HostArgs(L).String(key).Point(point).Ok()) actions::CompleteString(key, point);
    return Done(L);
}

int AddQuestTip(lua_State* L) {
    std::string key = "none";
    if (HostArgs(L).String(key).Ok()) actions::AddQuestTip(key);
    return Done(L);
}

int ShowMessage(lua_State* L) {
    std::string text = "none";
    if (HostArgs(L).String(text).Ok()) actions::ShowMessage(text);
    return Done(L);
}

int SetMgTip(lua_State* L) {
    std::string key;
    if (HostArgs(L).String(key).Ok()) actions::SetMiniGameTip(key);
    return Done(L);
}

int SetTipTimeWait(lua_State* L) {
    float seconds = 0.0f;
    if (HostArgs(L).Number(seconds).Ok()) actions::SetTipTimeWait(seconds);
    return Done(L);
}

int AddComicsString(lua_State* L) {
    std::string text;
    if (HostArgs(L).String(text).Ok()) actions::AddComicsString(text);
    return Done(L);
}

int GetComicsStrTime(lua_State* L) {
    // The time is taken before the arguments are popped, and it is pushed afterwards, so it is the
    // one value the return of 1 hands back.
    const float seconds = actions::GetComicsStrTime();
    PopHostArgs(L);
    pushFloatAsNumber(L, seconds);
    return 1;
}

int SkipComics(lua_State* L) {
    actions::SkipComics();
    return Done(L);
}

int CurtianUp(lua_State* L) {
    int which = 0;
    // The script name keeps the spelling CurtianUp; the integer goes to actions::CurtainUp
    // unchanged.
    if (HostArgs(L).Int(which).Ok()) actions::CurtainUp(which);
    return Done(L);
}

// ---------------------------------------------------------------------------------------------------------------
// The current scene
// ---------------------------------------------------------------------------------------------------------------

int EnableLayer(lua_State* L) {
    int index = 0;
    std::string name;
    // Unlike most functions here, the integer comes first and the name second, so
    // EnableLayer("name", 1) fails at the first read and does nothing.
    if (HostArgs(L).Int(index).String(name).Ok()) actions::EnableLayer(index, name);
    return Done(L);
}

int ReturnToMainLayer(lua_State* L) {
    actions::ReturnToMainLayer();
    return Done(L);
}

int GetActiveLayer(lua_State* L) {
    const int layer = actions::GetActiveLayer();
    PopHostArgs(L);
    // The layer goes back to the script as a Lua number, not as an integer subtype.
    pushIntAsNumber(L, layer);
    return 1;
}

int SetEyeSpyLayer(lua_State* L) {
    actions::SetEyeSpyLayer();
    return Done(L);
}

int LinkObjects(lua_State* L) {
    int layer = 0;
    std::string first, second, texture;
    ColorRGB color(0.0f, 0.0f, 0.0f, 0.0f);
    float value = 0.0f;
    if (HostArgs(L).Int(layer).String(first).String(second).String(texture).Color(color).Number(value).Ok())
        actions::LinkObjects(layer, first, second, texture, color, value);
    return Done(L);
}

int CorrectLayerButtonPos(lua_State* L) {
    Vector2 point(0.0f, 0.0f);
    int index = 0;
    // The point is read before the index, which is the reverse of EnableLayer's order.
    if (HostArgs(L).Point(point).Int(index).Ok()) actions::CorrectLayerButtonPos(point, index);
    return Done(L);
}

int SetDoorSound(lua_State* L) {
    std::string region, open, close;
    // The region and both sound names are required; a call with only an open sound changes
    // nothing.
    if (HostArgs(L).String(region).String(open).String(close).Ok()) actions::SetDoorSound(region, open, close);
    return Done(L);
}

int GetPosForObject(lua_State* L) {
    std::string region;
    // Without a name the lookup does not run and the point stays at the origin.
    const bool read = HostArgs(L).String(region).Ok();
    const Vector2 position = read ? actions::GetPosForObject(region) : Vector2(0.0f, 0.0f);
    PopHostArgs(L);
    // Even a failed read returns a point table at the origin rather than nil, so scripts can index
    // the result without a check.
    pushPointTable(L, position);
    return 1;
}

int SetStopSoundForLayer(lua_State* L) {
    int layer = 0;
    std::vector<std::string> names;
    // The layer comes first, then one list of sound names.
    if (HostArgs(L).Int(layer).StringList(names).Ok()) actions::SetStopSoundForLayer(layer, names);
    return Done(L);
}

int SetVisibleObject(lua_State* L) {
    std::string region;
    bool visible = false;
    // The flag must be a real boolean, so SetVisibleObject("lamp", 1) fails the read and leaves
    // the object as it was.
    if (HostArgs(L).String(region).Bool(visible).Ok()) actions::SetVisibleObject(region, visible);
    return Done(L);
}

// ---------------------------------------------------------------------------------------------------------------
// Clicks, dialogs and tutorial
// ---------------------------------------------------------------------------------------------------------------

int IgnoreClicks(lua_State* L) {
    // This takes no arguments; clicks stay ignored until DisableIgnoreClick is called.
    actions::IgnoreClicks();
    return Done(L);
}

int DisableIgnoreClick(lua_State* L) {
    actions::DisableIgnoreClick();
    return Done(L);
}

int IgnoreItemClick(lua_State* L) {
    actions::IgnoreItemClick();
    return Done(L);
}

int ResetStoper(lua_State* L) {
    // The script name ResetStoper maps to actions::ResetClickCounter.
    actions::ResetClickCounter();
    return Done(L);
}

int StartDialog(lua_State* L) {
    std::string name = "none", second = "none";
    // Runs when the first argument reads, whether or not the second does.
    HostArgs args(L);
    if (args.String(name).Ok()) {
        // If the second read fails, second keeps "none" and that value is passed on, so
        // StartDialog("intro") calls actions::StartDialog("intro", "none").
        args.String(second);
        actions::StartDialog(name, second);
    }
    return Done(L);
}

int IsActiveDialog(lua_State* L) {
    const int active = actions::IsActiveDialog();
    PopHostArgs(L);
    // The result is a number, not a boolean; in Lua the number 0 still counts as true in a
    // condition, so scripts have to compare it with 0.
    pushIntAsNumber(L, active);
    return 1;
}

int EventAfterDialog(lua_State* L) {
    std::string key, value;
    // Both strings are required; the pair goes to actions::EventAfterDialog in the order it was
    // read.
    if (HostArgs(L).String(key).String(value).Ok()) actions::EventAfterDialog(key, value);
    return Done(L);
}

int EnableTutorial(lua_State* L) {
    std::string region, key;
    float number = 0.0f;
    // The arguments are read as region, number and key, but key is passed first, so
    // EnableTutorial("door", 2, "tip") calls actions::EnableTutorial("tip", "door", 2).
    if (HostArgs(L).String(region).Number(number).String(key).Ok()) actions::EnableTutorial(key, region, number);
    return Done(L);
}

int AskTutorial(lua_State* L) {
    actions::AskTutorial();
    return Done(L);
}

// ---------------------------------------------------------------------------------------------------------------
// The bag, the mouse and the hint
// ---------------------------------------------------------------------------------------------------------------

int AddObjectToBag(lua_State* L) {
    std::string first = "none", name = "none";
    // Both names must read; the defaults of "none" never reach the bag.
    if (HostArgs(L).String(first).String(name).Ok()) Services().AddObjectToBag(first, name);
    return Done(L);
}

int RemoveKey(lua_State* L) {
    // This takes no arguments and forwards to actions::RemoveKeyFromMouse.
    actions::RemoveKeyFromMouse();
    return Done(L);
}

int RemoveKeyOfBag(lua_State* L) {
    std::string name;
    // An empty name read successfully is still passed on; only a missing or mistyped argument
    // skips the call.
    if (HostArgs(L).String(name).Ok()) Services().RemoveKeyOfBag(name);
    return Done(L);
}

int SetKeyOnMouse(lua_State* L) {
    std::string name;
    if (HostArgs(L).String(name).Ok()) actions::SetKeyOnMouse(name);
    return Done(L);
}

int EnablePulseKey(lua_State* L) {
    actions::EnablePulseKey();
    return Done(L);
}

int GetMousePos(lua_State* L) {
    // The mouse position is read before the pop and returned as a point table.
    const Vector2 mouse = actions::GetMousePos();
    PopHostArgs(L);
    pushPointTable(L, mouse);
    return 1;
}

int SetEyeSpyWndItem(lua_State* L) {
    std::string name, scene;
    std::vector<std::string> objects, states;
    if (HostArgs(L).String(name).String(scene).StringList(objects).StringList(states).Ok())
        actions::SetEyeSpyWndItem(name, scene, objects, states);
    return Done(L);
}

int ShowItemWindow(lua_State* L) {
    std::string a, b, c;
    // Exactly three strings are needed, and all three are passed on in order.
    if (HostArgs(L).String(a).String(b).String(c).Ok()) actions::ShowItemWindow(a, b, c);
    return Done(L);
}

int ObjectState(lua_State* L) {
    std::string name;
    const bool read = HostArgs(L).String(name).Ok();
    // If the name is missing, the script gets an empty string, not nil.
    const std::string state = read ? actions::ObjectState(name) : std::string();
    PopHostArgs(L);
    pushString(L, state);
    return 1;
}

// FindKey, and AskGameType, which scripts call with a key name in the same way.
int FindKey(lua_State* L) {
    std::string name;
    // The && means HasKey is only asked when a name was read; a call without a name returns false.
    const bool found = HostArgs(L).String(name).Ok() && Services().HasKey(name);
    PopHostArgs(L);
    lua_pushboolean(L, found);
    return 1;
}

int SetObjState(lua_State* L) {
    std::vector<std::string> names, states;
    // Both lists go to SetObjectStates as read; their lengths are not compared here.
    if (HostArgs(L).StringList(names).StringList(states).Ok()) Services().SetObjectStates(names, states);
    return Done(L);
}

int SetHintPoints(lua_State* L) {
    std::vector<Vector2> points;
    // The whole hint path is one argument, a list of points.
    if (HostArgs(L).PointList(points).Ok()) actions::SetHintPoints(points);
    return Done(L);
}

int ResetLockHint(lua_State* L) {
    // This takes no arguments and only forwards to actions::ResetLockHint.
    actions::ResetLockHint();
    return Done(L);
}

int MapHint(lua_State* L) {
    Vector2 point(0.0f, 0.0f);
    float value = 0.0f;
    // The point comes first and the number second; both are required.
    if (HostArgs(L).Point(point).Number(value).Ok()) actions::MapHint(point, value);
    return Done(L);
}

// ---------------------------------------------------------------------------------------------------------------
// Panel, map, diary and progress
// ---------------------------------------------------------------------------------------------------------------

int SetGameplayMenuAge(lua_State* L) {
    int age = 0;
    float seconds = 0.0f;
    // The age is an integer and the seconds a float, in that order.
    if (HostArgs(L).Int(age).Number(seconds).Ok()) actions::SetGameplayMenuAge(age, seconds);
    return Done(L);
}

int CorrectFaderPos(lua_State* L) {
    Vector2 point(0.0f, 0.0f);
    // Only the point is read; a call without it moves nothing.
    if (HostArgs(L).Point(point).Ok()) actions::CorrectFaderPos(point);
    return Done(L);
}

int EnableMap(lua_State* L) {
    bool enabled = false;
    // The flag must be a boolean, so EnableMap(1) leaves the map as it is.
    if (HostArgs(L).Bool(enabled).Ok()) actions::EnableMap(enabled);
    return Done(L);
}

int OpenDiaryPage(lua_State* L) {
    int page = 0;
    // The page number goes to actions::OpenDiaryPage unchanged.
    if (HostArgs(L).Int(page).Ok()) actions::OpenDiaryPage(page);
    return Done(L);
}

int SetGameComplete(lua_State* L) {
    // This takes no arguments and forwards to actions::SetGameComplete.
    actions::SetGameComplete();
    return Done(L);
}

// ---------------------------------------------------------------------------------------------------------------
// Functions without an effect: they read their arguments as scripts pass them and do nothing else
// ---------------------------------------------------------------------------------------------------------------

int ReadString(lua_State* L) {
    // It is registered for ShowLight, AddTask and RemoveTask. Ok is never asked, and Done pops the
    // arguments whatever the reads found.
    std::string text;
    HostArgs(L).String(text);
    return Done(L);
}

// It is registered for AddMessageToDiary.
int ReadTwoStrings(lua_State* L) {
    std::string a, b;
    HostArgs(L).String(a).String(b);
    return Done(L);
}

// It is registered for ShowBasicMenu, TheEnd and ShowSurvComplete.
int ReadNothing(lua_State* L) { return Done(L); }

// It is registered for SetHintTime, so that call has no effect on hints.
int ReadNumber(lua_State* L) {
    float value = 0.0f;
    HostArgs(L).Number(value);
    return Done(L);
}

int ReadPointStringBool(lua_State* L) { // AddEffect
    Vector2 point;
    std::string name;
    bool flag = false;
    HostArgs(L).Point(point).String(name).Bool(flag);
    return Done(L);
}

int ReadPointNumber(lua_State* L) { // AddFirework
    Vector2 point;
    float value = 0.0f;
    HostArgs(L).Point(point).Number(value);
    return Done(L);
}

int ReadStringPointNumber(lua_State* L) { // ShowTip
    std::string text;
    Vector2 point;
    float value = 0.0f;
    HostArgs(L).String(text).Point(point).Number(value);
    return Done(L);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------------------------

// After preload and bitor (registered by the script host itself), in this order. AskGameType is stored twice;
// the later registration is the one that stays.
const std::vector<LuaHostFunction>& GetGlobalHostFunctions() {
    // The vector is a function-local static, built on the first call; every later call returns the
    // same vector. Several names share one function: ReadString and ReadNothing each serve three
    // names, and FindKey serves both FindKey and AskGameType.
    static const std::vector<LuaHostFunction> functions = {
        {"AddSound", AddSound},
        {"ChangeScene", ChangeScene},
        {"SetCursor", SetCursor},
        {"AddStringToEyeSpy", AddStringToEyeSpy},
        {"RemoveStringToEyeSpy", RemoveStringToEyeSpy},
        {"AddQuestTip", AddQuestTip},
        {"AddObjectToBag", AddObjectToBag},
        {"EnableLayer", EnableLayer},
        {"RemoveKey", RemoveKey},
        {"IgnoreClicks", IgnoreClicks},
        {"ShowLight", ReadString},
        {"ShowMessage", ShowMessage},
        {"PlayMusic", PlayMusic},
        {"DisableIgnoreClick", DisableIgnoreClick},
        {"ReturnToMainLayer", ReturnToMainLayer},
        {"StartDialog", StartDialog},
        {"AddMessageToDiary", ReadTwoStrings},
        {"GetActiveLayer", GetActiveLayer},
        {"AddEffect", ReadPointStringBool},
        {"LinkObjects", LinkObjects},
        {"ShowBasicMenu", ReadNothing},
        {"SetHintTime", ReadNumber},
        {"AddTask", ReadString},
        {"RemoveTask", ReadString},
        {"AddRandomSounds", AddRandomSounds},
        {"IsActiveDialog", IsActiveDialog},
        {"ResetStoper", ResetStoper},
        {"EventAfterDialog", EventAfterDialog},
        {"TheEnd", ReadNothing},
        {"StopSound", StopSound},
        {"SetMgTip", SetMgTip},
        {"SetChangeSceneTime", SetChangeSceneTime},
        {"RemoveKeyOfBag", RemoveKeyOfBag},
        {"StopAllSounds", StopAllSounds},
        {"SetEyeSpyLayer", SetEyeSpyLayer},
        {"EnableTutorial", EnableTutorial},
        {"EnablePulseKey", EnablePulseKey},
        {"IgnoreItemClick", IgnoreItemClick},
        {"SetGameplayMenuAge", SetGameplayMenuAge},
        {"AddFirework", ReadPointNumber},
        {"CorrectLayerButtonPos", CorrectLayerButtonPos},
        {"CorrectFaderPos", CorrectFaderPos},
        {"GetMousePos", GetMousePos},
        {"SetKeyOnMouse", SetKeyOnMouse},
        {"SetEyeSpyWndItem", SetEyeSpyWndItem},
        {"ShowItemWindow", ShowItemWindow},
        {"ObjectState", ObjectState},
        {"FindKey", FindKey},
        {"AskGameType", FindKey},
        {"CompleteString", CompleteString},
        {"AskTutorial", AskTutorial},
        {"AskGameType", FindKey},
        {"ShowTip", ReadStringPointNumber},
        {"SetDoorSound", SetDoorSound},
        {"EnableMap", EnableMap},
        {"GoToMainMenu", GoToMainMenu},
        {"SetHintPoints", SetHintPoints},
        {"AddComicsString", AddComicsString},
        {"OpenDiaryPage", OpenDiaryPage},
        {"CurtianUp", CurtianUp},
        {"SetObjState", SetObjState},
        {"GetComicsStrTime", GetComicsStrTime},
        {"SetGameComplete", SetGameComplete},
        {"BackToPrevLoc", BackToPrevLoc},
        {"GetPosForObject", GetPosForObject},
        {"SetStopSoundForLayer", SetStopSoundForLayer},
        {"SkipComics", SkipComics},
        {"ResetLockHint", ResetLockHint},
        {"MapHint", MapHint},
        {"SetTipTimeWait", SetTipTimeWait},
        {"SetVisibleObject", SetVisibleObject},
        {"ShowSurvComplete", ReadNothing},
    };
    return functions;
}
