/*
 * Formats the pieces of a mini-game settings file as Lua source: numbers and points, quoted
 * strings, the header lines and one line per key, which each kind's SaveSettings joins in its own
 * order.
 */
#include "minigames/SettingsText.h"

#include "common/TextConvert.h"

#include <locale>
#include <sstream>

namespace minigames {

std::string FormatFloat(float value) {
    std::ostringstream out;
    // The classic locale keeps a dot as the decimal mark, so 0.5 is not written as 0,5 under
    // another process locale.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string FormatPoint(const Vector2& point) {
    return "{" + FormatFloat(point.x) + ", " + FormatFloat(point.y) + "}";
}

std::string QuoteString(const std::string& text, char quote) {
    return quote + EscapeLuaString(text, quote) + quote;
}

std::string SettingsHeader(const std::string& kindName, char kindQuote, const std::string& resourcePath,
                           char pathQuote, bool blankAfterPath) {
    std::string out = "MiniGameType = " + QuoteString(kindName, kindQuote) + "\n\n";
    out += "ResourcePath = " + QuoteString(resourcePath, pathQuote) + "\n";
    if (blankAfterPath) out += "\n";
    return out;
}

std::string SettingsLine(const std::string& key, const std::string& value) {
    return key + " = " + value + "\n";
}

} // namespace minigames
