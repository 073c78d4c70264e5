#pragma once
// The typed readers of script values: one value at a stack index (GetLuaValue), one field of a table or one
// global (GetLuaField), and lists and maps built from array tables. Every reader reports success as a bool,
// writes its output only on success, never logs, never raises a script error and leaves the stack as deep as
// it found it. Numbers that do not fit (NaN, infinities, out of range) are clamped; NaN reads as 0.
//
// Acceptance rules:
//   int, float            a number, or a string that converts to one (int truncates toward zero)
//   std::string           a string (every byte, zero bytes included), or a number as its text ("%.14g")
//   bool                  a boolean only
//   Vector2               a table whose elements 1 and 2 read as numbers; further elements are ignored
//   ColorRGB              a table whose elements 1 to 4 read as numbers (r, g, b, a)
//   lists                 a table; elements 1..n (n = the length operator) in order; an element that does
//                         not convert keeps its place with 0, "" or (0, 0)
//   string map            a table; every pair whose key is a string or a number, the value as text ("" when
//                         it is neither a string nor a number)
// List readers append to the container they are given and fail only when the value is not a table.

#include "common/ValueTypes.h"
#include "luaVM/LuaStackGuard.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

// ---- stack helpers for readers that live outside the script host ----
bool IsLuaTable(lua_State* state, int index);
bool IsLuaNil(lua_State* state, int index);
// The value at `index` as a log line names it: the text "..." (cut at 40 bytes, escaped as in Lua source), the
// number 5, true, a table.
std::string DescribeLuaValue(lua_State* state, int index);
int LuaGetTop(lua_State* state);
void LuaPop(lua_State* state, int count);
// A negative stack index made absolute (pseudo-indices and positive indices are returned as they are).
int LuaAbsIndex(lua_State* state, int index);
// The length operator's result for a table, 0 for anything else.
int LuaLength(lua_State* state, int index);
// The script language's name of the value's type ("nil", "number", "table", ...).
const char* LuaTypeName(lua_State* state, int index);
// Pushes t[key], where t is the value at tableIndex (0: the global table), honouring metatables as the script
// language does. A value that cannot be indexed, or a metamethod that raises an error, gives nil. Returns false
// and pushes nothing only when the stack cannot grow.
bool PushLuaField(lua_State* state, int tableIndex, const char* key);
// The same with an integer key.
bool PushLuaIndex(lua_State* state, int tableIndex, int key);

// ---- values ----
template <typename T>
bool GetLuaValue(lua_State* state, int index, T& out);

template <> bool GetLuaValue<int>(lua_State* state, int index, int& out);
template <> bool GetLuaValue<float>(lua_State* state, int index, float& out);
template <> bool GetLuaValue<double>(lua_State* state, int index, double& out);
template <> bool GetLuaValue<std::string>(lua_State* state, int index, std::string& out);
template <> bool GetLuaValue<bool>(lua_State* state, int index, bool& out);
template <> bool GetLuaValue<Vector2>(lua_State* state, int index, Vector2& out);
template <> bool GetLuaValue<ColorRGB>(lua_State* state, int index, ColorRGB& out);
template <> bool GetLuaValue<std::vector<int>>(lua_State* state, int index, std::vector<int>& out);
template <> bool GetLuaValue<std::vector<float>>(lua_State* state, int index, std::vector<float>& out);
template <> bool GetLuaValue<std::vector<std::string>>(lua_State* state, int index, std::vector<std::string>& out);
template <> bool GetLuaValue<std::vector<Vector2>>(lua_State* state, int index, std::vector<Vector2>& out);
template <> bool GetLuaValue<std::map<std::string, std::string>>(lua_State* state, int index,
                                                                 std::map<std::string, std::string>& out);

// The string map of the table at `index`, as GetLuaValue reads it; `notText` is increased by one for each pair
// whose key (the pair is left out) or value (read as "") is neither a string nor a number, and for each key whose
// text an earlier key of the walk had (the number 1 and the text '1'; the later replaces the earlier).
bool GetLuaStringMap(lua_State* state, int index, std::map<std::string, std::string>& out, int& notText);

// Appends the points of the table at `index`; an element that is not a point table gives (0, 0).
bool GetLuaPointList(lua_State* state, int index, std::vector<Vector2>& out);

// ---- fields and globals ----
// Reads table[key] (tableIndex 0: the global `key`) with a reader of the form bool(lua_State*, T&) that reads
// the value on top of the stack (the description readers LuaTo<Kind>, or a list reader below wrapped in a lambda).
template <typename T, typename Reader>
bool GetLuaField(lua_State* state, int tableIndex, const char* key, T& out, Reader&& reader) {
    LuaStackGuard guard(state, __FILE__, __LINE__);
    if (!PushLuaField(state, tableIndex, key)) return false;
    const bool ok = reader(state, out);
    LuaPop(state, 1);
    return ok;
}

// Reads table[key] (tableIndex 0: the global `key`) with GetLuaValue<T>.
template <typename T>
bool GetLuaField(lua_State* state, int tableIndex, const char* key, T& out) {
    return GetLuaField(state, tableIndex, key, out,
                       [](lua_State* top, T& value) { return GetLuaValue<T>(top, -1, value); });
}

// ---- lists built by element readers ----
// Pushes elements 1..n of the table at `index` in turn and calls `visit()` with each on top of the stack (it
// must leave the stack as it found it). False when the value at `index` is not a table.
template <typename Visit>
bool ForEachLuaElement(lua_State* state, int index, Visit&& visit) {
    if (!IsLuaTable(state, index)) return false;
    const int table = LuaAbsIndex(state, index);
    LuaStackGuard guard(state, __FILE__, __LINE__);
    const int count = LuaLength(state, table);
    for (int i = 1; i <= count; ++i) {
        if (!PushLuaIndex(state, table, i)) break;
        visit();
        LuaPop(state, 1);
    }
    return true;
}

// Elements 1..n of the table at `index`, each given to `reader` (bool(lua_State*, E&), reading the value on
// top); an element is appended only when its reader succeeded and produced a non-null object. E is an owning
// pointer (std::unique_ptr) or a plain pointer whose objects belong to whoever receives the list.
template <typename E, typename Reader>
bool GetLuaObjectList(lua_State* state, int index, std::vector<E>& out, Reader&& reader) {
    return ForEachLuaElement(state, index, [&] {
        E item{};
        if (reader(state, item) && item) out.push_back(std::move(item));
    });
}

// Elements 1..n of the table at `index`, each filled by `reader` (bool(lua_State*, T&)) into a fresh record
// that is appended whether or not the reader succeeded (a failed record keeps what it read, or its defaults).
template <typename T, typename Reader>
bool GetLuaRecordList(lua_State* state, int index, std::vector<T>& out, Reader&& reader) {
    return ForEachLuaElement(state, index, [&] {
        T record{};
        reader(state, record);
        out.push_back(std::move(record));
    });
}

// ---- small helpers ----
// False only for the data's word for an absent name, "none" (case matters).
bool IsNotNone(const std::string& name);
// The sine computed in double precision and rounded to single precision.
float SinF(float radians);
