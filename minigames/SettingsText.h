#pragma once
// Helpers shared by the mini-game settings writers. A settings file is Lua source: "MiniGameType = 'Kind'",
// "ResourcePath = 'path'", then the kind's own "Key = value" lines, each ending with one line feed.

#include "common/ValueTypes.h"

#include <string>

namespace minigames {

// A float as an output stream writes it by default: up to six significant digits, no trailing zeros, in the
// C locale whatever the process locale is ("0.5", "512", "1e+06").
std::string FormatFloat(float value);
// A point as "{x, y}" with both coordinates written by FormatFloat.
std::string FormatPoint(const Vector2& point);
// `text` between two `quote` characters (' or "), as a Lua string literal: backslash, the quote in use and
// control characters are escaped, so any text reads back unchanged; ordinary names come out as written.
std::string QuoteString(const std::string& text, char quote);
// The first lines every kind writes: the kind name line, an empty line, the resource path line and, when
// `blankAfterPath` is set, one more empty line.
std::string SettingsHeader(const std::string& kindName, char kindQuote, const std::string& resourcePath,
                           char pathQuote, bool blankAfterPath);
// One "key = value\n" line.
std::string SettingsLine(const std::string& key, const std::string& value);

} // namespace minigames
