-- The finale. The "Lantern" region shows the lantern lit over the whole screen; after a while it dissolves into the
-- lit lighthouse, the fireworks start, the end text shows and "Continue" appears. "Continue" marks the game complete
-- and lets the final curtain fall; once it is down the title screen follows, where the curtain rises again.

local MAIN = "Finale.Main."
-- How long the lantern's picture stays, and how long it takes to dissolve.
local LANTERN_SECONDS = 3.0
local DISSOLVE_SECONDS = 1.0
-- The final curtain falls in about 0.8 s; the title screen follows a moment after it is down.
local CURTAIN_SECONDS = 1.4

-- Where the finale is: "start" (reset as the scene loads), "lantern", "fireworks", "leaving" (the curtain falls),
-- "left". A region's timer raises its event itself so that the answer reaches the other regions, and the scene then
-- passes the event back once more; the events also stay in itemsMap for the next visit. Each handler therefore acts
-- only in the stage its event belongs to.
FinaleStage = "start"

local function Start(region)
    PlayMusic("finale.ogg")
    region:SetVisible(true)
    region:ApplyColor({ 1, 1, 1, 1 }, LANTERN_SECONDS, "shown", false)
end

function UpdateEvent(itemsMap, region)
    local name, event = region:GetName(), region:GetEvent()
    if name == "Back" then
        FinaleStage = "start"
    elseif name == "Lantern" then
        if FinaleStage == "start" then
            FinaleStage = "lantern"
            Start(region)
        elseif FinaleStage == "lantern" and event == "shown" then
            FinaleStage = "fireworks"
            region:ApplyColor({ 1, 1, 1, 0 }, DISSOLVE_SECONDS, "gone", false)
            return { [MAIN .. "Fireworks"] = "start", [MAIN .. "TheEnd"] = "start", [MAIN .. "Continue"] = "shown" }
        elseif event == "gone" then
            region:SetVisible(false)
        end
    elseif FinaleStage ~= "fireworks" and (name == "Fireworks" or name == "TheEnd") then
        return nil
    elseif name == "Fireworks" and event == "start" then
        region:AddEffect("fireworks", false, false, true)
    elseif name == "TheEnd" and event == "start" then
        region:SetText("Finale.TheEnd", 36)
        AddComicsString("Finale.Caption")
    elseif name == "Continue" then
        if FinaleStage == "fireworks" and event == "shown" then
            region:SetVisible(true)
        elseif FinaleStage == "leaving" and event == "leave" then
            FinaleStage = "left"
            GoToMainMenu()
        elseif FinaleStage == "start" or FinaleStage == "lantern" then
            region:SetVisible(false)
        end
    end
end

function LeftMouseDown(itemsMap, item, region)
    if region:GetName() == "Continue" and FinaleStage == "fireworks" then
        FinaleStage = "leaving"
        AddSound("ButtonClick.ogg", 0)
        AddComicsString("none")
        SetGameComplete()
        -- The final curtain falls on the story; the button fades meanwhile, and the title screen follows once
        -- the curtain is down.
        CurtianUp(1)
        region:ApplyColor({ 1, 1, 1, 0 }, CURTAIN_SECONDS, "leave", false)
        if ObjectState("Demo.Diary") ~= "2" then
            OpenDiaryPage(3)
        end
        return { ["Demo.Finished"] = "yes", ["Demo.Scene"] = "Harbour/Harbour.scene", ["Demo.Diary"] = "2",
                 ["Demo.Curtain"] = "down" }
    end
    return nil
end

function UpdateCursor(region)
    if region:GetName() == "Continue" and FinaleStage == "fireworks" then
        SetCursor("hand")
    end
end

function Hint()
    return false
end
