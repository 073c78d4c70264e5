#pragma once
// A bag entry as the player save file keeps it, shared by the bag, the GUI pieces' interfaces and the save file.

#include <string>
#include <vector>

struct lua_State;

// One entry of the bag as the save file keeps it.
struct SavedItem {
    std::string name;
    std::vector<std::string> parts;
    int state = 0; // 2: a key item on the cursor, not written
};

// An item table of the "Items" list: name (string) and parts (array of strings); false when either is missing.
bool LuaToSavedItem(lua_State* state, SavedItem& out);
