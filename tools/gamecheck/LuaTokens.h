#pragma once
// A Lua 5.1 source text as tokens with their lines, for checks that look for what a script names (a scene in a
// ChangeScene call, a key assigned at the top of a settings file) without running it. Comments are skipped and
// string literals arrive decoded, so a name inside a comment or a longer string is never taken for a call.

#include <string>
#include <vector>

struct LuaToken {
    enum class Kind { Name, String, Number, Symbol };
    Kind kind = Kind::Symbol;
    std::string text; // a name, a string literal's value, a number as written, or the symbol ("(", "..", "=")
    int line = 1;     // where the token starts
};

// The tokens of a source text; empty for a precompiled chunk. The reader stops at the first thing that is no Lua
// (an unfinished string or comment), keeping the tokens before it: the loader names that fault itself.
std::vector<LuaToken> ReadLuaTokens(const std::string& source);

// A call of the global function `function` whose first argument is one string literal and nothing more
// (`ChangeScene("Room/Room.scene", 0)`, `ChangeScene "Room/Room.scene"`): its argument and line. A name computed
// from parts (`"Room/" .. name`) or held in a variable is not a literal and is left out, as are method calls and
// fields of the same name (`map:ChangeScene(...)`, `t.ChangeScene(...)`) and the function's own definition.
struct LiteralCall {
    std::string argument;
    int line = 1;
};
std::vector<LiteralCall> FindLiteralCalls(const std::vector<LuaToken>& tokens, const std::string& function);

// The line of the first assignment to the global `name` (`name = ...` where `name` is not a field or a local),
// 0 when there is none.
int FindAssignmentLine(const std::vector<LuaToken>& tokens, const std::string& name);

// The line of the first string literal whose value is `text`, 0 when there is none.
int FindStringLine(const std::vector<LuaToken>& tokens, const std::string& text);
