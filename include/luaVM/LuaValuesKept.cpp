#include "luaVM/LuaValuesKept.h"

#include "common/TextConvert.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Tables deeper than this are not followed (the game's files nest three deep); a value found there is not kept.
constexpr int MAX_DEPTH = 16;
// A key's text is shown up to this many bytes in a value's name.
constexpr std::size_t MAX_SHOWN_KEY = 40;

bool IsIdentifier(const char* text, std::size_t length) {
    if (length == 0 || (!std::isalpha(static_cast<unsigned char>(text[0])) && text[0] != '_')) return false;
    for (std::size_t i = 1; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '_') return false;
    return true;
}

// The name of the value under the key at `index` of `state` inside the value named `where` (empty: the globals):
// Items[2].name, itemsMap['Demo.Lamp\000lit'].
std::string NameOf(lua_State* state, int index, const std::string& where) {
    switch (lua_type(state, index)) {
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* key = lua_tolstring(state, index, &length);
        if (length <= MAX_SHOWN_KEY && IsIdentifier(key, length))
            return where.empty() ? std::string(key, length) : where + "." + key;
        const std::string shown = EscapeLuaString(std::string(key, std::min(length, MAX_SHOWN_KEY)));
        return where + "['" + shown + (length > MAX_SHOWN_KEY ? "...']" : "']");
    }
    case LUA_TNUMBER: {
        char text[32];
        std::snprintf(text, sizeof(text), "%.14g", static_cast<double>(lua_tonumber(state, index)));
        return where + "[" + text + "]";
    }
    case LUA_TBOOLEAN: return where + (lua_toboolean(state, index) ? "[true]" : "[false]");
    default: return where + "[" + DescribeLuaValue(state, index) + "]";
    }
}

// Pushes onto `to` the key at `index` of `from`; false (nothing pushed) for a key that has no equal in another
// state (a table, a function).
bool PushKeyCopy(lua_State* from, int index, lua_State* to) {
    switch (lua_type(from, index)) {
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* key = lua_tolstring(from, index, &length);
        lua_pushlstring(to, key, length);
        return true;
    }
    case LUA_TNUMBER: lua_pushnumber(to, lua_tonumber(from, index)); return true;
    case LUA_TBOOLEAN: lua_pushboolean(to, lua_toboolean(from, index)); return true;
    default: return false;
    }
}

// Two values that are not both tables: the same type and value.
bool SameValue(lua_State* held, int heldIndex, lua_State* written, int writtenIndex) {
    const int type = lua_type(held, heldIndex);
    if (type != lua_type(written, writtenIndex)) return false;
    switch (type) {
    case LUA_TNUMBER: return lua_tonumber(held, heldIndex) == lua_tonumber(written, writtenIndex);
    case LUA_TBOOLEAN: return lua_toboolean(held, heldIndex) == lua_toboolean(written, writtenIndex);
    case LUA_TSTRING: {
        std::size_t heldLength = 0, writtenLength = 0;
        const char* heldText = lua_tolstring(held, heldIndex, &heldLength);
        const char* writtenText = lua_tolstring(written, writtenIndex, &writtenLength);
        return heldLength == writtenLength && std::memcmp(heldText, writtenText, heldLength) == 0;
    }
    default: return false; // functions and the like are never written
    }
}

class Comparison {
public:
    Comparison(lua_State* held, lua_State* written) : m_held(held), m_written(written) {}

    // Every key of the table at `heldTable` against the table at `writtenTable` (absolute or pseudo-indices).
    void Tables(int heldTable, int writtenTable, const std::string& where, int depth) {
        if (!lua_checkstack(m_held, 3) || !lua_checkstack(m_written, 3)) {
            Lose(where + " could not be compared");
            return;
        }
        lua_pushnil(m_held);
        while (lua_next(m_held, heldTable) != 0) {
            if (Done()) {
                lua_pop(m_held, 2);
                return;
            }
            if (PushKeyCopy(m_held, -2, m_written))
                lua_rawget(m_written, writtenTable);
            else
                lua_pushnil(m_written);
            Values(NameOf(m_held, -2, where), depth);
            lua_pop(m_written, 1);
            lua_pop(m_held, 1);
        }
    }

    LuaValuesLost Result() { return std::move(m_lost); }

private:
    // The values on top of both stacks.
    void Values(const std::string& name, int depth) {
        if (lua_istable(m_held, -1) && lua_istable(m_written, -1)) {
            if (depth < MAX_DEPTH)
                Tables(lua_gettop(m_held), lua_gettop(m_written), name, depth + 1);
            else
                Lose(name + " holds tables too deep to compare");
            return;
        }
        if (SameValue(m_held, -1, m_written, -1)) return;
        if (lua_isnil(m_written, -1))
            Lose(name + " holds " + DescribeLuaValue(m_held, -1) + ", not written back");
        else
            Lose(name + " holds " + DescribeLuaValue(m_held, -1) + ", written back as " +
                 DescribeLuaValue(m_written, -1));
    }

    void Lose(std::string what) {
        if (m_lost.named.size() < LuaValuesLost::MAX_NAMED_LOST_VALUES)
            m_lost.named.push_back(std::move(what));
        else
            m_lost.more = true;
    }
    bool Done() const { return m_lost.more; }

    lua_State* m_held;
    lua_State* m_written;
    LuaValuesLost m_lost;
};

} // namespace

std::string LuaValuesLost::Joined() const {
    std::string text;
    for (const std::string& what : named) text += (text.empty() ? "" : "; ") + what;
    return more ? text + "; and more" : text;
}

LuaValuesLost FindLuaValuesLost(lua_State* held, lua_State* written) {
    Comparison comparison(held, written);
    if (!held || !written) return comparison.Result();
    const int heldTop = lua_gettop(held), writtenTop = lua_gettop(written);
    comparison.Tables(LUA_GLOBALSINDEX, LUA_GLOBALSINDEX, std::string(), 0);
    lua_settop(held, heldTop);
    lua_settop(written, writtenTop);
    return comparison.Result();
}

LuaValuesLost FindLuaValuesLost(lua_State* held, const std::string& writtenText) {
    auto reader = LuaVM::CreatePlayerFileReader();
    std::string error;
    if (reader->RunString(writtenText, "=written back", &error)) return FindLuaValuesLost(held, reader->GetState());
    LuaValuesLost lost;
    lost.named.push_back("what would be written back does not read: " + error);
    return lost;
}
