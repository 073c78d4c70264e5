-- Tobias's mooring practice: throw the weighted line into each bucket hanging from the crane. Point where to
-- throw, hold the button while the tension swings and let go; a ball that settles in a bucket sinks it, and the
-- sack on the crane's other rope drops a little. Every bucket down, and the boats can be made fast.
MiniGameType = "Catapult"

ResourcePath = 'data/minigames/Mooring/Mooring.res'

Ground = { pos = {300, 600}, angle = 80, spriteName = '', dekorName = '', scaleFinal = 1, scaleStart = 1,
           delta = 0, allTime = 0 }

thickTros = 3

Detectors =
{
	{ pos = {520, 560}, angle = 0, spriteName = 'Bucket', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
	  delta = 16, allTime = 1 },
	{ pos = {720, 520}, angle = 0, spriteName = 'Bucket', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
	  delta = 16, allTime = 1 }
}

Ball = { pos = {300, 591}, angle = 0, spriteName = 'Weight', dekorName = 'Aim', scaleFinal = 0.66, scaleStart = 1,
         delta = 0.03, allTime = 0 }

Meshok = { pos = {880, 300}, angle = 0, spriteName = 'Sack', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
           delta = 60, allTime = 1 }
