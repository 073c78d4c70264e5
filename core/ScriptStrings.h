#pragma once
// Lists the strings a script's data holds, so that the resources they name can be got ready (pictures decoded on
// worker threads) before the code that reads the data asks for them one by one.

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

constexpr int SCRIPT_STRINGS_MAX_DEPTH = 16;
constexpr std::size_t SCRIPT_STRINGS_MAX_COUNT = 4096;

// Every distinct string value in the script's global table and the tables inside it, in the order found. The walk
// is bounded: tables deeper than SCRIPT_STRINGS_MAX_DEPTH and strings past SCRIPT_STRINGS_MAX_COUNT are left out,
// and a table met twice (a cycle or a shared table) is walked once.
std::vector<std::string> CollectScriptStrings(lua_State* state);
