-- Start-up configuration of the starter game, read from the working folder when the game starts. The save folder
-- is named after Title. One player, already chosen, so the game starts on its title screen without a name entry.
config = {
    Title = "Starter Game",
    WindowSize = {1024, 768},
    SoundVolume = 70,
    FXVolume = 80,
    Window = 1,          -- 1: in a window, any other value: full screen
    Cursor = 1,          -- 1: the game draws its own cursors, 0: the system's arrow
    Players = {
        { name = "Player", fileName = "player1.sav", step = 0, enableTutorial = 0, enableMap = 0, age = 0,
          gameType = 1 },
    },
    CurrentPlayer = "Player",
}
