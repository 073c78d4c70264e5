-- The clockmaker's workshop. The lantern's clockwork needs a gear (from the curiosity shelf), a spring (from the
-- drawer) and oil (the oil can goes into the bag when clicked, and is used from there like the parts). Its state is
-- the clockwork region's event, kept in itemsMap under "Workshop.Main.Clock": broken, gear, spring, ready, fixed.

local MAIN = "Workshop.Main."
local DRAWER = "Workshop.Drawer."
local HERE = "Workshop/Workshop.scene"
local DIARY_PAGE = 5 -- the diary's page on the mended clockwork

-- Which picture of the clockwork shows each state, and what the player is told about it.
WorkshopClock = {
    broken = { frame = 0, tip = "Workshop.Tip.Clock" },
    gear = { frame = 1, tip = "Workshop.Tip.ClockGear" },
    spring = { frame = 4, tip = "Workshop.Tip.ClockSpring" },
    ready = { frame = 2, tip = "Workshop.Tip.ClockDry" },
    fixed = { frame = 3, tip = "Workshop.Tip.ClockFixed" },
}

-- What a part does to each state of the clockwork; a state that is not listed does not take the part.
WorkshopParts = {
    Gear = { broken = "gear", spring = "ready" },
    Spring = { broken = "spring", gear = "ready" },
}

-- Clicked, the cat walks off along the floor and out of the room past the door. Her state is the region's event,
-- kept in itemsMap under "Workshop.Main.Cat": "leaving" while she walks (a player who leaves the room meanwhile
-- sees her walk off again on coming back), "gone" once she is out, so she stays away.
local CAT_AWAY = {1120, 610}
local CAT_WALK_SECONDS = 3.5

local function CatWalksOff(region)
    region:Flip(0, 0)
    region:IgnoreClick(true)
    region:ApplyPos(CAT_AWAY, CAT_WALK_SECONDS, "gone", false)
end

local function ClockState(itemsMap)
    local state = itemsMap[MAIN .. "Clock"]
    if WorkshopClock[state] == nil then
        return "broken"
    end
    return state
end

-- The door's event: "none" keeps it shut (the spring is still in the drawer), "open" lets it open on hover.
local function DoorEvent(itemsMap)
    if itemsMap[DRAWER .. "Spring"] == "taken" then
        return "open"
    end
    return "none"
end

-- Leaves for another scene; the title screen's "Begin" comes back to it.
local function Go(scene)
    ChangeScene(scene, 0)
    return { ["Demo.Scene"] = scene }
end

---------------------------------------------------------------------------------------------------------------------
-- Scene start and changes of state
---------------------------------------------------------------------------------------------------------------------

function UpdateEvent(itemsMap, region)
    local name, event = region:GetName(), region:GetEvent()
    if name == "Back" then
        PlayMusic("workshop.ogg")
        -- The tutorial hand shows the drawer until the spring has been taken from it (a player who asked for
        -- no tutorial never sees it).
        if itemsMap[DRAWER .. "Spring"] ~= "taken" then
            EnableTutorial(MAIN .. "Drawer", 30, "Tutorial.Drawer")
        end
    elseif name == "Door" then
        -- A door opens on hover only while it has an event: it gets one once the spring is out of the drawer.
        -- Until then it stays shut: the tutorial's hand lets no click but the drawer's and the spring's through,
        -- and a door that opened under the pointer would promise a way out that the click does not take.
        local wanted = DoorEvent(itemsMap)
        if event ~= wanted and (event == "none" or event == "open") then
            return { [MAIN .. "Door"] = wanted }
        end
    elseif name == "Clock" then
        local state = WorkshopClock[event] or WorkshopClock.broken
        region:AnimationStop()
        region:SetFrameFromAnim(state.frame)
        if event == "fixed" then
            region:AddEffect("sparkle", false, false, true)
        end
    elseif name == "OilCan" then
        -- Taken into the bag, or used up on the clockwork (older saves may still say "home" or "rest": on the desk).
        if event == "taken" or event == "used" then
            region:SetVisible(false)
        end
    elseif name == "Candle" then
        region:AddEffect("candleFlame", false, false, true)
    elseif name == "Spring" then
        if event == "taken" then
            region:SetVisible(false)
        end
    elseif name == "Cat" then
        if event == "leaving" then
            CatWalksOff(region)
        elseif event == "gone" then
            region:SetVisible(false)
        end
    end
end

---------------------------------------------------------------------------------------------------------------------
-- Clicks
---------------------------------------------------------------------------------------------------------------------

-- The oil mends a clockwork that has both parts; on one that still lacks a part it goes back to the bag and the
-- clockwork says what it lacks.
local function OilClock(itemsMap)
    local state = ClockState(itemsMap)
    RemoveKey()
    IgnoreItemClick()
    if state ~= "ready" then
        AddQuestTip(WorkshopClock[state].tip)
        return nil
    end
    AddSound("oil.ogg", 0)
    AddQuestTip(WorkshopClock.fixed.tip)
    OpenDiaryPage(DIARY_PAGE)
    RemoveKeyOfBag("OilCan")
    return { [MAIN .. "Clock"] = "fixed", [MAIN .. "OilCan"] = "used", ["Demo.Scene"] = HERE }
end

local function UseOnClock(itemsMap, item)
    if item == "OilCan" then
        return OilClock(itemsMap)
    end
    local state = ClockState(itemsMap)
    local changes = WorkshopParts[item]
    if changes == nil or changes[state] == nil then
        return nil -- the game shows its wrong-item tip
    end
    RemoveKey()
    IgnoreItemClick()
    AddSound("clockTick.ogg", 0)
    local nextState = changes[state]
    AddQuestTip(WorkshopClock[nextState].tip)
    -- The part leaves the bag last, once all that could fail has run: a failed handler keeps it for another try.
    RemoveKeyOfBag(item)
    return { [MAIN .. "Clock"] = nextState }
end

-- The parts the player has found, by the itemsMap entry that says so.
local PART_FOUND = {
    Gear = { key = MAIN .. "Shelf", state = "done" },
    Spring = { key = DRAWER .. "Spring", state = "taken" },
}

-- A part found but neither fitted nor in the bag: a game without the bag keeps it in the player's hands, and a
-- click on the clockwork fits it.
local function PartInHand(itemsMap)
    local state = ClockState(itemsMap)
    for _, part in ipairs({ "Gear", "Spring" }) do
        local found = PART_FOUND[part]
        if itemsMap[found.key] == found.state and WorkshopParts[part][state] ~= nil and not FindKey(part) then
            return part
        end
    end
    return nil
end

function LeftMouseDown(itemsMap, item, region)
    local name = region:GetName()
    if name == "Clock" then
        if item ~= "none" then
            return UseOnClock(itemsMap, item)
        end
        local part = PartInHand(itemsMap)
        if part ~= nil then
            return UseOnClock(itemsMap, part)
        end
        if ClockState(itemsMap) == "ready" and itemsMap[MAIN .. "OilCan"] == "taken" and not FindKey("OilCan") then
            return OilClock(itemsMap)
        end
        AddQuestTip(WorkshopClock[ClockState(itemsMap)].tip)
        return nil
    end
    if item ~= "none" then
        return nil -- nothing else here takes an item
    end
    if name == "Door" then
        if DoorEvent(itemsMap) ~= "open" then
            AddSound("MissItem.ogg", 0)
            AddQuestTip("Workshop.Tip.DoorShut")
            return nil
        end
        return Go("Harbour/Harbour.scene")
    elseif name == "MapOnWall" then
        EnableMap(true)
        AddSound("openMap.ogg", 0)
        ChangeScene("Map/Map.scene", 0)
    elseif name == "Shelf" then
        if itemsMap[MAIN .. "Shelf"] == "done" then
            AddQuestTip("Workshop.Tip.ShelfDone")
        else
            return Go("Shelf/Shelf.scene")
        end
    elseif name == "Drawer" then
        AddSound("drawer.ogg", 0)
        EnableLayer(1, "drawer.ogg")
        -- Inside, the tutorial hand goes on to the spring (only for a player who asked for the tutorial).
        if itemsMap[DRAWER .. "Spring"] ~= "taken" then
            EnableTutorial(DRAWER .. "Spring", 30, "Tutorial.Spring")
        end
    elseif name == "OilCan" then
        -- Taken like every other find: into the bag, from which it is used on the clockwork.
        AddSound("takeObject.ogg", 0)
        ShowItemWindow("OilCan", "", "ItemWindow.OilCan")
        region:SetVisible(false)
        return { [MAIN .. "OilCan"] = "taken" }
    elseif name == "Cat" then
        AddSound("meow.ogg", 0)
        AddQuestTip("Workshop.Tip.Cat")
        return { [MAIN .. "Cat"] = "leaving" }
    elseif name == "Spring" then
        -- The spring is shown in the item window; its button sends it into the bag.
        ShowItemWindow("Spring", "", "ItemWindow.Spring")
        AddQuestTip("Tutorial.Bag")
        region:SetVisible(false)
        return { [DRAWER .. "Spring"] = "taken", [MAIN .. "Door"] = "open" }
    elseif name == "Note" then
        StartDialog("Note", "none")
    elseif name == "Close" then
        ReturnToMainLayer()
    end
    return nil
end

---------------------------------------------------------------------------------------------------------------------
-- Cursor and hint
---------------------------------------------------------------------------------------------------------------------

-- The eye promises something to look at: a close-up, the map, the shelf, the note. The clockwork opens nothing
-- (parts are used on it from the bag, and a click says what it still lacks) and keeps the plain pointer (the
-- turning gear cursor, drawn over its face, looked like the missing gear in place); so does the shelf once its
-- list is done, when a click only says so.
WorkshopCursors = {
    Door = "right", MapOnWall = "eye", Shelf = "eye", Drawer = "eye", OilCan = "hand",
    Cat = "hand", Spring = "hand", Note = "eye", Close = "hand",
}

function UpdateCursor(region)
    local name = region:GetName()
    local cursor = WorkshopCursors[name]
    if name == "Door" and ObjectState(DRAWER .. "Spring") ~= "taken" then
        cursor = "eye" -- shut: the exit arrow shows only once it leads out
    elseif name == "Shelf" and ObjectState(MAIN .. "Shelf") == "done" then
        cursor = nil
    end
    if cursor ~= nil then
        SetCursor(cursor)
    end
end

-- Points the hint at what the clockwork needs next: the drawer for the spring, the shelf for the gear, the
-- clockwork for a part (or the oil) in the bag, the oil can on the desk once the parts are in, the door once it runs.
function Hint()
    local state = ObjectState(MAIN .. "Clock")
    local target
    if state == "fixed" then
        target = MAIN .. "Door"
    elseif state == "ready" and ObjectState(MAIN .. "OilCan") ~= "taken" then
        target = MAIN .. "OilCan"
    elseif state == "ready" or FindKey("Gear") or FindKey("Spring") then
        target = MAIN .. "Clock"
    elseif ObjectState(DRAWER .. "Spring") ~= "taken" then
        target = MAIN .. "Drawer"
    elseif ObjectState(MAIN .. "Shelf") ~= "done" then
        target = MAIN .. "Shelf"
    else
        return false
    end
    SetHintPoints({ GetPosForObject(target) })
    return true
end
