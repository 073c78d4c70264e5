-- The curiosity shelf: find the fifteen objects of the list. A found object fades out, flies to its name on the
-- list and the name turns grey. When the list is complete the game shows the reward window with the gear; its
-- button sends the gear to the bag, returns to the workshop and marks the shelf done there.

local MAIN = "Shelf.Main."
local DIARY_PAGE = 4 -- the diary's page on the shelf

-- The objects to find, each with the string-table key of its line in the list.
ShelfObjects = {
    Shell = "Shelf.Find.Shell",
    Feather = "Shelf.Find.Feather",
    Compass = "Shelf.Find.Compass",
    Coin = "Shelf.Find.Coin",
    Bottle = "Shelf.Find.Bottle",
    Starfish = "Shelf.Find.Starfish",
    Spectacles = "Shelf.Find.Spectacles",
    Pipe = "Shelf.Find.Pipe",
    Anchor = "Shelf.Find.Anchor",
    Seahorse = "Shelf.Find.Seahorse",
    Horseshoe = "Shelf.Find.Horseshoe",
    Hook = "Shelf.Find.Hook",
    Lantern = "Shelf.Find.Lantern",
    Wheel = "Shelf.Find.Wheel",
    Spyglass = "Shelf.Find.Spyglass",
}
ShelfOrder = { "Shell", "Feather", "Compass", "Coin", "Bottle", "Starfish", "Spectacles", "Pipe", "Anchor", "Seahorse",
               "Horseshoe", "Hook", "Lantern", "Wheel", "Spyglass" }

-- True when at least one object of the list has been found.
local function AnyFound(itemsMap)
    for _, name in ipairs(ShelfOrder) do
        if itemsMap[MAIN .. name] == "found" then
            return true
        end
    end
    return false
end

function UpdateEvent(itemsMap, region)
    local name, event = region:GetName(), region:GetEvent()
    if name == "Back" then
        PlayMusic("workshop.ogg")
        SetEyeSpyWndItem("Gear", "Workshop/Workshop.scene", { "Workshop.Main.Shelf" }, { "done" })
        -- The tutorial hand shows the first object of the list until something has been found (a player who
        -- asked for no tutorial never sees it).
        if not AnyFound(itemsMap) then
            EnableTutorial(MAIN .. ShelfOrder[1], 30, "Tutorial.Shelf")
        end
    elseif ShelfObjects[name] ~= nil then
        -- Every object keeps its place on the list, in the same order at every visit: one found before is
        -- listed already found (greyed), so the list neither loses names nor moves them.
        if event == "found" then
            region:SetVisible(false)
            RemoveStringToEyeSpy(ShelfObjects[name])
        else
            AddStringToEyeSpy(ShelfObjects[name], 1, 0)
        end
    end
end

local function AllFound(itemsMap)
    for _, name in ipairs(ShelfOrder) do
        if itemsMap[MAIN .. name] ~= "found" then
            return false
        end
    end
    return true
end

-- True when every object of the list but `name` has been found.
local function OthersFound(itemsMap, name)
    for _, other in ipairs(ShelfOrder) do
        if other ~= name and itemsMap[MAIN .. other] ~= "found" then
            return false
        end
    end
    return true
end

function LeftMouseDown(itemsMap, item, region)
    local name = region:GetName()
    if item ~= "none" then
        return nil
    end
    if ShelfObjects[name] ~= nil then
        -- The last object of the list opens the diary's page on the shelf.
        if OthersFound(itemsMap, name) then
            OpenDiaryPage(DIARY_PAGE)
        end
        AddSound("found.ogg", 0)
        CompleteString(ShelfObjects[name], region:GetPosition())
        region:AddEffect("foundIt", false, false, false)
        -- The fade's end event "found" hides the region and is kept in itemsMap.
        region:ApplyColor({1, 1, 1, 0}, 0.5, "found", true)
        return nil
    elseif name == "Back" then
        -- A click on the shelf that finds nothing: the same dull note as an item that fits nowhere.
        AddSound("MissItem.ogg", 0)
        return nil
    elseif name == "Exit" then
        ChangeScene("Workshop/Workshop.scene", 0)
        local changes = { ["Demo.Scene"] = "Workshop/Workshop.scene" }
        -- The reward window normally hands over the gear; a game without it lets the player carry the gear out
        -- of a completed shelf by hand.
        if AllFound(itemsMap) then
            changes["Workshop.Main.Shelf"] = "done"
        end
        return changes
    end
    return nil
end

function UpdateCursor(region)
    if region:GetName() == "Exit" then
        SetCursor("down")
    end
end

-- Points the hint at an object that is still on the shelf.
function Hint()
    for _, name in ipairs(ShelfOrder) do
        if ObjectState(MAIN .. name) ~= "found" then
            SetHintPoints({ GetPosForObject(MAIN .. name) })
            return true
        end
    end
    return false
end
