// The demo's scene scripts, run against stand-ins of the game: every host function and region method of the
// script interface records its calls (and answers what the game would), and any other global or method a script
// reaches for is an error, so a misspelt call cannot hide behind the game's silent protected calls. The tests
// walk the demo's puzzles event by event and check what the scripts ask of the game and what they return.

#include "support/EngineFixture.h"

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/StringTable.h"
#include "minigames/BuiltInKinds.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/anagrams/AnagramsGame.h"
#include "minigames/anagrams/AnagramsPieces.h"
#include "minigames/brokenpicture/BrokenPicture.h"
#include "minigames/brokenpicture/BrokenPicturePiece.h"
#include "minigames/channels/ChannelsBoard.h"
#include "minigames/clock/ClockArrow.h"
#include "minigames/clock/ClockGame.h"
#include "minigames/flowers/FlowersGame.h"
#include "minigames/flowers/FlowersPieces.h"
#include "minigames/key/KeyGame.h"
#include "minigames/key/KeyPart.h"
#include "minigames/lens/LensGame.h"
#include "minigames/lens/LensPieces.h"
#include "minigames/pairpictures/PairPictures.h"
#include "minigames/pairpictures/PairPicturesCard.h"
#include "minigames/photolab/PhotoLab.h"
#include "minigames/photolab/PhotoLabPieces.h"
#include "minigames/pipes/Pipes.h"
#include "minigames/pipes/PipesSquare.h"
#include "minigames/rings/Rings.h"
#include "minigames/train/TrainGame.h"
#include "minigames/train/TrainSquare.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* PACK_PASSWORD = "w5ezo2ap";

// The stand-ins. `calls` lists every host call as {name, args...}; `items` and `bag` are what ObjectState and
// FindKey answer from; Region(fullName, event) makes a region object whose method calls go to its `calls` list.
constexpr const char* HARNESS = R"lua(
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
constexpr const char* STRICT = R"lua(
setmetatable(_G, { __index = function(_, name) error("no global " .. tostring(name), 2) end })
)lua";

class DemoScriptsTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        engine->SetProgramFolder(DEMO_GAME_DIR "/");
        ASSERT_TRUE(engine->Resource_AttachPack(DEMO_GAME_DIR "/data.pak", PACK_PASSWORD));
        Run(HARNESS, "harness");
    }

    void Load(const char* script) {
        engine->ClearLog();
        vm.RunScript(script, true);
        EXPECT_TRUE(engine->LogLines().empty()) << script;
        Run(STRICT, "strict");
    }

    void Run(const std::string& code, const char* name) {
        std::string error;
        EXPECT_TRUE(vm.RunString(code, name, &error)) << error;
    }

    LuaVM vm{true};
};

} // namespace

// The sign that begins or resumes the story is the main menu's play button, not the scene's: the title scene
// changes no scene itself.
TEST_F(DemoScriptsTest, TitleScreenPlaysItsMusicAndShowsItsTitle) {
    Load("data/scenes/Menu/MainMenu.lua");
    Run(R"lua(
        local back = Region("MainMenu.Main.Back")
        UpdateEvent(items, back)
        assert(Called("PlayMusic", "menuLoop.ogg"))
        local title, t = Region("MainMenu.Main.Title")
        UpdateEvent(items, title)
        assert(MethodCalled(t, "SetText", "Menu.Title"))
        assert(rawget(_G, "LeftMouseDown") == nil, "no region of the title scene takes a click")
        assert(#Calls("ChangeScene") == 0)
        assert(Hint() == false)
        -- The curtain that fell at the end rises on the title screen, once.
        local back = Region("MainMenu.Main.Back")
        for _, case in ipairs({ { curtain = "down", rises = 1 }, { curtain = "up", rises = 0 } }) do
            Reset()
            UpdateEvent({ ["Demo.Curtain"] = case.curtain }, back)
            assert(#Calls("CurtianUp") == case.rises and #Calls("SetObjState") == case.rises, case.curtain)
            if case.rises == 1 then
                assert(Calls("CurtianUp")[1][2] == 2 and Calls("SetObjState")[1][3][1] == "up")
            end
        end
    )lua", "title");
}

TEST_F(DemoScriptsTest, ComicStepsThroughItsCaptionsAndLeavesForTheWorkshop) {
    Load("data/scenes/Comics/Comics1.lua");
    Run(R"lua(
        items = { ["Demo.TutorialAsked"] = "yes" }
        local timer, t = Region("Comics1.Main.Timer")
        local shown = {}
        local captions = {}
        local event = "none"
        for step = 1, 4 do
            t.event = event
            Reset()
            local result = UpdateEvent(items, timer) or {}
            for _, c in ipairs(Calls("AddComicsString")) do captions[#captions + 1] = c[2] end
            for k, v in pairs(result) do if v == "show" then shown[#shown + 1] = k end end
            if step < 4 then
                assert(MethodCalled(t, "SetTime", 5), "the timer waits as long as the caption asks")
                assert(MethodCalled(t, "IgnoreEvent", false), "the timer raises its event itself")
                -- The same event passed back by the scene does nothing.
                local following = t.event
                t.event = event
                Reset()
                assert(UpdateEvent(items, timer) == nil and #Calls("AddComicsString") == 0, event)
                event = following
            else
                assert(Calls("ChangeScene")[1][2] == "Workshop/Workshop.scene")
                assert(result["Comics1.Main.Timer"] == "start", "a later visit starts from the beginning")
                assert(result["Demo.Scene"] == "Workshop/Workshop.scene")
            end
        end
        assert(table.concat(captions, ",") ==
               "Comics1.Caption1,Comics1.Caption2,Comics1.Caption3,none")
        table.sort(shown)
        assert(table.concat(shown, ",") == "Comics1.Main.Panel1,Comics1.Main.Panel2,Comics1.Main.Panel3")

        -- A picture told to show fades in from a trace of alpha; "hidden" or a fresh start hides it.
        local panel, p = Region("Comics1.Main.Panel2", "show")
        UpdateEvent(items, panel)
        assert(MethodCalled(p, "SetTrueAlpha", 0.02) and MethodCalled(p, "ApplyColor"))
        local hidden, h = Region("Comics1.Main.Panel3", "none")
        UpdateEvent(items, hidden)
        assert(MethodCalled(h, "SetVisible", false))

        -- The arrow skips the rest.
        Reset()
        local result = LeftMouseDown(items, "none", Region("Comics1.Main.Next"))
        assert(Called("SkipComics") and Calls("ChangeScene")[1][2] == "Workshop/Workshop.scene")
        assert(result["Comics1.Main.Panel1"] == "hidden")
        -- The diary's first page opens once.
        assert(Calls("OpenDiaryPage")[1][2] == 0 and result["Demo.Diary"] == "1")
        items = { ["Demo.Diary"] = "1" }
        Reset()
        LeftMouseDown(items, "none", Region("Comics1.Main.Next"))
        assert(#Calls("OpenDiaryPage") == 0)
    )lua", "comics");
}

// The tutorial question comes before the comic's first caption for a player who has not been asked yet, and only
// then: a replay of the comic does not ask again.
TEST_F(DemoScriptsTest, ComicAsksTheTutorialQuestionOncePerPlayer) {
    Load("data/scenes/Comics/Comics1.lua");
    Run(R"lua(
        local timer, t = Region("Comics1.Main.Timer", "none")
        for _, case in ipairs({ { asked = "none", asks = 1 }, { asked = "yes", asks = 0 } }) do
            items = { ["Demo.TutorialAsked"] = case.asked }
            ComicsTaken = {}
            t.event = "none"
            Reset()
            local result = UpdateEvent(items, timer)
            assert(#Calls("AskTutorial") == case.asks, case.asked)
            local marks = Calls("SetObjState")
            assert(#marks == case.asks, case.asked)
            if case.asks == 1 then
                assert(marks[1][2][1] == "Demo.TutorialAsked" and marks[1][3][1] == "yes")
                -- The first caption waits for a moment after the answer (the scene stands still under it).
                assert(result == nil and #Calls("AddComicsString") == 0)
                assert(MethodCalled(t, "SetTime", 0.1) and t.event == "caption1")
                Reset()
                result = UpdateEvent(items, timer)
            end
            assert(result["Comics1.Main.Panel1"] == "show", case.asked)
            assert(Calls("AddComicsString")[1][2] == "Comics1.Caption1" and #Calls("AskTutorial") == 0, case.asked)
            -- Later steps of the same comic never ask.
            t.event = "caption2"
            Reset()
            UpdateEvent(items, timer)
            assert(#Calls("AskTutorial") == 0)
        end
    )lua", "comic tutorial");
}

TEST_F(DemoScriptsTest, WorkshopClockworkTakesItsPartsInEitherOrderThenOil) {
    Load("data/scenes/Workshop/Workshop.lua");
    Run(R"lua(
        local CLOCK, OIL = "Workshop.Main.Clock", "Workshop.Main.OilCan"
        local clock = Region(CLOCK)
        -- Each order of the two parts ends in "ready"; a part the clockwork already has is not taken.
        for _, order in ipairs({ { "Gear", "Spring" }, { "Spring", "Gear" } }) do
            items = {}
            for _, part in ipairs(order) do
                Reset()
                local result = LeftMouseDown(items, part, clock)
                assert(result ~= nil, part .. " is taken")
                assert(Called("RemoveKeyOfBag", part) and Called("RemoveKey") and Called("IgnoreItemClick"))
                items[CLOCK] = result[CLOCK]
            end
            assert(items[CLOCK] == "ready", order[1])
            Reset()
            assert(LeftMouseDown(items, order[1], clock) == nil)
            assert(not Called("RemoveKeyOfBag"), "a refused part stays in the bag")
        end
        assert(LeftMouseDown({}, "OilCan", clock) == nil, "items that do nothing are left to the game")

        -- The oil can dropped on the ready clockwork mends it; dropped anywhere else it goes home.
        local result = LeftMouseUp({ [CLOCK] = "ready" }, OIL, clock)
        assert(result[CLOCK] == "fixed" and result[OIL] == "used")
        result = LeftMouseUp({ [CLOCK] = "gear" }, OIL, clock)
        assert(result[CLOCK] == nil and result[OIL] == "home")
        result = LeftMouseUp({}, OIL, Region("Workshop.Main.Back"))
        assert(result[OIL] == "home")
        assert(LeftMouseUp({}, "Workshop.Main.Cat", clock) == nil, "only the oil can is dragged")

        -- The clockwork shows the picture of its state; once fixed it sparkles.
        for state, frame in pairs({ none = 0, broken = 0, gear = 1, spring = 4, ready = 2, fixed = 3 }) do
            local r, data = Region(CLOCK, state)
            UpdateEvent(items, r)
            assert(MethodCalled(data, "AnimationStop") and MethodCalled(data, "SetFrameFromAnim", frame), state)
            assert(MethodCalled(data, "AddEffect", "sparkle") == (state == "fixed"), state)
        end
        -- A clicked oil can is dragged.
        local can, c = Region(OIL)
        LeftMouseDown({}, "none", can)
        assert(MethodCalled(c, "Translate"))
    )lua", "clockwork");
}

TEST_F(DemoScriptsTest, WithoutTheBagFoundPartsStayInHandAndAClickFitsThem) {
    // The completed shelf's way down brings the gear out (the reward window does it where there is one).
    Load("data/scenes/Shelf/Shelf.lua");
    Run(R"lua(
        local exit = Region("Shelf.Main.Exit")
        items = {}
        for _, name in ipairs(ShelfOrder) do items["Shelf.Main." .. name] = "found" end
        assert(LeftMouseDown(items, "none", exit)["Workshop.Main.Shelf"] == "done")
        items["Shelf.Main.Coin"] = nil
        assert(LeftMouseDown(items, "none", exit)["Workshop.Main.Shelf"] == nil, "an unfinished list brings nothing")
    )lua", "shelf reward");
    Load("data/scenes/Workshop/Workshop.lua");
    Run(R"lua(
        local CLOCK = "Workshop.Main.Clock"
        local clock = Region(CLOCK)
        items, bag = {}, {}
        assert(LeftMouseDown(items, "none", clock) == nil and Called("AddQuestTip"), "nothing found yet")
        -- The gear and the spring go in with one click each, then nothing is left in hand.
        items = { ["Workshop.Drawer.Spring"] = "taken", ["Workshop.Main.Shelf"] = "done" }
        for _, expected in ipairs({ "gear", "ready" }) do
            Reset()
            local result = LeftMouseDown(items, "none", clock)
            assert(result ~= nil and result[CLOCK] == expected, expected)
            assert(Called("AddSound", "clockTick.ogg"))
            items[CLOCK] = result[CLOCK]
        end
        assert(LeftMouseDown(items, "none", clock) == nil)
        -- A part that is in the bag is used from the bag, not by a bare click.
        items, bag = { ["Workshop.Drawer.Spring"] = "taken" }, { Spring = true }
        assert(LeftMouseDown(items, "none", clock) == nil)
    )lua", "parts in hand");
}

TEST_F(DemoScriptsTest, WorkshopDoorDrawerCloseUpAndHints) {
    Load("data/scenes/Workshop/Workshop.lua");
    Run(R"lua(
        -- The door gets an event at the start so that it opens on hover, and leads to the harbour.
        local result = UpdateEvent(items, Region("Workshop.Main.Door", "none"))
        assert(result["Workshop.Main.Door"] == "open")
        assert(UpdateEvent(items, Region("Workshop.Main.Door", "open")) == nil)
        result = LeftMouseDown(items, "none", Region("Workshop.Main.Door"))
        assert(Calls("ChangeScene")[1][2] == "Harbour/Harbour.scene")
        assert(result["Demo.Scene"] == "Harbour/Harbour.scene")

        -- The tutorial hand shows the drawer at each start until the spring has been taken from it.
        for _, case in ipairs({ { items = {}, steps = 1 }, { items = { ["Workshop.Drawer.Spring"] = "taken" },
                                                              steps = 0 } }) do
            Reset()
            UpdateEvent(case.items, Region("Workshop.Main.Back"))
            assert(#Calls("EnableTutorial") == case.steps)
        end

        -- The drawer opens the close-up layer; its spring goes into the bag once; the cross closes it.
        Reset()
        LeftMouseDown(items, "none", Region("Workshop.Main.Drawer"))
        assert(Calls("EnableLayer")[1][2] == 1)
        local spring, s = Region("Workshop.Drawer.Spring")
        result = LeftMouseDown(items, "none", spring)
        assert(Calls("ShowItemWindow")[1][2] == "Spring" and Calls("ShowItemWindow")[1][4] == "ItemWindow.Spring")
        assert(#Calls("AddObjectToBag") == 0 and result["Workshop.Drawer.Spring"] == "taken")
        local again, a = Region("Workshop.Drawer.Spring", "taken")
        UpdateEvent(items, again)
        assert(MethodCalled(a, "SetVisible", false))
        LeftMouseDown(items, "none", Region("Workshop.Drawer.Note"))
        assert(Calls("StartDialog")[1][2] == "Note")
        LeftMouseDown(items, "none", Region("Workshop.Drawer.Close"))
        assert(Called("ReturnToMainLayer"))

        -- The map on the wall switches the map on and opens it.
        Reset()
        LeftMouseDown(items, "none", Region("Workshop.Main.MapOnWall"))
        assert(Calls("EnableMap")[1][2] == true and Calls("ChangeScene")[1][2] == "Map/Map.scene")

        -- The hint follows the story: drawer, shelf, clockwork, oil can, door.
        local function hinted(state, inBag)
            items, bag = state, inBag or {}
            Reset()
            assert(Hint() == true)
            return Calls("GetPosForObject")[1][2]
        end
        assert(hinted({}) == "Workshop.Main.Drawer")
        assert(hinted({ ["Workshop.Drawer.Spring"] = "taken" }, { Spring = true }) == "Workshop.Main.Clock")
        assert(hinted({ ["Workshop.Drawer.Spring"] = "taken", ["Workshop.Main.Clock"] = "spring" }) ==
               "Workshop.Main.Shelf")
        assert(hinted({ ["Workshop.Main.Clock"] = "ready" }) == "Workshop.Main.OilCan")
        assert(hinted({ ["Workshop.Main.Clock"] = "fixed" }) == "Workshop.Main.Door")
        items, bag = { ["Workshop.Drawer.Spring"] = "taken", ["Workshop.Main.Shelf"] = "done",
                       ["Workshop.Main.Clock"] = "spring" }, {}
        assert(Hint() == false)
    )lua", "workshop");
}

TEST_F(DemoScriptsTest, ShelfListsItsObjectsAndStrikesThemWhenFound) {
    Load("data/scenes/Shelf/Shelf.lua");
    Run(R"lua(
        UpdateEvent(items, Region("Shelf.Main.Back"))
        local reward = Calls("SetEyeSpyWndItem")[1]
        assert(reward[2] == "Gear" and reward[3] == "Workshop/Workshop.scene")
        assert(reward[4][1] == "Workshop.Main.Shelf" and reward[5][1] == "done")
        -- The tutorial hand shows the list's first object until something has been found, whichever it was.
        local step = Calls("EnableTutorial")
        assert(#step == 1 and step[1][2] == "Shelf.Main.Shell" and step[1][4] == "Tutorial.Shelf")
        Reset()
        UpdateEvent({ ["Shelf.Main.Coin"] = "found" }, Region("Shelf.Main.Back"))
        assert(#Calls("EnableTutorial") == 0)
        Reset()
        for _, name in ipairs(ShelfOrder) do UpdateEvent(items, Region("Shelf.Main." .. name)) end
        assert(#Calls("AddStringToEyeSpy") == 6)
        -- A found object is not listed again on a later visit.
        Reset()
        local found, f = Region("Shelf.Main.Coin", "found")
        UpdateEvent(items, found)
        assert(#Calls("AddStringToEyeSpy") == 0 and MethodCalled(f, "SetVisible", false))
        -- A click strikes the line and fades the object out; the fade's end event keeps it found.
        Reset()
        local coin, c = Region("Shelf.Main.Coin", "none", { 470, 556 })
        assert(LeftMouseDown(items, "none", coin) == nil)
        assert(Calls("CompleteString")[1][2] == "Shelf.Find.Coin" and Calls("CompleteString")[1][3][1] == 470)
        assert(MethodCalled(c, "ApplyColor") and c.event == "found")
        -- The hint points at the first object still on the shelf.
        items = { ["Shelf.Main.Shell"] = "found" }
        Reset()
        assert(Hint() == true and Calls("GetPosForObject")[1][2] == "Shelf.Main.Feather")
        Reset()
        LeftMouseDown(items, "none", Region("Shelf.Main.Exit"))
        assert(Calls("ChangeScene")[1][2] == "Workshop/Workshop.scene")
    )lua", "shelf");
}

TEST_F(DemoScriptsTest, HarbourLighthouseNeedsTheWholeKeyAndTheRunningClockwork) {
    Load("data/scenes/Harbour/Harbour.lua");
    Run(R"lua(
        local house = Region("Harbour.Main.Lighthouse")
        local FIXED, OPEN = { ["Workshop.Main.Clock"] = "fixed" }, { ["Harbour.Main.Lighthouse"] = "unlocked" }
        local ALL = { ["Cottage.Main.KeyBow"] = "taken", ["Boathouse.Main.KeyShank"] = "taken",
                      ["Harbour.Main.KeyBit"] = "given" }
        local function with(...)
            local out = {}
            for _, t in ipairs({ ... }) do for k, v in pairs(t) do out[k] = v end end
            return out
        end
        -- Each case: the state, the item used, then the tip (or the finale) and the lighthouse's new state.
        local cases = {
            { items = {}, item = "none", tip = "Harbour.Tip.Locked" },
            { items = FIXED, item = "none", tip = "Harbour.Tip.NeedKey" },
            { items = with(FIXED, { ["Harbour.Main.KeyBit"] = "given" }), item = "none", tip = "Harbour.Tip.NeedKey" },
            { items = ALL, item = "none", tip = "Harbour.Tip.UseKey" },
            { items = ALL, item = "LighthouseKey", tip = "Harbour.Tip.NeedClock", state = "unlocked" },
            { items = OPEN, item = "none", tip = "Harbour.Tip.NeedClock" },
            { items = with(OPEN, FIXED), item = "none", finale = true },
            { items = with(ALL, FIXED), item = "LighthouseKey", finale = true },
            { items = with(ALL, FIXED), item = "Gear" },
        }
        for i, case in ipairs(cases) do
            items = case.items
            Reset()
            local result = LeftMouseDown(items, case.item, house)
            assert(Called("RemoveKeyOfBag", "LighthouseKey") == (case.item == "LighthouseKey"), i)
            assert(Called("SetVisibleObject", "Harbour.Main.DoorOpen") == (case.item == "LighthouseKey"), i)
            if case.finale then
                assert(Calls("ChangeScene")[1][2] == "Finale/Finale.scene", i)
                assert(result["Demo.Scene"] == "Finale/Finale.scene" and result["Harbour.Main.Lighthouse"] == "lit", i)
            else
                assert(#Calls("ChangeScene") == 0, i)
                local tips = Calls("AddQuestTip")
                assert((tips[1] and tips[1][2]) == case.tip, i)
                assert((result and result["Harbour.Main.Lighthouse"]) == case.state, i)
            end
        end

        -- The door shows open once the key has unlocked it, also on a later visit.
        for state, open in pairs({ none = false, unlocked = true, lit = true }) do
            local door, d = Region("Harbour.Main.DoorOpen")
            UpdateEvent({ ["Harbour.Main.Lighthouse"] = state }, door)
            assert(MethodCalled(d, "SetVisible", open), state)
        end

        -- The tutorial hand shows Tobias until he has handed over his part of the key.
        for _, case in ipairs({ { items = {}, steps = 1 }, { items = { ["Harbour.Main.KeyBit"] = "given" }, steps = 0 } }) do
            Reset()
            UpdateEvent(case.items, Region("Harbour.Main.Back"))
            local step = Calls("EnableTutorial")
            assert(#step == case.steps)
            assert(case.steps == 0 or (step[1][2] == "Harbour.Main.Tobias" and step[1][4] == "Tutorial.Tobias"))
        end

        -- After his talk Tobias hands over his part of the key once; later talks only end with a tip.
        local tobias, t = Region("Harbour.Main.Tobias", "talked")
        items = {}
        Reset()
        UpdateEvent(items, tobias)
        assert(Calls("ShowItemWindow")[1][2] == "KeyBit" and Calls("ShowItemWindow")[1][4] == "ItemWindow.KeyBit")
        local set = Calls("SetObjState")[1]
        assert(set[2][1] == "Harbour.Main.KeyBit" and set[3][1] == "given")
        items = { ["Harbour.Main.KeyBit"] = "given" }
        Reset()
        UpdateEvent(items, tobias)
        assert(#Calls("ShowItemWindow") == 0 and Called("AddQuestTip", "Harbour.Tip.Boat"))

        -- The hint: Tobias for his part, the lighthouse when the key or the lantern can be used, else the map.
        local function hinted(state)
            items = state
            Reset()
            if not Hint() then return nil end
            return Calls("GetPosForObject")[1][2]
        end
        local given = { ["Harbour.Main.KeyBit"] = "given" }
        assert(hinted({}) == "Harbour.Main.Tobias")
        assert(hinted(FIXED) == "Harbour.Main.Tobias")
        assert(hinted(with(given, FIXED)) == nil, "the bow and the shank are elsewhere")
        assert(hinted(ALL) == "Harbour.Main.Lighthouse")
        assert(hinted(with(ALL, OPEN)) == nil, "the clockwork is in the workshop")
        assert(hinted(with(ALL, OPEN, FIXED)) == "Harbour.Main.Lighthouse")
        -- The lantern glows only once it is lit: not before the clockwork runs, nor while it only could turn.
        for _, case in ipairs({ { items = {}, glows = false },
                                { items = { ["Workshop.Main.Clock"] = "fixed" }, glows = false },
                                { items = { ["Workshop.Main.Clock"] = "fixed", ["Harbour.Main.Lighthouse"] = "lit" },
                                  glows = true } }) do
            local glow, g = Region("Harbour.Main.LampGlow")
            UpdateEvent(case.items, glow)
            assert(MethodCalled(g, "SetVisible", case.glows))
        end
        items = {}
        -- Tobias talks, and the event after his dialog names him. What he says follows what Wren has done: he
        -- asks for the clockwork only while it is broken, says where the key's parts are once his is given, and
        -- thanks her once the lantern is lit.
        for _, case in ipairs({
            { items = {}, dialog = "Tobias" },
            { items = FIXED, dialog = "TobiasMended" },
            { items = { ["Harbour.Main.KeyBit"] = "given" }, dialog = "TobiasAgain" },
            { items = { ["Harbour.Main.KeyBit"] = "given", ["Workshop.Main.Clock"] = "fixed" },
              dialog = "TobiasAgain" },
            { items = { ["Harbour.Main.KeyBit"] = "given", ["Harbour.Main.Lighthouse"] = "lit" },
              dialog = "TobiasLit" },
        }) do
            items = case.items
            Reset()
            LeftMouseDown(items, "none", Region("Harbour.Main.Tobias"))
            assert(Calls("StartDialog")[1][2] == case.dialog, case.dialog)
            assert(Calls("EventAfterDialog")[1][2] == "Harbour.Main.Tobias")
        end
        items = {}
        -- The gull glides back and forth.
        local gull, data = Region("Harbour.Main.Gull", "none")
        UpdateEvent(items, gull)
        assert(data.event == "east")
        UpdateEvent(items, gull)
        assert(data.event == "west")
        -- The scene's ambient sounds and its way back.
        Reset()
        UpdateEvent(items, Region("Harbour.Main.Back"))
        assert(Calls("AddRandomSounds")[1][2][1] == "gull.ogg")
        LeftMouseDown(items, "none", Region("Harbour.Main.ToWorkshop"))
        assert(Calls("ChangeScene")[1][2] == "Workshop/Workshop.scene")
    )lua", "harbour");
}

TEST_F(DemoScriptsTest, MapLeadsToItsPlacesAndBack) {
    Load("data/scenes/Map/Map.lua");
    Run(R"lua(
        for _, place in ipairs({ "Workshop", "Harbour", "Cottage", "Boathouse" }) do
            Reset()
            local mark, m = Region("Map.Main." .. place)
            UpdateEvent(items, mark)
            assert(MethodCalled(m, "SetBalloon", "Map." .. place), place)
            local scene = place .. "/" .. place .. ".scene"
            local result = LeftMouseDown(items, "none", mark)
            assert(Calls("ChangeScene")[1][2] == scene and result["Demo.Scene"] == scene, place)
        end
        Reset()
        LeftMouseDown(items, "none", Region("Map.Main.Return"))
        assert(Calls("BackToPrevLoc")[1][2] == 0 and #Calls("ChangeScene") == 0)
    )lua", "map");
}

// In the cottage and the boathouse the hint first leads to the part of the lighthouse key that lies there, then to
// the puzzles in a fixed order, skipping the solved ones, and the last puzzle solved, whichever it is, opens the
// place's diary page once.
TEST_F(DemoScriptsTest, CottageAndBoathouseHintTheKeyPartThenTheNextPuzzleAndOpenTheirDiaryPage) {
    const struct {
        const char* script;
        const char* place;
        int page;
        const char* part;
    } places[] = {{"data/scenes/Cottage/Cottage.lua", "Cottage", 1, "KeyBow"},
                  {"data/scenes/Boathouse/Boathouse.lua", "Boathouse", 2, "KeyShank"}};
    for (const auto& place : places) {
        Load(place.script);
        Run("PLACE, PAGE, PART = '" + std::string(place.place) + "', " + std::to_string(place.page) + ", '" +
                place.part + "'",
            "place");
        Run(R"lua(
            local MAIN = PLACE .. ".Main."
            -- The hint is asked in the room; a close-up is open only while its puzzle is being solved.
            local layer = 0
            function GetActiveLayer() return layer end
            -- The key's part: hinted first, shown in the item window when clicked, hidden once taken.
            items = {}
            Reset()
            assert(Hint() == true and Calls("GetPosForObject")[1][2] == MAIN .. PART)
            local part, p = Region(MAIN .. PART)
            Reset()
            local result = LeftMouseDown(items, "none", part)
            assert(result[MAIN .. PART] == "taken" and MethodCalled(p, "SetVisible", false))
            local shown = Calls("ShowItemWindow")[1]
            assert(shown[2] == PART and shown[4] == "ItemWindow." .. PART)
            local taken, t = Region(MAIN .. PART, "taken")
            UpdateEvent(items, taken)
            assert(MethodCalled(t, "SetVisible", false))
            local lying, l = Region(MAIN .. PART, "none")
            UpdateEvent(items, lying)
            assert(not MethodCalled(l, "SetVisible"))

            local order, puzzles = _G[PLACE .. "Order"], _G[PLACE .. "Puzzles"]
            -- Solved first to last, then with the first one left for the end.
            for _, last in ipairs({ #order, 1 }) do
                items = { [MAIN .. PART] = "taken" }
                local sequence = {}
                for i = 1, #order do if i ~= last then sequence[#sequence + 1] = order[i] end end
                sequence[#sequence + 1] = order[last]
                for i, name in ipairs(sequence) do
                    Reset()
                    assert(Hint() == true, name)
                    local expected = items[MAIN .. order[1]] == "solved" and name or order[1]
                    assert(Calls("GetPosForObject")[1][2] == MAIN .. expected, name)
                    layer = puzzles[name].layer
                    Reset()
                    local result = MiniGameComplete()
                    assert(result[MAIN .. name] == "solved", name)
                    items[MAIN .. name] = "solved"
                    layer = 0
                    local pages = Calls("OpenDiaryPage")
                    assert(#pages == (i == #sequence and 1 or 0), name)
                    if i == #sequence then assert(pages[1][2] == PAGE) end
                end
                Reset()
                assert(Hint() == false and #Calls("SetHintPoints") == 0)
            end
        )lua", place.place);
    }
}

// A solved puzzle's close-up stays open for a moment, so that the finished picture is seen: the solve marks
// the close-up's picture, whose timer then closes the close-up, only while that close-up is still the open one.
// The picture is the first region of the close-up's layer in the scene file, named "<layer's name>Back".
TEST_F(DemoScriptsTest, ASolvedCloseUpShowsTheFinishedPuzzleForAMomentThenCloses) {
    for (const char* place : {"Cottage", "Boathouse", "Harbour"}) {
        SCOPED_TRACE(place);
        const std::string scene = std::string("data/scenes/") + place + "/" + place;
        vm.RunScript((scene + ".scene").c_str(), true);
        Load((scene + ".lua").c_str());
        Run("PLACE = '" + std::string(place) + "'", "place");
        Run(R"lua(
            local layer = 0
            function GetActiveLayer() return layer end
            -- Each close-up with an end: the puzzles that have a tip once solved, and the harbour's tide clock,
            -- which is "set" rather than solved.
            local closeUps = {}
            for name, puzzle in pairs(_G[PLACE .. "Puzzles"]) do
                if puzzle.done ~= nil then
                    closeUps[#closeUps + 1] = { name = name, layer = puzzle.layer, closeUp = puzzle.closeUp,
                                                key = puzzle.key or (PLACE .. ".Main." .. name), state = "solved",
                                                tip = puzzle.done }
                end
            end
            if PLACE == "Harbour" then
                closeUps[#closeUps + 1] = { name = "TideClock", layer = 1, closeUp = HarbourTideClock.closeUp,
                                            key = "Harbour.Main.TideClock", state = "set",
                                            tip = "Harbour.Tip.TideSet" }
            end
            assert(#closeUps > 0)
            for _, c in ipairs(closeUps) do
                local name = c.name
                local sceneLayer = LayerHolder.Layers[c.layer + 1]
                assert(sceneLayer.Name == c.closeUp, name .. ": the scene's layer " .. c.layer)
                assert(sceneLayer.Regions[1].Name == c.closeUp .. "Back", name .. ": the close-up's picture")
                local picture = PLACE .. "." .. c.closeUp .. "." .. c.closeUp .. "Back"
                layer = c.layer
                Reset()
                local result = MiniGameComplete()
                assert(result[c.key] == c.state, name)
                assert(result[picture] == "solved", name)
                assert(not Called("ReturnToMainLayer"), name .. " stays open for now")
                assert(Calls("AddQuestTip")[1][2] == c.tip, name)
                -- The picture starts its timer, which raises "close" when it runs out.
                local solved, s = Region(picture, "solved")
                assert(UpdateEvent(items, solved) == nil)
                assert(MethodCalled(s, "SetEvent", "close") and MethodCalled(s, "IgnoreEvent", false))
                local seconds = 0
                for _, call in ipairs(s.calls) do if call[1] == "SetTime" then seconds = call[2] end end
                assert(seconds >= 1 and seconds <= 2, name)
                local close = Region(picture, "close")
                result = UpdateEvent(items, close)
                assert(Called("ReturnToMainLayer"), name)
                assert(result[picture] == "none", name .. ": the mark is cleared for the next visit")
                -- A close that comes after the player left (or at the scene's next start) closes nothing.
                Reset()
                layer = 0
                UpdateEvent(items, Region(picture, "close"))
                assert(not Called("ReturnToMainLayer"), name)
            end
        )lua", place);
    }
    // The mended key opens the sea chest, whose picture then shows its open half.
    Load("data/scenes/Cottage/Cottage.lua");
    Run(R"lua(
        local chest, c = Region("Cottage.Main.SeaChest", "solved")
        UpdateEvent(items, chest)
        assert(MethodCalled(c, "SetTextureRect"))
        local shut, s = Region("Cottage.Main.SeaChest", "none")
        UpdateEvent(items, shut)
        assert(not MethodCalled(s, "SetTextureRect"))
    )lua", "chest");
}

TEST_F(DemoScriptsTest, FinaleShowsTheLanternThenEndsTheGameOnceTheCurtainIsDown) {
    Load("data/scenes/Finale/Finale.lua");
    Run(R"lua(
        -- As the scene loads, events stored from an earlier visit are only the regions' start: nothing leaves.
        local stored = { ["Finale.Main.Continue"] = "leave", ["Finale.Main.TheEnd"] = "start" }
        UpdateEvent(stored, Region("Finale.Main.Back"))
        local continue, c = Region("Finale.Main.Continue", "leave")
        UpdateEvent(stored, continue)
        assert(MethodCalled(c, "SetVisible", false) and not Called("GoToMainMenu"), "Continue waits for the end")
        assert(UpdateEvent(stored, Region("Finale.Main.TheEnd", "start")) == nil and not Called("AddComicsString"))
        -- The lantern's picture stays a while, then dissolves while the fireworks, the text and Continue come.
        local lantern, l = Region("Finale.Main.Lantern", "gone")
        UpdateEvent(items, lantern)
        assert(MethodCalled(l, "SetVisible", true) and MethodCalled(l, "ApplyColor"))
        assert(l.calls[#l.calls][4] == "shown", "the lantern's timer ends in the event \"shown\"")
        lantern, l = Region("Finale.Main.Lantern", "shown")
        local result = UpdateEvent(items, lantern)
        assert(result["Finale.Main.Fireworks"] == "start" and result["Finale.Main.TheEnd"] == "start")
        assert(result["Finale.Main.Continue"] == "shown")
        assert(UpdateEvent(items, lantern) == nil, "the event passed back once more is ignored")
        local gone, g = Region("Finale.Main.Lantern", "gone")
        UpdateEvent(items, gone)
        assert(MethodCalled(g, "SetVisible", false))
        local fireworks, f = Region("Finale.Main.Fireworks", "start")
        UpdateEvent(items, fireworks)
        assert(MethodCalled(f, "AddEffect", "fireworks"))
        UpdateEvent(items, Region("Finale.Main.TheEnd", "start"))
        assert(Calls("AddComicsString")[1][2] == "Finale.Caption")
        -- Continue lets the final curtain fall; the title screen follows once the button's fade has ended.
        Reset()
        continue, c = Region("Finale.Main.Continue", "shown")
        UpdateEvent(items, continue)
        assert(MethodCalled(c, "SetVisible", true))
        result = LeftMouseDown(items, "none", continue)
        assert(Called("SetGameComplete") and not Called("GoToMainMenu"))
        assert(Calls("CurtianUp")[1][2] == 1 and result["Demo.Curtain"] == "down", "the final curtain falls")
        assert(result["Demo.Finished"] == "yes")
        assert(Calls("OpenDiaryPage")[1][2] == 3 and result["Demo.Diary"] == "2")
        assert(LeftMouseDown(items, "none", continue) == nil and #Calls("CurtianUp") == 1, "a second click waits")
        continue, c = Region("Finale.Main.Continue", "leave")
        UpdateEvent(items, continue)
        UpdateEvent(items, continue)
        assert(#Calls("GoToMainMenu") == 1, "the title screen is asked for once")
    )lua", "finale");
}

namespace {

// Whether a press at `point` lands on one of the mini-game's pieces, by the kind's own hit rules: a button, a
// square, a part, a letter, a card, a hand, a ring, a flower or its basket, a loose piece or its bracket. Empty for
// a kind not listed here, whose close-up's row checks its points against the settings instead.
std::optional<bool> OnAPiece(minigames::MiniGame& game, const Vector2& point) {
    using namespace minigames;
    auto any = [&](const auto& pieces, auto hits) {
        return std::any_of(pieces.begin(), pieces.end(), [&](const auto& piece) { return hits(*piece); });
    };
    auto square = [&](const Vector2& centre, float width, float height) {
        Rect rect;
        rect.SetCentreSize(centre, width, height);
        return rect.TestPoint(point);
    };
    if (auto* lab = dynamic_cast<PhotoCreater*>(&game))
        return any(lab->GetButtons(), [&](const auto& button) { return button.HitTest(point); });
    if (auto* chart = dynamic_cast<BrokenPicture*>(&game))
        return any(chart->GetPieces(), [&](const auto& piece) {
            return square(piece.GetPosition(), piece.GetSize().x, piece.GetSize().y);
        });
    if (auto* key = dynamic_cast<ModeKey*>(&game))
        return any(key->GetParts(), [&](const auto& part) { return square(part.pos, part.size.x, part.size.y); });
    if (auto* pipes = dynamic_cast<ModePipe*>(&game))
        return any(pipes->GetSquares(),
                   [&](const auto& piece) { return square(piece.GetPos(), piece.GetSize(), piece.GetSize()); });
    if (auto* lock = dynamic_cast<ModeAnagrams*>(&game)) {
        lock->Update(1.0f / 60.0f, Vector2(0, 0)); // the letters take their size
        return any(lock->GetWords(), [&](const auto& word) {
            return any(word.GetLetters(), [&](const auto& letter) { return letter.HitTest(point); });
        });
    }
    if (auto* glass = dynamic_cast<Leanse*>(&game))
        return any(glass->GetButtons(), [&](const auto& button) { return button.GetHitRect().TestPoint(point); });
    if (auto* rails = dynamic_cast<ModeTrain*>(&game)) {
        for (int i = 0; rails->GetSquare(i); ++i) {
            const TrainSquareInfo& tile = rails->GetSquare(i)->GetInfo();
            if (square(tile.pos, tile.size, tile.size)) return true;
        }
        return false;
    }
    if (auto* boxes = dynamic_cast<CrazyFlowers*>(&game))
        return any(boxes->GetSpots(), [&](const auto& spot) { return spot.HitTest(point); }) ||
               any(boxes->GetBaskets(), [&](const auto& basket) { return basket.HitTest(point); });
    if (auto* board = dynamic_cast<ChannelsBoard*>(&game)) {
        // A loose piece is picked up by a press on it; a bracket is where one is dropped.
        board->OnLButtonDown(point);
        const bool held = board->GetHeld() != nullptr;
        board->OnLButtonUp(point);
        return held || any(board->GetMounts(), [&](const auto& mount) { return mount.Contains(point); });
    }
    if (auto* clock = dynamic_cast<ModeClock*>(&game))
        return any(clock->GetArrows(), [&](const auto& hand) { return hand.HitTest(point); });
    if (auto* cards = dynamic_cast<ModePair*>(&game))
        return any(cards->GetCards(), [&](const auto& card) { return card.HitTest(point); });
    if (auto* lens = dynamic_cast<ModeRings*>(&game)) {
        lens->OnLButtonDown(point);
        const bool dragging = lens->IsDragging();
        lens->OnLButtonUp(point);
        return dragging;
    }
    return std::nullopt;
}

} // namespace

// Inside a close-up that is still to be done, the hint points at what to do there: at pieces of the close-up's
// mini-game, inside the close-up's picture and above the in-game panel. Once the puzzle is solved the room's hint
// holds, as it does on the room's own layer.
TEST_F(DemoScriptsTest, HintsInsideACloseUpPointAtItsPieces) {
    minigames::RegisterBuiltInKinds();
    StringTable strings("data/strings/StringTable.txt");
    const struct {
        const char* scene;
        const char* settings;
        const char* check; // Lua, or null: the hint's points against the settings' pieces
        int layer;
        const char* solvedKey;
        const char* solvedState;
    } closeUps[] = {
        {"data/scenes/Harbour/Harbour", "data/minigames/TideClock.lua", nullptr, 1, "Harbour.Main.TideClock", "set"},
        {"data/scenes/Harbour/Harbour", "data/minigames/SignalFlags.lua", nullptr, 2, "Harbour.Main.FlagChest",
         "solved"},
        {"data/scenes/Harbour/Harbour", "data/minigames/LensRings.lua", nullptr, 3, "Harbour.Main.Lens", "solved"},
        {"data/scenes/Harbour/Harbour", "data/minigames/Mooring.lua",
         "return same(points[1], Ball.pos) and same(points[2], Detectors[1].pos) and same(points[3], Detectors[2].pos)",
         4, "Harbour.Main.Crane", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/Darkroom.lua", nullptr, 1, "Cottage.Main.Enlarger", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/SeaChart.lua", nullptr, 2, "Cottage.Main.Chart", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/ChestKey.lua", nullptr, 3, "Cottage.Main.SeaChest", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/WaterPipes.lua", nullptr, 4, "Cottage.Main.Pipes", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/LetterLock.lua", nullptr, 5, "Cottage.Main.WritingBox",
         "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Spyglass.lua", nullptr, 1, "Boathouse.Main.Spyglass",
         "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Rails.lua", nullptr, 2, "Boathouse.Main.Rails", "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Window.lua",
         "return same(points[1], buttons[1].pos) and same(points[2], buttons[2].pos)", 3, "Boathouse.Main.Window",
         "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/WindowBoxes.lua", nullptr, 4,
         "Boathouse.Main.WindowBoxes", "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/SignalLamp.lua",
         "return same(points[1], Ray.pos) and same(points[2], Detectors[1].pos) and same(points[3], Detectors[2].pos)",
         5, "Boathouse.Main.SignalLamp", "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Slipway.lua", nullptr, 6, "Boathouse.Main.Slipway",
         "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Figurehead.lua", nullptr, 7, "Boathouse.Main.Figurehead",
         "solved"},
    };
    for (const auto& closeUp : closeUps) {
        SCOPED_TRACE(closeUp.settings);
        // The scene file names the close-up's layer and its picture; the settings place the pieces.
        vm.RunScript((std::string(closeUp.scene) + ".scene").c_str(), true);
        Load((std::string(closeUp.scene) + ".lua").c_str());
        vm.RunScript(closeUp.settings, true);
        Run("points = nil\nLAYER, SOLVED_KEY, SOLVED_STATE = " + std::to_string(closeUp.layer) + ", '" +
                closeUp.solvedKey + "', '" + closeUp.solvedState + "'\nfunction Matches() " +
                (closeUp.check ? closeUp.check : "return true") + " end",
            "close-up");
        Run(R"lua(
            function same(a, b) return a ~= nil and b ~= nil and a[1] == b[1] and a[2] == b[2] end
            local layer = LAYER
            function GetActiveLayer() return layer end
            items = { ["Harbour.Main.KeyBit"] = "given", ["Boathouse.Main.KeyShank"] = "taken",
                      ["Cottage.Main.KeyBow"] = "taken" }
            Reset()
            assert(Hint() == true, "a hint in the close-up")
            local set = Calls("SetHintPoints")
            assert(#set == 1 and #Calls("GetPosForObject") == 0, "the close-up's own points")
            points = set[1][2]
            assert(#points > 0)
            -- Inside the close-up's picture (its layer's first region) and above the in-game panel.
            local frame = LayerHolder.Layers[LAYER + 1].Regions[1].regionsPoint
            for _, p in ipairs(points) do
                assert(p[1] > frame[1] and p[1] < frame[3] and p[2] > frame[2] and p[2] < frame[6],
                       "inside the close-up: " .. p[1] .. ", " .. p[2])
                assert(p[2] < 640, "above the panel")
            end
            assert(Matches(), "the hint's points lie on the close-up's pieces")
            -- Solved, the close-up (still open for a moment) leaves the hint to the room.
            items[SOLVED_KEY] = SOLVED_STATE
            Reset()
            Hint()
            assert(#Calls("SetHintPoints") == 0 or Calls("SetHintPoints")[1][2] ~= points)
            -- On the room's own layer, the room's hint.
            items[SOLVED_KEY] = nil
            layer = 0
            Reset()
            Hint()
            local main = Calls("SetHintPoints")
            assert(#main == 0 or main[1][2] ~= points)
        )lua",
            "hint");
        // Where the settings alone do not say where a piece lies, the mini-game built from them does.
        std::vector<Vector2> points;
        auto game = minigames::CreateMiniGame(closeUp.settings, &strings, nullptr, true);
        if (!GetLuaField(vm.GetState(), 0, "points", points) || !game) {
            ADD_FAILURE() << "no points from the close-up's hint, or no mini-game from its settings";
            continue;
        }
        bool checked = closeUp.check != nullptr;
        for (const Vector2& point : points) {
            const std::optional<bool> hit = OnAPiece(*game, point);
            if (!hit) continue;
            checked = true;
            EXPECT_TRUE(*hit) << "a piece at " << point.x << ", " << point.y;
        }
        EXPECT_TRUE(checked) << "the points are checked against the pieces";
    }
}
