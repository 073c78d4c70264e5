#pragma once
// The checks of gamecheck that read a game's files as the game reads them: the scenes (what their scene files,
// scripts and mini-game settings name) and the font script. Each finding is one line on standard output that
// names the file, and the line where there is one, as "FILE:LINE: what is wrong". The engine must be installed
// (RecordingEngine::Install) with the first folder as its program folder, so resource scripts are read as the game
// reads them.

#include <string>
#include <vector>

struct CheckFolders {
    std::string source;               // the maker's folder the files are shown under, ending with '/'; or empty
    std::vector<std::string> folders; // where the game's files are ("data/..." below each), the pack's folder first
};

// Whether the game finds the file `name` ("data/...") in one of the folders: case ignored, '\' read as '/'.
bool IsInFolders(const std::vector<std::string>& folders, const std::string& name);

// Every scene file below the first folder's data/scenes/ reads as a whole scene; its script is there; the resource
// script it names is there and declares a sprite or animation for every picture its objects show; the mini-game
// settings files its layers name are there and their "MiniGameType" names a kind the game builds. Every
// ChangeScene of a script below data/ whose scene is a literal names a scene file of the game. The number of
// findings.
int CheckScenes(const CheckFolders& where);

// The font script (the first folder's data/fonts/fonts.fnt) declares the fonts the game cannot start without. The
// number of findings.
int CheckFonts(const CheckFolders& where);
