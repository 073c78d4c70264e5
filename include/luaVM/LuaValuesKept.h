#pragma once
// Whether a file that the game writes back keeps what the file it replaces held. Both files have run, each in its
// own state; the globals of the first are held against those of the second value by value.

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

// What the second file would lose of the first, in words ("guiAge holds the number 2.5, written back as the number
// 2"), the first `MAX_NAMED_LOST_VALUES` of them.
struct LuaValuesLost {
    static constexpr std::size_t MAX_NAMED_LOST_VALUES = 8;
    std::vector<std::string> named;
    // More values were lost than those named (the comparison stops there).
    bool more = false;

    bool Any() const { return !named.empty(); }
    // The named values joined by "; ", followed by "; and more" when there are more.
    std::string Joined() const;
};

// Every global of `held` must be a global of `written` of the same type and value: numbers equal, texts byte for byte
// (zero bytes included), booleans equal; a table must be a table there whose keys hold the same, followed as deep as
// `written` has tables. `written` may hold more than `held` (keys the writer always adds, values that were missing).
// Functions and other values that no file writes are never kept. The work is bounded by the size of `written` and the
// number of values named, whatever `held` holds (cycles, long texts, many keys). Both stacks are left as they were.
LuaValuesLost FindLuaValuesLost(lua_State* held, lua_State* written);
// The same against the globals of `writtenText` run in a reader of the player's files; a text that does not run
// back keeps nothing, and the one value named says why.
LuaValuesLost FindLuaValuesLost(lua_State* held, const std::string& writtenText);
