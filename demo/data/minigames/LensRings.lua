-- The lens of the lighthouse's lamp: three glass rings, turned at random when the close-up opens. Drag a ring up
-- or down to turn it; a ring let go close to its neighbour's angle locks onto it, and the outer ring snaps
-- upright. The lens is whole when every gold strip points up.
MiniGameType = 'Rings'

ResourcePath = 'data/minigames/LensRings/LensRings.res'

Angle = 8

Speed = 1

CenterOfRings = {512, 384}

Rings =
{
	'RingOuter',
	'RingMiddle',
	'RingInner'
}
