-- Tobias's mooring practice: throw the weighted line from the crane's platform into each bucket hanging from its
-- beam. Point where to throw (the arrow on the weight turns towards the pointer while it is above and to the
-- right of the weight, and stays flat after each throw until then), hold the button while the tension grows and
-- let go; a weight that settles in a bucket sinks it slowly behind the frame's lower edge, and the sack on the
-- crane's other rope rises as it goes (four seconds each). Every bucket down, and the boats can be made fast.
-- The tension fills in five seconds; with the arrow tilted up a little (15 to 45 degrees) the near bucket wants a
-- hold of about two seconds and the far one about 3.2 (flat, about 1.8 and 3.6), and from any aim each bucket
-- takes a band of holds 0.4 to 0.65 seconds wide. A hold a quarter of a second too short or too long lands
-- visibly before or past the bucket, so the dots of the last throw show which way to go.
MiniGameType = "Catapult"

ResourcePath = 'data/minigames/Mooring/Mooring.res'

-- The platform's top on the left, 100 pixels wide.
Ground = { pos = {260, 320}, angle = 100, spriteName = '', dekorName = '', scaleFinal = 1, scaleStart = 1,
           delta = 0, allTime = 0 }

thickTros = 3

Detectors =
{
	{ pos = {470, 540}, angle = 0, spriteName = 'Bucket', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
	  delta = 16, allTime = 4 },
	{ pos = {610, 520}, angle = 0, spriteName = 'Bucket', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
	  delta = 16, allTime = 4 }
}

Ball = { pos = {285, 311}, angle = 0, spriteName = 'Weight', dekorName = 'Aim', scaleFinal = 0.75, scaleStart = 1,
         delta = 0.15, allTime = 0 }

Meshok = { pos = {800, 360}, angle = 0, spriteName = 'Sack', dekorName = 'Rope', scaleFinal = 1, scaleStart = 1,
           delta = 60, allTime = 1 }

-- How the throw plays: gravity in pixels per second squared, the tension's swing per update (60 a second, so it
-- rises from 0 to its top of 150 in five seconds and then falls back), the throw's speed per unit of tension,
-- six world steps per update so that a fast weight is not held back by the world's limit of 2 pixels a step, and
-- the damping that stops a weight rolling to and fro in a bucket.
Gravity = 300

TensionStep = 0.5

ThrowSpeed = 2.5

PhysicsSteps = 6

RollDamping = 30

-- The close-up's frame inside its border: the ropes hang from the beam along its top, and a weight that leaves it
-- through a side or the bottom comes back to the platform.
Bounds = {170, 167, 854, 636}
