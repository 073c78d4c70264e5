// The demo's scene scripts, run against stand-ins of the game: every host function and region method of the
// script interface records its calls (and answers what the game would), and any other global or method a script
// reaches for is an error (DemoScriptsFixture.h). The tests walk the demo's story event by event and check what the
// scripts ask of the game and what they return; the close-ups' are in DemoCloseUpScripts_test.cpp.

#include "DemoScriptsFixture.h"

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/StringTable.h"

#include <algorithm>
#include <string>
#include <vector>

// The sign that begins or resumes the story is the main menu's play button, not the scene's: the title scene
// changes no scene itself.
TEST_F(DemoScriptsTest, TitleScreenPlaysItsMusicAndShowsItsTitle) {
    Load("data/scenes/Menu/MainMenu.lua");
    // Called matches a host call by name and first argument; MethodCalled does the same on a
    // region's own record, which is why the title's second return value `t` is kept. rawget reads
    // _G without going through STRICT's __index, which would otherwise raise on an undefined
    // LeftMouseDown. In the curtain loop each case gets a fresh item map. With "down" there must
    // be one CurtianUp(2) and one SetObjState whose state list starts with "up"; with "up" there
    // is neither.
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

// The step loop does the engine's part. Step 1 updates the Timer with event "none". Steps 2 to 4
// update the previous step's Wait region again, after copying in the event its own update left in
// the record through SetEvent or ApplyColor. Steps 1 to 3 must each return their Wait region as
// "wait" and set a wait of 7. Step 4 must change to the workshop and return the comic reset. The
// captions gathered are then Caption1, Caption2, Caption3 and "none".
TEST_F(DemoScriptsTest, ComicStepsThroughItsCaptionsAndLeavesForTheWorkshop) {
    Load("data/scenes/Comics/Comics1.lua");
    // Assigning {} to ComicsTaken makes the script treat the visit as new, which the stale-wait
    // check and the arrow checks rely on. With TutorialAsked "yes" the timer does not ask the
    // tutorial question, so its first update already shows Panel1. In the arrow part each Next
    // click is followed by an update of the wait it started. The waits left behind (Wait1 with
    // "caption2", Wait3 with "finish") must then return nil and call nothing.
    Run(R"lua(
        items = { ["Demo.TutorialAsked"] = "yes" }
        -- The timer starts the comic; each step then waits on a region of its own, which raises the next step.
        local region, data = Region("Comics1.Main.Timer")
        local shown = {}
        local captions = {}
        local event = "none"
        for step = 1, 4 do
            data.event = event
            Reset()
            local result = UpdateEvent(items, region) or {}
            for _, c in ipairs(Calls("AddComicsString")) do captions[#captions + 1] = c[2] end
            for k, v in pairs(result) do if v == "show" then shown[#shown + 1] = k end end
            if step < 4 then
                -- The same event passed back by the scene does nothing.
                Reset()
                assert(UpdateEvent(items, region) == nil and #Calls("AddComicsString") == 0, event)
                local waitName = "Comics1.Main.Wait" .. step
                assert(result[waitName] == "wait", waitName)
                region, data = Region(waitName, "wait")
                UpdateEvent(items, region)
                assert(MethodCalled(data, "SetTime", 7), "the step waits as long as the caption asks, and 2 s to read")
                assert(MethodCalled(data, "IgnoreEvent", false), "the region raises its event itself")
                event = data.event
            else
                assert(Calls("ChangeScene")[1][2] == "Workshop/Workshop.scene")
                assert(result["Comics1.Main.Timer"] == "start", "a later visit starts from the beginning")
                assert(result["Comics1.Main.Wait1"] == "idle")
                assert(result["Demo.Scene"] == "Workshop/Workshop.scene")
            end
        end
        assert(table.concat(captions, ",") ==
               "Comics1.Caption1,Comics1.Caption2,Comics1.Caption3,none")
        table.sort(shown)
        assert(table.concat(shown, ",") == "Comics1.Main.Panel1,Comics1.Main.Panel2,Comics1.Main.Panel3")
        -- A stored "wait" of a step not taken in this visit waits for nothing.
        ComicsTaken = {}
        local stale, st = Region("Comics1.Main.Wait2", "wait")
        UpdateEvent(items, stale)
        assert(not MethodCalled(st, "SetTime"))

        -- A picture told to show fades in from a trace of alpha; "hidden" or a fresh start hides it.
        local panel, p = Region("Comics1.Main.Panel2", "show")
        UpdateEvent(items, panel)
        assert(MethodCalled(p, "SetTrueAlpha", 0.02) and MethodCalled(p, "ApplyColor"))
        local hidden, h = Region("Comics1.Main.Panel3", "none")
        UpdateEvent(items, hidden)
        assert(MethodCalled(h, "SetVisible", false))

        -- The plate skips the rest.
        Reset()
        local result = LeftMouseDown(items, "none", Region("Comics1.Main.Skip"))
        assert(Called("SkipComics") and Calls("ChangeScene")[1][2] == "Workshop/Workshop.scene")
        assert(result["Comics1.Main.Panel1"] == "hidden")
        -- The diary's first page opens once.
        assert(Calls("OpenDiaryPage")[1][2] == 0 and result["Demo.Diary"] == "1")
        items = { ["Demo.Diary"] = "1" }
        Reset()
        LeftMouseDown(items, "none", Region("Comics1.Main.Skip"))
        assert(#Calls("OpenDiaryPage") == 0)

        -- The arrow takes the waited-for step at once, with its picture, and starts that step's own wait; the wait
        -- left running raises that step later, which is ignored. After the last caption the arrow leaves, once.
        ComicsTaken, items = {}, { ["Demo.TutorialAsked"] = "yes" }
        local timer, t = Region("Comics1.Main.Timer", "none")
        UpdateEvent(items, timer)
        local wait1 = Region("Comics1.Main.Wait1", "wait")
        UpdateEvent(items, wait1)
        Reset()
        result = LeftMouseDown(items, "none", Region("Comics1.Main.Next"))
        assert(Calls("AddComicsString")[1][2] == "Comics1.Caption2")
        assert(result["Comics1.Main.Panel2"] == "show" and result["Comics1.Main.Wait2"] == "wait")
        assert(not Called("ChangeScene") and not Called("SkipComics"))
        local wait2, w2 = Region("Comics1.Main.Wait2", "wait")
        UpdateEvent(items, wait2)
        assert(w2.event == "caption3")
        Reset()
        assert(UpdateEvent(items, Region("Comics1.Main.Wait1", "caption2")) == nil and not Called("AddComicsString"))
        Reset()
        result = LeftMouseDown(items, "none", Region("Comics1.Main.Next"))
        assert(Calls("AddComicsString")[1][2] == "Comics1.Caption3" and result["Comics1.Main.Wait3"] == "wait")
        UpdateEvent(items, Region("Comics1.Main.Wait3", "wait"))
        Reset()
        result = LeftMouseDown(items, "none", Region("Comics1.Main.Next"))
        assert(Calls("ChangeScene")[1][2] == "Workshop/Workshop.scene" and result["Demo.Scene"])
        Reset()
        assert(LeftMouseDown(items, "none", Region("Comics1.Main.Next")) == nil and not Called("ChangeScene"))
        assert(UpdateEvent(items, Region("Comics1.Main.Wait3", "finish")) == nil and not Called("ChangeScene"),
               "the wait left running does not leave again")
    )lua", "comics");
}

// The tutorial question comes before the comic's first caption for a player who has not been asked yet, and only
// then: a replay of the comic does not ask again.
TEST_F(DemoScriptsTest, ComicAsksTheTutorialQuestionOncePerPlayer) {
    Load("data/scenes/Comics/Comics1.lua");
    // Both cases reuse the Timer record `t`, resetting its event to "none" and emptying
    // ComicsTaken so each starts the comic fresh. For a player not yet asked, the first update
    // gives one AskTutorial and one SetObjState whose key list starts with Demo.TutorialAsked and
    // whose state list starts with "yes". It returns nil with a 0.1 s wait and event "caption1",
    // so a second update brings Panel1 and Caption1. For an asked player the first update brings
    // them. An update with "caption2" must still not ask.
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

// The held item is LeftMouseDown's second argument: a part name, "OilCan", or "none" for a bare
// click. A bare click with the oil can "taken" in items also uses it, as the hand case shows.
TEST_F(DemoScriptsTest, WorkshopClockworkTakesItsPartsInEitherOrderThenOil) {
    Load("data/scenes/Workshop/Workshop.lua");
    // The order loop copies each result's clock state into items, so the second part is judged
    // against the state the first left behind. Both orders must end at "ready". Offering the first
    // part again then returns nil and leaves the bag alone. The frame table pairs each clock state
    // with the frame it shows, for example "spring" with 4 and "ready" with 2; only "fixed" adds
    // "sparkle". For the oil can, SetVisible(false) is expected exactly for "taken" and "used".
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
        -- The oil can from the bag mends the ready clockwork; on one that lacks a part it goes back to the bag, and
        -- the clockwork says what it lacks instead of the game's wrong-item tip.
        Reset()
        local result = LeftMouseDown({ [CLOCK] = "ready", [OIL] = "taken" }, "OilCan", clock)
        assert(result[CLOCK] == "fixed" and result[OIL] == "used")
        assert(Called("RemoveKeyOfBag", "OilCan") and Called("RemoveKey") and Called("IgnoreItemClick"))
        Reset()
        assert(LeftMouseDown({ [CLOCK] = "gear", [OIL] = "taken" }, "OilCan", clock) == nil)
        assert(not Called("RemoveKeyOfBag") and Called("RemoveKey") and Called("IgnoreItemClick"))
        assert(Called("AddQuestTip", "Workshop.Tip.ClockGear"))
        -- Without the bag, the taken oil can stays in hand and a click on the ready clockwork uses it.
        Reset()
        result = LeftMouseDown({ [CLOCK] = "ready", [OIL] = "taken" }, "none", clock)
        assert(result[CLOCK] == "fixed" and result[OIL] == "used")

        -- The clockwork shows the picture of its state; once fixed it sparkles.
        for state, frame in pairs({ none = 0, broken = 0, gear = 1, spring = 4, ready = 2, fixed = 3 }) do
            local r, data = Region(CLOCK, state)
            UpdateEvent(items, r)
            assert(MethodCalled(data, "AnimationStop") and MethodCalled(data, "SetFrameFromAnim", frame), state)
            assert(MethodCalled(data, "AddEffect", "sparkle") == (state == "fixed"), state)
        end
        -- A clicked oil can is taken: shown in the item window, whose button sends it into the bag, as the spring.
        local can, c = Region(OIL)
        Reset()
        assert(LeftMouseDown({}, "none", can)[OIL] == "taken")
        assert(Called("ShowItemWindow", "OilCan") and MethodCalled(c, "SetVisible", false))
        assert(not MethodCalled(c, "Translate"), "it is no longer dragged")
        for event, shown in pairs({ taken = false, used = false, home = true, rest = true }) do
            local r, data = Region(OIL, event)
            UpdateEvent({}, r)
            assert(MethodCalled(data, "SetVisible", false) == not shown, event)
        end
    )lua", "clockwork");
}

// Loads two scenes into one VM. First the shelf's exit is checked; then comes the workshop, given
// by hand the "done" state that exit produces.
TEST_F(DemoScriptsTest, WithoutTheBagFoundPartsStayInHandAndAClickFitsThem) {
    // The completed shelf's way down brings the gear out (the reward window does it where there is one).
    Load("data/scenes/Shelf/Shelf.lua");
    // ShelfOrder is the shelf script's list of object names. With each one "found", the exit must
    // return Workshop.Main.Shelf "done"; with only Coin cleared, it must return no such key.
    Run(R"lua(
        local exit = Region("Shelf.Main.Exit")
        items = {}
        for _, name in ipairs(ShelfOrder) do items["Shelf.Main." .. name] = "found" end
        assert(LeftMouseDown(items, "none", exit)["Workshop.Main.Shelf"] == "done")
        items["Shelf.Main.Coin"] = nil
        assert(LeftMouseDown(items, "none", exit)["Workshop.Main.Shelf"] == nil, "an unfinished list brings nothing")
    )lua", "shelf reward");
    // The workshop script loads into the same VM with STRICT already set. Its chunk reassigns
    // items and bag at once, so nothing set for the shelf reaches these checks.
    Load("data/scenes/Workshop/Workshop.lua");
    // Worked trace: with Spring "taken" and Shelf "done", the first bare click returns the clock
    // as "gear". With that copied in, the second returns "ready", each with clockTick.ogg, and a
    // third returns nil. A spring held in the bag (bag.Spring, read by the harness's FindKey) does
    // not count as in hand.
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

// Checks the door, the tutorial hand, the drawer close-up, the wall map, the cat and the hint
// order, each against an item map built for its case. In the cat's ApplyPos record, index 2 is the
// target position, whose x must exceed 1024 + 75. Index 4 is ApplyPos's third argument, which the
// harness also writes into the record as its event; it must be "gone".
TEST_F(DemoScriptsTest, WorkshopDoorDrawerCloseUpAndHints) {
    Load("data/scenes/Workshop/Workshop.lua");
    // With nothing taken, a door update with "none" returns nil, and one with "open" returns the
    // door set back to "none". With the spring taken, "none" returns "open" and "open" returns
    // nil. Each cursor check reads the first SetCursor call after Reset. The drawer's spring goes
    // to ShowItemWindow, with ItemWindow.Spring as its fourth argument, and into the result as
    // "taken", without AddObjectToBag. hinted() returns the object of the first GetPosForObject
    // call.
    Run(R"lua(
        -- Until the spring is out of the drawer the door stays shut (no event, so it does not open on hover),
        -- shows the eye, not the way out, and a click on it says why with a dull note; an older save's "open"
        -- is taken back. The tutorial's hand lets no other click through until then.
        local shut = {}
        assert(UpdateEvent(shut, Region("Workshop.Main.Door", "none")) == nil)
        local result = UpdateEvent(shut, Region("Workshop.Main.Door", "open"))
        assert(result["Workshop.Main.Door"] == "none")
        Reset()
        assert(LeftMouseDown(shut, "none", Region("Workshop.Main.Door")) == nil)
        assert(#Calls("ChangeScene") == 0)
        assert(Calls("AddQuestTip")[1][2] == "Workshop.Tip.DoorShut" and Calls("AddSound")[1][2] == "MissItem.ogg")
        UpdateCursor(Region("Workshop.Main.Door"))
        assert(Calls("SetCursor")[1][2] == "eye")
        -- With the spring taken it gets its event, opens on hover, shows the arrow and leads to the harbour.
        Reset()
        items = { ["Workshop.Drawer.Spring"] = "taken" }
        result = UpdateEvent(items, Region("Workshop.Main.Door", "none"))
        assert(result["Workshop.Main.Door"] == "open")
        assert(UpdateEvent(items, Region("Workshop.Main.Door", "open")) == nil)
        UpdateCursor(Region("Workshop.Main.Door"))
        assert(Calls("SetCursor")[1][2] == "right")
        result = LeftMouseDown(items, "none", Region("Workshop.Main.Door"))
        assert(Calls("ChangeScene")[1][2] == "Harbour/Harbour.scene")
        assert(result["Demo.Scene"] == "Harbour/Harbour.scene")
        items = {}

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

        -- The cat walks off out of the room when clicked, and the room remembers it: a scene start while she is
        -- walking sends her off again, one after she has gone keeps her away.
        Reset()
        result = LeftMouseDown(items, "none", Region("Workshop.Main.Cat"))
        assert(Called("AddQuestTip", "Workshop.Tip.Cat") and result["Workshop.Main.Cat"] == "leaving")
        for _, case in ipairs({ { event = "none", walks = false, hidden = false },
                                { event = "leaving", walks = true, hidden = false },
                                { event = "gone", walks = false, hidden = true } }) do
            local cat, c = Region("Workshop.Main.Cat", case.event, { 300, 610 })
            UpdateEvent(items, cat)
            assert(MethodCalled(c, "ApplyPos") == case.walks, case.event)
            assert(MethodCalled(c, "SetVisible", false) == case.hidden, case.event)
            if case.walks then
                local walk = c.calls[#c.calls]
                assert(walk[1] == "ApplyPos" and walk[2][1] > 1024 + 75, "she walks out past the room's edge")
                assert(walk[4] == "gone" and walk[5] == false, "her walk's end marks her gone and tells the script")
                assert(MethodCalled(c, "IgnoreClick", true), "a click on her while she walks is not a new walk")
            end
        end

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
        assert(hinted({ ["Workshop.Main.Clock"] = "ready", ["Workshop.Main.OilCan"] = "taken" }, { OilCan = true }) ==
               "Workshop.Main.Clock", "the oil in the bag is used on the clockwork")
        assert(hinted({ ["Workshop.Main.Clock"] = "fixed" }) == "Workshop.Main.Door")
        items, bag = { ["Workshop.Drawer.Spring"] = "taken", ["Workshop.Main.Shelf"] = "done",
                       ["Workshop.Main.Clock"] = "spring" }, {}
        assert(Hint() == false)
    )lua", "workshop");
}

// Updating the Back region records one SetEyeSpyWndItem: reward Gear, the workshop scene, then a
// key list and a state list pairing Workshop.Main.Shelf with "done".
TEST_F(DemoScriptsTest, ShelfListsItsObjectsAndGreysThemWhenFound) {
    Load("data/scenes/Shelf/Shelf.lua");
    // Updating each of the 15 ShelfOrder regions with nothing found adds one list string each. A
    // found Coin makes exactly one host call in total (#calls == 1), RemoveStringToEyeSpy, and
    // hides itself. A click on the Coin placed at {470, 556} passes that position to
    // CompleteString, and ApplyColor leaves "found" as its event; LeftMouseDown itself returns
    // nil. With Shell found, the hint must name Feather.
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
        assert(#ShelfOrder == 15 and #Calls("AddStringToEyeSpy") == 15)
        -- On a later visit a found object stays off the shelf, and its name keeps its place on the list, listed
        -- as found.
        Reset()
        local found, f = Region("Shelf.Main.Coin", "found")
        UpdateEvent(items, found)
        assert(#Calls("AddStringToEyeSpy") == 0 and MethodCalled(f, "SetVisible", false))
        assert(#calls == 1 and Called("RemoveStringToEyeSpy", "Shelf.Find.Coin"))
        -- A click sends the object to its name on the list and fades it out; the fade's end event keeps it found.
        Reset()
        local coin, c = Region("Shelf.Main.Coin", "none", { 470, 556 })
        assert(LeftMouseDown(items, "none", coin) == nil)
        assert(Calls("CompleteString")[1][2] == "Shelf.Find.Coin" and Calls("CompleteString")[1][3][1] == 470)
        assert(MethodCalled(c, "ApplyColor") and c.event == "found")
        -- A click on the shelf itself finds nothing and is heard; with a bag item it is left to the game.
        Reset()
        assert(LeftMouseDown(items, "none", Region("Shelf.Main.Back")) == nil and Called("AddSound", "MissItem.ogg"))
        Reset()
        assert(LeftMouseDown(items, "Gear", Region("Shelf.Main.Back")) == nil and not Called("AddSound"))
        -- The hint points at the first object still on the shelf.
        items = { ["Shelf.Main.Shell"] = "found" }
        Reset()
        assert(Hint() == true and Calls("GetPosForObject")[1][2] == "Shelf.Main.Feather")
        Reset()
        LeftMouseDown(items, "none", Region("Shelf.Main.Exit"))
        assert(Calls("ChangeScene")[1][2] == "Workshop/Workshop.scene")
    )lua", "shelf");
}

// `with` merges its tables into a new one, later tables winning on a shared key, so cases can
// combine the fixed clock, the unlocked door and the three key parts. LighthouseKey as the held
// item, and only it, must take the key from the bag and show the open door. The Gear case expects
// no tip: (tips[1] and tips[1][2]) is then nil, matching the absent case.tip. The same form copes
// with a nil result when case.state is absent.
TEST_F(DemoScriptsTest, HarbourLighthouseNeedsTheWholeKeyAndTheRunningClockwork) {
    Load("data/scenes/Harbour/Harbour.lua");
    // Further on, hinted() returns nil when Hint() returns false, so a nil expectation means the
    // hint points at nothing in this scene. Each dialog case names the dialog a click on
    // Harbour.Main.Tobias must start for that item map; for example, his part given plus the bow
    // gives TobiasShank. Every talk sets that region as the event after the dialog. The gull's
    // record starts at "none"; one update leaves it "east", the next "west".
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
        -- His words send Wren to the cottage and the boathouse: the map button comes with his part.
        assert(Called("EnableMap", true))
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
        -- asks for the clockwork only while it is broken, says where the key's parts still missing are once his is
        -- given (and no longer where a part is once she has it), to open the door once the key is whole, to mend
        -- the clockwork once the door is open, and thanks her once the lantern is lit.
        local given, bow, shank = { ["Harbour.Main.KeyBit"] = "given" }, { ["Cottage.Main.KeyBow"] = "taken" },
                                  { ["Boathouse.Main.KeyShank"] = "taken" }
        for _, case in ipairs({
            { items = {}, dialog = "Tobias" },
            { items = FIXED, dialog = "TobiasMended" },
            { items = with(bow, shank), dialog = "Tobias" },
            { items = given, dialog = "TobiasAgain" },
            { items = with(given, FIXED), dialog = "TobiasAgain" },
            { items = with(given, bow), dialog = "TobiasShank" },
            { items = with(given, shank, FIXED), dialog = "TobiasBow" },
            { items = ALL, dialog = "TobiasKey" },
            { items = with(ALL, FIXED), dialog = "TobiasKey" },
            { items = with(ALL, OPEN), dialog = "TobiasDoor" },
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

// The diary grows with the story: each step of it opens its own page, once, at the moment it happens, and
// nothing short of that step does.
TEST_F(DemoScriptsTest, TheDiaryOpensAPageAtEachStepOfTheStory) {
    // Each step names a scene script and a chunk that performs the story moment, sets the global
    // `page`, and defines early_calls, which clears the record and performs the near miss.
    struct Step {
        const char* script;
        const char* lua; // runs the moment (or a moment short of it); sets `page` to what OpenDiaryPage should get
    };
    // Both Harbour steps reload Harbour.lua. The Workshop step holds OilCan with the clock
    // "ready", and its near miss holds it with the clock at "gear".
    const Step steps[] = {
        {"data/scenes/Shelf/Shelf.lua", R"lua(
            -- The list's last object opens the shelf's page; any earlier find does not.
            items = {}
            for _, name in ipairs(ShelfOrder) do if name ~= "Coin" then items["Shelf.Main." .. name] = "found" end end
            LeftMouseDown(items, "none", Region("Shelf.Main.Coin"))
            page = 4
            early_calls = function()
                Reset()
                LeftMouseDown({ ["Shelf.Main.Shell"] = "found" }, "none", Region("Shelf.Main.Coin"))
            end
        )lua"},
        {"data/scenes/Workshop/Workshop.lua", R"lua(
            -- The oil on the ready clockwork opens the clockwork's page; oil on a clockwork without its parts
            -- does not.
            LeftMouseDown({ ["Workshop.Main.Clock"] = "ready" }, "OilCan", Region("Workshop.Main.Clock"))
            page = 5
            early_calls = function()
                Reset()
                LeftMouseDown({ ["Workshop.Main.Clock"] = "gear" }, "OilCan", Region("Workshop.Main.Clock"))
            end
        )lua"},
        {"data/scenes/Harbour/Harbour.lua", R"lua(
            -- Tobias handing over his part of the key opens his page; a later talk does not.
            items = {}
            UpdateEvent(items, Region("Harbour.Main.Tobias", "talked"))
            page = 6
            early_calls = function()
                Reset()
                items = { ["Harbour.Main.KeyBit"] = "given" }
                UpdateEvent(items, Region("Harbour.Main.Tobias", "talked"))
            end
        )lua"},
        {"data/scenes/Harbour/Harbour.lua", R"lua(
            -- The whole key opening the lighthouse opens the key's page; a click without it does not.
            items = { ["Cottage.Main.KeyBow"] = "taken", ["Boathouse.Main.KeyShank"] = "taken",
                      ["Harbour.Main.KeyBit"] = "given" }
            LeftMouseDown(items, "LighthouseKey", Region("Harbour.Main.Lighthouse"))
            page = 7
            early_calls = function()
                Reset()
                LeftMouseDown(items, "none", Region("Harbour.Main.Lighthouse"))
            end
        )lua"},
    };
    // SCOPED_TRACE adds the script's path to any failure in this iteration. Each Load clears the
    // log and runs STRICT again; page and early_calls are then written as globals, which STRICT
    // allows because it blocks only reads of undefined names.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.script);
        Load(step.script);
        // Reset comes first, so only calls made by the step's chunk count. The appended check
        // wants exactly one OpenDiaryPage with `page` as its argument. It then runs early_calls,
        // whose own Reset drops the step's calls, and wants none.
        Run(std::string("Reset()\n") + step.lua + R"lua(
            local opened = Calls("OpenDiaryPage")
            assert(#opened == 1 and opened[1][2] == page, "the step opens page " .. page)
            early_calls()
            assert(#Calls("OpenDiaryPage") == 0, "short of the step no page opens")
        )lua", "diary");
    }
}

TEST_F(DemoScriptsTest, MapLeadsToItsPlacesAndBack) {
    Load("data/scenes/Map/Map.lua");
    // Worked case: Cottage's mark gets balloon Map.Cottage, and its click changes to
    // Cottage/Cottage.scene and returns that as Demo.Scene. `items` is the harness's empty table
    // here. Return calls BackToPrevLoc with 0 and changes no scene.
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

// The lighthouse's pointer says what a click does: the way up through an open door, a look while it is locked.
TEST_F(DemoScriptsTest, TheLighthouseShowsTheWayUpOnlyOnceItsDoorIsOpen) {
    Load("data/scenes/Harbour/Harbour.lua");
    // A nil state leaves the key out of items, so the harness's ObjectState answers "none" and the
    // cursor must be "eye"; tostring keeps the assert message printable for that case. Both
    // "unlocked" and "lit" must give "up", and the Tobias region gives "lips".
    Run(R"lua(
        for _, case in ipairs({ { state = nil, cursor = "eye" }, { state = "unlocked", cursor = "up" },
                                { state = "lit", cursor = "up" } }) do
            items = { ["Harbour.Main.Lighthouse"] = case.state }
            Reset()
            UpdateCursor(Region("Harbour.Main.Lighthouse"))
            assert(Calls("SetCursor")[1][2] == case.cursor, tostring(case.state))
        end
        Reset()
        UpdateCursor(Region("Harbour.Main.Tobias"))
        assert(Calls("SetCursor")[1][2] == "lips")
    )lua", "lighthouse");
}

// The eye promises something to look at: a close-up, the map, the shelf, the note. Over what only has a line to say
// (the boat, the clockwork, a close-up already solved, the shelf once its list is done) the pointer stays plain;
// the signal lamp, which has no end, always opens.
TEST_F(DemoScriptsTest, TheEyeShowsOnlyOverWhatOpensSomethingToLookAt) {
    // The helpers are globals defined in a chunk that is run after each Load, so every scene below
    // can call them. STRICT lets the definitions through, since it blocks only reads.
    const char* const pointer = R"lua(
        -- The cursor the script sets over a region with `state` in itemsMap, "plain" when it sets none.
        function PointerOver(name, state)
            items = state or {}
            Reset()
            UpdateCursor(Region(name))
            local set = Calls("SetCursor")
            return set[1] and set[1][2] or "plain"
        end
        -- Each region of `regions` shows the eye, and the plain pointer once its key has its done state.
        function EyeUntilDone(regions, done)
            for name, key in pairs(regions) do
                assert(PointerOver(name) == "eye", name)
                assert(PointerOver(name, { [key] = done }) == "plain", name .. " when " .. done)
            end
        end
    )lua";
    Load("data/scenes/Workshop/Workshop.lua");
    Run(pointer, "pointer");
    // The clock stays plain both with no state and when "fixed". Only the shelf goes through
    // EyeUntilDone, ending at "done". The drawer, the wall map and the drawer's note show the eye
    // with nothing found.
    Run(R"lua(
        assert(PointerOver("Workshop.Main.Clock") == "plain")
        assert(PointerOver("Workshop.Main.Clock", { ["Workshop.Main.Clock"] = "fixed" }) == "plain")
        EyeUntilDone({ ["Workshop.Main.Shelf"] = "Workshop.Main.Shelf" }, "done")
        assert(PointerOver("Workshop.Main.Drawer") == "eye" and PointerOver("Workshop.Main.MapOnWall") == "eye")
        assert(PointerOver("Workshop.Drawer.Note") == "eye")
    )lua", "workshop");
    Load("data/scenes/Harbour/Harbour.lua");
    Run(pointer, "pointer");
    // The boat stays plain with nothing found. The tide clock keeps the eye until its state is
    // "set"; the flag chest, lens and crane keep it until "solved". Each name maps to its own
    // region's key.
    Run(R"lua(
        assert(PointerOver("Harbour.Main.Boat") == "plain")
        EyeUntilDone({ ["Harbour.Main.TideClock"] = "Harbour.Main.TideClock" }, "set")
        local puzzles = {}
        for _, name in ipairs({ "FlagChest", "Lens", "Crane" }) do
            puzzles["Harbour.Main." .. name] = "Harbour.Main." .. name
        end
        EyeUntilDone(puzzles, "solved")
    )lua", "harbour");
    Load("data/scenes/Cottage/Cottage.lua");
    Run(pointer, "pointer");
    // Each of the five cottage close-ups, keyed by its own region name, must show the eye until
    // that key reads "solved".
    Run(R"lua(
        local puzzles = {}
        for _, name in ipairs({ "Enlarger", "Chart", "SeaChest", "Pipes", "WritingBox" }) do
            puzzles["Cottage.Main." .. name] = "Cottage.Main." .. name
        end
        EyeUntilDone(puzzles, "solved")
    )lua", "cottage");
    Load("data/scenes/Boathouse/Boathouse.lua");
    Run(pointer, "pointer");
    // The six boathouse close-ups follow the same rule. The signal lamp is checked on its own and
    // must show the eye both before and after "solved".
    Run(R"lua(
        local puzzles = {}
        for _, name in ipairs({ "Spyglass", "Rails", "Window", "WindowBoxes", "Slipway", "Figurehead" }) do
            puzzles["Boathouse.Main." .. name] = "Boathouse.Main." .. name
        end
        EyeUntilDone(puzzles, "solved")
        local lamp = "Boathouse.Main.SignalLamp"
        assert(PointerOver(lamp) == "eye" and PointerOver(lamp, { [lamp] = "solved" }) == "eye")
    )lua", "boathouse");
}
