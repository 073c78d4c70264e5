-- The navigation map's script. The hint button asks it where the player is needed when the current scene's own
-- "Hint" has nothing to show: it points the map hint at that place and answers true, or answers false when the
-- story has nowhere left to go (the game then shows "EmptyTip").

-- The places of Saltmere in story order: where each sits on the screen for the map hint, and what says that the
-- player is done there (values of itemsMap, read with ObjectState).
Locations = {
    {
        name = "Workshop",
        point = {200, 560},
        done = function()
            return ObjectState("Workshop.Main.Clock") == "fixed"
        end,
    },
    {
        -- Tobias hands over his part of the lighthouse key.
        name = "Harbour",
        point = {760, 560},
        done = function()
            return ObjectState("Harbour.Main.KeyBit") == "given"
        end,
    },
    {
        -- The key's bow lies in grandfather's cottage.
        name = "Cottage",
        point = {470, 470},
        done = function()
            return ObjectState("Cottage.Main.KeyBow") == "taken"
        end,
    },
    {
        -- The key's shank hangs in Tobias's boathouse.
        name = "Boathouse",
        point = {900, 460},
        done = function()
            return ObjectState("Boathouse.Main.KeyShank") == "taken"
        end,
    },
    {
        name = "Harbour",
        point = {760, 560},
        done = function()
            return ObjectState("Demo.Finished") == "yes"
        end,
    },
}

-- The first place whose work is not done, or nil.
function NextLocation()
    for _, place in ipairs(Locations) do
        if not place.done() then
            return place
        end
    end
    return nil
end

function JumpToPlayableLocation()
    local place = NextLocation()
    if place == nil then
        return false
    end
    MapHint(place.point, 1)
    return true
end
