#include "minigames/SettingsText.h"

#include <cstdio>
#include <locale>
#include <sstream>

namespace minigames {

std::string FormatFloat(float value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string FormatPoint(const Vector2& point) {
    return "{" + FormatFloat(point.x) + ", " + FormatFloat(point.y) + "}";
}

std::string QuoteString(const std::string& text, char quote) {
    std::string out(1, quote);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == quote) {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Three digits always, so a digit that follows cannot join the escape.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(byte));
            out += escape;
        } else {
            out += c;
        }
    }
    out += quote;
    return out;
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
