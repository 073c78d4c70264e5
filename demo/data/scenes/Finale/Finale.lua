-- The finale. The "Lantern" region shows the lantern lit over the whole screen, its light shining, while the caption
-- says how the mended clockwork got there; after a while it dissolves into the lit lighthouse, the fireworks start,
-- the end text and the story's last line show and "Continue" appears; once that line has been read, the thanks
-- follow it in the caption band. "Continue" marks the game complete and lets the final curtain fall; once it is
-- down the title screen follows, where the curtain rises again.

local MAIN = "Finale.Main."
-- How long the lantern's picture stays at least (long enough to see its light) and at most (its caption's time
-- and a moment more, when that is longer), and how long it takes to dissolve.
local LANTERN_SECONDS, LANTERN_MAX = 7.0, 12.0
local CAPTION_PAUSE = 0.5
local DISSOLVE_SECONDS = 1.0
-- The final curtain falls in about 0.8 s; the title screen follows a moment after it is down.
local CURTAIN_SECONDS = 1.4
-- The thanks replace the story's last line once it has been read (its caption's time) and a moment more.
local THANKS_MIN, THANKS_MAX = 3.0, 12.0

-- The current caption's time and `pause`, held between `least` and `most` (a time out of reason is bounded).
local function CaptionWait(pause, least, most)
    return math.max(least, math.min(most, (tonumber(GetComicsStrTime()) or 0) + pause))
end

-- Where the finale is: "start" (reset as the scene loads), "lantern", "fireworks", "leaving" (the curtain falls),
-- "left". A region's timer raises its event itself so that the answer reaches the other regions, and the scene then
-- passes the event back once more; the events also stay in itemsMap for the next visit. Each handler therefore acts
-- only in the stage its event belongs to.
FinaleStage = "start"
-- Whether the thanks have come: the event that brings them is passed back once more.
FinaleThanked = false

local function Start(region)
    PlayMusic("finale.ogg")
    region:SetVisible(true)
    region:AddEffect("lanternLight", false, false, true)
    AddComicsString("Finale.Lantern")
    region:ApplyColor({ 1, 1, 1, 1 }, CaptionWait(CAPTION_PAUSE, LANTERN_SECONDS, LANTERN_MAX), "shown", false)
end

-- The end text and the story's last line; the region's own timer (a colour change to the colour it has) raises
-- "thanks" once the line has been read.
local function ShowTheEnd(region)
    region:SetText("Finale.TheEnd", 36)
    AddComicsString("Finale.Caption")
    region:ApplyColor({ 1, 1, 1, 1 }, CaptionWait(CAPTION_PAUSE, THANKS_MIN, THANKS_MAX), "thanks", false)
end

function UpdateEvent(itemsMap, region)
    local name, event = region:GetName(), region:GetEvent()
    if name == "Back" then
        FinaleStage = "start"
        FinaleThanked = false
    elseif name == "Lantern" then
        if FinaleStage == "start" then
            FinaleStage = "lantern"
            Start(region)
        elseif FinaleStage == "lantern" and event == "shown" then
            FinaleStage = "fireworks"
            region:ApplyColor({ 1, 1, 1, 0 }, DISSOLVE_SECONDS, "gone", false)
            return { [MAIN .. "Fireworks"] = "start", [MAIN .. "TheEnd"] = "start", [MAIN .. "Continue"] = "shown" }
        elseif event == "gone" then
            region:RemoveEffect()
            region:SetVisible(false)
        end
    elseif FinaleStage ~= "fireworks" and (name == "Fireworks" or name == "TheEnd") then
        return nil
    elseif name == "Fireworks" and event == "start" then
        region:AddEffect("fireworks", false, false, true)
    elseif name == "TheEnd" and event == "start" then
        ShowTheEnd(region)
    elseif name == "TheEnd" and event == "thanks" and not FinaleThanked then
        FinaleThanked = true
        AddComicsString("Finale.Thanks")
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
