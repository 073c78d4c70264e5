-- The curiosity shelf: find the six objects of the list. A found object fades out and its line of the list is
-- struck. When the list is complete the game shows the reward window with the gear; its button sends the gear
-- to the bag, returns to the workshop and marks the shelf done there.

local MAIN = "Shelf.Main."

ShelfObjects = { "Shell", "Feather", "Compass", "Coin", "Bottle", "Starfish" }

local function IsHidden(name)
    for _, n in ipairs(ShelfObjects) do
        if n == name then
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
    elseif IsHidden(name) then
        if event == "found" then
            region:SetVisible(false)
        else
            AddStringToEyeSpy("Shelf.Find." .. name, 1, 0)
        end
    end
end

function LeftMouseDown(itemsMap, item, region)
    local name = region:GetName()
    if item ~= "none" then
        return nil
    end
    if IsHidden(name) then
        AddSound("found.ogg", 0)
        CompleteString("Shelf.Find." .. name, region:GetPosition())
        region:AddEffect("foundIt", false, false, false)
        -- The fade's end event "found" hides the region and is kept in itemsMap.
        region:ApplyColor({1, 1, 1, 0}, 0.5, "found", true)
        return nil
    elseif name == "Exit" then
        ChangeScene("Workshop/Workshop.scene", 0)
        return { ["Demo.Scene"] = "Workshop/Workshop.scene" }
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
    for _, name in ipairs(ShelfObjects) do
        if ObjectState(MAIN .. name) ~= "found" then
            SetHintPoints({ GetPosForObject(MAIN .. name) })
            return true
        end
    end
    return false
end
