/*
 * Converts between narrow and wide text one code unit at a time, and escapes text for Lua string
 * literals. The in-place forms do the work and reuse the caller's buffer; the returning forms wrap
 * them around a fresh string. Both directions cut at MAX_CONVERTED_CHARS, so a round trip keeps
 * only the first 1023 characters.
 */
#include "common/TextConvert.h"

#include <algorithm>

void ToWide(std::wstring& out, const std::string& text) {
    const std::size_t count = std::min(text.size(), MAX_CONVERTED_CHARS);
    out.assign(count, L'\0');
    // The byte goes through unsigned char first, so byte 0xE9 becomes character 233 instead of a
    // negative value sign-extended into wchar_t.
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
}

std::wstring ToWide(const std::string& text) {
    std::wstring out;
    ToWide(out, text);
    return out;
}

void ToNarrow(std::string& out, const std::wstring& text) {
    const std::size_t count = std::min(text.size(), MAX_CONVERTED_CHARS);
    out.assign(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<unsigned long>(text[i]);
        // Where wchar_t is signed, a negative character converts to a huge unsigned value and so
        // also becomes '?'.
        out[i] = code <= 255 ? static_cast<char>(static_cast<unsigned char>(code)) : '?';
    }
}

std::string ToNarrow(const std::wstring& text) {
    std::string out;
    ToNarrow(out, text);
    return out;
}

std::string EscapeLuaString(const std::string& text, char quote) {
    std::string out;
    out.reserve(text.size());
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
        } else if (byte < 32 || byte == 127) {
            // Three digits, so a digit that follows cannot extend the escape.
            const char digits[] = {'\\', static_cast<char>('0' + byte / 100), static_cast<char>('0' + byte / 10 % 10),
                                   static_cast<char>('0' + byte % 10)};
            out.append(digits, sizeof(digits));
        } else {
            out += c;
        }
    }
    return out;
}
