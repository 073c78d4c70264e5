-- The title screen: its music, its title and the curtain that rises on it after the end. The sign that starts or
-- resumes the story is the main menu's play button (data/gui/gui.lua, MenuMain), which asks a new player for the
-- game type first.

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

function Hint()
    return false
end
