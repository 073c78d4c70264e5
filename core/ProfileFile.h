#pragma once
// The player save file: Lua text in the save folder that holds one player's progress (the panel's age, the
// tutorial, map and game-type choices, the scene to resume, the bag, the diary pages and the scene scripts'
// variables). This is the file's layout and its reading; the game world decides what goes in and where what
// comes out goes.

#include "platform/os/FileNotReadWhole.h"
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

// The most of what a reader had to replace or leave out that LoadedProfile describes in words.
constexpr std::size_t MAX_NOTED_FAULTS = 8;

// What a save file gave back. Keys that are missing read as 0, except those marked optional, whose absence
// leaves the game world's value as it was; a value of the wrong kind counts as missing and is noted.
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
    // What the reader had to replace or leave out besides the bag entries above (a value of the wrong kind, a key
    // the game does not read), in words: the first MAX_NOTED_FAULTS, and how many there were in all.
    std::vector<std::string> notRead;
    std::size_t notReadCount = 0;

    // True when nothing of the file was replaced or left out: written back, the player loses nothing of it.
    bool NothingLeftOut() const { return !itemsCut && !itemsLeftOut && notReadCount == 0; }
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
// The same for the text of a save file, run as a chunk named `chunkName`.
bool ReadProfileText(const std::string& text, const std::string& chunkName, LoadedProfile& out,
                     std::string* error = nullptr);
// Reads the globals of a state in which a save file has run.
void ReadProfileGlobals(lua_State* state, LoadedProfile& out);
