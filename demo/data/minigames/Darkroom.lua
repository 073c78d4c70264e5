-- Grandfather's enlarger: five lenses, each lowered by its own button; lowered in the right order the old photo of
-- the lighthouse develops stage by stage. His note on the enlarger gives the order: the second, the fifth, the
-- first, the fourth and the third button. A wrong lens takes the photo back a stage; the last button puts every
-- lens back.
MiniGameType = 'PhotoCreater'

ResourcePath = 'data/minigames/Darkroom/Darkroom.res'
LeanseDownTime = 0.6
PhotoShowTime = 0.8
LeanseBeginPos = {512, 110}
LeanseEndPos = {512, 250}
PhotoPos = {512, 470}
DeltaHolder = {0, -46}
LeanseName = 'Lens'
PhotoName = 'Photo'
ButtonName = 'Button'
HolderName = 'Holder'

TrueOrder = { 2, 5, 1, 4, 3}

Buttons =
{
	{322, 660},
	{402, 660},
	{482, 660},
	{562, 660},
	{642, 660},
	{742, 660}
}
