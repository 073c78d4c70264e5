-- The finale. The "Video" region plays the lantern lighting up over the whole screen; when it has run its course
-- the fireworks start, the end text shows, and "Continue" marks the game complete and returns to the title.

local MAIN = "Finale.Main."
local VIDEO_SECONDS = 3.0

-- Whether the video has ended since the scene was loaded. The video's timer raises "played" itself so that its
-- answer (starting the fireworks and the text) reaches those regions; the scene then passes the event back once
-- more, which is ignored.
FinalePlayed = false

function UpdateEvent(itemsMap, region)
    local name, event = region:GetName(), region:GetEvent()
    if name == "Video" then
        if event == "played" then
            if FinalePlayed then
                return nil
            end
            FinalePlayed = true
            region:SetVisible(false)
            return { [MAIN .. "Fireworks"] = "start", [MAIN .. "TheEnd"] = "start" }
        end
        PlayMusic("finale.ogg")
        region:SetVideo("data/video/beam.ogv")
        region:PlayVideo()
        region:SetEvent("played")
        region:IgnoreEvent(false)
        region:SetTime(VIDEO_SECONDS)
    elseif name == "Fireworks" and event == "start" then
        region:AddEffect("fireworks", false, false, true)
    elseif name == "TheEnd" and event == "start" then
        region:SetText("Finale.TheEnd", 40)
        AddComicsString("Finale.Caption")
    end
end

function LeftMouseDown(itemsMap, item, region)
    if region:GetName() == "Continue" then
        AddSound("ButtonClick.ogg", 0)
        AddComicsString("none")
        SetGameComplete()
        -- The final curtain falls on the story; the title screen raises it again.
        CurtianUp(1)
        if ObjectState("Demo.Diary") ~= "2" then
            OpenDiaryPage(3)
        end
        GoToMainMenu()
        return { ["Demo.Finished"] = "yes", ["Demo.Scene"] = "Harbour/Harbour.scene", ["Demo.Diary"] = "2",
                 ["Demo.Curtain"] = "down",
                 [MAIN .. "Video"] = "none" }
    end
    return nil
end

function UpdateCursor(region)
    if region:GetName() == "Continue" then
        SetCursor("hand")
    end
end

function Hint()
    return false
end
