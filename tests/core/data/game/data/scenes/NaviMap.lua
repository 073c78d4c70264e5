-- The navigation map's answer to a hint with nothing left in the scene.
function JumpToPlayableLocation()
	return false
end
