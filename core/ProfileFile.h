#pragma once
// The player save file: Lua text in the save folder that holds one player's progress (the panel's age, the
// tutorial, map and game-type choices, the scene to resume, the bag, the diary pages and the scene scripts'
// variables). This is the file's layout and its reading; the game world decides what goes in and where what
// comes out goes.

#include "scene/SavedItem.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct lua_State;

// What the game world writes.
struct ProfileData {
    int guiAge = 0;
    int enableTutorial = 0;
    int enableMap = 0;
    int gameType = 0;
    int age = 0;
    int gameComplete = 0;
    std::string currentScene;
    std::vector<SavedItem> items;
    std::vector<int> unlockPages;
    std::map<std::string, std::string> itemsMap;
};

// The most bag entries a save file gives back: an item without parts counts one, an item with parts one per part
// (each part is added to the bag by itself). A game's bag holds a few dozen items at most, and even every item
// and part of a whole game at once stays far below this; the bound keeps a damaged or hostile file (a table
// built in a loop) from filling the bag with hundreds of thousands of items at start-up.
constexpr std::size_t MAX_SAVED_BAG_ENTRIES = 1000;

// What a save file gave back. Keys that are missing read as 0, except those marked optional, whose absence
// leaves the game world's value as it was.
struct LoadedProfile {
    int guiAge = 0;
    std::optional<int> enableTutorial;
    int enableMap = 0;
    std::optional<int> gameType;
    std::vector<SavedItem> items;
    // True when "Items" held more than MAX_SAVED_BAG_ENTRIES: `items` keeps those in front that fit.
    bool itemsCut = false;
    // True when an entry of "Items" was no item table with a name and parts (it is not in `items`).
    bool itemsLeftOut = false;
    std::map<std::string, std::string> itemsMap;
    std::optional<std::string> currentScene;
    std::vector<int> unlockPages;
    int gameComplete = 0;
};

// The text of a save file. Line feeds only; texts between single quotes are escaped so that any name reads
// back, and plain names come out exactly as they are.
std::string FormatProfile(const ProfileData& data);
// The items block alone ("Items =" to the closing brace, without the empty line after it).
std::string FormatItemsBlock(const std::vector<SavedItem>& items);
// Writes the file through a temporary file renamed over the old one; false when that fails.
bool WriteProfile(const std::string& path, const ProfileData& data);
// Runs the file in a data-reader state (no file or system access) and reads its globals. False when the file
// is missing or does not run; `error` then gets the reason and `out` holds what globals existed (nothing for a
// missing file).
bool ReadProfile(const std::string& path, LoadedProfile& out, std::string* error = nullptr);
// Reads the globals of a state in which a save file has run.
void ReadProfileGlobals(lua_State* state, LoadedProfile& out);

// What a player's file (a save file, settings.dat) that the game did not read whole is kept as before the game
// writes over it: beside it, its name followed by this (see KeepCopy).
constexpr const char* NOT_READ_WHOLE_SUFFIX = ".not-read-whole";
// Keeps such a file as it is now and makes the log line that says where, starting with `what` ("Save file",
// "Settings file") and the file's path. False when no copy could be kept: the caller must not write over the file,
// and the line says so.
bool KeepFileNotReadWhole(const std::string& path, const char* what, std::string& logLine);
