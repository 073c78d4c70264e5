-- Tobias's spyglass on its stand: the small picture is the bay below the rocks, the glass shows it magnified.
-- Hold an arrow to slide the glass down, up, right or left until the lost boat, down to the right in the small
-- picture (at 590, 425 on the screen), is in it: it takes the right arrow and then the down arrow. The boat is
-- found when the point CompletePoint lies within FrameSize of the glass's centre. The glass magnifies 1.53 times,
-- so the boat shows whole in it while the glass's centre stays within about 25 pixels across and 16 down of
-- (590, 416); the point lies just inside the far corner of that reach, so that coming from the glass's start (up
-- and to the left) the boat is taken as found the moment it shows whole in the glass.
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
CompletePoint = {623, 442}
Speed = 30
FrameSize= {120, 90}
Buttons =
{
	{512, 600},
	{512, 168},
	{780, 384},
	{244, 384}
}
