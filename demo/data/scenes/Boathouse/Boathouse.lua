-- Tobias's boathouse. Six things hold a mini-game with an end: the spyglass (find the boat), the rails (bring
-- the trolley to the slipway), the round window, the window boxes, the model slipway (lay the chutes so the ball
-- runs into the boat) and the figurehead's shelf (each offering on its bracket); a solved one is kept in itemsMap
-- as "Boathouse.Main.<Thing>" = "solved", its close-up shows the finished puzzle for a moment and closes, and it
-- does not open again. The signal lamp is a pastime: its close-up opens every time and is left with the back
-- button. The shank of the lighthouse key hangs on a nail: taken, it goes into the bag and
-- "Boathouse.Main.KeyShank" is "taken".

local MAIN = "Boathouse.Main."
-- The old figurehead names itself under the pointer (the name plate's text size, as the map's).
local FIGUREHEAD_NAME, PLATE_SIZE = "Boathouse.Name.Figurehead", 18

-- Each thing: its close-up's layer, the layer's name and the region of its picture, where the close-up's back
-- button stands (just off its top right corner, as the button is drawn under the close-up), the tip shown when it
-- opens, for a puzzle with an end, the tip once it is solved, and where the hint points inside its close-up: the
-- spyglass's right arrow and then its down arrow, the rails that need turning, a flower and a basket, the round
-- window's knobs, the signal lamp's beam from the lamp to the buoys, the slipway's chutes and a bracket, the
-- pebble and its bracket on the figurehead's shelf; the spyglass and the rails also say how long their solved
-- close-up stays open.
BoathousePuzzles = {
    Spyglass = { layer = 1, closeUp = "Spyglass", picture = "Boathouse.Spyglass.SpyglassBack", button = {852, 160},
                 open = "Boathouse.Tip.Spyglass", done = "Boathouse.Tip.SpyglassDone",
                 hint = { {780, 384}, {512, 600} }, showSolved = 4 },
    Rails = { layer = 2, closeUp = "Rails", picture = "Boathouse.Rails.RailsBack", button = {752, 260},
              open = "Boathouse.Tip.Rails", done = "Boathouse.Tip.RailsDone",
              hint = { {448, 288}, {512, 288}, {640, 416} }, showSolved = 4 },
    Window = { layer = 3, closeUp = "Window", picture = "Boathouse.Window.WindowBack", button = {762, 260},
               open = "Boathouse.Tip.Window", done = "Boathouse.Tip.WindowDone",
               hint = { {462, 384}, {562, 384} } },
    WindowBoxes = { layer = 4, closeUp = "WindowBoxes", picture = "Boathouse.WindowBoxes.WindowBoxesBack",
                    button = {792, 210}, open = "Boathouse.Tip.WindowBoxes", done = "Boathouse.Tip.WindowBoxesDone",
                    hint = { {314, 240}, {362, 520} } },
    SignalLamp = { layer = 5, closeUp = "SignalLamp", picture = "Boathouse.SignalLamp.SignalLampBack",
                   button = {902, 160}, open = "Boathouse.Tip.SignalLamp",
                   hint = { {242, 524}, {410, 367}, {520, 203} } },
    Slipway = { layer = 6, closeUp = "Slipway", picture = "Boathouse.Slipway.SlipwayBack", button = {902, 150},
                open = "Boathouse.Tip.Slipway", done = "Boathouse.Tip.SlipwayDone",
                hint = { {290, 600}, {490, 600}, {400, 270} } },
    Figurehead = { layer = 7, closeUp = "Figurehead", picture = "Boathouse.Figurehead.FigureheadBack",
                   button = {872, 160}, open = "Boathouse.Tip.Figurehead", done = "Boathouse.Tip.FigureheadDone",
                   hint = { {272, 574}, {742, 420} } },
}

-- The order in which the hint leads through the puzzles with an end.
BoathouseOrder = { "Spyglass", "Rails", "Window", "WindowBoxes", "Slipway", "Figurehead" }

-- Seconds a solved close-up stays open, so that the finished puzzle is seen, before it closes by itself. The
-- spyglass and the rails stay longer ("showSolved"): the boat found in the glass and the trolley stopped in the
-- slipway are what the player has worked for, and they are solved the moment they come into view.
local SHOW_SOLVED = 1.5
-- Seconds the success line stays up (a short line would go after 2 s): the rails and the slipway end on their own
-- when the trolley or the ball arrives, seconds after the player's last move, and the line must still be there
-- when the player looks again, in the close-up or in the room after it.
local DONE_TIP_SECONDS = 10

-- Seconds a close-up's opening line (what to do) stays up: it is read while the puzzle is looked at, and would
-- otherwise go after a twentieth of a second a character, quicker than most people read.
local OPEN_TIP_SECONDS = 15

-- The puzzle whose close-up's picture is the region `name` ("<CloseUp>Back"), or nil.
local function PuzzleOfCloseUp(name)
    for _, puzzle in pairs(BoathousePuzzles) do
        if name == puzzle.closeUp .. "Back" then
            return puzzle
        end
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
        region:SetTime(puzzle.showSolved or SHOW_SOLVED)
    elseif event == "close" then
        if GetActiveLayer() == puzzle.layer then
            ReturnToMainLayer()
        end
        return { [puzzle.picture] = "none" }
    end
    return nil
end
-- The diary's page about the boathouse, opened when the last of those is solved.
local DIARY_PAGE = 2

-- True when every puzzle with an end but `except` is solved.
local function OthersSolved(except)
    for _, name in ipairs(BoathouseOrder) do
        if name ~= except and ObjectState(MAIN .. name) ~= "solved" then
            return false
        end
    end
    return true
end

function UpdateEvent(itemsMap, region)
    local name = region:GetName()
    local closeUp = PuzzleOfCloseUp(name)
    if closeUp ~= nil then
        return CloseUpEvent(region, closeUp)
    elseif name == "Back" then
        PlayMusic("harbour.ogg")
        for _, puzzle in pairs(BoathousePuzzles) do
            CorrectLayerButtonPos(puzzle.button, puzzle.layer)
        end
    elseif name == "KeyShank" and region:GetEvent() == "taken" then
        region:SetVisible(false)
    elseif name == "Figurehead" then
        region:SetBalloon(FIGUREHEAD_NAME, PLATE_SIZE)
    end
end

function LeftMouseDown(itemsMap, item, region)
    if item ~= "none" then
        return nil
    end
    local name = region:GetName()
    local puzzle = BoathousePuzzles[name]
    if puzzle ~= nil then
        if puzzle.done ~= nil and itemsMap[MAIN .. name] == "solved" then
            AddQuestTip(puzzle.done)
        else
            AddQuestTip(puzzle.open)
            SetTipTimeWait(OPEN_TIP_SECONDS)
            EnableLayer(puzzle.layer, "mvOn.ogg")
        end
    elseif name == "KeyShank" then
        -- The item window shows the part; its button sends it into the bag, where it joins the key's entry. The
        -- last of the three parts says that the key is whole (the bag shows the whole key with no count).
        local whole = ObjectState("Harbour.Main.KeyBit") == "given" and ObjectState("Cottage.Main.KeyBow") == "taken"
        if whole then
            ShowItemWindow("KeyShank", "", "ItemWindow.KeyShankLast")
        else
            ShowItemWindow("KeyShank", "", "ItemWindow.KeyShank")
        end
        region:SetVisible(false)
        return { [MAIN .. "KeyShank"] = "taken" }
    elseif name == "ToMap" then
        ChangeScene("Map/Map.scene", 0)
        return { ["Demo.Scene"] = "Map/Map.scene" }
    end
    return nil
end

-- The open close-up's mini-game is solved.
function MiniGameComplete()
    local layer = GetActiveLayer()
    for name, puzzle in pairs(BoathousePuzzles) do
        if puzzle.layer == layer and puzzle.done ~= nil then
            AddSound("found.ogg", 0)
            AddQuestTip(puzzle.done)
            SetTipTimeWait(DONE_TIP_SECONDS)
            if OthersSolved(name) then
                OpenDiaryPage(DIARY_PAGE)
            end
            return { [MAIN .. name] = "solved", [puzzle.picture] = "solved" }
        end
    end
    return nil
end

-- The eye promises a close-up: a solved puzzle's does not open again (a click only says it is done), so the
-- pointer stays plain over it. The signal lamp, which has no end, always opens.
function UpdateCursor(region)
    local name = region:GetName()
    local puzzle = BoathousePuzzles[name]
    if puzzle ~= nil then
        if puzzle.done == nil or ObjectState(MAIN .. name) ~= "solved" then
            SetCursor("eye")
        end
    elseif name == "KeyShank" then
        SetCursor("hand")
    elseif name == "ToMap" then
        SetCursor("down")
    end
end

-- Inside a close-up that is still to be done, what to do there; otherwise the key's shank first (the story needs
-- it), then the next unsolved puzzle with an end.
function Hint()
    local layer = GetActiveLayer()
    for name, puzzle in pairs(BoathousePuzzles) do
        if puzzle.layer == layer and puzzle.hint ~= nil and ObjectState(MAIN .. name) ~= "solved" then
            SetHintPoints(puzzle.hint)
            return true
        end
    end
    if ObjectState(MAIN .. "KeyShank") ~= "taken" then
        SetHintPoints({ GetPosForObject(MAIN .. "KeyShank") })
        return true
    end
    for _, name in ipairs(BoathouseOrder) do
        if ObjectState(MAIN .. name) ~= "solved" then
            SetHintPoints({ GetPosForObject(MAIN .. name) })
            return true
        end
    end
    return false
end
