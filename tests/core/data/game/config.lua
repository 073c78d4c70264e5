-- Start-up configuration of the small test game.
config =
{
	Title = "TestGame",
	WindowSize = { 1024, 768 },
	SoundVolume = 80,
	FXVolume = 70,
	Window = 1,
	Cursor = 1,
	Players =
	{
		{ name = "Ann", fileName = "player1.sav", step = 0, enableTutorial = 0, enableMap = 0, age = 0, gameType = 1 },
		{ name = "", fileName = "player2.sav", step = -1, enableTutorial = 0, enableMap = 0, age = 0, gameType = 0 },
	},
	CurrentPlayer = "Ann",
}
