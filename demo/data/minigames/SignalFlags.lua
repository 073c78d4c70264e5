-- Tobias's signal flags: twelve cards face down on his chest, every flag on two of them. Turn two cards over;
-- a pair stays face up for most of a second (RightPairTime), so that the match is seen, then leaves the table;
-- two different flags stay face up for a second (WrongPairTime) so they can be remembered, then turn back. The
-- cards are dealt anew each time.
MiniGameType = 'PairPictures'

ResourcePath = 'data/minigames/SignalFlags/SignalFlags.res'

NumberOfLines = 4

NumberOfColumns= 3

ShirtName = 'Back'

Pictures =
{
	'FlagRed',
	'FlagBlueWhite',
	'FlagYellowBlack',
	'FlagCross',
	'FlagDiagonal',
	'FlagPennant'
}

WrongPairTime = 1

RightPairTime = 0.8
