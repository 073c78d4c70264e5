-- Tobias's mooring practice: throw the weighted line from the crane's platform into each bucket hanging from its
-- beam. Point where to throw, hold the button while the tension swings and let go; a ball that settles in a
-- bucket sinks it, and the sack on the crane's other rope rises a little. Every bucket down, and the boats can be
-- made fast. The tension fills in two and a half seconds and a throw flies about a second and a half, so a
-- longer or shorter hold lands visibly further or nearer; a hold within about a tenth of a second of the right
-- one lands in the bucket.
MiniGameType = "Catapult"

ResourcePath = 'data/minigames/Mooring/Mooring.res'

-- The platform's top on the left, 100 pixels wide.
Ground = { pos = {260, 320}, angle = 100, spriteName = '', dekorName = '', scaleFinal = 1, scaleStart = 1,
           delta = 0, allTime = 0 }

thickTros = 3

Detectors =
{
	{ pos = {500, 548}, angle = 0, spriteName = 'Bucket', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
	  delta = 16, allTime = 1 },
	{ pos = {650, 520}, angle = 0, spriteName = 'Bucket', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
	  delta = 16, allTime = 1 }
}

Ball = { pos = {285, 311}, angle = 0, spriteName = 'Weight', dekorName = 'Aim', scaleFinal = 0.75, scaleStart = 1,
         delta = 0.15, allTime = 0 }

Meshok = { pos = {800, 360}, angle = 0, spriteName = 'Sack', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
           delta = 60, allTime = 1 }

-- How the throw plays: gravity in pixels per second squared, the tension's swing per update (60 a second), the
-- throw's speed per unit of tension (up to 150), six world steps per update so that a fast weight is not held
-- back by the world's limit of 2 pixels a step, and the damping that stops a weight rolling to and fro in a bucket.
Gravity = 300

TensionStep = 1

ThrowSpeed = 2

PhysicsSteps = 6

RollDamping = 30

-- The close-up's frame inside its border: the ropes hang from the beam along its top, and a weight that leaves it
-- through a side or the bottom comes back to the platform.
Bounds = {170, 167, 854, 636}
