#pragma once
// The start-up configuration read from the global table `config` of config.lua.

#include "menu/PlayerRecord.h"

#include <memory>
#include <string>
#include <vector>

class Settings;
struct lua_State;

struct ConfigDesc {
    std::string title;
    std::vector<int> windowSize;        // the numbers of WindowSize: width, height
    int soundVolume = 100;              // defaults for a config.lua that lacks the key (or one read before it)
    int fxVolume = 100;
    bool windowed = true;
    bool hideCursor = true;
    std::vector<PlayerRecord> players;  // the player slots, each with its save file name
    std::string currentPlayer;
    // The resource pack's password: the optional key PackPassword, else the game's own.
    std::string packPassword = "w5ezo2ap";

    // The first two WindowSize numbers; 1024 x 768 when there are fewer than two.
    int ScreenWidth() const { return windowSize.size() >= 2 ? windowSize[0] : 1024; }
    int ScreenHeight() const { return windowSize.size() >= 2 ? windowSize[1] : 768; }
};

// Reads the table on top of the stack: Title, WindowSize, SoundVolume, FXVolume, Window, Cursor, Players,
// CurrentPlayer, in this order. At the first missing or mistyped key it stops and returns false, keeping what
// was read before it. Window and Cursor (true when the number is exactly 1) are stored only when all eight keys
// were read.
bool readConfig(lua_State* state, ConfigDesc& config);

// Runs the file in a state with the standard libraries (bounded in time and memory) and reads its global
// `config`. False when the file does not load or run (the program then ends), with the reason in `error`; a
// missing or incomplete `config` table still gives true, with the values read and the defaults for the rest.
bool LoadConfig(const std::string& path, ConfigDesc& config, std::string* error = nullptr);

// Settings for a first run (or when settings.dat cannot be read): the configuration's modes, volumes, players
// and current player.
std::unique_ptr<Settings> BuildSettings(const ConfigDesc& config);
