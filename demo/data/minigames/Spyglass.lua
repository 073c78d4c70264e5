-- Tobias's spyglass on its stand: the small picture is the bay below the rocks, the glass shows it magnified.
-- Hold an arrow to slide the glass down, up, right or left until the lost boat, far down to the right in the
-- small picture, is in it: it takes the right arrow and then the down arrow.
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
CompletePoint = {642, 464}
Speed = 30
FrameSize= {120, 90}
Buttons =
{
	{512, 600},
	{512, 168},
	{780, 384},
	{244, 384}
}
