-- The navigation map's script: the hint asks it where to go when the current scene's own "Hint" has nothing to
-- show. The starter game has one room and no map, so there is never anywhere else to go.
function JumpToPlayableLocation()
    return false
end
