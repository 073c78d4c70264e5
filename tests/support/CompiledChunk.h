#pragma once
// Precompiles Lua source text into a binary chunk, as a game maker's Lua compiler would: the chunk that the loader
// reads when a game ships compiled scripts. Debian's Lua 5.1 development package brings no compiler program, so the
// tests dump the chunk through the library itself.

#include <lua.hpp>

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
