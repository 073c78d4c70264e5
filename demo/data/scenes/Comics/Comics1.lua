-- The opening comic. The invisible "Timer" region paces the story: each step shows a caption, fades a picture in
-- and waits for as long as the caption wants, and a little longer for reading, before the next step. The arrow
-- ("Next") goes on to the next step at once; the "Skip" plate leaves the comic for the workshop.

local HOLDER = "Comics1.Main."
local FIRST_SCENE = "Workshop/Workshop.scene"

-- Each step: the caption key, the picture that fades in, and the step after it.
ComicsSteps = {
    caption1 = { caption = "Comics1.Caption1", picture = "Panel1", next = "caption2" },
    caption2 = { caption = "Comics1.Caption2", picture = "Panel2", next = "caption3" },
    caption3 = { caption = "Comics1.Caption3", picture = "Panel3", next = "finish" },
}

-- Seconds a caption stays after its narration ends, so that a reader can finish its two lines and see the picture.
COMICS_READ_MORE = 2.0

-- The steps taken since the scene was loaded (this chunk runs at every load of the scene), and the step the timer
-- waits to take next.
ComicsTaken = {}
ComicsPending = nil

-- The timer raises `event` on itself after `seconds`, once. It raises the event itself (rather than leaving it to
-- the scene), so that what the step answers (the picture to show) reaches the other regions; the scene then
-- passes the timer's own entry back to it a second time, which the step list ignores as already taken.
local function Wait(region, seconds, event)
    ComicsPending = event
    region:SetEvent(event)
    region:IgnoreEvent(false)
    region:SetTime(seconds)
end

-- Shows a hidden region by fading it in; it raises `event` when it is fully shown. It starts from a trace of alpha
-- rather than none, because a colour change that passes through nothing hides its region.
function FadeIn(region, seconds, event)
    region:SetTrueAlpha(0.02)
    region:SetVisible(true)
    region:ApplyColor({1, 1, 1, 1}, seconds, event, true)
end

-- Leaves the comic; the pictures and the timer are reset for the next time it is played. The diary's first page
-- (the apprentice's arrival) opens once the story has been told.
local function Finish()
    AddComicsString("none")
    if ObjectState("Demo.Diary") == "none" then
        OpenDiaryPage(0)
    end
    ChangeScene(FIRST_SCENE, 0)
    return {
        [HOLDER .. "Timer"] = "start",
        [HOLDER .. "Panel1"] = "hidden",
        [HOLDER .. "Panel2"] = "hidden",
        [HOLDER .. "Panel3"] = "hidden",
        ["Demo.Scene"] = FIRST_SCENE,
        ["Demo.Diary"] = "1",
    }
end

function UpdateEvent(itemsMap, region)
    local name, event = region:GetName(), region:GetEvent()
    if name == "Timer" then
        if event == "none" then
            event = "start"
        end
        if ComicsTaken[event] then
            return nil
        end
        ComicsTaken[event] = true
        if event == "start" then
            PlayMusic("comics.ogg")
            -- A player who starts the story for the first time is asked whether the tutorial hand should show
            -- how to play. The scene stands still under the question, so the first caption and its narration
            -- begin a moment after the answer. (The scene's first events are only passed to the regions, so the
            -- question's mark is set directly.)
            if ObjectState("Demo.TutorialAsked") ~= "yes" then
                AskTutorial()
                SetObjState({ "Demo.TutorialAsked" }, { "yes" })
                Wait(region, 0.1, "caption1")
                return nil
            end
            event = "caption1"
            ComicsTaken[event] = true
        end
        local step = ComicsSteps[event]
        if step ~= nil then
            AddComicsString(step.caption)
            Wait(region, GetComicsStrTime() + COMICS_READ_MORE, step.next)
            return { [HOLDER .. step.picture] = "show" }
        elseif event == "finish" then
            return Finish()
        end
    elseif name == "Panel1" or name == "Panel2" or name == "Panel3" then
        if event == "show" then
            FadeIn(region, 1.2, "shown")
        elseif event == "shown" then
            region:SetTrueAlpha(1)
            region:SetVisible(true)
        else
            region:SetVisible(false)
        end
    end
end

function UpdateCursor(region)
    local name = region:GetName()
    if name == "Next" or name == "Skip" then
        SetCursor("right")
    end
end

-- The arrow takes the step the timer waits for now. The timer's own entry raises the step on it, and the step's
-- picture is named beside it, because what a step answers is only passed on when the timer raises it itself.
local function NextStep()
    local step = ComicsSteps[ComicsPending or ""]
    if step ~= nil then
        return { [HOLDER .. "Timer"] = ComicsPending, [HOLDER .. step.picture] = "show" }
    elseif ComicsPending == "finish" and not ComicsTaken.finish then
        ComicsTaken.finish = true
        return Finish()
    end
    return nil
end

function LeftMouseDown(itemsMap, item, region)
    local name = region:GetName()
    if name == "Next" then
        AddSound("ButtonClick.ogg", 0)
        return NextStep()
    elseif name == "Skip" then
        AddSound("ButtonClick.ogg", 0)
        SkipComics()
        return Finish()
    end
end

function Hint()
    return false
end
