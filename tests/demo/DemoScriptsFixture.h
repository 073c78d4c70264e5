/*
 * Prepares each demo-script test: a recording engine pointed at the demo's game folder and its
 * attached data pack, and a Lua VM in which HARNESS runs before anything else. A test then calls
 * Load for a scene script, which must leave the engine's log empty, after which STRICT seals reads
 * of _G. The test then calls Run on chunks that call the script's entry points and assert on what
 * the harness recorded, and a failing chunk reports the VM's error text. All chunks share one VM,
 * so items, bag and any helpers a chunk defines carry over to the next Run.
 */
#pragma once
// The demo's scene scripts run against stand-ins of the game: every host function and region method of the
// script interface records its calls (and answers what the game would), and any other global or method a script
// reaches for is an error, so a misspelt call cannot hide behind the game's silent protected calls.

#include "support/EngineFixture.h"

#include "luaVM/LuaVM.h"

#include <string>

// The password SetUp passes to Resource_AttachPack for the demo's data.pak.
inline constexpr const char* SCRIPTS_PACK_PASSWORD = "w5ezo2ap";

// The stand-ins. `calls` lists every host call as {name, args...}; `items` and `bag` are what ObjectState and
// FindKey answer from; Region(fullName, event) makes a region object whose method calls go to its `calls` list.
inline constexpr const char* HARNESS = R"lua(
local HOST = {
    "preload", "bitor", "AddSound", "ChangeScene", "SetCursor", "AddStringToEyeSpy", "RemoveStringToEyeSpy",
    "AddQuestTip", "AddObjectToBag", "EnableLayer", "RemoveKey", "IgnoreClicks", "ShowLight", "ShowMessage",
    "PlayMusic", "DisableIgnoreClick", "ReturnToMainLayer", "StartDialog", "AddMessageToDiary", "GetActiveLayer",
    "AddEffect", "LinkObjects", "ShowBasicMenu", "SetHintTime", "AddTask", "RemoveTask", "AddRandomSounds",
    "IsActiveDialog", "ResetStoper", "EventAfterDialog", "TheEnd", "StopSound", "SetMgTip", "SetChangeSceneTime",
    "RemoveKeyOfBag", "StopAllSounds", "SetEyeSpyLayer", "EnableTutorial", "EnablePulseKey", "IgnoreItemClick",
    "SetGameplayMenuAge", "AddFirework", "CorrectLayerButtonPos", "CorrectFaderPos", "GetMousePos",
    "SetKeyOnMouse", "SetEyeSpyWndItem", "ShowItemWindow", "ObjectState", "FindKey", "CompleteString",
    "AskTutorial", "AskGameType", "ShowTip", "SetDoorSound", "EnableMap", "GoToMainMenu", "SetHintPoints",
    "AddComicsString", "OpenDiaryPage", "CurtianUp", "SetObjState", "GetComicsStrTime", "SetGameComplete",
    "BackToPrevLoc", "GetPosForObject", "SetStopSoundForLayer", "SkipComics", "ResetLockHint", "MapHint",
    "SetTipTimeWait", "SetVisibleObject", "ShowSurvComplete",
}
local METHODS = {
    "GetPosition", "GetTruePos", "GetScale", "GetColor", "GetEvent", "IsVisible", "GetAngle", "GetName",
    "GetType", "GoToPosition", "SetFlyParam", "ChangeColor", "ChangeScale", "Puls", "PulsAndHide", "SetTime",
    "IgnoreEvent", "IgnoreClick", "Rotate", "SetEvent", "SetVisible", "PermanentRotate", "SetTape", "TopAll",
    "AddEffect", "RemoveEffect", "SetTrueAlpha", "SetAngle", "SetPosition", "SetScale", "SetTextureRect",
    "Translate", "SetDistort", "GetTime", "SetColor", "AddEffectToPos", "AddEffectToRotate", "SetObjectType",
    "SetBlickCoof", "SetDustCoof", "SetLeafCoof", "SetTouchCoof", "SetFrameFromAnim", "AnimationGo",
    "AnimationStop", "ApplyColor", "ApplyPos", "GetRotPos", "TranslateOff", "Flip", "ISpyDoor", "GameLight",
    "KillGL", "DoorClose", "SetDoorSound", "SetVideo", "PlayVideo", "GetRegionPoints", "SetText", "SetBalloon",
}

calls, items, bag = {}, {}, {}
for _, name in ipairs(HOST) do
    _G[name] = function(...)
        calls[#calls + 1] = { name, ... }
    end
end
function ObjectState(key) calls[#calls + 1] = { "ObjectState", key } return items[key] or "none" end
function FindKey(key) return bag[key] == true end
AskGameType = FindKey
function GetComicsStrTime() return 5 end
function GetActiveLayer() return 0 end
function IsActiveDialog() return 0 end
function GetPosForObject(name) calls[#calls + 1] = { "GetPosForObject", name } return { 10, 20 } end
function GetMousePos() return { 0, 0 } end

local known = {}
for _, name in ipairs(METHODS) do known[name] = true end

function Region(fullName, event, position)
    local r = { fullName = fullName, name = fullName:match("([^.]+)$"), event = event or "none",
                position = position or { 100, 100 }, calls = {} }
    local getters = {
        GetName = function() return r.name end,
        GetEvent = function() return r.event end,
        GetPosition = function() return { r.position[1], r.position[2] } end,
    }
    return setmetatable({}, { __index = function(_, method)
        if not known[method] then error("no region method " .. tostring(method), 2) end
        return function(self, ...)
            r.calls[#r.calls + 1] = { method, ... }
            if method == "SetEvent" then r.event = ... end
            if method == "ApplyColor" or method == "ApplyPos" then r.event = select(3, ...) end
            if getters[method] then return getters[method]() end
            return self
        end
    end, __newindex = function() error("region objects take no fields", 2) end }), r
end

-- Calls of one name, in order.
function Calls(name)
    local out = {}
    for _, c in ipairs(calls) do if c[1] == name then out[#out + 1] = c end end
    return out
end
function Called(name, first)
    for _, c in ipairs(calls) do
        if c[1] == name and (first == nil or c[2] == first) then return true end
    end
    return false
end
function MethodCalled(r, method, first)
    for _, c in ipairs(r.calls) do
        if c[1] == method and (first == nil or c[2] == first) then return true end
    end
    return false
end
function Reset() calls = {} end
)lua";

// Once the scripts are loaded, reaching for a global that nobody defined is an error.
inline constexpr const char* STRICT = R"lua(
setmetatable(_G, { __index = function(_, name) error("no global " .. tostring(name), 2) end })
)lua";

// Fixture of the demo's scene-script tests, built on RecordingEngineTest, whose `engine` it
// configures. It owns the VM that both the scene scripts and the test code run in.
class DemoScriptsTest : public RecordingEngineTest {
protected:
    // The base SetUp runs first so that `engine` exists. If the pack cannot be attached,
    // ASSERT_TRUE ends SetUp and gtest skips the test body.
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // DEMO_GAME_DIR must be a string literal, since it is joined to "/" and "/data.pak" by
        // adjacent-literal concatenation.
        engine->SetProgramFolder(DEMO_GAME_DIR "/");
        ASSERT_TRUE(engine->Resource_AttachPack(DEMO_GAME_DIR "/data.pak", SCRIPTS_PACK_PASSWORD));
        // Region returns two values: the proxy a script receives and the record behind it. Tests
        // keep the record to read its `event` and `calls`. The harness rewrites that event when a
        // script calls SetEvent, or ApplyColor or ApplyPos (from their third argument). Methods
        // other than the three getters return the proxy, so chained calls work.
        Run(HARNESS, "harness");
    }

    // Runs one scene script and then seals _G. The log is cleared first, so only lines written
    // while this script runs count; any such line fails the test, with the script's path in the
    // message.
    void Load(const char* script) {
        engine->ClearLog();
        vm.RunScript(script, true);
        EXPECT_TRUE(engine->LogLines().empty()) << script;
        // Runs after the script, so the script's top-level definitions still reach _G. Only reads
        // are blocked, so tests may still assign items, bag or their own globals. A later Load
        // runs this again, which just replaces the metatable.
        Run(STRICT, "strict");
    }

    // Runs Lua source as a chunk called `name`. On failure, the error text that RunString fills in
    // goes into the EXPECT message, and the test goes on with later chunks.
    void Run(const std::string& code, const char* name) {
        std::string error;
        EXPECT_TRUE(vm.RunString(code, name, &error)) << error;
    }

    // One VM per test, so every Load and Run share its globals.
    LuaVM vm{true};
};
