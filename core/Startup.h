#pragma once
// The program's start-up, main loop and shut-down, and the five engine callbacks through which every frame,
// every picture and every focus change reaches the game.

#include <functional>
#include <string>

class Game;

struct StartupOptions {
    // config.lua is read from the working folder; everything else is found from the program folder.
    std::string configPath = "config.lua";
    // Called once the game has started, right before the main loop (tests look at the game there).
    std::function<void(Game&)> onStarted;
};

// Runs the whole program: configuration, the single-instance lock, the save folder, the settings, the engine,
// data.pak, the game and the main loop, then shuts down in order (the save file, then settings.dat). Returns
// 0 on every path. `commandLine` is the program's arguments joined by single blanks.
int RunGame(const std::string& commandLine, const StartupOptions& options = {});

// The arguments after the program name joined by single blanks.
std::string JoinArguments(int argc, char** argv);
// True only for a command line that is exactly "listenkey".
bool IsListenKeyCommand(const std::string& commandLine);
// The save folder Brindlewick/<title>/ below the user's data folder, created when missing. `folderNew` is true
// when the title folder did not exist. The path ends with '/'. False when there is no data folder, the title is
// not a plain folder name, or a folder cannot be made.
bool BuildSaveFolder(const std::string& title, std::string& folder, bool& folderNew);

// The engine callbacks; they act on g_game and g_engine.
bool FrameCallback();
bool RenderCallback();
bool FocusLostCallback();
bool FocusGainCallback();
bool GfxRestoreCallback();
