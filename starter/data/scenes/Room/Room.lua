-- The room's script. The lamp's state is kept in itemsMap under its region's full name, "Room.Main.Lamp", so it
-- is saved with the player and read back when the room is entered again.

local LAMP = "Room.Main.Lamp"

-- At the scene's start (and whenever an event names the region) the lamp shows only while it has not been taken.
-- The region's event is its itemsMap value: restored from itemsMap when the scene starts, and set from a returned
-- table before that table is merged into itemsMap (so read the event here, not itemsMap).
function UpdateEvent(itemsMap, region)
    if region:GetName() == "Lamp" and region:GetEvent() == "taken" then
        region:SetVisible(false)
    end
end

-- A click on the lamp puts it into the bag (its picture is data/ItemInBag/Lamp). The returned table is merged
-- into itemsMap, and the region it names gets "UpdateEvent", which hides the lamp.
function LeftMouseDown(itemsMap, cursorItem, region)
    if region:GetName() == "Lamp" then
        AddObjectToBag(LAMP, "Lamp")
        return { [LAMP] = "taken" }
    end
end

function UpdateCursor(region)
    if region:GetName() == "Lamp" then
        SetCursor("hand")
    end
end

-- The hint points at nothing in this room.
function Hint()
    return false
end
