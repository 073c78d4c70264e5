#pragma once
// Tells the game maker about the run-time errors of a script state's event handlers. A handler that fails is
// caught by its protected call and the game goes on; the error goes to the engine log once per handler and
// message for each script run into the state (a scene change runs the next scene's script), so a handler that
// fails on every frame writes one line, not one a frame.

#include <cstddef>
#include <set>
#include <string>
#include <utility>

class LuaErrorLog {
public:
    // Distinct errors logged for one script run; past it one line says that the rest are not logged.
    static constexpr std::size_t MAX_REPORTED = 64;
    // Lua's message is cut to this many bytes in the log line (and in what is remembered of it).
    static constexpr std::size_t MAX_MESSAGE_BYTES = 1024;

    // The script whose handlers now run in the state; forgets what was logged for the previous one.
    void SetScript(std::string path);
    // Logs "Lua error in script <script>: <message>, in the event handler <handler>" unless that handler and
    // message were logged since the last SetScript.
    void Report(const std::string& handler, const std::string& message);

private:
    std::string m_script;
    std::set<std::pair<std::string, std::string>> m_reported;
    bool m_fullNoted = false;
};
