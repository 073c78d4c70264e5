-- The old figurehead's shelf: the offerings of the fishermen (a shell, a bead and a pebble) belong on its three
-- brackets for luck, each on the bracket that shows its outline: the shell on the left, the bead in the middle,
-- the pebble on the right. Every offering set on a bracket clicks into place; the puzzle is done when each rests
-- on its own. The offerings wait below the brackets, clear of the bag panel.
MiniGameType = "Altar"

ResourcePath = "data/minigames/Figurehead/Figurehead.res"

Ball = { restitut = 0.1, friction = 0.8, density = 1000, radius = 12, angle = 0,
         spriteName = 'Pearl', pos = {0, 220}, size = {0, 0}, bodyType = 0, static = 1 }

Channels =
{
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Shell', pos = {-200, -190}, size = {40, 20}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Bead', pos = {0, -190}, size = {30, 30}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Pebble', pos = {200, -190}, size = {36, 24}, bodyType = 0, static = 0 }
}

Mounts =
{
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 0,
	  spriteName = 'BracketShell', pos = {372, 330}, size = {90, 70}, bodyType = 0, static = 1 },
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 0,
	  spriteName = 'BracketBead', pos = {512, 290}, size = {90, 70}, bodyType = 0, static = 1 },
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 0,
	  spriteName = 'BracketPebble', pos = {652, 330}, size = {90, 70}, bodyType = 0, static = 1 }
}

-- Each offering on the bracket of its outline.
Places = {1, 2, 3}
PlaceSound = "MGbox/onPlace.ogg"
