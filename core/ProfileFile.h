#pragma once
// The player save file: Lua text in the save folder that holds one player's progress (the panel's age, the
// tutorial, map and game-type choices, the scene to resume, the bag, the diary pages and the scene scripts'
// variables). This is the file's layout and its reading; the game world decides what goes in and where what
// comes out goes.

#include "luaVM/LuaValuesKept.h"
#include "scene/SavedItem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct lua_State;
class LuaVM;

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

// What a save file gave back. Keys that are missing read as 0, except those marked optional, whose absence
// leaves the game world's value as it was; a value of the wrong kind reads as missing.
struct LoadedProfile {
    int guiAge = 0;
    std::optional<int> enableTutorial;
    int enableMap = 0;
    std::optional<int> gameType;
    std::vector<SavedItem> items;
    // True when "Items" held more than MAX_SAVED_BAG_ENTRIES: `items` keeps those in front that fit.
    bool itemsCut = false;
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
// Runs the file in a reader of the player's files (no library, no host function) and reads its globals. False
// when the file is missing or does not run; `error` then gets the reason and `out` holds what globals existed
// (nothing for a missing file). When the file ran and `ran` is given, it receives the state the file ran in, so
// that what the game would write back can be held against what the file holds (ProfileValuesLost).
bool ReadProfile(const std::string& path, LoadedProfile& out, std::string* error = nullptr,
                 std::unique_ptr<LuaVM>* ran = nullptr);
// The same for the text of a save file, run as a chunk named `chunkName`.
bool ReadProfileText(const std::string& text, const std::string& chunkName, LoadedProfile& out,
                     std::string* error = nullptr);
// Reads the globals of a state in which a save file has run.
void ReadProfileGlobals(lua_State* state, LoadedProfile& out);
// What writing `data` over the save file that ran in `file` would lose of what the file holds (see
// FindLuaValuesLost); nothing lost means the file was read whole.
LuaValuesLost ProfileValuesLost(lua_State* file, const ProfileData& data);
