-- The title screen's script. The game calls its global functions with the region that the event concerns.

-- Every region gets "UpdateEvent" when the scene starts: the sign shows its text then.
function UpdateEvent(itemsMap, region)
    if region:GetName() == "Start" then
        region:SetText("Starter.Start", 40)
    end
end

-- The sign starts the game in the room. The change is served on a later frame, after a short fade.
function LeftMouseDown(itemsMap, cursorItem, region)
    if region:GetName() == "Start" then
        ChangeScene("Room/Room.scene", 0)
    end
end

-- The hand cursor over what can be clicked.
function UpdateCursor(region)
    if region:GetName() == "Start" then
        SetCursor("hand")
    end
end

function Hint()
    return false
end
