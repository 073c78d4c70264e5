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
    // Hands the heap's free memory back to the system; the main loop calls it at the moments FreeMemoryMoments
    // names. The allocator is the program's: main gives the platform's, and without one nothing is handed back.
    std::function<void()> returnFreeMemory;
};

// The program's exit statuses. A second instance is no failure: it ends with STATUS_OK.
constexpr int STATUS_OK = 0;
constexpr int STATUS_BAD_CONFIG = 1;       // config.lua is missing, does not load or does not run
constexpr int STATUS_NO_SAVE_FOLDER = 2;   // no data folder, a title that is no plain folder name, or no rights
constexpr int STATUS_NO_ENGINE = 3;        // the window or graphics could not be started (sound never fails)
constexpr int STATUS_NO_GAME = 4;          // the game's fonts are missing from fonts.fnt or do not load
constexpr int STATUS_NO_START_SCENE = 5;   // the start scene is in neither the pack nor the program folder

// Runs the whole program: configuration, the single-instance lock, the save folder, the settings, the engine,
// data.pak, the game and the main loop, then shuts down in order (the save file, then settings.dat). Returns
// one of the statuses above; every failure says why on standard error. `commandLine` is the program's arguments
// joined by single blanks.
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
