-- The boathouse's model slipway: lay the wooden chutes on their brackets so a ball could roll down into the
-- boat. A side puzzle with no end of its own: the chutes stay where they are put.
MiniGameType = "Channels"

ResourcePath = "data/minigames/Slipway/Slipway.res"

Ball = { restitut = 0.2, friction = 0.75, density = 1025, radius = 14, angle = 0,
         spriteName = 'Ball', pos = {-220, 200}, size = {0, 0}, bodyType = 2, static = 1 }

Channels =
{
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Chute', pos = {-150, -220}, size = {90, 8}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Chute', pos = {150, -220}, size = {90, 8}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Chute', pos = {0, -150}, size = {90, 8}, bodyType = 0, static = 1 }
}

Mounts =
{
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 20,
	  spriteName = 'Bracket', pos = {400, 280}, size = {80, 80}, bodyType = 0, static = 1 },
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = -20,
	  spriteName = 'Bracket', pos = {620, 380}, size = {80, 80}, bodyType = 0, static = 1 }
}
