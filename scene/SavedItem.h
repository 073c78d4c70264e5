#pragma once
// A bag entry as the player save file keeps it, shared by the bag, the GUI pieces' interfaces and the save file.

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

// The most bag entries the bag holds and a save file gives back: an item without parts counts one, an item with
// parts one per part (each part is added to the bag by itself). A game's bag holds a few dozen items at most, and
// even every item and part of a whole game at once stays far below this; the bound keeps a damaged or hostile
// file (a table built in a loop) from filling the bag with hundreds of thousands of items at start-up, and a
// script that adds without end from making a save that would not read back whole.
constexpr std::size_t MAX_SAVED_BAG_ENTRIES = 1000;

// One entry of the bag as the save file keeps it.
struct SavedItem {
    std::string name;
    std::vector<std::string> parts;
    int state = 0; // 2: a key item on the cursor, not written
};

// An item table of the "Items" list: name (string) and parts (array of strings); false when either is missing.
bool LuaToSavedItem(lua_State* state, SavedItem& out);
