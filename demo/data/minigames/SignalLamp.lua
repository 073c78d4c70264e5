-- Tobias's signal lamp: its beam leaves the lamp's glass low on the left; drag the two mirrors so that it lights
-- the glass buoy and the boat's lantern. Nothing has to be reached: the lamp is Tobias's toy for the children.
MiniGameType = 'Mirrors'

ResourcePath = 'data/minigames/SignalLamp/SignalLamp.res'

Ray = { pos = {242, 524}, truePos = {242, 524}, angle = 30, spriteName = 'Beam' }

Mirrors =
{
	{ pos = {560, 330}, truePos = {560, 330}, angle = 60, spriteName = 'Mirror' },
	{ pos = {380, 260}, truePos = {380, 260}, angle = -20, spriteName = 'Mirror' }
}

Detectors =
{
	{ pos = {760, 300}, truePos = {760, 300}, angle = 24, spriteName = 'Buoy' },
	{ pos = {700, 540}, truePos = {700, 540}, angle = 24, spriteName = 'Buoy' }
}

-- The close-up's night sky inside its border: the beam ends where it leaves it, and the mirrors stay in it.
Bounds = {170, 132, 854, 636}
