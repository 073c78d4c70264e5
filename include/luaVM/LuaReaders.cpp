// The typed readers of script values (see LuaReaders.h for the acceptance rules). Lookups that could run a
// metamethod go through a protected call, so a script's raising __index never escapes as an unprotected error
// (which would end the program); conversions of script numbers never reach an undefined C++ conversion.
#include "luaVM/LuaReaders.h"

#include "common/TextConvert.h"

#include <lua.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------------------------------

int ToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value); // truncates toward zero
}

float ToFloat(double value) {
    if (std::isnan(value)) return 0.0f;
    if (value >= static_cast<double>(FLT_MAX)) return FLT_MAX;
    if (value <= -static_cast<double>(FLT_MAX)) return -FLT_MAX;
    return static_cast<float>(value);
}

// A number, or a string the script language converts to one.
bool ReadNumber(lua_State* state, int index, double& out) {
    const int type = lua_type(state, index);
    if (type != LUA_TNUMBER && type != LUA_TSTRING) return false;
    if (!lua_isnumber(state, index)) return false;
    const double value = lua_tonumber(state, index);
    out = std::isnan(value) ? 0.0 : value;
    return true;
}

// A string, or a number as its text; the conversion works on a copy so the value at `index` (perhaps a key of
// a running table walk) is never changed.
bool ReadText(lua_State* state, int index, std::string& out) {
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
    if (!lua_checkstack(state, 1)) return false;
    lua_pushvalue(state, index);
    std::size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    // With its length: a name that holds a zero byte stays the name the file holds, never a shorter one that
    // may be another's.
    out.assign(text ? text : "", text ? length : 0);
    lua_pop(state, 1);
    return true;
}

// Elements 1..count of the table at `index` as numbers; false when one is missing or not numeric.
bool ReadNumbers(lua_State* state, int index, double* out, int count) {
    if (!lua_istable(state, index)) return false;
    const int table = LuaAbsIndex(state, index);
    for (int i = 0; i < count; ++i) {
        if (!PushLuaIndex(state, table, i + 1)) return false;
        const bool ok = ReadNumber(state, -1, out[i]);
        lua_pop(state, 1);
        if (!ok) return false;
    }
    return true;
}

// Reads every element of an array table with `element` (bool(lua_State*, int, T&)), using `fallback` for the
// elements that do not convert.
template <typename T, typename Element>
bool ReadList(lua_State* state, int index, std::vector<T>& out, const T& fallback, Element element) {
    return ForEachLuaElement(state, index, [&] {
        T value = fallback;
        if (!element(state, -1, value)) value = fallback;
        out.push_back(value);
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Protected lookups
// ---------------------------------------------------------------------------------------------------------------

// Runs inside lua_pcall with the container and the key as arguments; returns container[key].
int IndexValue(lua_State* state) {
    lua_gettable(state, 1);
    return 1;
}

bool PushIndexed(lua_State* state, int tableIndex, void (*pushKey)(lua_State*, const void*), const void* key) {
    if (!state || !lua_checkstack(state, 4)) return false;
    const int container = tableIndex == 0 ? LUA_GLOBALSINDEX : LuaAbsIndex(state, tableIndex);
    const int type = lua_type(state, container);
    if (type == LUA_TTABLE && !lua_getmetatable(state, container)) {
        // A plain table: a raw lookup is what the language's index does, and it cannot raise.
        pushKey(state, key);
        lua_rawget(state, container);
        return true;
    }
    if (type == LUA_TTABLE) lua_pop(state, 1); // the metatable found above
    if (type != LUA_TTABLE && type != LUA_TUSERDATA && type != LUA_TSTRING) {
        lua_pushnil(state);
        return true;
    }
    lua_pushcfunction(state, IndexValue);
    lua_pushvalue(state, container);
    pushKey(state, key);
    if (lua_pcall(state, 2, 1, 0) != 0) {
        lua_pop(state, 1);
        lua_pushnil(state);
    }
    return true;
}

void PushStringKey(lua_State* state, const void* key) { lua_pushstring(state, static_cast<const char*>(key)); }
void PushIntKey(lua_State* state, const void* key) { lua_pushinteger(state, *static_cast<const int*>(key)); }

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Stack helpers
// ---------------------------------------------------------------------------------------------------------------

bool IsLuaTable(lua_State* state, int index) { return state && lua_istable(state, index); }
bool IsLuaNil(lua_State* state, int index) { return !state || lua_isnil(state, index); }

std::string DescribeLuaValue(lua_State* state, int index) {
    constexpr std::size_t MAX_SHOWN_TEXT = 40;
    if (!state) return "nothing";
    switch (lua_type(state, index)) {
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        // Escaped, so that a zero byte or a line end cannot cut or break the log line that shows it.
        const std::string shown = EscapeLuaString(std::string(text, std::min(length, MAX_SHOWN_TEXT)), '"');
        return "the text \"" + shown + (length > MAX_SHOWN_TEXT ? "...\"" : "\"");
    }
    case LUA_TNUMBER: {
        const double number = lua_tonumber(state, index);
        char text[32];
        std::snprintf(text, sizeof(text), "%.14g", number);
        return std::string("the number ") + (std::isnan(number) ? "nan" : text); // never "-nan"
    }
    case LUA_TBOOLEAN: return lua_toboolean(state, index) ? "true" : "false";
    case LUA_TNIL: return "nothing";
    default: return std::string("a ") + lua_typename(state, lua_type(state, index));
    }
}
int LuaGetTop(lua_State* state) { return state ? lua_gettop(state) : 0; }
void LuaPop(lua_State* state, int count) {
    if (state && count > 0) lua_pop(state, count);
}

int LuaAbsIndex(lua_State* state, int index) {
    if (index < 0 && index > LUA_REGISTRYINDEX) return lua_gettop(state) + index + 1;
    return index;
}

int LuaLength(lua_State* state, int index) {
    if (!lua_istable(state, index)) return 0;
    const std::size_t length = lua_objlen(state, index);
    return length > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

const char* LuaTypeName(lua_State* state, int index) { return lua_typename(state, lua_type(state, index)); }

bool PushLuaField(lua_State* state, int tableIndex, const char* key) {
    if (!key) return false;
    return PushIndexed(state, tableIndex, PushStringKey, key);
}

bool PushLuaIndex(lua_State* state, int tableIndex, int key) {
    return PushIndexed(state, tableIndex, PushIntKey, &key);
}

// ---------------------------------------------------------------------------------------------------------------
// Scalars
// ---------------------------------------------------------------------------------------------------------------

template <> bool GetLuaValue<int>(lua_State* state, int index, int& out) {
    double value = 0.0;
    if (!ReadNumber(state, index, value)) return false;
    out = ToInt(value);
    return true;
}

template <> bool GetLuaValue<float>(lua_State* state, int index, float& out) {
    double value = 0.0;
    if (!ReadNumber(state, index, value)) return false;
    out = ToFloat(value);
    return true;
}

template <> bool GetLuaValue<double>(lua_State* state, int index, double& out) {
    return ReadNumber(state, index, out);
}

template <> bool GetLuaValue<std::string>(lua_State* state, int index, std::string& out) {
    return ReadText(state, index, out);
}

template <> bool GetLuaValue<bool>(lua_State* state, int index, bool& out) {
    if (lua_type(state, index) != LUA_TBOOLEAN) return false;
    out = lua_toboolean(state, index) != 0;
    return true;
}

template <> bool GetLuaValue<Vector2>(lua_State* state, int index, Vector2& out) {
    double v[2];
    if (!ReadNumbers(state, index, v, 2)) return false;
    out = Vector2(ToFloat(v[0]), ToFloat(v[1]));
    return true;
}

template <> bool GetLuaValue<ColorRGB>(lua_State* state, int index, ColorRGB& out) {
    double v[4];
    if (!ReadNumbers(state, index, v, 4)) return false;
    out = ColorRGB(ToFloat(v[0]), ToFloat(v[1]), ToFloat(v[2]), ToFloat(v[3]));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Lists and the string map
// ---------------------------------------------------------------------------------------------------------------

template <> bool GetLuaValue<std::vector<int>>(lua_State* state, int index, std::vector<int>& out) {
    return ReadList(state, index, out, 0, GetLuaValue<int>);
}

template <> bool GetLuaValue<std::vector<float>>(lua_State* state, int index, std::vector<float>& out) {
    return ReadList(state, index, out, 0.0f, GetLuaValue<float>);
}

template <> bool GetLuaValue<std::vector<std::string>>(lua_State* state, int index, std::vector<std::string>& out) {
    return ReadList(state, index, out, std::string(), GetLuaValue<std::string>);
}

template <> bool GetLuaValue<std::vector<Vector2>>(lua_State* state, int index, std::vector<Vector2>& out) {
    return ReadList(state, index, out, Vector2(), GetLuaValue<Vector2>);
}

bool GetLuaPointList(lua_State* state, int index, std::vector<Vector2>& out) {
    return GetLuaValue<std::vector<Vector2>>(state, index, out);
}

template <>
bool GetLuaValue<std::map<std::string, std::string>>(lua_State* state, int index,
                                                     std::map<std::string, std::string>& out) {
    int notText = 0;
    return GetLuaStringMap(state, index, out, notText);
}

bool GetLuaStringMap(lua_State* state, int index, std::map<std::string, std::string>& out, int& notText) {
    if (!lua_istable(state, index)) return false;
    const int table = LuaAbsIndex(state, index);
    LuaStackGuard guard(state, __FILE__, __LINE__);
    if (!lua_checkstack(state, 4)) return false;
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        // The key stays untouched at -2 for the next step of the walk; ReadText converts copies only.
        std::string key;
        if (ReadText(state, -2, key)) {
            std::string value;
            if (!ReadText(state, -1, value)) ++notText;
            // The number 1 and the text '1' are one key here: the second met replaces the first.
            if (out.count(key) != 0) ++notText;
            out[key] = std::move(value);
        } else {
            ++notText;
        }
        lua_pop(state, 1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------------------------

bool IsNotNone(const std::string& name) { return name != "none"; }

float SinF(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }
