-- Start-up configuration of "The Saltmere Lantern", read from the working folder when the game starts. The save
-- folder is named after Title. The first start takes the volumes, window and cursor modes and players from here;
-- after that, settings.dat in the save folder keeps what the player chose.
config = {
    Title = "Saltmere Lantern",
    WindowSize = {1024, 768},
    SoundVolume = 70,
    FXVolume = 80,
    Window = 1,          -- 1: in a window, any other value: full screen
    Cursor = 1,          -- 1: the game draws its own cursors, 0: the system's arrow
    -- Five player slots, all free (an empty name), each with its save file. With no current player the first
    -- start asks for the player's name.
    Players = {
        { name = "", fileName = "player1.sav", step = -1, enableTutorial = 0, enableMap = 0, age = 0, gameType = 0 },
        { name = "", fileName = "player2.sav", step = -1, enableTutorial = 0, enableMap = 0, age = 0, gameType = 0 },
        { name = "", fileName = "player3.sav", step = -1, enableTutorial = 0, enableMap = 0, age = 0, gameType = 0 },
        { name = "", fileName = "player4.sav", step = -1, enableTutorial = 0, enableMap = 0, age = 0, gameType = 0 },
        { name = "", fileName = "player5.sav", step = -1, enableTutorial = 0, enableMap = 0, age = 0, gameType = 0 },
    },
    CurrentPlayer = "",
}
