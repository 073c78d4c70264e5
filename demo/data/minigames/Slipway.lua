-- The boathouse's model slipway: lay the two wooden chutes on the two brackets (either chute on either bracket)
-- and the red ball runs down them into the model boat. A chute dropped on a bracket clicks into place at the
-- bracket's slope; once both lie on the brackets the ball starts its run, and the puzzle is done when the ball
-- drops into the boat. The pieces wait below the brackets, clear of the bag panel and side by side to the left
-- of the model boat, none of them over it.
MiniGameType = "Channels"

ResourcePath = "data/minigames/Slipway/Slipway.res"

Ball = { restitut = 0.2, friction = 0.75, density = 1025, radius = 14, angle = 0,
         spriteName = 'Ball', pos = {-182, 214}, size = {0, 0}, bodyType = 2, static = 1 }

Channels =
{
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Chute', pos = {-222, -216}, size = {90, 8}, bodyType = 0, static = 0 },
	{ restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0,
	  spriteName = 'Chute', pos = {-22, -216}, size = {90, 8}, bodyType = 0, static = 0 }
}

Mounts =
{
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 20,
	  spriteName = 'Bracket', pos = {400, 270}, size = {90, 90}, bodyType = 0, static = 1 },
	{ restitut = 0, friction = 0, density = 0, radius = 0, angle = 20,
	  spriteName = 'Bracket', pos = {600, 400}, size = {90, 90}, bodyType = 0, static = 1 }
}

-- Either chute on either bracket; the ball's run ends in the boat.
Places = {0, 0}
Goal = {650, 575, 820, 640}
Gravity = {0, -600}
PlaceSound = "MGbox/onPlace.ogg"
