-- The GUI description of the test game: only the scene fader; every other part is left out.
FaderSettings =
{
	scaleEnd1 = { 1.3, 1.3 },
	scaleEnd2 = { 1.0, 1.0 },
	scaleEnd3 = { 1.0, 1.0 },
	len = 50,
	faze = 5,
	allTime = 0.5,
	delayColor = 0.25,
	delay = 0.25,
}
