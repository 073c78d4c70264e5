-- Tobias's signal lamp: its beam leaves the lamp's glass low on the left, up to the right. A mirror sends the beam
-- on at right angles to its glass, on the side the beam came from, whichever way it came in; the mirrors keep
-- their tilt and are dragged about. The first mirror, nearly upright, sends the beam back to the left, a little
-- above the way it came, over the glass buoy in the middle of the sky; the second, leaning the other way, sends it
-- up to the right again, over the buoy high up. Set anywhere on the upper half of the beam the first mirror lights
-- the middle buoy; set on the beam's way back, to the left of that buoy and clear of the lamp's own beam, the
-- second lights the high one from most places (the buoys' radius of 30 pixels takes the spread of those ways up).
-- So mirrors set where the beam runs, as they look right, light both. The buoys float in open sky, where no mirror
-- has to go, and the mirrors start off the beam. Nothing has to be reached: the lamp is Tobias's toy for the
-- children, left by the close-up's back arrow.
MiniGameType = 'Mirrors'

ResourcePath = 'data/minigames/SignalLamp/SignalLamp.res'

Ray = { pos = {242, 524}, truePos = {242, 524}, angle = 30, spriteName = 'Beam' }

Mirrors =
{
	{ pos = {720, 500}, truePos = {692, 264}, angle = 110, spriteName = 'Mirror' },
	{ pos = {380, 215}, truePos = {297, 408}, angle = 135, spriteName = 'Mirror' }
}

Detectors =
{
	{ pos = {410, 367}, truePos = {410, 367}, angle = 30, spriteName = 'Buoy' },
	{ pos = {520, 203}, truePos = {520, 203}, angle = 30, spriteName = 'Buoy' }
}

-- The close-up's night sky inside its border: the beam ends where it leaves it, and the mirrors stay in it.
Bounds = {170, 132, 854, 636}
