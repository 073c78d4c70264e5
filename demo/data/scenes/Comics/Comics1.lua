-- The opening comic. Invisible regions pace the story: "Timer" starts it, and each step shows a caption, fades a
-- picture in and has its own waiting region ("Wait1".."Wait3") wait for as long as the caption wants, and a little
-- longer for reading, before it raises the next step. The arrow ("Next") takes the next step at once; the "Skip"
-- plate leaves the comic for the workshop. Each step waits on a region of its own because a region's running
-- wait cannot be restarted: a step taken early by the arrow leaves the previous wait running, and when that one
-- ends it raises a step already taken, which is ignored.

local HOLDER = "Comics1.Main."
local FIRST_SCENE = "Workshop/Workshop.scene"

-- Each step: the caption key, the picture that fades in, the region that waits, and the step after it.
ComicsSteps = {
    caption1 = { caption = "Comics1.Caption1", picture = "Panel1", wait = "Wait1", next = "caption2" },
    caption2 = { caption = "Comics1.Caption2", picture = "Panel2", wait = "Wait2", next = "caption3" },
    caption3 = { caption = "Comics1.Caption3", picture = "Panel3", wait = "Wait3", next = "finish" },
}

-- Seconds a caption stays after its narration ends, so that a reader can finish its two lines and see the picture.
COMICS_READ_MORE = 2.0

-- The steps taken since the scene was loaded (this chunk runs at every load of the scene), and the step the timer
-- waits to take next.
ComicsTaken = {}
ComicsPending = nil

-- A waiting region raises `event` on itself after `seconds`, once. It raises the event itself (rather than leaving
-- it to the scene), so that what the step answers (the picture to show) reaches the other regions; the scene then
-- passes the region's own entry back to it a second time, which the step list ignores as already taken.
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
        [HOLDER .. "Wait1"] = "idle",
        [HOLDER .. "Wait2"] = "idle",
        [HOLDER .. "Wait3"] = "idle",
        ["Demo.Scene"] = FIRST_SCENE,
        ["Demo.Diary"] = "1",
    }
end

-- Takes a step: its caption, its picture, and its waiting region, which then waits for the step after it.
local function TakeStep(event)
    local step = ComicsSteps[event]
    AddComicsString(step.caption)
    return { [HOLDER .. step.picture] = "show", [HOLDER .. step.wait] = "wait" }
end

-- The step whose waiting region is `name`, or nil.
local function StepOfWait(name)
    for event, step in pairs(ComicsSteps) do
        if step.wait == name then
            return event, step
        end
    end
    return nil
end

function UpdateEvent(itemsMap, region)
    local name, event = region:GetName(), region:GetEvent()
    local stepOfWait, waitStep = StepOfWait(name)
    if name == "Timer" or waitStep ~= nil then
        if event == "none" and name == "Timer" then
            event = "start"
        end
        if event == "wait" then
            -- Only the step taken in this visit waits (a stored "wait" from an earlier visit does nothing).
            if waitStep ~= nil and ComicsTaken[stepOfWait] then
                Wait(region, GetComicsStrTime() + COMICS_READ_MORE, waitStep.next)
            end
            return nil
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
        if ComicsSteps[event] ~= nil then
            return TakeStep(event)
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

-- The arrow takes the step that is waited for now, at once. Its waiting region's entry starts the step's wait; the
-- step's picture is named beside it, because what a region answers to an entry of a click is not passed on.
local function NextStep()
    local event = ComicsPending
    if event == nil or ComicsTaken[event] then
        return nil
    end
    ComicsTaken[event] = true
    if event == "finish" then
        return Finish()
    end
    return TakeStep(event)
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
