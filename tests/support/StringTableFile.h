#pragma once
// Test data for string tables, whose files are UTF-16LE text.

#include <string>

// A string-table file's bytes: the byte-order mark, then `text` as UTF-16LE.
inline std::string Utf16File(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}
