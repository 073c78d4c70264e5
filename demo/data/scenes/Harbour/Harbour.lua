-- Saltmere harbour. Tobias tells what is wrong and hands over the bit of the lighthouse key ("Harbour.Main.KeyBit"
-- is "given"). The whole key, used from the bag on the lighthouse, opens its door ("Harbour.Main.Lighthouse" is
-- "unlocked"); the lantern can only be lit once the door is open and the clockwork in the workshop runs again
-- ("Workshop.Main.Clock" is "fixed"), and then it leads to the finale ("lit"). The tide clock on the quay opens
-- a close-up whose mini-game asks for the time of high water; once set, "Harbour.Main.TideClock" is "set".
-- Three side puzzles, Tobias's signal flags, the lighthouse's lens and his mooring practice at the crane, mark
-- "Harbour.Main.FlagChest", "Harbour.Main.Lens" and "Harbour.Main.Crane" "solved". A solved close-up shows the
-- finished puzzle for a moment and closes.

local MAIN = "Harbour.Main."
local GULL_WEST, GULL_EAST = {120, 150}, {640, 110}
local DIARY_TOBIAS, DIARY_KEY = 6, 7 -- the diary's pages on Tobias's part of the key and on the whole key

local function Go(scene)
    ChangeScene(scene, 0)
    return { ["Demo.Scene"] = scene }
end

local function ClockFixed()
    return ObjectState("Workshop.Main.Clock") == "fixed"
end

-- The lighthouse key: its bag entry and where each of its parts is marked as found.
local KEY = "LighthouseKey"
HarbourKeyParts = {
    KeyBow = { key = "Cottage.Main.KeyBow", state = "taken" },
    KeyShank = { key = "Boathouse.Main.KeyShank", state = "taken" },
    KeyBit = { key = MAIN .. "KeyBit", state = "given" },
}

-- True once all three parts of the key have been found (the bag then holds the whole key).
local function KeyComplete()
    for _, part in pairs(HarbourKeyParts) do
        if ObjectState(part.key) ~= part.state then
            return false
        end
    end
    return true
end

-- The lighthouse's state ("unlocked" or "lit") says its door is open.
local function LighthouseOpen(state)
    return state == "unlocked" or state == "lit"
end

-- Seconds a solved close-up stays open, so that the finished puzzle is seen, before it closes by itself.
local SHOW_SOLVED = 1.5
-- Seconds the success line stays up (a short line would go after 2 s): the close-up closes by itself soon after
-- the solve, and the line must still be there when the player looks again, in the close-up or on the quay.
local DONE_TIP_SECONDS = 10

-- Seconds a close-up's opening line (what to do) stays up: it is read while the puzzle is looked at, and would
-- otherwise go after a twentieth of a second a character, quicker than most people read.
local OPEN_TIP_SECONDS = 15

-- The close-up (a side puzzle or the tide clock) whose picture is the region `name` ("<CloseUp>Back"), or nil.
local function PuzzleOfCloseUp(name)
    for _, puzzle in pairs(HarbourPuzzles) do
        if name == puzzle.closeUp .. "Back" then
            return puzzle
        end
    end
    if name == HarbourTideClock.closeUp .. "Back" then
        return HarbourTideClock
    end
    return nil
end

-- The close-up's picture keeps the solved close-up open for a moment: "solved" starts its timer, which raises
-- "close" on it when the time is up.
local function CloseUpEvent(region, puzzle)
    local event = region:GetEvent()
    if event == "solved" then
        region:SetEvent("close")
        region:IgnoreEvent(false)
        region:SetTime(SHOW_SOLVED)
    elseif event == "close" then
        if GetActiveLayer() == puzzle.layer then
            ReturnToMainLayer()
        end
        return { [puzzle.picture] = "none" }
    end
    return nil
end

function UpdateEvent(itemsMap, region)
    local name, event = region:GetName(), region:GetEvent()
    local closeUp = PuzzleOfCloseUp(name)
    if closeUp ~= nil then
        return CloseUpEvent(region, closeUp)
    elseif name == "Back" then
        PlayMusic("harbour.ogg")
        AddRandomSounds({ "gull.ogg", "wave.ogg" }, 4, 9)
        -- The tutorial hand shows Tobias until he has handed over his part of the key (a player who asked for no
        -- tutorial never sees it).
        if itemsMap[MAIN .. "KeyBit"] ~= "given" then
            EnableTutorial(MAIN .. "Tobias", 30, "Tutorial.Tobias")
        end
        -- Each close-up's back button just off its top right corner (the button is drawn under the close-up).
        CorrectLayerButtonPos({ 772, 200 }, 1)
        for _, puzzle in pairs(HarbourPuzzles) do
            CorrectLayerButtonPos(puzzle.button, puzzle.layer)
        end
    elseif name == "Waves" then
        region:SetTape(24, 0)
    elseif name == "Boat" then
        region:PermanentRotate({ 3, 1.5, 1.1, 2.3, 0, 0.5 })
    elseif name == "LampGlow" then
        -- The lantern pulses once it has been lit in the lighthouse; until then it is dark, also while the
        -- mended clockwork only waits to turn it.
        region:SetVisible(itemsMap[MAIN .. "Lighthouse"] == "lit")
        region:SetBlickCoof({ 0.12, 0.05, 2.0, 3.1, 0, 0 }, { 0.06, 0.03, 1.5, 2.5, 0, 1 }, {})
    elseif name == "Gull" then
        -- The gull glides back and forth over the harbour.
        if event == "east" then
            region:Flip(1, 0)
            region:ApplyPos(GULL_WEST, 9, "west", true)
        else
            region:Flip(0, 0)
            region:ApplyPos(GULL_EAST, 9, "east", true)
        end
    elseif name == "DoorOpen" then
        region:SetVisible(LighthouseOpen(itemsMap[MAIN .. "Lighthouse"]))
    elseif name == "TideClockSet" then
        -- The post's hands show the time set in the close-up.
        region:SetVisible(event == "shown" or ObjectState(MAIN .. "TideClock") == "set")
    elseif name == "Tobias" and event == "talked" then
        -- After his talk Tobias hands over his part of the key, once; the item window sends it into the bag.
        -- The other parts lie in the cottage and the boathouse, which only the map reaches: his words and the
        -- diary send Wren there, so the map button joins the panel now (the wall map in the workshop also does).
        if ObjectState(MAIN .. "KeyBit") ~= "given" then
            ShowItemWindow("KeyBit", "", "ItemWindow.KeyBit")
            SetObjState({ MAIN .. "KeyBit" }, { "given" })
            OpenDiaryPage(DIARY_TOBIAS)
            EnableMap(true)
        elseif ObjectState(MAIN .. "Lighthouse") ~= "lit" then
            AddQuestTip("Harbour.Tip.Boat")
        end
    end
end

-- Whether one part of the key (a name of HarbourKeyParts) has been found.
local function PartFound(name)
    local part = HarbourKeyParts[name]
    return ObjectState(part.key) == part.state
end

-- What Tobias says follows what Wren has done: the first talk asks her to mend the clockwork, or thanks her when
-- it already runs; once his part of the key is hers he says where the parts still missing are, then, with the
-- whole key, to open the door, and with the door open, to mend the clockwork; once the lantern is lit, the boats
-- are home.
function TobiasDialog(itemsMap)
    local lighthouse = itemsMap[MAIN .. "Lighthouse"]
    if lighthouse == "lit" then
        return "TobiasLit"
    elseif not PartFound("KeyBit") then
        if ClockFixed() then
            return "TobiasMended"
        end
        return "Tobias"
    elseif LighthouseOpen(lighthouse) then
        return "TobiasDoor"
    elseif KeyComplete() then
        return "TobiasKey"
    elseif PartFound("KeyBow") then
        return "TobiasShank"
    elseif PartFound("KeyShank") then
        return "TobiasBow"
    end
    return "TobiasAgain"
end

-- What the closed lighthouse still needs, as a tip.
local function LighthouseTip(itemsMap)
    if LighthouseOpen(itemsMap[MAIN .. "Lighthouse"]) then
        return "Harbour.Tip.NeedClock"
    elseif KeyComplete() then
        return "Harbour.Tip.UseKey"
    elseif ClockFixed() then
        return "Harbour.Tip.NeedKey"
    end
    return "Harbour.Tip.Locked"
end

-- The whole key opens the lighthouse's door; once it is open and the clockwork runs, the lantern is lit and the
-- finale plays. Any other item is left to the game's wrong-item tip.
local function UseLighthouse(itemsMap, item)
    local changes = nil
    if item == KEY then
        IgnoreItemClick()
        AddSound("keyTurn.ogg", 0)
        SetVisibleObject(MAIN .. "DoorOpen", true)
        OpenDiaryPage(DIARY_KEY)
        -- The key leaves the bag last, once nothing above can fail.
        RemoveKey()
        RemoveKeyOfBag(KEY)
        changes = { [MAIN .. "Lighthouse"] = "unlocked" }
    elseif item ~= "none" then
        return nil
    end
    if (changes ~= nil or LighthouseOpen(itemsMap[MAIN .. "Lighthouse"])) and ClockFixed() then
        AddSound("lanternOn.ogg", 0)
        local result = Go("Finale/Finale.scene")
        result[MAIN .. "Lighthouse"] = "lit"
        return result
    end
    if changes ~= nil then
        AddQuestTip("Harbour.Tip.NeedClock")
    else
        AddQuestTip(LighthouseTip(itemsMap))
    end
    return changes
end

function LeftMouseDown(itemsMap, item, region)
    local name = region:GetName()
    if name == "Lighthouse" then
        return UseLighthouse(itemsMap, item)
    end
    if item ~= "none" then
        return nil
    end
    if name == "Tobias" then
        StartDialog(TobiasDialog(itemsMap), "none")
        EventAfterDialog(MAIN .. "Tobias", "talked")
    elseif name == "Boat" then
        AddQuestTip("Harbour.Tip.Boat")
    elseif name == "ToWorkshop" then
        return Go("Workshop/Workshop.scene")
    elseif name == "TideClock" then
        if itemsMap[MAIN .. "TideClock"] == "set" then
            AddQuestTip("Harbour.Tip.TideSet")
        else
            AddQuestTip("Harbour.Tip.TideClock")
            SetTipTimeWait(OPEN_TIP_SECONDS)
            EnableLayer(1, "mvOn.ogg")
        end
    elseif name == "FlagChest" then
        OpenPuzzle("Flags")
    elseif name == "Lens" then
        OpenPuzzle("Lens")
    elseif name == "Crane" then
        OpenPuzzle("Crane")
    end
    return nil
end

-- The side puzzles on the quay: each close-up's layer, the layer's name and the region of its picture, the
-- itemsMap key kept once it is solved, the tips and where the hint points inside the close-up.
HarbourPuzzles = {
    -- The flags' hint: two cards of the bottom row to turn over.
    Flags = { layer = 2, closeUp = "Flags", picture = "Harbour.Flags.FlagsBack", key = MAIN .. "FlagChest",
              button = {818, 248}, open = "Harbour.Tip.Flags", done = "Harbour.Tip.FlagsDone",
              hint = { {512, 416}, {576, 416} } },
    -- The lens's hint: the inner, the middle and the outer ring, each on its glass.
    Lens = { layer = 3, closeUp = "Lens", picture = "Harbour.Lens.LensBack", key = MAIN .. "Lens",
             button = {812, 160}, open = "Harbour.Tip.Lens", done = "Harbour.Tip.LensDone",
             hint = { {512, 314}, {512, 254}, {512, 194} } },
    -- The crane's hint runs from the weight on the platform to the buckets it is thrown into. Its opening line
    -- tells how to aim and how long to hold, which a player reads again between the first throws: it stays up
    -- for longer ("openSeconds").
    Crane = { layer = 4, closeUp = "Mooring", picture = "Harbour.Mooring.MooringBack", key = MAIN .. "Crane",
              button = {902, 160}, open = "Harbour.Tip.Crane", done = "Harbour.Tip.CraneDone",
              hint = { {285, 311}, {470, 540}, {610, 520} }, openSeconds = 45 },
}

-- The tide clock's close-up (the first layer), its picture and, until the clock is set, its hint: the hour hand,
-- then the minute hand.
HarbourTideClock = { layer = 1, closeUp = "TideClock", picture = "Harbour.TideClock.TideClockBack",
                     hint = { {542, 332}, {425, 334} } }

-- The hint inside an open close-up that is not solved yet: the points its puzzle names, or nil.
local function CloseUpHint()
    local layer = GetActiveLayer()
    if layer == HarbourTideClock.layer and ObjectState(MAIN .. "TideClock") ~= "set" then
        return HarbourTideClock.hint
    end
    for _, puzzle in pairs(HarbourPuzzles) do
        if puzzle.layer == layer and puzzle.hint ~= nil and ObjectState(puzzle.key) ~= "solved" then
            return puzzle.hint
        end
    end
    return nil
end

function OpenPuzzle(name)
    local puzzle = HarbourPuzzles[name]
    if ObjectState(puzzle.key) == "solved" then
        AddQuestTip(puzzle.done)
    else
        AddQuestTip(puzzle.open)
        SetTipTimeWait(puzzle.openSeconds or OPEN_TIP_SECONDS)
        EnableLayer(puzzle.layer, "mvOn.ogg")
    end
end

-- A close-up's mini-game is solved: the tide clock shows high water, the flags are matched, the lens is whole or
-- both buckets are down. The close-up's picture then keeps it open for a moment.
function MiniGameComplete()
    local layer = GetActiveLayer()
    AddSound("oil.ogg", 0)
    for _, puzzle in pairs(HarbourPuzzles) do
        if puzzle.layer == layer then
            AddQuestTip(puzzle.done)
            SetTipTimeWait(DONE_TIP_SECONDS)
            return { [puzzle.key] = "solved", [puzzle.picture] = "solved" }
        end
    end
    AddQuestTip("Harbour.Tip.TideSet")
    SetTipTimeWait(DONE_TIP_SECONDS)
    return { [MAIN .. "TideClock"] = "set", [MAIN .. "TideClockSet"] = "shown",
             [HarbourTideClock.picture] = "solved" }
end

-- The eye promises a close-up. The boat only has a line to say, and a close-up once solved (the tide clock set,
-- a side puzzle done) does not open again: the pointer stays plain over them.
HarbourCursors = { Tobias = "lips", Lighthouse = "up", ToWorkshop = "left", TideClock = "eye", FlagChest = "eye",
                   Lens = "eye", Crane = "eye" }

-- The itemsMap key and value that mark the close-up of a region on the quay as done, by the region's name.
HarbourDone = { TideClock = { key = MAIN .. "TideClock", state = "set" },
                FlagChest = { key = MAIN .. "FlagChest", state = "solved" },
                Lens = { key = MAIN .. "Lens", state = "solved" },
                Crane = { key = MAIN .. "Crane", state = "solved" } }

function UpdateCursor(region)
    local name = region:GetName()
    local cursor = HarbourCursors[name]
    local done = HarbourDone[name]
    if done ~= nil and ObjectState(done.key) == done.state then
        cursor = nil
    end
    -- The way up shows only through an open door: the locked lighthouse is looked at.
    if name == "Lighthouse" and not LighthouseOpen(ObjectState(MAIN .. "Lighthouse")) then
        cursor = "eye"
    end
    if cursor ~= nil then
        SetCursor(cursor)
    end
end

-- Inside a close-up, what to do there. Otherwise Tobias until he has handed over his part of the key; the
-- lighthouse when the whole key can open it or the open door and the running clockwork let the lantern be lit;
-- otherwise the map shows where a part or the clockwork is.
function Hint()
    local closeUp = CloseUpHint()
    if closeUp ~= nil then
        SetHintPoints(closeUp)
        return true
    end
    local target = nil
    local open = LighthouseOpen(ObjectState(MAIN .. "Lighthouse"))
    if ObjectState(MAIN .. "KeyBit") ~= "given" then
        target = MAIN .. "Tobias"
    elseif (open and ClockFixed()) or (not open and KeyComplete()) then
        target = MAIN .. "Lighthouse"
    else
        return false
    end
    SetHintPoints({ GetPosForObject(target) })
    return true
end
