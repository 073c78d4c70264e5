#pragma once
// Precompiles Lua source text into a binary chunk, as a game maker's Lua compiler would: the chunk that the loader
// reads when a game ships compiled scripts. Debian's Lua 5.1 development package brings no compiler program, so the
// tests dump the chunk through the library itself.

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>

inline int AppendChunkBytes(lua_State*, const void* bytes, std::size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return 0;
}

// The binary chunk of `source`; empty when the source does not compile.
inline std::string CompiledChunk(const std::string& source, const std::string& name = "=chunk") {
    std::string chunk;
    lua_State* state = luaL_newstate();
    if (!state) return chunk;
    if (luaL_loadbuffer(state, source.data(), source.size(), name.c_str()) == 0)
        lua_dump(state, AppendChunkBytes, &chunk);
    lua_close(state);
    return chunk;
}

// A count that the top function of a Lua 5.1 binary chunk states before its elements.
enum class ChunkCount { INSTRUCTIONS, CONSTANTS, FUNCTIONS };

// `chunk` (a CompiledChunk of this machine's Lua) with the top function's count `which` replaced by `count` and
// everything after it cut off: a damaged or hostile chunk that claims more elements than it holds, which the
// loader allocates before it finds the data short. Empty when the chunk is not one it can take apart (its
// constants must be nil, booleans, numbers or strings).
inline std::string ChunkClaiming(const std::string& chunk, ChunkCount which, std::int32_t count) {
    constexpr std::size_t HEADER = 12;
    std::size_t at = HEADER;
    auto readInt = [&](std::int32_t& value) {
        if (at + sizeof(value) > chunk.size()) return false;
        std::memcpy(&value, chunk.data() + at, sizeof(value));
        at += sizeof(value);
        return true;
    };
    auto skipString = [&]() {
        std::size_t size = 0;
        if (at + sizeof(size) > chunk.size()) return false;
        std::memcpy(&size, chunk.data() + at, sizeof(size));
        at += sizeof(size) + size;
        return at <= chunk.size();
    };
    auto claim = [&]() {
        std::string claimed = chunk.substr(0, at);
        claimed.append(reinterpret_cast<const char*>(&count), sizeof(count));
        return claimed;
    };
    std::int32_t n = 0;
    // Source name, first and last line, then upvalue, parameter, vararg and stack-size bytes.
    if (chunk.size() < HEADER || !skipString() || !readInt(n) || !readInt(n)) return std::string();
    at += 4;
    if (which == ChunkCount::INSTRUCTIONS) return claim();
    if (!readInt(n) || n < 0) return std::string();
    at += static_cast<std::size_t>(n) * 4;
    if (which == ChunkCount::CONSTANTS) return claim();
    if (!readInt(n) || n < 0) return std::string();
    for (std::int32_t i = 0; i < n; ++i) {
        if (at >= chunk.size()) return std::string();
        const int type = static_cast<unsigned char>(chunk[at++]);
        if (type == LUA_TBOOLEAN)
            at += 1;
        else if (type == LUA_TNUMBER)
            at += sizeof(lua_Number);
        else if (type == LUA_TSTRING && !skipString())
            return std::string();
        else if (type != LUA_TNIL && type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING)
            return std::string();
    }
    return at <= chunk.size() ? claim() : std::string();
}
