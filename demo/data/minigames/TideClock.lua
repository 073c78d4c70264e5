-- The harbour's tide clock: set it to high water, a quarter past six. Drag a hand up or down to turn it; the
-- hour hand stands a little past the six at a quarter past.
MiniGameType = 'Clock'

ResourcePath = 'data/minigames/TideClock/TideClock.res'

Angle = 10

StartAngles = {30, 300}

Speed = 1

CenterOfRings = {512, 384}

HourComplete = 187.5

MinuteComplete = 90

Mix = 0

OneArrow = 0

Arrows =
{
	'ArrowSmall',
	'ArrowBig'
}
