-- The title screen. "Begin" goes back to the scene the player last walked into, or starts the story.

function UpdateEvent(itemsMap, region)
    local name = region:GetName()
    if name == "Back" then
        PlayMusic("menuLoop.ogg")
    elseif name == "Fireflies" then
        region:AddEffect("fireflies", false, false, true)
    elseif name == "Title" then
        region:SetText("Menu.Title", 44)
    end
end

function UpdateCursor(region)
    if region:GetName() == "Begin" then
        SetCursor("hand")
    end
end

function LeftMouseDown(itemsMap, item, region)
    if region:GetName() == "Begin" then
        AddSound("ButtonClick.ogg", 0)
        local scene = itemsMap["Demo.Scene"]
        if scene == nil or scene == "" then
            scene = "Comics/Comics1.scene"
        end
        ChangeScene(scene, 0)
    end
end

function Hint()
    return false
end
