-- Grandfather's cottage. Five things hold a mini-game each in a close-up; a solved one is kept in itemsMap as
-- "Cottage.Main.<Thing>" = "solved", its close-up shows the finished puzzle for a moment and closes, and it does
-- not open again. The bow of the lighthouse key lies on the bench: taken, it goes into the bag and
-- "Cottage.Main.KeyBow" is "taken".

local MAIN = "Cottage.Main."

-- Each thing: its close-up's layer, the layer's name and the region of its picture, where the close-up's back
-- button stands (just off its top right corner, as the button is drawn under the close-up), the tip shown when it
-- opens, the tip once it is solved, and where the hint points inside its close-up: the enlarger's button to press
-- first, the chart's first squares, the key's shank (the first part to lift), the pipes that need turning from the
-- butt on and the first letters of the motto to swap.
CottagePuzzles = {
    Enlarger = { layer = 1, closeUp = "Darkroom", picture = "Cottage.Darkroom.DarkroomBack", button = {872, 150},
                 open = "Cottage.Tip.Enlarger", done = "Cottage.Tip.EnlargerDone", hint = { {402, 590} } },
    Chart = { layer = 2, closeUp = "SeaChart", picture = "Cottage.SeaChart.SeaChartBack", button = {772, 250},
              open = "Cottage.Tip.Chart", done = "Cottage.Tip.ChartDone", hint = { {362, 284}, {462, 284} } },
    SeaChest = { layer = 3, closeUp = "ChestKey", picture = "Cottage.ChestKey.ChestKeyBack", button = {872, 240},
                 open = "Cottage.Tip.SeaChest", done = "Cottage.Tip.SeaChestDone", hint = { {303, 384} } },
    Pipes = { layer = 4, closeUp = "WaterPipes", picture = "Cottage.WaterPipes.WaterPipesBack",
              button = {752, 260}, open = "Cottage.Tip.Pipes", done = "Cottage.Tip.PipesDone",
              hint = { {472, 304}, {552, 384}, {552, 464} } },
    WritingBox = { layer = 5, closeUp = "LetterLock", picture = "Cottage.LetterLock.LetterLockBack",
                   button = {792, 270}, open = "Cottage.Tip.WritingBox", done = "Cottage.Tip.WritingBoxDone",
                   hint = { {417, 338}, {455, 338} } },
}

-- The order in which the hint leads through the puzzles.
CottageOrder = { "Enlarger", "Chart", "SeaChest", "Pipes", "WritingBox" }
-- The diary's page about the cottage, opened when its last puzzle is solved.
local DIARY_PAGE = 1

-- Seconds a solved close-up stays open, so that the finished puzzle is seen, before it closes by itself.
local SHOW_SOLVED = 1.5
-- Seconds the success line stays up (a short line would go after 2 s): the close-up closes by itself soon after
-- the solve, and the line must still be there when the player looks again, in the close-up or in the room after it.
local DONE_TIP_SECONDS = 10

-- Seconds a close-up's opening line (what to do) stays up: it is read while the puzzle is looked at, and would
-- otherwise go after a twentieth of a second a character, quicker than most people read.
local OPEN_TIP_SECONDS = 15

-- The puzzle whose close-up's picture is the region `name` ("<CloseUp>Back"), or nil.
local function PuzzleOfCloseUp(name)
    for _, puzzle in pairs(CottagePuzzles) do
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
        region:SetTime(SHOW_SOLVED)
    elseif event == "close" then
        if GetActiveLayer() == puzzle.layer then
            ReturnToMainLayer()
        end
        return { [puzzle.picture] = "none" }
    end
    return nil
end

-- True when every puzzle but `except` is solved.
local function OthersSolved(except)
    for _, name in ipairs(CottageOrder) do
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
        PlayMusic("workshop.ogg")
        for _, puzzle in pairs(CottagePuzzles) do
            CorrectLayerButtonPos(puzzle.button, puzzle.layer)
        end
    elseif name == "SeaChest" and region:GetEvent() == "solved" then
        -- The mended key has opened the chest: its picture's right half shows it standing open.
        region:SetTextureRect({180, 0}, {180, 110})
    elseif name == "WritingBox" and region:GetEvent() == "solved" then
        -- The motto has opened the lock: the picture's right half shows the box with its lid up.
        region:SetTextureRect({120, 0}, {120, 70})
    elseif name == "KeyBow" and region:GetEvent() == "taken" then
        region:SetVisible(false)
    end
end

function LeftMouseDown(itemsMap, item, region)
    if item ~= "none" then
        return nil
    end
    local name = region:GetName()
    local puzzle = CottagePuzzles[name]
    if puzzle ~= nil then
        if itemsMap[MAIN .. name] == "solved" then
            AddQuestTip(puzzle.done)
        else
            AddQuestTip(puzzle.open)
            SetTipTimeWait(OPEN_TIP_SECONDS)
            EnableLayer(puzzle.layer, "mvOn.ogg")
        end
    elseif name == "KeyBow" then
        -- The item window shows the part; its button sends it into the bag, where it joins the key's entry. The
        -- last of the three parts says that the key is whole (the bag shows the whole key with no count).
        local whole = ObjectState("Harbour.Main.KeyBit") == "given" and ObjectState("Boathouse.Main.KeyShank") == "taken"
        if whole then
            ShowItemWindow("KeyBow", "", "ItemWindow.KeyBowLast")
        else
            ShowItemWindow("KeyBow", "", "ItemWindow.KeyBow")
        end
        region:SetVisible(false)
        return { [MAIN .. "KeyBow"] = "taken" }
    elseif name == "ToMap" then
        ChangeScene("Map/Map.scene", 0)
        return { ["Demo.Scene"] = "Map/Map.scene" }
    end
    return nil
end

-- The open close-up's mini-game is solved.
function MiniGameComplete()
    local layer = GetActiveLayer()
    for name, puzzle in pairs(CottagePuzzles) do
        if puzzle.layer == layer then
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

CottageCursors = { Enlarger = "eye", Chart = "eye", SeaChest = "eye", Pipes = "eye", WritingBox = "eye",
                   KeyBow = "hand", ToMap = "down" }

-- The eye promises a close-up: a solved puzzle's does not open again (a click only says it is done), so the
-- pointer stays plain over it.
function UpdateCursor(region)
    local name = region:GetName()
    if CottagePuzzles[name] ~= nil and ObjectState(MAIN .. name) == "solved" then
        return
    end
    if CottageCursors[name] ~= nil then
        SetCursor(CottageCursors[name])
    end
end

-- Inside a close-up that is still to be done, what to do there; otherwise the key's bow first (the story needs
-- it), then the next unsolved puzzle.
function Hint()
    local layer = GetActiveLayer()
    for name, puzzle in pairs(CottagePuzzles) do
        if puzzle.layer == layer and puzzle.hint ~= nil and ObjectState(MAIN .. name) ~= "solved" then
            SetHintPoints(puzzle.hint)
            return true
        end
    end
    if ObjectState(MAIN .. "KeyBow") ~= "taken" then
        SetHintPoints({ GetPosForObject(MAIN .. "KeyBow") })
        return true
    end
    for _, name in ipairs(CottageOrder) do
        if ObjectState(MAIN .. name) ~= "solved" then
            SetHintPoints({ GetPosForObject(MAIN .. name) })
            return true
        end
    end
    return false
end
