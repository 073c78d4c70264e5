-- The window boxes of the boathouse: flowers grow, bloom and wither by themselves. Take a flower in full bloom and
-- drop it into the basket of its kind (red rose, white rose, lily, gerbera; the tag on a basket's front shows
-- its flower); every basket wants two, and the two places above its rim show how many it holds. Fourteen spots
-- in two boxes keep several blooms out at once, and a flower stays in full bloom for 20 seconds (UpTimeBorder,
-- which also bounds each growth step), so a player who looks first and reaches a few seconds later still finds it.
MiniGameType = 'CrazyFlowers'

ResourcePath = 'data/minigames/WindowBoxes/WindowBoxes.res'

DownTimeBorder = 60

UpTimeBorder = 2000

Flowers =
{
	{314, 240},
	{380, 240},
	{446, 240},
	{512, 240},
	{578, 240},
	{644, 240},
	{710, 240},
	{314, 370},
	{380, 370},
	{446, 370},
	{512, 370},
	{578, 370},
	{644, 370},
	{710, 370}
}

Baskets =
{
	{362, 520},
	{462, 520},
	{562, 520},
	{662, 520}
}
