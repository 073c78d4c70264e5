-- Tobias's spyglass on its stand: the small picture is the bay below the rocks, the glass shows it magnified.
-- Hold an arrow to slide the glass down, up, right or left until the lost boat, down to the right in the small
-- picture (at 590, 425 on the screen), is in it: it takes the right arrow and then the down arrow. The point the
-- glass must cover lies a little beyond the boat, so that coming from the glass's start the boat already shows
-- in the glass when the point is reached.
MiniGameType = 'Leanse'

ResourcePath = 'data/minigames/Spyglass/Spyglass.res'
ButtonName = 'Arrow'
RollName = 'Roller'
LinkName = 'Rod'
FrameName = 'Frame'
LeanseName = 'Glass'
FotoSmall = 'SeaSmall'
FotoBig = 'SeaBig'
FotoPos = {512, 384}
DeltaFieldLeft = {440, 340}
DeltaFieldRight = {440, 340}
DeltaFrame = {150, 120}
CompletePoint = {630, 455}
Speed = 30
FrameSize= {120, 90}
Buttons =
{
	{512, 600},
	{512, 168},
	{780, 384},
	{244, 384}
}
