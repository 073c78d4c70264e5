#pragma once
// One player slot of the settings.

#include <string>
#include <vector>

struct lua_State;

struct PlayerRecord {
    std::wstring name;         // the player's name; empty in a free slot
    std::string fileName;      // the player's save file name inside the save folder
    int step = -1;             // creation order; -1 in a free slot; the record is a player when 0 or more
    int gameType = 0;          // 0 not chosen, 1 Classic, 2 Extreme
    int enableTutorial = 0;    // the tutorial answer
    int enableMap = 0;         // the map is enabled
    int age = 0;               // the in-game panel's age
    int gameComplete = 0;      // the game was completed (kept in the save file, not in settings.dat)
    std::vector<int> unlockedPages; // unlocked diary pages (kept in the save file)

    bool IsPlayer() const { return step >= 0; }
};

// Fills `record` from the table on top of the stack: name, fileName, step, enableTutorial, enableMap, age and
// gameType, in this order. Fails at the first missing or mistyped key and then leaves the record untouched.
bool readPlayerRecord(lua_State* state, PlayerRecord& record);
