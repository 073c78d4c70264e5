-- The window boxes of the boathouse: flowers grow, bloom and wither by themselves. Take a flower in full bloom and
-- drop it into the basket of its kind (red rose, white rose, lily, gerbera; the tag on a basket's front shows
-- its flower); every basket wants two, and the two places above its rim show how many it holds. A flower stays
-- in full bloom for 10 seconds (UpTimeBorder), long enough to look and reach it; six spots keep blooms coming.
MiniGameType = 'CrazyFlowers'

ResourcePath = 'data/minigames/WindowBoxes/WindowBoxes.res'

DownTimeBorder = 60

UpTimeBorder = 1000

Flowers =
{
	{322, 300},
	{398, 300},
	{474, 300},
	{550, 300},
	{626, 300},
	{702, 300}
}

Baskets =
{
	{362, 500},
	{462, 500},
	{562, 500},
	{662, 500}
}
