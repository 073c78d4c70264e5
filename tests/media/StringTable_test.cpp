/*
 * Tests how StringTable reads a text file written from wide strings: a header line followed by
 * name = "value" entries. The tests cover escapes, values joined across lines, length limits, and
 * how malformed or missing files are reported in the engine log. The fixture writes each table
 * into a temporary directory. Get turns a missing entry into the text <null>, so lookups compare
 * as strings.
 */
#include "support/EngineFixture.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"

#include "media/StringTable.h"

#include <string>

namespace {

class StringTableTest : public RecordingEngineTest {
protected:
    // Every call reuses the name table.txt, so each Write replaces the previous file; the header
    // defaults to the valid one and is put in front of the body.
    std::string Write(const std::wstring& body, const std::wstring& header = L"[HGESTRINGTABLE]\r\n") {
        return dir.Write("table.txt", Utf16File(header + body));
    }
    std::wstring Get(const StringTable& t, const wchar_t* name) {
        const wchar_t* s = t.GetString(name);
        return s ? s : L"<null>";
    }
    TempDir dir;
};

// Lines starting with ';' are skipped even when they hold '=', and leading tabs are skipped. An
// unknown escape such as \x keeps only the letter, and a line break inside a value together with
// the spaces around it becomes one space. '%' is kept as is, a repeated name keeps its last value,
// and names are case-sensitive.
TEST_F(StringTableTest, EscapesLineJoiningCommentsAndDuplicates) {
    const std::string path = Write(L"; a comment line = \"not an entry\"\r\n"
                                   L"Plain = \"Hello, world\"\r\n"
                                   L"\tEscapes=\"a\\nb \\\"q\\\" back\\\\slash \\x\"\r\n"
                                   L"Joined = \"first part   \r\n     second part\"\r\n"
                                   L"Percent = \"100% %s %n\"\r\n"
                                   L"Cyrillic = \"\x041F\x0440\x0438\x0432\x0435\x0442\"\r\n"
                                   L"Dup = \"one\"\r\n"
                                   L"Dup = \"two\"\r\n");
    StringTable t(path.c_str());
    EXPECT_EQ(Get(t, L"Plain"), L"Hello, world");
    EXPECT_EQ(Get(t, L"Escapes"), L"a\nb \"q\" back\\slash x");
    EXPECT_EQ(Get(t, L"Joined"), L"first part second part");
    EXPECT_EQ(Get(t, L"Percent"), L"100% %s %n");
    EXPECT_EQ(Get(t, L"Cyrillic"), L"\x041F\x0440\x0438\x0432\x0435\x0442");
    EXPECT_EQ(Get(t, L"Dup"), L"two");
    EXPECT_EQ(Get(t, L"plain"), L"<null>");
    EXPECT_EQ(Get(t, L"; a comment line"), L"<null>");
    EXPECT_TRUE(engine->LogLines().empty());
}

// A 70-character name is stored as its first 64 characters, so only the shortened name finds the
// entry.
TEST_F(StringTableTest, NamesKeepSixtyFourCharacters) {
    const std::wstring longName(70, L'n');
    const std::wstring kept = longName.substr(0, 64) ;
    const std::string path = Write(longName + L" = \"long\"\r\n");
    StringTable t(path.c_str());
    EXPECT_EQ(Get(t, longName.c_str()), L"<null>");
    EXPECT_EQ(Get(t, kept.c_str()), L"long");
}

// A 9000-character value is cut to MAX_VALUE characters, and reading resumes after its closing
// quote, so the following entry is still found.
TEST_F(StringTableTest, OverlongValueIsCutAndReadingGoesOn) {
    const std::wstring huge(9000, L'v');
    StringTable t(Write(L"Big = \"" + huge + L"\"\r\nNext = \"n\"\r\n").c_str());
    // Null is ruled out first because a std::wstring cannot be built from a null pointer.
    ASSERT_NE(t.GetString(L"Big"), nullptr);
    EXPECT_EQ(std::wstring(t.GetString(L"Big")), huge.substr(0, StringTable::MAX_VALUE));
    EXPECT_EQ(Get(t, L"Next"), L"n");
}

// A malformed entry stops reading at that point: entries before it stay, later ones are never
// read, and exactly one format line naming the path is logged. The log is cleared per case so only
// that line is compared.
TEST_F(StringTableTest, MalformedEntryKeepsTheEntriesBeforeIt) {
    struct Case {
        std::wstring body;
        const wchar_t* kept;
    } cases[] = {
        {L"A = \"a\"\r\nB \"b\"\r\nC = \"c\"\r\n", L"A"},   // missing '='
        {L"A = \"a\"\r\nB = b\"\r\nC = \"c\"\r\n", L"A"},   // missing opening quote
        {L"A = \"a\"\r\nB =", L"A"},                        // '=' at the end of the text
    };
    for (const Case& c : cases) {
        engine->ClearLog();
        const std::string path = Write(c.body);
        StringTable t(path.c_str());
        EXPECT_EQ(Get(t, c.kept), L"a");
        EXPECT_EQ(Get(t, L"C"), L"<null>");
        EXPECT_EQ(engine->LogLines(), std::vector<std::string>{"String table " + path + " has incorrect format."});
    }
}

TEST_F(StringTableTest, HeaderAndEndOfTextCases) {
    // Only the header: empty, silent.
    {
        StringTable t(Write(L"").c_str());
        EXPECT_EQ(t.Size(), 0u);
        EXPECT_TRUE(engine->LogLines().empty());
    }
    // A name at the end without '=' is dropped silently; a value running to the end is kept.
    {
        StringTable t(Write(L"A = \"open value").c_str());
        EXPECT_EQ(Get(t, L"A"), L"open value");
        StringTable u(Write(L"A = \"a\"\r\nTrailing").c_str());
        EXPECT_EQ(u.Size(), 1u);
        // A backslash as the very last character has nothing to escape and is dropped, leaving the
        // value a.
        StringTable v(Write(L"A = \"a\\").c_str());
        EXPECT_EQ(Get(v, L"A"), L"a");
        EXPECT_TRUE(engine->LogLines().empty());
    }
    // Wrong or truncated header, and a missing file.
    for (const std::wstring& header : {std::wstring(L"[HGESTRINGTABLX]\r\n"), std::wstring(L"[HGESTR")}) {
        engine->ClearLog();
        const std::string path = Write(L"A = \"a\"\r\n", header);
        StringTable t(path.c_str());
        EXPECT_EQ(t.Size(), 0u);
        EXPECT_EQ(engine->LogLines(), std::vector<std::string>{"String table " + path + " has incorrect format."});
    }
    engine->ClearLog();
    // A missing file is silent: no log line, and lookups give null.
    StringTable missing((dir.Str() + "/missing.txt").c_str());
    EXPECT_EQ(missing.GetString(L"A"), nullptr);
    EXPECT_TRUE(engine->LogLines().empty());
}

} // namespace
