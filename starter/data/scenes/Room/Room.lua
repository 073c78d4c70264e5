-- The room's script. The lamp's state is kept in itemsMap under its region's full name, "Room.Main.Lamp", so it
-- is saved with the player and read back when the room is entered again; so is the window's, once its close-up has
-- been seen.

local LAMP = "Room.Main.Lamp"
local WINDOW = "Room.Main.Window"

-- At the scene's start (and whenever an event names the region) the lamp shows only while it has not been taken.
-- The region's event is its itemsMap value: restored from itemsMap when the scene starts, and set from a returned
-- table before that table is merged into itemsMap (so read the event here, not itemsMap).
function UpdateEvent(itemsMap, region)
    local name = region:GetName()
    if name == "Lamp" and region:GetEvent() == "taken" then
        region:SetVisible(false)
    elseif name == "Back" then
        -- The close-up's back button just off the top right corner of its picture (the button is drawn under the
        -- close-up). Layers count from 0, the main one.
        CorrectLayerButtonPos({ 846, 174 }, 1)
    end
end

-- A click on the lamp puts it into the bag (its picture is data/ItemInBag/Lamp). The returned table is merged
-- into itemsMap, and the region it names gets "UpdateEvent", which hides the lamp. A click on the window opens
-- its close-up; "none" is the sound played when it closes (none here).
function LeftMouseDown(itemsMap, cursorItem, region)
    if cursorItem ~= "none" then
        -- Nothing here takes an item from the bag: the game says so and sends it back. demo/SCRIPTING.md
        -- ("Using an item from the bag on a region") shows a region that takes one.
        return nil
    end
    local name = region:GetName()
    if name == "Lamp" then
        AddObjectToBag(LAMP, "Lamp")
        return { [LAMP] = "taken" }
    elseif name == "Window" then
        EnableLayer(1, "none")
        return { [WINDOW] = "seen" }
    end
end

function UpdateCursor(region)
    local name = region:GetName()
    if name == "Lamp" then
        SetCursor("hand")
    elseif name == "Window" then
        SetCursor("eye")
    end
end

-- The hint: true when it points at something (SetHintPoints gives the place; the spark flies from the pot to the
-- first point), false when there is nothing left to do here. Here: the lamp until it is taken, then the window
-- until its close-up has been seen.
function Hint()
    local target
    if ObjectState(LAMP) ~= "taken" then
        target = LAMP
    elseif ObjectState(WINDOW) ~= "seen" then
        target = WINDOW
    else
        return false
    end
    SetHintPoints({ GetPosForObject(target) })
    return true
end
