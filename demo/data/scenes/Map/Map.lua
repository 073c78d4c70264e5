-- The map: a marker takes the player to its place, "Return" back to where the map was opened.

MapPlaces = {
    Workshop = "Workshop/Workshop.scene",
    Harbour = "Harbour/Harbour.scene",
}

function UpdateEvent(itemsMap, region)
    local name = region:GetName()
    if MapPlaces[name] ~= nil then
        region:SetBalloon("Map." .. name, 28)
    end
end

function LeftMouseDown(itemsMap, item, region)
    local name = region:GetName()
    local scene = MapPlaces[name]
    if scene ~= nil then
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
