/*
 * Logs handler errors once each per script: SetScript resets what was remembered, and Report
 * removes repeats and caps the count.
 */
#include "luaVM/LuaErrorLog.h"

#include "platform/engine/Engine.h"

void LuaErrorLog::SetScript(std::string path) {
    m_script = std::move(path);
    m_reported.clear();
    m_fullNoted = false;
}

void LuaErrorLog::Report(const std::string& handler, const std::string& message) {
    // Repeats are judged on the cut text, so two messages alike in their first 1024 bytes are
    // logged once.
    std::string text = message.substr(0, MAX_MESSAGE_BYTES);
    if (text.size() < message.size()) text += "...";
    if (m_reported.count({handler, text})) return;
    EngineRef engine;
    if (m_reported.size() >= MAX_REPORTED) {
        // The first distinct error past the cap writes the single notice; later ones return
        // silently.
        if (!m_fullNoted)
            engine->System_Log("More than %zu different script errors in %s: the rest are not logged", MAX_REPORTED,
                               m_script.c_str());
        m_fullNoted = true;
        return;
    }
    m_reported.emplace(handler, text);
    engine->System_Log("Lua error in script %s: %s, in the event handler %s", m_script.c_str(), text.c_str(),
                       handler.c_str());
}
