-- The old figurehead's shelf: the offerings of the fishermen (a pebble, a starfish, a shell, a coin and a bead)
-- belong on its five brackets for luck, each on the bracket that shows its outline. Every offering set on a
-- bracket clicks into place; the puzzle is done when each rests on its own. The offerings wait below the
-- brackets, clear of the bag panel.
MiniGameType = "Altar"

ResourcePath = "data/minigames/Figurehead/Figurehead.res"

Ball = { restitut = 0.1, friction = 0.8, density = 1000, radius = 12, angle = 0,
         spriteName = 'Pearl', pos = {0, 220}, size = {0, 0}, bodyType = 0, static = 1 }

Channels =
{
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Pebble', pos = {-240, -190}, size = {36, 24}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Star', pos = {-120, -190}, size = {30, 30}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Shell', pos = {0, -190}, size = {40, 20}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Coin', pos = {120, -190}, size = {25, 25}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Bead', pos = {240, -190}, size = {30, 30}, bodyType = 0, static = 0 }
}

Mounts =
{
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 0,
	  spriteName = 'BracketShell', pos = {282, 420}, size = {90, 70}, bodyType = 0, static = 1 },
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 0,
	  spriteName = 'BracketCoin', pos = {392, 350}, size = {90, 70}, bodyType = 0, static = 1 },
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 0,
	  spriteName = 'BracketBead', pos = {512, 330}, size = {90, 70}, bodyType = 0, static = 1 },
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 0,
	  spriteName = 'BracketStar', pos = {632, 350}, size = {90, 70}, bodyType = 0, static = 1 },
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 0,
	  spriteName = 'BracketPebble', pos = {742, 420}, size = {90, 70}, bodyType = 0, static = 1 }
}

-- Each offering on the bracket of its outline: the pebble on the fifth, the starfish on the fourth, the shell on
-- the first, the coin on the second and the bead on the third.
Places = {5, 4, 1, 2, 3}
PlaceSound = "MGbox/onPlace.ogg"
