#pragma once
// Calls a global script function by name in a protected call and keeps its error text. In a host state the error
// of a function that is there (one that is nil is a handler the script does not have) also goes to the state's
// error log (LuaVM::ErrorLogOf), under the function's name.

#include <string>

struct lua_State;

// Lives on the caller's stack for one call. The constructor pushes the global of that name; the caller pushes
// the arguments through the Push operations, sets the result count and calls Call. Whatever happens, the
// destructor puts the stack back to the depth found at construction, so calling an event every frame, failing
// or not, never grows the stack.
class LuaFunctionCall {
public:
    LuaFunctionCall(lua_State* state, const char* name);
    ~LuaFunctionCall();
    LuaFunctionCall(const LuaFunctionCall&) = delete;
    LuaFunctionCall& operator=(const LuaFunctionCall&) = delete;

    void PushString(const std::string& text);
    void PushNumber(double value);
    void PushBoolean(bool value);
    // Counts one argument that the caller pushed itself.
    void ArgumentPushed() { ++m_argumentCount; }

    // How many results Call asks for (0 unless set).
    void SetResultCount(int count) { m_resultCount = count; }
    // The protected call; true when it succeeded. On failure the error text is kept (when the error value is a
    // string or a number) and the error value is removed from the stack. A call object calls once.
    bool Call();

    // out = the truth of the result at the result index when it is a boolean, false otherwise (including when
    // no result was asked for); that result is then removed and the result index goes down by one.
    void PopBoolean(bool& out);
    // Stack index of the next result to read (the last result first); valid after a successful Call.
    int GetResultIndex() const { return m_resultIndex; }
    // The text of the last failure, or null.
    const char* GetError() const { return m_hasError ? m_error.c_str() : nullptr; }
    bool Failed() const { return m_failed; }

private:
    bool Room(int slots);

    int m_resultCount = 0;
    int m_resultIndex = 0;
    lua_State* m_state;
    const char* m_name;
    int m_argumentCount = 0;
    std::string m_error;
    bool m_hasError = false;
    bool m_failed = false;
    bool m_called = false;
    bool m_broken = false; // an argument could not be pushed (stack exhausted)
    int m_baseDepth = 0;
};
