-- The window boxes of the boathouse: flowers grow, bloom and wither by themselves. Take a flower in full bloom and
-- drop it into the basket of its kind (red rose, white rose, lily, gerbera; the tag on a basket's front shows
-- its flower); every basket wants two.
MiniGameType = 'CrazyFlowers'

ResourcePath = 'data/minigames/WindowBoxes/WindowBoxes.res'

DownTimeBorder = 60

UpTimeBorder = 160

Flowers =
{
	{352, 300},
	{452, 300},
	{572, 300},
	{672, 300}
}

Baskets =
{
	{362, 500},
	{462, 500},
	{562, 500},
	{662, 500}
}
