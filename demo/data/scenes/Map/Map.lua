-- The map: a marker takes the player to its place, "Return" back to where the map was opened.

-- Each marker: the scene it leads to and the string-table key of its name plate.
MapPlaces = {
    Workshop = { scene = "Workshop/Workshop.scene", label = "Map.Workshop" },
    Harbour = { scene = "Harbour/Harbour.scene", label = "Map.Harbour" },
    Cottage = { scene = "Cottage/Cottage.scene", label = "Map.Cottage" },
    Boathouse = { scene = "Boathouse/Boathouse.scene", label = "Map.Boathouse" },
}

-- The name plate is sized to the name at size / 32 + 0.1 and the name is drawn at 0.6: size 18 leaves the plate a
-- little wider than the name.
local PLATE_SIZE = 18

function UpdateEvent(itemsMap, region)
    local name = region:GetName()
    if MapPlaces[name] ~= nil then
        region:SetBalloon(MapPlaces[name].label, PLATE_SIZE)
    end
end

function LeftMouseDown(itemsMap, item, region)
    local name = region:GetName()
    local place = MapPlaces[name]
    if place ~= nil then
        local scene = place.scene
        AddSound("ButtonClick.ogg", 0)
        ChangeScene(scene, 0)
        return { ["Demo.Scene"] = scene }
    elseif name == "Return" then
        AddSound("ButtonClick.ogg", 0)
        BackToPrevLoc(0)
    end
    return nil
end

function UpdateCursor(region)
    local name = region:GetName()
    if MapPlaces[name] ~= nil then
        SetCursor("hand")
    elseif name == "Return" then
        SetCursor("left")
    end
end

function Hint()
    return false
end
