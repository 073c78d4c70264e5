-- The cottage's rain-water pipes: turn the pieces a quarter at a time until the water runs from the butt (top
-- left) to the developing tray (bottom right). Rows are listed from the bottom up, four pieces a row; the iced
-- pieces cannot turn (the iced T-piece lies off the water's way). The turning pieces start at random quarter
-- turns; the way needs four of them turned right, so the water is seldom in the tray at the start (then the
-- puzzle counts as solved at once).
MiniGameType = 'Pipes'

ResourcePath = 'data/minigames/WaterPipes/WaterPipes.res'

SquaresInLine = 4

SquaresInColumn = 3

SquareSize = 80

GameType = 0

FrozeSprite = 'Ice'

Squares =
{
	{ pos = {392, 464}, angle = 0, type = 0, froze = 0 },
	{ pos = {472, 464}, angle = 0, type = 4, froze = 1 },
	{ pos = {552, 464}, angle = 0, type = 2, froze = 0 },
	{ pos = {632, 464}, angle = 0, type = 6, froze = 0 },
	{ pos = {392, 384}, angle = 0, type = 2, froze = 0 },
	{ pos = {472, 384}, angle = 90, type = 3, froze = 1 },
	{ pos = {552, 384}, angle = 0, type = 3, froze = 0 },
	{ pos = {632, 384}, angle = 0, type = 3, froze = 0 },
	{ pos = {392, 304}, angle = 0, type = 5, froze = 0 },
	{ pos = {472, 304}, angle = 0, type = 3, froze = 0 },
	{ pos = {552, 304}, angle = 0, type = 2, froze = 0 },
	{ pos = {632, 304}, angle = 0, type = 1, froze = 0 }
}

Sprites =
{
	'none',
	'none',
	'CrossFull',
	'CrossEmpty',
	'CornerFull',
	'CornerEmpty',
	'StraightFull',
	'StraightEmpty',
	'TeeFull',
	'TeeEmpty',
	'SourceFull',
	'SourceEmpty',
	'TargetFull',
	'TargetEmpty'
}
