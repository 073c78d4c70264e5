-- Tobias's spyglass on its stand: the small picture is the sea beyond the rocks, the glass shows it magnified.
-- Hold an arrow to slide the glass down, up, right or left until the lost boat is in it.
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
CompletePoint = {600, 350}
Speed = 40
FrameSize= {120, 90}
Buttons =
{
	{512, 600},
	{512, 168},
	{780, 384},
	{244, 384}
}
