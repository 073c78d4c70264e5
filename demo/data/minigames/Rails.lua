-- The boathouse trolley runs on its own from the shed (top left) towards the slipway (bottom right). Click a
-- piece of track to turn it a quarter while the trolley is elsewhere; a trolley that runs off the track starts
-- again from the shed, and the track keeps the turns it was given. The way runs right from the shed, down
-- through the middle column, right again and down into the slipway; spare pieces of track lie about the yard
-- between stacks of crates. The grid lists its columns from the left, each from the top.
-- The trolley sets off as the close-up opens, so it starts slowly and leaves the shed over a fixed piece (it lies
-- right and takes no turn): half a piece out of the shed in 2.5 s, then 4.5 s over the fixed piece, so that the
-- first piece that may need turning is reached after 7 s, time to read the opening line and look over the yard.
-- Each piece it enters takes half a second less than the one before (4 s for the first piece to turn, 2 s for
-- the last), about 23 s from the shed to the slipway.
MiniGameType = 'Train'

ResourcePath = 'data/minigames/Rails/Rails.res'

SquaresInLine = 4

SquaresInColumn = 5

SquareSize = 64

TrainName = 'Trolley'

EffectName = ''

SoundGoLoop = ''

SoundComplete = ''

SoundFail = 'MissItem.ogg'

SoundRotate = 'ItemPanelClick.ogg'

TrainTime = 5

TrainTimeDelta = 0.5

MixAfterFail = 0

DeltaPos = {-64, -64}

Squares =
{
	{ rotateType = 2, type = 0, froze = 1 },
	{ rotateType = 1, type = 3, froze = 0 },
	{ rotateType = 0, type = 4, froze = 0 },
	{ rotateType = 0, type = 2, froze = 0 },
	{ rotateType = 0, type = 2, froze = 1 },
	{ rotateType = 0, type = 4, froze = 0 },
	{ rotateType = 3, type = 3, froze = 0 },
	{ rotateType = 0, type = 4, froze = 0 },
	{ rotateType = 0, type = 3, froze = 0 },
	{ rotateType = 1, type = 2, froze = 0 },
	{ rotateType = 2, type = 3, froze = 0 },
	{ rotateType = 0, type = 2, froze = 0 },
	{ rotateType = 0, type = 4, froze = 0 },
	{ rotateType = 1, type = 3, froze = 0 },
	{ rotateType = 0, type = 2, froze = 0 },
	{ rotateType = 0, type = 4, froze = 0 },
	{ rotateType = 1, type = 2, froze = 0 },
	{ rotateType = 0, type = 4, froze = 0 },
	{ rotateType = 0, type = 3, froze = 0 },
	{ rotateType = 1, type = 1, froze = 1 }
}

Names =
{
	'Shed',
	'Slipway',
	'Straight',
	'Curve',
	'Stack'
}
