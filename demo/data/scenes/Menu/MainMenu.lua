-- The title screen. "Begin" goes back to the scene the player last walked into, or starts the story.

function UpdateEvent(itemsMap, region)
    local name = region:GetName()
    if name == "Back" then
        PlayMusic("menuLoop.ogg")
        -- The curtain that fell at the end of the story rises on the title screen. (The scene's first events
        -- are only passed to the regions, so the mark is set directly.)
        if itemsMap["Demo.Curtain"] == "down" then
            CurtianUp(2)
            SetObjState({ "Demo.Curtain" }, { "up" })
        end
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
