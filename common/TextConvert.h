#pragma once
// Conversions between the wide texts kept in memory and the narrow texts of files, and the quoting of text
// written into Lua source.

#include <string>

// Texts longer than this many characters are cut to it by the conversions.
constexpr std::size_t MAX_CONVERTED_CHARS = 1023;

// Narrow to wide, character by character: each byte becomes the character of the same value (0-255).
void ToWide(std::wstring& out, const std::string& text);
std::wstring ToWide(const std::string& text);
// Wide to narrow, character by character: characters 0-255 become the byte of the same value; a character
// above 255 (which the name menus never produce) becomes '?'.
void ToNarrow(std::string& out, const std::wstring& text);
std::string ToNarrow(const std::wstring& text);

// The text escaped for a Lua string literal delimited by `quote`: backslash, the quote and control characters
// (bytes below 32 and 127) become escapes; every other byte, bytes above 127 included, stays as it is, so an
// ordinary name comes out byte-identical.
std::string EscapeLuaString(const std::string& text, char quote = '\'');
