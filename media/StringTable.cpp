#include "media/StringTable.h"

#include <cstdint>
#include <algorithm>

namespace {
constexpr wchar_t HEADER[] = L"[HGESTRINGTABLE]";
constexpr std::size_t HEADER_LENGTH = 16;
// The header line's break follows the header: entries start at this character.
constexpr std::size_t FIRST_ENTRY = 18;

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

// Reads a value from `p` (just after its opening quote) into `out`; returns the position of the closing quote or
// of the end of the text.
std::size_t ReadValue(const std::wstring& text, std::size_t p, std::wstring& out) {
    const std::size_t n = text.size();
    out.clear();
    auto put = [&out](wchar_t c) {
        if (out.size() < StringTable::MAX_VALUE) out.push_back(c);
    };
    while (p < n && text[p] != L'"') {
        const wchar_t c = text[p];
        if (c == L'\\') {
            if (++p >= n) break; // a backslash at the end of the text ends the value
            put(text[p] == L'n' ? L'\n' : text[p]);
            ++p;
        } else if (c == L'\n' || c == L'\r') {
            // A raw line break and the white space around it become one blank.
            while (!out.empty() && IsSpace(out.back())) out.pop_back();
            while (p < n && IsSpace(text[p])) ++p;
            put(L' ');
        } else {
            put(c);
            ++p;
        }
    }
    return p;
}
} // namespace

StringTable::StringTable(const char* fileName) {
    Engine* engine = m_engine.get();
    if (!engine || !fileName) return;
    std::uint32_t size = 0;
    void* data = engine->Resource_Load(fileName, &size);
    if (!data) return;
    // Drop the byte-order mark; every following pair of bytes is one character. The text ends at the first
    // zero character, as the reader has always treated it.
    std::wstring text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::uint32_t i = 2; i + 1 < size; i += 2) {
        const wchar_t c = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    engine->Resource_Free(data);
    if (text.size() < HEADER_LENGTH || text.compare(0, HEADER_LENGTH, HEADER) != 0) {
        engine->System_Log("String table %s has incorrect format.", fileName);
        return;
    }
    Parse(text, fileName);
}

void StringTable::Parse(const std::wstring& text, const char* fileName) {
    const std::size_t n = text.size();
    std::size_t p = FIRST_ENTRY;
    std::wstring value;
    auto fault = [&] { m_engine->System_Log("String table %s has incorrect format.", fileName); };
    while (p < n) {
        while (p < n && IsSpace(text[p])) ++p;
        if (p >= n) break;
        if (text[p] == L';') {
            while (p < n && text[p] != L'\n') ++p;
            ++p;
            continue;
        }
        // The name: up to '=' or white space, of which 64 characters are kept.
        const std::size_t nameStart = p;
        while (p < n && text[p] != L'=' && !IsSpace(text[p])) ++p;
        std::wstring name = text.substr(nameStart, std::min(p - nameStart, MAX_NAME));
        while (p < n && IsSpace(text[p])) ++p;
        if (p >= n) break; // a name at the very end without '=' is dropped
        if (text[p] != L'=') return fault();
        ++p;
        while (p < n && IsSpace(text[p])) ++p;
        if (p >= n || text[p] != L'"') return fault();
        p = ReadValue(text, p + 1, value);
        m_entries.push_back({std::move(name), value});
        ++p; // past the closing quote (or beyond the end)
    }
}

const wchar_t* StringTable::GetString(const wchar_t* name) const {
    if (!name) return nullptr;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->name == name) return it->value.c_str();
    return nullptr;
}
