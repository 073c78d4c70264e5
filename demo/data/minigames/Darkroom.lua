-- Grandfather's enlarger: five lenses, each lowered by its own button; lowered in the right order the old photo of
-- the lighthouse develops stage by stage. His note on the enlarger gives the order: the second, the fifth, the
-- first, the fourth and the third button; it is pinned on the bench's left, a row of dots a lens, and each lens
-- button has as many dots above it as its place in the row. A wrong lens takes the photo back a stage; the last
-- button puts every lens back. The buttons stand clear of the bag panel.
MiniGameType = 'PhotoCreater'

ResourcePath = 'data/minigames/Darkroom/Darkroom.res'
LeanseDownTime = 0.6
PhotoShowTime = 0.8
LeanseBeginPos = {512, 110}
LeanseEndPos = {512, 250}
PhotoPos = {512, 430}
DeltaHolder = {0, -46}
LeanseName = 'Lens'
PhotoName = 'Photo'
ButtonName = 'Button'
HolderName = 'Holder'

TrueOrder = { 2, 5, 1, 4, 3}

Buttons =
{
	{322, 590},
	{402, 590},
	{482, 590},
	{562, 590},
	{642, 590},
	{742, 590}
}
