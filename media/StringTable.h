#pragma once
// Named wide texts from a UTF-16LE file that begins with "[HGESTRINGTABLE]" (string tables and dialog files).
// Each UTF-16 code unit becomes one wchar_t.

#include "platform/engine/Engine.h"

#include <string>
#include <vector>

class StringTable {
public:
    // Reads the file through the engine's resource loader (the pack first, then the disk). A missing file gives
    // an empty table without a message; a malformed file logs "String table %s has incorrect format." and
    // keeps the entries read before the fault.
    explicit StringTable(const char* fileName);

    // The text stored under exactly `name` (the last definition in the file wins), or null. The pointer stays
    // valid as long as the table.
    const wchar_t* GetString(const wchar_t* name) const;
    // The number of entries read, duplicates included.
    std::size_t Size() const { return m_entries.size(); }

    // Names keep at most this many characters.
    static constexpr std::size_t MAX_NAME = 64;
    // Values keep at most this many characters.
    static constexpr std::size_t MAX_VALUE = 8191;

private:
    struct Entry {
        std::wstring name;
        std::wstring value;
    };
    void Parse(const std::wstring& text, const char* fileName);

    std::vector<Entry> m_entries; // in file order
    EngineRef m_engine;
};
