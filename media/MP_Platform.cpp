/*
 * Converts between wide and narrow strings one character at a time. Narrowing keeps the low byte
 * of each wide character, and widening maps each byte to the character with the same value, so
 * only text of characters below 256 survives a round trip. Files are removed by their narrowed
 * path.
 */
#include "MP_Platform.h"

#include <cstdio>
#include <string>

MP_String MP_Platform::Utf16ToUtf8(const MP_StringW& text) {
    std::string narrow;
    for (const wchar_t* p = text.c_str(); *p; ++p) narrow.push_back(static_cast<char>(*p));
    return MP_String(narrow.c_str());
}

MP_StringW MP_Platform::Utf8ToUtf16(const MP_String& text) {
    std::wstring wide;
    for (const char* p = text.c_str(); *p; ++p) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    return MP_StringW(wide.c_str());
}

// Returns true only when std::remove reports success.
bool MP_Platform::RemoveFile(const MP_StringW& file) { return std::remove(Utf16ToUtf8(file).c_str()) == 0; }
