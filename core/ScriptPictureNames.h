#pragma once
// Finds the picture files a script's data names, so that they can be decoded on worker threads before the code
// that reads the data loads them one by one.

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

// Every distinct string ending in ".png", ".jpg" or ".jpeg" (any case) among the values of the script's global
// tables and the tables inside them, in the order found. The walk is bounded: tables deeper than MAX_DEPTH and
// names past MAX_NAMES are left out, and a table met twice (a cycle or a shared table) is walked once.
std::vector<std::string> CollectPictureNames(lua_State* state);

constexpr int PICTURE_NAMES_MAX_DEPTH = 16;
constexpr std::size_t PICTURE_NAMES_MAX_NAMES = 1024;
